#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Lays its children out left to right in their order and starts a new row when the next child would pass
// the width; the chip groups of the editor and of the rule form use it. Each child takes its implicit size;
// none is ever asked to shrink. Hidden children, and children without a size (a Repeater), take no place.
class FlowLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged REQUIRED)

public:
    // The row width when nobody gives the layout a width.
    static constexpr qreal unproposedWidth = 340;

    explicit FlowLayout(QQuickItem *parent = nullptr);

    // The gap between neighbours in a row and between rows.
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

    // The size the layout wants for children of these sizes: the proposed width (or the unproposed width)
    // and the height of its rows.
    static QSizeF sizeThatFits(std::optional<qreal> proposedWidth, const QList<QSizeF> &sizes, qreal spacing);
    // Where each child's top-left corner goes inside the granted bounds.
    static QList<QPointF> placements(const QRectF &bounds, const QList<QSizeF> &sizes, qreal spacing);

signals:
    void spacingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    QList<QQuickItem *> laidOutChildren() const;
    static QList<QSizeF> sizesOf(const QList<QQuickItem *> &children);
    void watch(QQuickItem *child);
    // Takes the new wanted height at once and places the children on the next polish.
    void invalidate();
    void updateImplicitHeight(const QList<QSizeF> &sizes);

    qreal m_spacing = 0;
};
