#pragma once

#include "SecretStore.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <optional>

class UserDefaults;

// What the user chose for the AI routes that use their own key. Each choice is written to the user
// defaults on every set; observers hear only real changes. The key itself lives in the secret store.
class AISettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application builds the one AI settings.")
    Q_PROPERTY(Provider provider READ provider WRITE setProvider NOTIFY providerChanged)
    Q_PROPERTY(
        QString anthropicModel READ anthropicModel WRITE setAnthropicModel NOTIFY anthropicModelChanged)
    Q_PROPERTY(QString openAIModel READ openAIModel WRITE setOpenAIModel NOTIFY openAIModelChanged)
    Q_PROPERTY(QString openAIBaseURL READ openAIBaseURL WRITE setOpenAIBaseURL NOTIFY openAIBaseURLChanged)
    Q_PROPERTY(bool hasAPIKey READ hasAPIKey NOTIFY hasAPIKeyChanged)
    Q_PROPERTY(bool apiKeyLocked READ apiKeyLocked NOTIFY hasAPIKeyChanged)

public:
    enum class Provider { anthropic, openAICompatible };
    Q_ENUM(Provider)

    // What became of a key given to setAPIKey(), by reading the keyring back.
    enum class KeyChange {
        stored,
        removed,
        // It holds control characters; nothing was changed.
        refused,
        // The keyring did not take the change (locked, absent, or it failed).
        notStored,
        notRemoved,
    };

    static QString rawValue(Provider provider);
    static std::optional<Provider> provider(const QString &rawValue);
    static QString title(Provider provider);

    static QString defaultAnthropicModel();
    static QString defaultOpenAIBaseURL();

    // Whether building the settings asks the keyring about the key: a build whose AI is off must not
    // even wake the keyring.
    enum class KeyAtStart { asked, notAsked };

    // Reads the settings and asks whether a key is stored without unlocking anything; writes nothing.
    // Both stores must outlive the settings.
    AISettings(UserDefaults &defaults, SecretStore &secrets, QObject *parent = nullptr);
    AISettings(
        UserDefaults &defaults, SecretStore &secrets, KeyAtStart keyAtStart, QObject *parent = nullptr);

    Provider provider() const { return m_provider; }
    QString anthropicModel() const { return m_anthropicModel; }
    QString openAIModel() const { return m_openAIModel; }
    QString openAIBaseURL() const { return m_openAIBaseURL; }
    // Whether a key is stored: asked without unlocking at start, then what reading it back said after
    // each change.
    bool hasAPIKey() const { return m_hasAPIKey; }
    // A key is stored, but the keyring is locked: using it asks the user to unlock the keyring first.
    bool apiKeyLocked() const { return m_apiKeyLocked; }
    // Read from the secret store each time, never unlocking anything; never kept in memory.
    std::optional<QString> apiKey() const;
    // The key for a request the user started: a locked keyring brings up the desktop's unlock prompt, and
    // the read waits for the person at it. `done` runs later on this thread, unless `context` went first.
    void readAPIKeyForUser(QObject *context, std::function<void(std::optional<QString>)> done);

    void setProvider(Provider provider);
    void setAnthropicModel(const QString &model);
    void setOpenAIModel(const QString &model);
    void setOpenAIBaseURL(const QString &url);
    // Stores the key trimmed of white space and line breaks, or removes the stored key when nothing
    // remains; a key holding control characters is refused.
    KeyChange setAPIKey(const QString &key);
    // The same for the user's Save or Remove: a locked keyring brings up the desktop's unlock prompt, and
    // the change waits for the person at it. `done` runs later on this thread, unless `context` went first.
    void changeAPIKeyForUser(const QString &key, QObject *context, std::function<void(KeyChange)> done);

signals:
    void providerChanged();
    void anthropicModelChanged();
    void openAIModelChanged();
    void openAIBaseURLChanged();
    void hasAPIKeyChanged();

private:
    // What the keyring holds after a change or a read.
    struct KeyState {
        std::optional<QString> key;
        SecretStore::Presence presence = SecretStore::Presence::none;
    };
    static KeyState change(SecretStore &secrets, const QString &trimmed);
    static KeyState read(SecretStore &secrets);
    void adopt(const KeyState &state);
    KeyChange outcome(const QString &trimmed, const KeyState &state);

    // Writes the value through; true when it differs from the one held.
    bool store(QString &field, const QString &value, const QString &key);

    UserDefaults &m_defaults;
    SecretStore &m_secrets;
    Provider m_provider;
    QString m_anthropicModel;
    QString m_openAIModel;
    QString m_openAIBaseURL;
    bool m_hasAPIKey = false;
    bool m_apiKeyLocked = false;
};
