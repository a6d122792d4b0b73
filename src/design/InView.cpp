/*
 * Scrolls a page by writing its contentY until the focused item, and any item passed to reveal(),
 * lies inside the view. A focus change and reveal() both start a run in settle(); frame() then
 * repeats on the window's afterAnimating signal, measures the target with wanted(), scrolls, and
 * asks for another frame until the target rests or the frame budget is spent. The page is read
 * through property names such as "contentItem" and "contentY". A shared map from page to keeper
 * lets an attached object find its keeper by walking up the item's parents.
 */
#include "InView.h"

#include <QHash>
#include <QQuickWindow>

#include <algorithm>
#include <optional>

namespace {

// A page's place settles within a few frames; a place still moving after this many frames is an animation
// the page should not chase.
constexpr int stillFramesToLetGo = 3;
constexpr int framesToGiveUp = 120;

// Owns neither pages nor keepers. Each page has one entry, so the last keeper to take a page
// replaces an earlier one.
QHash<const QQuickItem *, InView *> &keepers()
{
    static QHash<const QQuickItem *, InView *> byPage;
    return byPage;
}

qreal real(const QObject *object, const char *name)
{
    return object->property(name).toReal();
}

} // namespace

InView::InView(QObject *parent)
    : QObject(parent)
{ }

InView::~InView()
{
    // Another keeper may have taken the page since; its entry must stay.
    if (m_page && keepers().value(m_page) == this)
        keepers().remove(m_page);
}

void InView::setPage(QQuickItem *page)
{
    if (m_page == page)
        return;
    if (m_page) {
        if (keepers().value(m_page) == this)
            keepers().remove(m_page);
        disconnect(m_page, nullptr, this, nullptr);
    }
    m_page = page;
    if (m_page) {
        keepers().insert(m_page, this);
        connect(m_page, &QQuickItem::windowChanged, this, &InView::setWindow);
        connect(m_page, &QObject::destroyed, this, [this] { stop(); });
    }
    // A page already in a window sends no windowChanged for it, so the present window is taken
    // here. A null page drops the window and its connections.
    setWindow(m_page ? m_page->window() : nullptr);
    emit pageChanged();
}

void InView::setMargin(qreal margin)
{
    if (qFuzzyCompare(m_margin, margin))
        return;
    m_margin = margin;
    emit marginChanged();
}

void InView::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // While disabled, frame() returns without ending the run, so a request made meanwhile is still
    // pending. It starts again here with fresh counts.
    if (m_enabled && m_settling)
        settle();
    emit enabledChanged();
}

void InView::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
    m_window = window;
    if (!m_window)
        return;
    m_windowConnections << connect(
        m_window, &QQuickWindow::activeFocusItemChanged, this, &InView::focusChanged)
                        // After the frame's polish, so that layouts have placed what just changed.
                        << connect(m_window, &QQuickWindow::afterAnimating, this, &InView::frame);
}

InView *InView::of(const QQuickItem *item)
{
    // The search starts at the item itself, and with nested pages the innermost kept one wins.
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (InView *keeper = keepers().value(up))
            return keeper;
    }
    return nullptr;
}

InViewAttached *InView::qmlAttachedProperties(QObject *object)
{
    QQuickItem *item = qobject_cast<QQuickItem *>(object);
    return item ? new InViewAttached(item) : nullptr;
}

bool InView::onPage(const QQuickItem *item) const
{
    const QQuickItem *content = m_page ? m_page->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content || !item)
        return false;
    // Starts at the parent, so the content item itself does not count as being on the page, nor
    // does an item beside it such as a scroll bar attached to the page.
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up == content)
            return true;
    }
    return false;
}

void InView::focusChanged()
{
    QQuickItem *item = m_window ? m_window->activeFocusItem() : nullptr;
    if (!onPage(item)) {
        // Only the focus is forgotten: a run in progress goes on for an item given to reveal().
        m_focus = nullptr;
        return;
    }
    m_focus = item;
    settle();
}

void InView::reveal(QQuickItem *item)
{
    if (!onPage(item))
        return;
    m_shown = item;
    settle();
}

QRectF InView::wanted() const
{
    // Needs a page; frame() checks for one before it calls this.
    const QQuickItem *content = m_page->property("contentItem").value<QQuickItem *>();
    const auto areaOf = [&](const QQuickItem *item) -> std::optional<QRectF> {
        if (!item || !item->isVisible() || !onPage(item))
            return std::nullopt;
        return item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    };
    const std::optional<QRectF> focus = areaOf(m_focus);
    const std::optional<QRectF> shown = areaOf(m_shown);
    QRectF area;
    // With a margin of 8 and a page 400 high, a joint area of 380 needs 396 and is shown whole;
    // one of 390 needs 406, so the focused item alone is kept.
    if (focus && shown) {
        const QRectF both = focus->united(*shown);
        area = both.height() + 2 * m_margin <= m_page->height() ? both : *focus;
    } else if (focus || shown) {
        area = focus ? *focus : *shown;
    } else {
        return {};
    }
    return area.adjusted(0, -m_margin, 0, m_margin);
}

qreal InView::contentYShowing(const QRectF &area, qreal contentY, qreal viewHeight, qreal minY, qreal maxY)
{
    // For a view 400 high at contentY 100, an area from 480 to 540 ends below 500, so y becomes
    // 140; an area starting at 60 gives 60.
    qreal y = contentY;
    if (area.height() > viewHeight || area.top() < contentY)
        y = area.top();
    else if (area.bottom() > contentY + viewHeight)
        y = area.bottom() - viewHeight;
    // Content shorter than the view can put maxY below minY, and std::clamp needs ordered bounds.
    return std::clamp(y, minY, std::max(minY, maxY));
}

void InView::settle()
{
    // The state is reset before the direct call to frame(), which scrolls at once where it can and
    // may already count this pass.
    m_settling = true;
    m_frames = 0;
    m_stillFrames = 0;
    m_lastArea = QRectF();
    frame();
}

void InView::stop()
{
    // m_focus is kept, so a later reveal() still takes the focused item into account.
    m_settling = false;
    m_shown = nullptr;
}

void InView::frame()
{
    if (!m_settling || !m_enabled || !m_page || !m_window)
        return;
    // The user's own scroll wins.
    if (m_page->property("dragging").toBool() || m_page->property("flicking").toBool()
        || m_page->property("moving").toBool()) {
        stop();
        return;
    }
    // Nothing to show yet (a row made visible, not laid out) counts as a frame at rest like any other.
    const QRectF area = wanted();
    qreal y = real(m_page, "contentY");
    if (!area.isNull()) {
        // With originY 0, margins of 10 at both ends, a contentHeight of 1000 and a page 400 high,
        // contentY may run from -10 to 610.
        const qreal minY = real(m_page, "originY") - real(m_page, "topMargin");
        const qreal maxY = real(m_page, "originY") + real(m_page, "contentHeight")
            + real(m_page, "bottomMargin") - m_page->height();
        const qreal shown = contentYShowing(area, y, m_page->height(), minY, maxY);
        // qFuzzyCompare is relative and useless against zero, a common contentY, hence the 1 added
        // to both sides.
        if (!qFuzzyCompare(shown + 1, y + 1))
            m_page->setProperty("contentY", shown);
        y = shown;
    }

    const bool still = area == m_lastArea && qFuzzyCompare(y + 1, m_lastContentY + 1);
    m_lastArea = area;
    m_lastContentY = y;
    m_stillFrames = still ? m_stillFrames + 1 : 0;
    // For an item at rest from the start, the first pass records its area and the next three match
    // it, so the run ends on the fourth. Any movement sets the still count back to 0 but not the
    // total.
    if (m_stillFrames >= stillFramesToLetGo || ++m_frames >= framesToGiveUp) {
        stop();
        return;
    }
    // A frame more, in which a layout may have moved the item.
    m_window->update();
}

InViewAttached::InViewAttached(QQuickItem *item)
    : QObject(item)
    , m_item(item)
{ }

void InViewAttached::reveal()
{
    if (InView *keeper = InView::of(m_item))
        keeper->reveal(m_item);
}
