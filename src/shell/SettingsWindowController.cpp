/*
 * Builds the Settings window and its view objects on the first show, and presents the same window
 * afterwards. The view objects are children of the controller and reach QML as initial properties.
 * generalAppears runs on each show and on tab changes in a visible window, and calls appear only
 * when General is the current tab.
 */
#include "SettingsWindowController.h"

#include "AboutSettingsView.h"
#include "AppState.h"
#include "GeneralSettingsView.h"
#include "QmlWindow.h"
#include "SettingsView.h"

SettingsWindowController::SettingsWindowController(AppState &appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{ }

SettingsWindowController::~SettingsWindowController()
{
    // The window goes first; the view objects its QML refers to are deleted later, as children of
    // this controller.
    delete m_window;
}

void SettingsWindowController::show()
{
    if (!m_window) {
        auto *view = new SettingsView(m_appState.ai().mode(), this);
        auto *general = new GeneralSettingsView(m_appState, this);
        auto *about = new AboutSettingsView(m_appState, this);
        // The AI tab's state, its connection test included, lives as long as the window.
        auto *ai = view->showsAITab() ? new AISettingsView(m_appState.ai(), this) : nullptr;
        QQuickWindow *window = QmlWindow::create(m_appState.engine(),
            QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/SettingsWindow.qml")),
            { { QStringLiteral("appState"), QVariant::fromValue(&m_appState) },
                { QStringLiteral("view"), QVariant::fromValue(view) },
                { QStringLiteral("general"), QVariant::fromValue(general) },
                { QStringLiteral("about"), QVariant::fromValue(about) },
                { QStringLiteral("ai"), QVariant::fromValue(ai) } });
        if (!window) {
            // No member was set yet, so the next show tries again. Without these deletes each
            // failed try would leave its objects behind as children.
            delete view;
            delete general;
            delete about;
            delete ai;
            return;
        }
        m_window = window;
        QmlWindow::centreOnScreen(*window);
        m_view = view;
        m_general = general;
        m_about = about;
        m_ai = ai;
        connect(view, &SettingsView::tabChanged, this, [this] {
            // A change made while the window is hidden is skipped, because show calls
            // generalAppears itself.
            if (m_window && m_window->isVisible())
                generalAppears();
        });
    }
    QmlWindow::present(*m_window);
    generalAppears();
}

void SettingsWindowController::generalAppears()
{
    if (m_view && m_general && m_view->tab() == SettingsView::Tab::general)
        m_general->appear();
}
