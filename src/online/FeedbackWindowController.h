#pragma once

#include "AppConfig.h"
#include "FeedbackDiagnostics.h"
#include "FeedbackForm.h"
#include "QmlWindow.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

class HTTPClient;
class PreferencesStore;

// Owns the one "Send Feedback" window. The window is built on first show and brought back by later
// ones; the form's own close (Cancel, the end of the thank-you screen) drops it, so the next show starts
// empty, while the title bar's close only hides it with the form as it was.
class FeedbackWindowController : public QObject
{
    Q_OBJECT

public:
    using StoreFileSummarySource = std::function<FeedbackDiagnostics::StoreFileSummary()>;
    using RecordCountsSource = std::function<FeedbackDiagnostics::RecordCounts()>;

    // The client and the engine must outlive the controller. `storeFileSummary` gives the store file's
    // path and size as the diagnostics show them.
    FeedbackWindowController(const AppConfig &config, HTTPClient &http,
        StoreFileSummarySource storeFileSummary, QmlWindow::EngineSource engine, QObject *parent = nullptr);
    ~FeedbackWindowController() override;

    // The diagnostics' settings lines come from these preferences; without them there are none. The
    // preferences must outlive the controller.
    void setPreferences(PreferencesStore *preferences);
    // The diagnostics' counts line; without a source there is none.
    void setRecordCounts(RecordCountsSource counts);

    void show();
    // Closes the window and drops it with its form.
    void close();

    QQuickWindow *window() const { return m_window; }
    FeedbackForm *form() const { return m_form; }

private:
    FeedbackDiagnostics diagnostics() const;

    AppConfig m_config;
    HTTPClient &m_http;
    StoreFileSummarySource m_storeFileSummary;
    RecordCountsSource m_counts;
    QPointer<PreferencesStore> m_preferences;
    QmlWindow::EngineSource m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<FeedbackForm> m_form;
};
