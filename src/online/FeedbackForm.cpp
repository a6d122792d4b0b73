/*
 * Holds the state behind the feedback window and moves it from editing through sending to sent or
 * failed. Whether sending is allowed depends on both message and state, so the code changing
 * either compares canSend() before and after and signals only a real change. The client's
 * completion sets the final state, and success starts a timer that asks for closing. The form
 * closes nothing itself; it emits closeRequested and leaves the rest to its listener.
 */
#include "FeedbackForm.h"

#include "FeedbackClient.h"

#include <QDir>

FeedbackForm::FeedbackForm(const AppConfig &config, HTTPClient &http,
    std::function<FeedbackDiagnostics()> diagnostics, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_http(http)
    , m_diagnostics(std::move(diagnostics))
{
    m_thankYouTimer.setSingleShot(true);
    // A coarse timer, Qt's default, may be off by 5 percent, here 70 ms.
    m_thankYouTimer.setTimerType(Qt::PreciseTimer);
    m_thankYouTimer.setInterval(thankYouDuration);
    connect(&m_thankYouTimer, &QTimer::timeout, this, &FeedbackForm::closeRequested);
}

QString FeedbackForm::sentence(FeedbackError error)
{
    switch (error) {
    case FeedbackError::notConfigured:
        return QStringLiteral("Feedback isn't set up for this build yet.");
    case FeedbackError::unreachable:
        return QStringLiteral("Couldn't reach the server. Check your connection.");
    case FeedbackError::rejected:
        break;
    }
    return QStringLiteral("Couldn't send right now. Please try again.");
}

QString FeedbackForm::failureSentence() const
{
    return m_state == SendState::failed ? m_failure : QString();
}

bool FeedbackForm::canSend() const
{
    // White space alone cannot be sent; after a failure the same message can be sent again.
    return m_state != SendState::sending && !m_message.trimmed().isEmpty();
}

QString FeedbackForm::sendTitle() const
{
    return m_state == SendState::sending ? QStringLiteral("Sending…") : QStringLiteral("Send");
}

QString FeedbackForm::diagnosticsText() const
{
    // Collected anew on each call, so the values are those of the moment.
    return m_diagnostics().text(QDir::homePath());
}

QString FeedbackForm::diagnosticsToggleTitle() const
{
    return m_showingDiagnostics ? QStringLiteral("Hide what's sent")
                                : QStringLiteral("See exactly what's sent");
}

QString FeedbackForm::diagnosticsToggleSymbol() const
{
    return m_showingDiagnostics ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

void FeedbackForm::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    // Read before the change: going from "" to "a" emits canSendChanged, going from "a" to "ab"
    // does not.
    const bool couldSend = canSend();
    m_message = message;
    emit messageChanged();
    if (canSend() != couldSend)
        emit canSendChanged();
}

void FeedbackForm::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit emailChanged();
}

void FeedbackForm::setAttachDiagnostics(bool attach)
{
    if (m_attachDiagnostics == attach)
        return;
    m_attachDiagnostics = attach;
    emit attachDiagnosticsChanged();
}

void FeedbackForm::setShowingDiagnostics(bool showing)
{
    if (m_showingDiagnostics == showing)
        return;
    m_showingDiagnostics = showing;
    emit showingDiagnosticsChanged();
    // Values may have changed while the block was hidden, so opening it has the text read again.
    if (showing)
        emit diagnosticsTextChanged();
}

void FeedbackForm::setState(SendState state, const QString &failure)
{
    const bool couldSend = canSend();
    m_state = state;
    // Stored with every state, so leaving `failed` clears the old sentence, and set before
    // stateChanged so that listeners read a matching pair.
    m_failure = failure;
    emit stateChanged();
    if (canSend() != couldSend)
        emit canSendChanged();
}

void FeedbackForm::send()
{
    if (!canSend())
        return;
    // From here on canSend() is false, so a second click sends nothing.
    setState(SendState::sending);
    const std::optional<QString> diagnostics
        = m_attachDiagnostics ? std::optional<QString>(diagnosticsText()) : std::nullopt;
    FeedbackClient::send(
        m_message, m_email, diagnostics, m_config, m_http, this, [this](std::optional<FeedbackError> error) {
            if (error) {
                setState(SendState::failed, sentence(*error));
                return;
            }
            setState(SendState::sent);
            // Works even if a stateChanged listener has called deleteLater() on the form, as
            // deletion waits for the event loop.
            m_thankYouTimer.start();
        });
}

void FeedbackForm::cancel()
{
    emit closeRequested();
}

void FeedbackForm::viewHidden()
{
    if (m_state != SendState::sent)
        return;
    // Stopped first, or the timeout would request closing a second time.
    m_thankYouTimer.stop();
    emit closeRequested();
}
