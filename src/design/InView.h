#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;
class InViewAttached;

// Keeps the part of a scrolling page (a Flickable between a screen's header and footer) that the user deals
// with wholly in view: the control that takes the keyboard, and what a key makes appear there (an item passed
// to reveal()), a margin clear of the page's edges. An item just shown or focused often has no place yet: a
// layout gives it one at the next frame, and a row that opens or closes moves it again. So the page follows
// it from frame to frame until it has kept its place for a few frames, and lets go at once when the user
// scrolls.
class InView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(InViewAttached)
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY pageChanged REQUIRED)
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)
    // Off while the screen moves the page itself (an animated scroll), which the keeper would fight.
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit InView(QObject *parent = nullptr);
    ~InView() override;

    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Brings `item` (on the page) wholly into view with the control that has the keyboard: both when they
    // fit together, else the control.
    Q_INVOKABLE void reveal(QQuickItem *item);

    // The keeper of the page that holds `item`, if any.
    static InView *of(const QQuickItem *item);
    static InViewAttached *qmlAttachedProperties(QObject *object);

    // The contentY that shows `area` (in the page's content coordinates) wholly, moving as little as it
    // can; the area's top when it is taller than the view.
    static qreal contentYShowing(
        const QRectF &area, qreal contentY, qreal viewHeight, qreal minY, qreal maxY);

signals:
    void pageChanged();
    void marginChanged();
    void enabledChanged();

private:
    void setWindow(QQuickWindow *window);
    void focusChanged();
    void frame();
    bool onPage(const QQuickItem *item) const;
    // The area the page should show now; empty when there is nothing to keep in view.
    QRectF wanted() const;
    void settle();
    void stop();

    QPointer<QQuickItem> m_page;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_focus;
    QPointer<QQuickItem> m_shown;
    qreal m_margin = 8;
    bool m_enabled = true;
    bool m_settling = false;
    int m_frames = 0;
    int m_stillFrames = 0;
    QRectF m_lastArea;
    qreal m_lastContentY = 0;
    QList<QMetaObject::Connection> m_windowConnections;
};

// `InView.reveal()` in an item of a kept page brings the item into view, as the page's keeper does for what
// it is given: a section that does not see its screen's keeper shows what a key made appear in it.
class InViewAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit InViewAttached(QQuickItem *item);

    Q_INVOKABLE void reveal();

private:
    QQuickItem *m_item;
};
