#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the panel opens: centred under the tray icon (or the pointer when the tray gives no
// position), 8 px inside the screen's available area, 6 px below the icon, or above it when
// there is no room below (a tray at the bottom of the screen).
namespace PanelPlacement {

inline constexpr QSize panelSize { 332, 600 };
inline constexpr int screenMargin = 8;
inline constexpr int iconGap = 6;

QPoint place(const std::optional<QRect> &iconGeometry, const QPoint &pointer, const QRect &availableArea,
    const QSize &size = panelSize);

// Whether a panel kept at `topLeft` still meets some screen (screens come and go).
bool isOnScreen(const QPoint &topLeft, const QList<QRect> &availableAreas, const QSize &size = panelSize);

} // namespace PanelPlacement
