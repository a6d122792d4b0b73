#include "PanelPlacement.h"

#include <QList>

#include <algorithm>

namespace PanelPlacement {

QPoint place(const std::optional<QRect> &iconGeometry, const QPoint &pointer, const QRect &availableArea,
    const QSize &size)
{
    const QRect anchor
        = iconGeometry && iconGeometry->isValid() ? *iconGeometry : QRect(pointer, QSize(1, 1));
    int x = anchor.center().x() - size.width() / 2;
    if (x <= availableArea.left() + screenMargin)
        x = availableArea.left() + screenMargin;
    // The right margin wins when the screen is too narrow for both.
    x = std::min(availableArea.right() + 1 - size.width() - screenMargin, x);

    int y = anchor.bottom() + 1 + iconGap;
    if (y + size.height() > availableArea.bottom() + 1)
        y = anchor.top() - iconGap - size.height();
    // Neither below nor above fits whole: keep the top edge on screen.
    y = std::max(y, availableArea.top());
    return { x, y };
}

bool isOnScreen(const QPoint &topLeft, const QList<QRect> &availableAreas, const QSize &size)
{
    const QRect panel(topLeft, size);
    return std::any_of(availableAreas.cbegin(), availableAreas.cend(),
        [&](const QRect &area) { return area.intersects(panel); });
}

} // namespace PanelPlacement
