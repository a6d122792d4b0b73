#pragma once

#include "AppConfig.h"
#include "FeedbackDiagnostics.h"
#include "FeedbackError.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class HTTPClient;

// The feedback form: the message, the optional e-mail, whether diagnostics go along, and how far
// sending has come, with every text the window shows.
class FeedbackForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the feedback window controller")
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool attachDiagnostics READ attachDiagnostics WRITE setAttachDiagnostics NOTIFY
            attachDiagnosticsChanged)
    Q_PROPERTY(bool showingDiagnostics READ showingDiagnostics WRITE setShowingDiagnostics NOTIFY
            showingDiagnosticsChanged)
    Q_PROPERTY(SendState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool showsThankYou READ showsThankYou NOTIFY stateChanged)
    Q_PROPERTY(QString failureSentence READ failureSentence NOTIFY stateChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(QString sendTitle READ sendTitle NOTIFY stateChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY messageChanged)
    Q_PROPERTY(int frameHeight READ frameHeight NOTIFY showingDiagnosticsChanged)
    Q_PROPERTY(QString diagnosticsText READ diagnosticsText NOTIFY diagnosticsTextChanged)
    Q_PROPERTY(QString diagnosticsToggleTitle READ diagnosticsToggleTitle NOTIFY showingDiagnosticsChanged)
    Q_PROPERTY(QString diagnosticsToggleSymbol READ diagnosticsToggleSymbol NOTIFY showingDiagnosticsChanged)

public:
    enum class SendState { failed, editing, sending, sent };
    Q_ENUM(SendState)

    static constexpr int frameWidth = 440;
    // How long the thank-you screen stays before the window closes.
    static constexpr std::chrono::milliseconds thankYouDuration { 1400 };

    // `diagnostics` is asked each time the block is shown or sent. The client must outlive the form.
    FeedbackForm(const AppConfig &config, HTTPClient &http, std::function<FeedbackDiagnostics()> diagnostics,
        QObject *parent = nullptr);

    static QString sentence(FeedbackError error);

    QString message() const { return m_message; }
    QString email() const { return m_email; }
    bool attachDiagnostics() const { return m_attachDiagnostics; }
    bool showingDiagnostics() const { return m_showingDiagnostics; }
    SendState state() const { return m_state; }
    bool showsThankYou() const { return m_state == SendState::sent; }
    // The failure shown under the diagnostics; empty unless the last send failed.
    QString failureSentence() const;
    bool canSend() const;
    QString sendTitle() const;
    // Only an exactly empty message shows the placeholder: white space is text.
    bool showsPlaceholder() const { return m_message.isEmpty(); }
    int frameHeight() const { return m_showingDiagnostics ? 480 : 340; }
    // The block as it would be sent now, the home folder shown as "~".
    QString diagnosticsText() const;
    QString diagnosticsToggleTitle() const;
    QString diagnosticsToggleSymbol() const;

    void setMessage(const QString &message);
    void setEmail(const QString &email);
    void setAttachDiagnostics(bool attach);
    void setShowingDiagnostics(bool showing);

    Q_INVOKABLE void send();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void toggleDiagnostics() { setShowingDiagnostics(!m_showingDiagnostics); }
    // The window went away: a thank-you screen then closes the form at once.
    Q_INVOKABLE void viewHidden();
    // What the diagnostics are built from changed.
    void refreshDiagnostics() { emit diagnosticsTextChanged(); }

signals:
    void messageChanged();
    void emailChanged();
    void attachDiagnosticsChanged();
    void showingDiagnosticsChanged();
    void stateChanged();
    void canSendChanged();
    void diagnosticsTextChanged();
    // The form is done with: Cancel, or the thank-you screen's end.
    void closeRequested();

private:
    void setState(SendState state, const QString &failure = {});

    AppConfig m_config;
    HTTPClient &m_http;
    std::function<FeedbackDiagnostics()> m_diagnostics;
    QString m_message;
    QString m_email;
    bool m_attachDiagnostics = true;
    bool m_showingDiagnostics = false;
    SendState m_state = SendState::editing;
    QString m_failure;
    QTimer m_thankYouTimer;
};
