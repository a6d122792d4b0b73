/*
 * Creates the feedback window and its form on the first show, presents the same pair while it is
 * open and lets go of both on closing. The form calls back into diagnostics() whenever it needs
 * the block, so preferences and counts are read at that moment. For an open form to follow
 * preference changes, setPreferences() must come before the show() that creates it.
 */
#include "FeedbackWindowController.h"

#include "FeedbackForm.h"
#include "Platform.h"
#include "PreferencesStore.h"
#include "QmlWindow.h"

#include <QQuickWindow>

FeedbackWindowController::FeedbackWindowController(const AppConfig &config, HTTPClient &http,
    StoreFileSummarySource storeFileSummary, QmlWindow::EngineSource engine, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_http(http)
    , m_storeFileSummary(std::move(storeFileSummary))
    , m_engine(std::move(engine))
{ }

FeedbackWindowController::~FeedbackWindowController()
{
    // The window goes before the form, which is this controller's child and is deleted only later,
    // by the QObject base.
    delete m_window;
}

void FeedbackWindowController::setPreferences(PreferencesStore *preferences)
{
    m_preferences = preferences;
}

void FeedbackWindowController::setRecordCounts(RecordCountsSource counts)
{
    m_counts = std::move(counts);
}

FeedbackDiagnostics FeedbackWindowController::diagnostics() const
{
    // Sources that were not set are passed on as absent, not as zero counts.
    return FeedbackDiagnostics::collect(m_config, Platform::osDescription(), m_preferences.data(),
        m_counts ? std::optional(m_counts()) : std::nullopt,
        m_storeFileSummary ? m_storeFileSummary() : FeedbackDiagnostics::StoreFileSummary {});
}

void FeedbackWindowController::show()
{
    if (!m_window) {
        auto *form = new FeedbackForm(
            m_config, m_http, [this] { return diagnostics(); }, this);
        QQuickWindow *window = QmlWindow::create(m_engine(),
            QUrl(QStringLiteral("qrc:/qt/qml/Pennyloft/Online/FeedbackWindow.qml")),
            { { QStringLiteral("form"), QVariant::fromValue(form) } });
        if (!window) {
            // Neither member is set yet, so the next show() starts afresh.
            delete form;
            return;
        }
        connect(form, &FeedbackForm::closeRequested, this, [this, form] {
            // close() clears m_form first, so a request raised while the window is hiding stops
            // here. A form already let go cannot close a newer window either.
            if (form == m_form)
                close();
        });
        if (m_preferences) {
            for (auto changed : { &PreferencesStore::darkModeChanged, &PreferencesStore::showAmountsChanged,
                     &PreferencesStore::currencyCodeChanged, &PreferencesStore::multiCurrencyEnabledChanged })
                connect(m_preferences, changed, form, &FeedbackForm::refreshDiagnostics);
        }
        m_window = window;
        QmlWindow::centreOnScreen(*window);
        m_form = form;
    }
    QmlWindow::present(*m_window);
}

void FeedbackWindowController::close()
{
    // Forgotten first: hiding the window may bring the form back here.
    QPointer<QQuickWindow> window = m_window;
    // Guarded copies turn null if closing the window deletes either object, which the checks below
    // rely on.
    QPointer<FeedbackForm> form = m_form;
    m_window = nullptr;
    m_form = nullptr;
    if (window) {
        window->close();
        // Deferred, since close() may have been called from a signal of the form.
        window->deleteLater();
    }
    if (form) {
        // A send under way runs to its end; its outcome is never shown.
        if (form->state() == FeedbackForm::SendState::sending)
            connect(form, &FeedbackForm::stateChanged, form, &QObject::deleteLater);
        else
            form->deleteLater();
    }
}
