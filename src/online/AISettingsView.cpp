/*
 * Backs the AI settings tab: it relays the settings' change signals, and runs key changes and the
 * connection test, both of which end later in a callback. Two states guard against overlap:
 * m_keyBusy is set until a key change reports back, and TestState::running until the test's stream
 * ends. m_test points at the running test's stream and m_reply gathers its text. The setters at
 * the end emit only on a real change.
 */
#include "AISettingsView.h"

#include "AIReplyStream.h"
#include "AIService.h"
#include "AIText.h"

#include <QTextBoundaryFinder>

namespace {

// The order here is the index the view works with: providers(), providerIndex() and
// chooseProvider() all rely on it.
const QList<AISettings::Provider> allProviders { AISettings::Provider::anthropic,
    AISettings::Provider::openAICompatible };

} // namespace

AISettingsView::AISettingsView(AIService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    AISettings &settings = service.settings();
    connect(&settings, &AISettings::providerChanged, this, &AISettingsView::providerChanged);
    connect(&settings, &AISettings::hasAPIKeyChanged, this, &AISettingsView::hasAPIKeyChanged);
}

AISettingsView::~AISettingsView()
{
    // Cancels a running test, so its producer hears that nobody is listening.
    stopTest();
}

QString AISettingsView::firstGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    // Each step moves one grapheme on, and -1 means the end was passed. For "abc" and a count of 2
    // the finder stops at position 2, giving "ab"; for "a" the second step fails with taken at 1,
    // so the whole text is returned.
    while (taken < count && boundaries.toNextBoundary() != -1)
        ++taken;
    return taken < count ? text : text.left(boundaries.position());
}

AISettings *AISettingsView::settings() const
{
    return &m_service.settings();
}

QStringList AISettingsView::providers() const
{
    QStringList titles;
    for (const AISettings::Provider provider : allProviders)
        titles << AISettings::title(provider);
    return titles;
}

int AISettingsView::providerIndex() const
{
    return int(allProviders.indexOf(m_service.settings().provider()));
}

void AISettingsView::chooseProvider(int index)
{
    // An index outside the list, such as -1 for no selection, leaves the provider as it is.
    if (index >= 0 && index < allProviders.size())
        m_service.settings().setProvider(allProviders.at(index));
}

bool AISettingsView::showsBaseURL() const
{
    return m_service.settings().provider() == AISettings::Provider::openAICompatible;
}

void AISettingsView::setKeyInput(const QString &text)
{
    if (m_keyInput == text)
        return;
    m_keyInput = text;
    emit keyInputChanged();
}

bool AISettingsView::canSaveKey() const
{
    return !trimmedOfBlanks(m_keyInput).isEmpty();
}

bool AISettingsView::hasAPIKey() const
{
    return m_service.settings().hasAPIKey();
}

QString AISettingsView::savedKeyText() const
{
    return m_service.settings().apiKeyLocked() ? QStringLiteral("Saved in your locked keyring")
                                               : QStringLiteral("Saved in your keyring");
}

void AISettingsView::saveKey()
{
    // A blank field must stop here, since changeAPIKeyForUser() would take it as a request to
    // remove the stored key.
    if (!canSaveKey() || m_keyBusy)
        return;
    setKeyBusy(true);
    // `this` is the context, so the callback does not run once the view is gone.
    m_service.settings().changeAPIKeyForUser(m_keyInput, this, [this](AISettings::KeyChange change) {
        setKeyBusy(false);
        switch (change) {
        case AISettings::KeyChange::stored:
        case AISettings::KeyChange::removed:
            setKeyProblem({});
            setKeyInput({});
            break;
        // The failures from here on leave the typed key in the field, so the user can correct it
        // or try again.
        case AISettings::KeyChange::refused:
            setKeyProblem(QStringLiteral("The key holds control characters, so it wasn't saved."));
            break;
        case AISettings::KeyChange::notStored:
        case AISettings::KeyChange::notRemoved:
            setKeyProblem(QStringLiteral("Couldn't save the key in your keyring."));
            break;
        }
    });
}

void AISettingsView::removeKey()
{
    if (m_keyBusy)
        return;
    setKeyBusy(true);
    // An empty key is how removal is asked for.
    m_service.settings().changeAPIKeyForUser(QString(), this, [this](AISettings::KeyChange change) {
        setKeyBusy(false);
        setKeyProblem(change == AISettings::KeyChange::removed
                ? QString()
                : QStringLiteral("Couldn't remove the key from your keyring."));
        // Runs whether or not the removal worked. The test is stopped before the state is reset,
        // so its late end cannot replace idle with a result.
        stopTest();
        setTest(TestState::idle);
    });
}

QString AISettingsView::footnote() const
{
    if (m_service.usesProxy()) {
        return QStringLiteral(
                   "Optional. With your own key, requests go straight to the provider instead of through ")
            + m_service.config().name + QStringLiteral("'s service.");
    }
    return QStringLiteral("Your key stays in your keyring, and requests go straight to the provider.");
}

QString AISettingsView::testTitle() const
{
    return testRunning() ? QStringLiteral("Testing…") : QStringLiteral("Test Connection");
}

void AISettingsView::runTest()
{
    if (testRunning())
        return;
    setTest(TestState::running);
    // A failed test leaves its partial text behind, so each run starts by emptying it.
    m_reply.clear();
    AIReplyStream *stream = m_service.stream(AIRequest::connectionTest(), this);
    m_test = stream;
    connect(stream, &AIReplyStream::received, this, [this](const QString &text) { m_reply += text; });
    connect(stream, &AIReplyStream::finished, this, [this, stream] {
        m_test = nullptr;
        // Deferred, because the stream is still emitting finished() at this point.
        stream->deleteLater();
        if (const std::optional<AIError> error = stream->error())
            return setTest(TestState::failed, error->description());
        const QString reply = m_reply.trimmed();
        m_reply.clear();
        // A reply of only white space still counts as a success; a longer one is cut to 80
        // graphemes to keep the line short.
        setTest(TestState::succeeded,
            reply.isEmpty() ? QStringLiteral("Connected.")
                            : QStringLiteral("Connected. The model replied: ") + firstGraphemes(reply, 80));
    });
}

void AISettingsView::setKeyProblem(const QString &problem)
{
    if (m_keyProblem == problem)
        return;
    m_keyProblem = problem;
    emit keyProblemChanged();
}

void AISettingsView::setKeyBusy(bool busy)
{
    if (m_keyBusy == busy)
        return;
    m_keyBusy = busy;
    emit keyBusyChanged();
}

void AISettingsView::setTest(TestState state, const QString &line)
{
    // Both parts are compared, so the same state with a different line still notifies.
    if (m_testState == state && m_testLine == line)
        return;
    m_testState = state;
    m_testLine = line;
    emit testChanged();
}

void AISettingsView::stopTest()
{
    if (!m_test)
        return;
    AIReplyStream *stream = m_test;
    m_test = nullptr;
    // A cancelled stream never emits finished(), so the cleanup done in that handler has to happen
    // here. The test state is left alone: a caller that lives on must set it, or testRunning()
    // stays true and runTest() refuses to start.
    stream->cancel();
    stream->deleteLater();
    m_reply.clear();
}
