#pragma once

#include "AppConfig.h"
#include "QmlWindow.h"
#include "ReleaseNotes.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class HTTPClient;
class PreferencesStore;

class WhatsNewModel;

// Opens the What's New window: at launch for a newly installed version's notes, and on request for all
// of them. Each show closes the window shown before and builds a new one.
class WhatsNewController : public QObject
{
    Q_OBJECT

public:
    // The preferences, the client and the engine must outlive the controller.
    WhatsNewController(const AppConfig &config, PreferencesStore &preferences, HTTPClient &http,
        QmlWindow::EngineSource engine, QObject *parent = nullptr);
    ~WhatsNewController() override;

    // Shows the running version's notes when it changed since the last launch and they are listed.
    void presentIfUpdated();
    // Shows every release of this platform, or a sentence when there are none or the fetch failed.
    void showAll();

    // The window shown last; it stays here after its own close button hid it, until the next show.
    QQuickWindow *window() const { return m_window; }

signals:
    // A window was built and brought forward.
    void shown();

private:
    void show(const QString &title, const QList<ReleaseNotes::Release> &releases, bool failed);
    void close();
    QString title() const;

    AppConfig m_config;
    WhatsNewModel *m_model;
    QmlWindow::EngineSource m_engine;
    QPointer<QQuickWindow> m_window;
};
