/*
 * Opens the onboarding window and keeps it for later calls. The first show builds the view, hands
 * it to a QML window and keeps its quick-add state current; while that window exists, further
 * calls just present it. Finishing in the view calls back into close.
 */
#include "OnboardingWindowController.h"

#include "AppDefinition.h"
#include "AppState.h"
#include "OnboardingFlow.h"
#include "OnboardingView.h"
#include "QmlWindow.h"

OnboardingWindowController::OnboardingWindowController(QObject *parent)
    : QObject(parent)
{ }

OnboardingWindowController::~OnboardingWindowController()
{
    // The view is a child of this controller and goes later, in QObject's destructor, so the
    // window using it is deleted first.
    delete m_window;
}

void OnboardingWindowController::show(AppState &appState)
{
    if (!m_window) {
        auto *view = new OnboardingView(
            appState.config(), *appState.preferences(), *appState.loginItem(),
            OnboardingFlow::steps(AppDefinition::permissions()),
            [controller = QPointer(this)] {
                if (controller)
                    controller->close();
            },
            OnboardingView::Permissions::centre(), this);
        QQuickWindow *window = QmlWindow::create(appState.engine(),
            QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/OnboardingWindow.qml")),
            { { QStringLiteral("appState"), QVariant::fromValue(&appState) },
                { QStringLiteral("view"), QVariant::fromValue(view) } });
        if (!window) {
            // The controller owns the view, so without this each failed show would leave another
            // one behind.
            delete view;
            return;
        }
        // The key is tried once the surfaces started, so the step follows the outcome, also when it comes
        // later.
        view->setQuickAddRegistered(appState.quickAddHotKeyRegistered());
        connect(&appState, &AppState::quickAddHotKeyRegisteredChanged, view,
            [view, state = &appState] { view->setQuickAddRegistered(state->quickAddHotKeyRegistered()); });
        m_window = window;
        QmlWindow::centreOnScreen(*window);
        m_view = view;
    }
    QmlWindow::present(*m_window);
}

void OnboardingWindowController::close()
{
    if (m_window)
        m_window->close();
}
