#pragma once

#include "ClickGuard.h"
#include "Surface.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QSystemTrayIcon;

// The application's entry in the system tray and the floating panel that opens under it. Without a
// tray on the desktop the panel is an ordinary window instead, shown at start.
class MenuBarSurface : public QObject, public Surface
{
    Q_OBJECT

public:
    MenuBarSurface();
    ~MenuBarSurface() override;

    QString name() const override { return QStringLiteral("Menu bar"); }
    void start(AppState &appState) override;
    void stop() override;
    void show() override;
    void toggle() override;
    bool whenPutAway(std::function<void()> then) override;

    // The tray icon was clicked: toggles, unless the panel hid itself a moment ago.
    void statusItemClicked();

    QQuickWindow *panel() const { return m_panel; }
    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }
    const std::optional<QPoint> &draggedOrigin() const { return m_draggedOrigin; }
    bool isPanelVisible() const;

private:
    // A screen of the panel was built or let go.
    Q_SLOT void routeScreenChanged();
    // The editor made ahead of its opening was made or let go.
    Q_SLOT void readyEditorChanged();
    void giveBackMemory();

    void hide();
    // Places the panel under the icon, or the pointer when the tray gives no position.
    void position();
    // One look at the tray icon while a show waits for the tray host to place it.
    void watchIcon();
    // One look at the tray icon while the panel is shown under it: a tray host that placed the icon late,
    // or moved it, takes the panel along.
    void followIcon();
    // The icon's geometry `icon` once it has stayed there, off the screen's corner, for a moment; none while
    // the icon is unplaced or still moving.
    std::optional<QRect> settled(const QRect &icon);
    QQuickWindow *makePanel();
    bool pinned() const;
    // Whether the X server still gives the panel the keyboard: a grab (our own quick-add key among them)
    // reports a focus loss though the focus never left it.
    bool panelHoldsInputFocus() const;

    QPointer<AppState> m_appState;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QQuickWindow> m_panel;
    bool m_ordinaryWindow = false;
    std::optional<QPoint> m_draggedOrigin;
    ClickGuard m_clickGuard;
    // The tray host embeds a new icon a moment after it is shown; until then the icon sits at the
    // screen's corner. It is watched from the start, while the store opens; a show asked for before (a
    // second launch, --quick-add) waits until the icon is still.
    bool m_iconPlaced = false;
    bool m_showWaitsForIcon = false;
    QTimer m_iconWatch;
    QElapsedTimer m_iconWaited;
    std::optional<QRect> m_lastIcon;
    QElapsedTimer m_iconStill;
    // The icon the shown panel was placed under, and where it was put; none once the panel was placed
    // otherwise or moved away from there (dragged while pinned, or by the window manager).
    std::optional<QRect> m_panelIcon;
    QPoint m_panelPlacedAt;
    QTimer m_iconFollow;
    QList<QMetaObject::Connection> m_observers;
    QMetaObject::Connection m_firstFrameObserver;
    QPointer<QObject> m_routeScreen;
    QPointer<QObject> m_editorLoader;
    QTimer m_memoryTrim;
    std::vector<std::function<void()>> m_whenPutAway;
};
