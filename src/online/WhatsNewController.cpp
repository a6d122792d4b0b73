/*
 * Asks the model for release notes and shows the answer in a fresh window. Both entry points end
 * in the same private show, which replaces the window before it, so at most one is held at a time.
 */
#include "WhatsNewController.h"

#include "QmlWindow.h"
#include "WhatsNewModel.h"
#include "WhatsNewView.h"

#include <QQuickWindow>

WhatsNewController::WhatsNewController(const AppConfig &config, PreferencesStore &preferences,
    HTTPClient &http, QmlWindow::EngineSource engine, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_model(new WhatsNewModel(config, preferences, http, this))
    , m_engine(std::move(engine))
{ }

WhatsNewController::~WhatsNewController()
{
    delete m_window;
}

QString WhatsNewController::title() const
{
    return QStringLiteral("What's New in ") + m_config.name;
}

void WhatsNewController::presentIfUpdated()
{
    m_model->releaseToPresent([this](const std::optional<ReleaseNotes::Release> &release) {
        if (release)
            show(title() + u' ' + release->version, { *release }, false);
    });
}

void WhatsNewController::showAll()
{
    m_model->fetchAll(
        [this](const WhatsNewModel::AllReleases &all) { show(title(), all.releases, all.failed); });
}

void WhatsNewController::show(const QString &title, const QList<ReleaseNotes::Release> &releases, bool failed)
{
    // The old window goes first, even if building the new one then fails.
    close();
    auto *view
        = new WhatsNewView(title, releases, failed, m_config.siteURL(QStringLiteral("whatsnew/")), this);
    QQuickWindow *window = QmlWindow::create(m_engine(),
        QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Online/WhatsNewWindow.qml")),
        { { QStringLiteral("view"), QVariant::fromValue(view) } });
    if (!window) {
        delete view;
        return;
    }
    // The view had to exist before the window that requires it; from here on it is destroyed
    // together with its window.
    view->setParent(window);
    connect(view, &WhatsNewView::closeRequested, this, &WhatsNewController::close);
    m_window = window;
    QmlWindow::centreOnScreen(*window);
    QmlWindow::present(*window);
    emit shown();
}

void WhatsNewController::close()
{
    if (QQuickWindow *window = m_window) {
        // Cleared before closing, so window() already gives null while the old window reacts to
        // the close.
        m_window = nullptr;
        window->close();
        // The close can come from a signal of the view, a child of this window, so deleting at
        // once would destroy the sender during its own signal.
        window->deleteLater();
    }
}
