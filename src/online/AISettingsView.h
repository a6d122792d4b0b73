#pragma once

#include "AISettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AIReplyStream;
class AIService;

// The AI tab of the Settings window: the provider and its model fields (bound straight to the settings),
// the own key with its saved state, and the connection test. The test lives here, not in the view, so a
// test keeps running when the tab is not shown.
class AISettingsView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the Settings window controller")
    Q_PROPERTY(AISettings *settings READ settings CONSTANT)
    Q_PROPERTY(QStringList providers READ providers CONSTANT)
    Q_PROPERTY(int providerIndex READ providerIndex NOTIFY providerChanged)
    Q_PROPERTY(bool showsBaseURL READ showsBaseURL NOTIFY providerChanged)
    Q_PROPERTY(QString keyInput READ keyInput WRITE setKeyInput NOTIFY keyInputChanged)
    Q_PROPERTY(bool canSaveKey READ canSaveKey NOTIFY keyInputChanged)
    Q_PROPERTY(bool hasAPIKey READ hasAPIKey NOTIFY hasAPIKeyChanged)
    Q_PROPERTY(QString savedKeyText READ savedKeyText NOTIFY hasAPIKeyChanged)
    Q_PROPERTY(bool keyBusy READ keyBusy NOTIFY keyBusyChanged)
    Q_PROPERTY(QString keyProblem READ keyProblem NOTIFY keyProblemChanged)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)
    Q_PROPERTY(bool testRunning READ testRunning NOTIFY testChanged)
    Q_PROPERTY(QString testTitle READ testTitle NOTIFY testChanged)
    Q_PROPERTY(bool testSucceeded READ testSucceeded NOTIFY testChanged)
    Q_PROPERTY(QString testLine READ testLine NOTIFY testChanged)

public:
    enum class TestState { succeeded, failed, idle, running };

    // The service must outlive the view.
    explicit AISettingsView(AIService &service, QObject *parent = nullptr);
    ~AISettingsView() override;

    // The first `count` characters as the user sees them (grapheme clusters), never part of one.
    static QString firstGraphemes(const QString &text, int count);

    AISettings *settings() const;
    QStringList providers() const;
    int providerIndex() const;
    Q_INVOKABLE void chooseProvider(int index);
    bool showsBaseURL() const;

    QString keyInput() const { return m_keyInput; }
    void setKeyInput(const QString &text);
    bool canSaveKey() const;
    bool hasAPIKey() const;
    QString savedKeyText() const;
    // Why the last Save Key or Remove Key did not do what it said; empty otherwise.
    QString keyProblem() const { return m_keyProblem; }
    // A Save Key or Remove Key is waiting for the keyring (and maybe for the person at its unlock prompt);
    // another press waits for it to end.
    bool keyBusy() const { return m_keyBusy; }
    // Stores the typed key; the field empties only when the keyring holds it.
    Q_INVOKABLE void saveKey();
    // Removes the stored key and clears the test's result.
    Q_INVOKABLE void removeKey();
    QString footnote() const;

    TestState testState() const { return m_testState; }
    bool testRunning() const { return m_testState == TestState::running; }
    QString testTitle() const;
    bool testSucceeded() const { return m_testState == TestState::succeeded; }
    // The success line or the error sentence; empty while idle or running.
    QString testLine() const { return m_testLine; }
    // Sends the connection test through the same route as every request; nothing while one runs.
    Q_INVOKABLE void runTest();

signals:
    void providerChanged();
    void keyInputChanged();
    void hasAPIKeyChanged();
    void keyProblemChanged();
    void keyBusyChanged();
    void testChanged();

private:
    void setKeyProblem(const QString &problem);
    void setKeyBusy(bool busy);
    void setTest(TestState state, const QString &line = {});
    void stopTest();

    AIService &m_service;
    QString m_keyInput;
    QString m_keyProblem;
    bool m_keyBusy = false;
    TestState m_testState = TestState::idle;
    QString m_testLine;
    QString m_reply;
    QPointer<AIReplyStream> m_test;
};
