#include "MenuBarSurface.h"

#include "AppBus.h"
#include "AppState.h"
#include "FreedMemory.h"
#include "Log.h"
#include "PanelPlacement.h"
#include "QmlWindow.h"
#include "UpdateManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace {

constexpr int iconLookMs = 25;
// How long the icon stays where it is before it counts as placed: the tray host moves it into its strip in
// steps. Timed rather than counted in looks, so that a look delayed by the store's opening still counts.
constexpr qint64 iconStillMs = 75;
// A tray host that never places the icon does not keep the panel away for longer.
constexpr int iconWaitLimitMs = 3000;
// While the panel is shown under the icon: soon enough to be seen to follow. Each look asks the X server, and
// the app's every look wakes two threads: while the icon stays put the looks space out, up to the calm
// interval, and a move brings them back.
constexpr int iconFollowMs = 200;
constexpr int iconFollowCalmMs = 1000;

} // namespace

MenuBarSurface::MenuBarSurface()
{
    // Once a left screen's slide is over and its objects deleted.
    m_memoryTrim.setSingleShot(true);
    m_memoryTrim.setInterval(std::chrono::seconds(1));
    connect(&m_memoryTrim, &QTimer::timeout, this, &MenuBarSurface::giveBackMemory);
    m_iconWatch.setInterval(iconLookMs);
    connect(&m_iconWatch, &QTimer::timeout, this, &MenuBarSurface::watchIcon);
    m_iconFollow.setInterval(iconFollowMs);
    connect(&m_iconFollow, &QTimer::timeout, this, &MenuBarSurface::followIcon);
}

MenuBarSurface::~MenuBarSurface()
{
    stop();
}

void MenuBarSurface::start(AppState &appState)
{
    m_appState = &appState;
    m_iconPlaced = false;
    m_ordinaryWindow = !QSystemTrayIcon::isSystemTrayAvailable();
    if (m_ordinaryWindow) {
        qCInfo(Log::app(), "No system tray: the panel is an ordinary window");
        show();
        return;
    }
    m_tray
        = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/qt/qml/Pennyloft/Shell/icons/tray.svg")));
    m_tray->setToolTip(appState.name());

    // The tray icon's menu stands in for the application menus.
    m_menu = std::make_unique<QMenu>();
    const QString name = appState.name();
    m_menu->addAction(QStringLiteral("Show ") + name, this, [this] { show(); });
    m_menu->addAction(QStringLiteral("Settings\u2026"), &appState, &AppState::showSettings);
    // What the build's configuration does not provide stays out of sight.
    if (appState.updates()->isConfigured())
        m_menu->addAction(
            QStringLiteral("Check for Updates\u2026"), appState.updates(), &UpdateManager::checkForUpdates);
    m_menu->addSeparator();
    if (appState.releaseNotesConfigured())
        m_menu->addAction(QStringLiteral("What's New"), &appState, &AppState::showWhatsNew);
    m_menu->addAction(QStringLiteral("Send Feedback\u2026"), &appState, &AppState::showFeedback);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Quit ") + name, &appState, &AppState::quit);
    m_tray->setContextMenu(m_menu.get());

    connect(
        m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                statusItemClicked();
        });
    m_tray->show();
    m_iconWaited.start();
    m_lastIcon.reset();
    m_iconWatch.start();
}

void MenuBarSurface::stop()
{
    m_whenPutAway.clear();
    m_iconWatch.stop();
    m_iconFollow.stop();
    m_panelIcon.reset();
    m_showWaitsForIcon = false;
    hide();
    for (const auto &observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    m_draggedOrigin.reset();
    delete m_panel;
    if (m_tray)
        m_tray->hide();
    m_tray.reset();
    m_menu.reset();
}

bool MenuBarSurface::isPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

bool MenuBarSurface::pinned() const
{
    return m_appState && m_appState->panelPinned();
}

void MenuBarSurface::show()
{
    if (!m_appState)
        return;
    if (!m_panel)
        m_panel = makePanel();
    if (!m_panel)
        return;
    if (!m_ordinaryWindow && !m_iconPlaced) {
        // The watch began with the icon; it shows the panel once the icon is placed.
        m_showWaitsForIcon = true;
        return;
    }
    if (!m_ordinaryWindow) {
        const bool keepsOrigin
            = pinned() && m_draggedOrigin && PanelPlacement::isOnScreen(*m_draggedOrigin, [] {
                  QList<QRect> areas;
                  for (const QScreen *screen : QGuiApplication::screens())
                      areas << screen->availableGeometry();
                  return areas;
              }());
        if (keepsOrigin) {
            m_panelIcon.reset();
            m_panel->setPosition(*m_draggedOrigin);
        } else {
            m_draggedOrigin.reset();
            position();
        }
    }
    if (!m_panel->isVisible()) {
        // Benchmarks time the start to this line: the first frame the panel puts on screen.
        disconnect(m_firstFrameObserver);
        m_firstFrameObserver = connect(
            m_panel, &QQuickWindow::frameSwapped, this, [] { qCDebug(Log::app, "Panel drawn"); },
            Qt::SingleShotConnection);
    }
    m_panel->show();
    m_panel->raise();
    m_panel->requestActivate();
    AppBus::instance().postPanelShown();
}

bool MenuBarSurface::whenPutAway(std::function<void()> then)
{
    if (m_ordinaryWindow || !(isPanelVisible() || m_showWaitsForIcon)) {
        then();
        return false;
    }
    m_whenPutAway.push_back(std::move(then));
    return true;
}

void MenuBarSurface::routeScreenChanged()
{
    if (m_routeScreen && !m_routeScreen->property("item").value<QObject *>())
        m_memoryTrim.start();
    else
        m_memoryTrim.stop();
}

void MenuBarSurface::readyEditorChanged()
{
    // Let go as the panel hid.
    if (m_editorLoader && !m_editorLoader->property("item").value<QObject *>())
        routeScreenChanged();
}

void MenuBarSurface::giveBackMemory()
{
    if (!m_appState)
        return;
    QQmlEngine &engine = m_appState->engine();
    engine.collectGarbage();
    engine.trimComponentCache();
    FreedMemory::giveBack([] { qCDebug(Log::app, "Gave back the memory of the screen left"); });
}

void MenuBarSurface::toggle()
{
    if (isPanelVisible())
        hide();
    else
        show();
}

std::optional<QRect> MenuBarSurface::settled(const QRect &icon)
{
    if (!icon.isValid() || icon.isEmpty() || icon.topLeft() == QPoint(0, 0))
        return std::nullopt;
    if (m_lastIcon != icon) {
        m_lastIcon = icon;
        m_iconStill.start();
    }
    return m_iconStill.elapsed() >= iconStillMs ? std::optional(icon) : std::nullopt;
}

void MenuBarSurface::watchIcon()
{
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    // A tray that gives no position: the panel goes under the pointer.
    const bool placed = !icon.isValid() || icon.isEmpty() || settled(icon);
    if (!placed && m_iconWaited.elapsed() < iconWaitLimitMs)
        return;
    m_iconWatch.stop();
    m_iconPlaced = true;
    if (!placed)
        qCInfo(Log::app(),
            "The tray host did not place the tray icon in time: the panel opens under it where it is");
    if (std::exchange(m_showWaitsForIcon, false))
        show();
}

void MenuBarSurface::followIcon()
{
    if (!isPanelVisible() || !m_panelIcon) {
        m_iconFollow.stop();
        return;
    }
    const std::optional<QRect> icon = settled(m_tray ? m_tray->geometry() : QRect());
    const bool still = icon && icon == m_panelIcon;
    m_iconFollow.setInterval(still ? std::min(m_iconFollow.interval() * 2, iconFollowCalmMs) : iconFollowMs);
    if (!icon || still)
        return;
    qCDebug(Log::app, "The tray icon moved to %d,%d: the panel follows", icon->x(), icon->y());
    position();
}

void MenuBarSurface::statusItemClicked()
{
    // A click lands on the icon where the tray host put it.
    m_iconPlaced = true;
    m_iconWatch.stop();
    m_showWaitsForIcon = false;
    const bool allowed = m_clickGuard.allowsClick();
    qCDebug(Log::app, "Tray icon clicked%s", allowed ? "" : " right after a hide: ignored");
    if (allowed)
        toggle();
}

void MenuBarSurface::hide()
{
    if (!isPanelVisible())
        return;
    m_panel->hide();
    m_clickGuard.recordHide();
}

void MenuBarSurface::position()
{
    const QPoint pointer = QCursor::pos();
    std::optional<QRect> icon;
    if (m_tray && m_tray->geometry().isValid() && !m_tray->geometry().isEmpty())
        icon = m_tray->geometry();
    const QPoint anchor = icon ? icon->center() : pointer;
    const QScreen *screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_panelPlacedAt = PanelPlacement::place(icon, pointer, screen->availableGeometry());
    m_panelIcon = icon;
    m_panel->setPosition(m_panelPlacedAt);
    if (icon && !m_iconFollow.isActive())
        m_iconFollow.start(iconFollowMs);
}

bool MenuBarSurface::panelHoldsInputFocus() const
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!m_panel || !x11 || QGuiApplication::platformName() != QLatin1String("xcb") || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    xcb_get_input_focus_reply_t *reply
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool holds = reply && reply->focus == m_panel->winId();
    std::free(reply);
    return holds;
}

QQuickWindow *MenuBarSurface::makePanel()
{
    QQuickWindow *panel = QmlWindow::create(m_appState->engine(),
        QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/MenuBarPanel.qml")),
        { { QStringLiteral("appState"), QVariant::fromValue(m_appState.data()) } });
    if (!panel)
        return nullptr;
    if (m_ordinaryWindow) {
        panel->setFlags(Qt::Window);
    } else {
        panel->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // The panel hides when another window takes the focus, unless it is pinned or one of its own dialogs
        // took the focus.
        m_observers << connect(panel, &QWindow::activeChanged, this, [this] {
            if (m_panel && !m_panel->isActive() && !pinned() && !AppBus::instance().panelHeld()) {
                if (panelHoldsInputFocus()) {
                    qCDebug(Log::app, "The panel lost the focus to a key grab only: kept");
                    return;
                }
                qCDebug(Log::app, "The panel lost the focus");
                hide();
            }
        });
        // Unpinning forgets where the panel was left.
        m_observers << connect(&AppBus::instance(), &AppBus::panelPinnedChanged, this, [this] {
            if (!pinned())
                m_draggedOrigin.reset();
        });
        const auto keepOrigin = [this] {
            if (m_panel && m_panel->isVisible() && pinned())
                m_draggedOrigin = m_panel->position();
        };
        m_observers << connect(panel, &QWindow::xChanged, this, keepOrigin);
        m_observers << connect(panel, &QWindow::yChanged, this, keepOrigin);
        // A panel dragged away, or put elsewhere by the window manager, stays where it went.
        const auto keepUnderIcon = [this] {
            if (m_panel && m_panel->isVisible() && m_panel->position() != m_panelPlacedAt)
                m_panelIcon.reset();
        };
        m_observers << connect(panel, &QWindow::xChanged, this, keepUnderIcon);
        m_observers << connect(panel, &QWindow::yChanged, this, keepUnderIcon);
    }
    // A screen left for the calendar is unloaded, but the heap keeps the pages its objects took and the
    // engine the types it compiled: the panel would stay as heavy as the largest screen it ever showed.
    m_routeScreen = panel->findChild<QObject *>(QStringLiteral("routeScreen"));
    if (m_routeScreen) {
        QQmlProperty(m_routeScreen, QStringLiteral("item"))
            .connectNotifySignal(this, staticMetaObject.indexOfSlot("routeScreenChanged()"));
    }
    m_editorLoader = panel->findChild<QObject *>(QStringLiteral("editorLoader"));
    if (m_editorLoader) {
        QQmlProperty(m_editorLoader, QStringLiteral("item"))
            .connectNotifySignal(this, staticMetaObject.indexOfSlot("readyEditorChanged()"));
    }
    // After the hide has run its course: what waited may open a window of its own.
    m_observers << connect(
        panel, &QWindow::visibleChanged, this,
        [this](bool visible) {
            if (!visible && !isPanelVisible()) {
                for (const auto &then : std::exchange(m_whenPutAway, {}))
                    then();
            }
        },
        Qt::QueuedConnection);
    // Dismissing does not count as a hide for the click guard: a click right after reopens the panel.
    m_observers << connect(&AppBus::instance(), &AppBus::dismissPanel, this, [this] {
        if (isPanelVisible())
            m_panel->hide();
    });
    return panel;
}
