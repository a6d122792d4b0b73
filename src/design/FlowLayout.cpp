/*
 * Wraps child items into rows in two steps. Any change to the children, the spacing or the width
 * goes through `invalidate`, which updates the implicit height at once and asks for a polish;
 * `updatePolish` then measures again and places the children. Both steps share the same wrapping
 * rule, so the height fits the rows.
 */
#include "FlowLayout.h"

#include <algorithm>

FlowLayout::FlowLayout(QQuickItem *parent)
    : QQuickItem(parent)
{
    setImplicitWidth(unproposedWidth);
}

void FlowLayout::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    invalidate();
}

QSizeF FlowLayout::sizeThatFits(std::optional<qreal> proposedWidth, const QList<QSizeF> &sizes, qreal spacing)
{
    const qreal limit = proposedWidth.value_or(unproposedWidth);
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    // With a limit of 100 and a spacing of 10, widths of 40, 50 and 30 put two chips in the first
    // row (50 + 50 = 100) and the third in the next. A chip wider than the limit gets a row of its
    // own, since `x > 0` prevents an empty row before it.
    for (const QSizeF &size : sizes) {
        // x already holds the previous chip's trailing spacing: a chip that ends exactly at the limit stays.
        if (x > 0 && x + size.width() > limit) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return { limit, y + rowHeight };
}

QList<QPointF> FlowLayout::placements(const QRectF &bounds, const QList<QSizeF> &sizes, qreal spacing)
{
    QList<QPointF> origins;
    origins.reserve(sizes.size());
    qreal x = bounds.left();
    qreal y = bounds.top();
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        // Must stay the same test as in `sizeThatFits`, or the rows would no longer match the
        // height.
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        origins.append({ x, y });
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return origins;
}

void FlowLayout::componentComplete()
{
    QQuickItem::componentComplete();
    invalidate();
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemChildAddedChange) {
        watch(value.item);
        invalidate();
    } else if (change == ItemChildRemovedChange) {
        // Otherwise a child that has moved elsewhere would go on triggering this layout.
        disconnect(value.item, nullptr, this, nullptr);
        invalidate();
    }
    QQuickItem::itemChange(change, value);
}

void FlowLayout::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A new width can change the rows and so the height; a new height alone can't.
    if (newGeometry.width() != oldGeometry.width())
        invalidate();
    else if (newGeometry.height() != oldGeometry.height())
        polish();
}

void FlowLayout::watch(QQuickItem *child)
{
    // Only implicit sizes are watched, as `updatePolish` sets the actual ones itself.
    connect(child, &QQuickItem::implicitWidthChanged, this, &FlowLayout::invalidate);
    connect(child, &QQuickItem::implicitHeightChanged, this, &FlowLayout::invalidate);
    connect(child, &QQuickItem::visibleChanged, this, &FlowLayout::invalidate);
}

QList<QQuickItem *> FlowLayout::laidOutChildren() const
{
    QList<QQuickItem *> children = childItems();
    children.removeIf([](const QQuickItem *child) {
        return !child->isVisible() || child->implicitWidth() <= 0 || child->implicitHeight() <= 0;
    });
    return children;
}

QList<QSizeF> FlowLayout::sizesOf(const QList<QQuickItem *> &children)
{
    QList<QSizeF> sizes;
    sizes.reserve(children.size());
    for (const QQuickItem *child : children)
        sizes.append({ child->implicitWidth(), child->implicitHeight() });
    return sizes;
}

void FlowLayout::invalidate()
{
    // Changes during loading are skipped; `componentComplete` catches up with them.
    if (!isComponentComplete())
        return;
    updateImplicitHeight(sizesOf(laidOutChildren()));
    polish();
}

void FlowLayout::updateImplicitHeight(const QList<QSizeF> &sizes)
{
    // A width set from outside is the proposal; otherwise the layout is as wide as its implicit width.
    const std::optional<qreal> proposed = widthValid() ? std::optional<qreal>(width()) : std::nullopt;
    setImplicitHeight(sizeThatFits(proposed, sizes, m_spacing).height());
}

void FlowLayout::updatePolish()
{
    // Children may have been reordered since the last change was heard (a Repeater stacks its delegates).
    const QList<QQuickItem *> children = laidOutChildren();
    const QList<QSizeF> sizes = sizesOf(children);
    // Comes before `height()` is read below, which follows the implicit height when none is set.
    updateImplicitHeight(sizes);
    const QList<QPointF> origins = placements(QRectF(0, 0, width(), height()), sizes, m_spacing);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(origins[i]);
        children[i]->setSize(sizes[i]);
    }
}
