#pragma once

#include <QObject>
#include <QString>

#include <optional>

class UserDefaults;

// The user's seven preferences, read once from the user defaults and written through on every set.
// Each notifies its observers only when its value really changes; setting the same value again still
// writes it. It also keeps MoneyFormat's hidden-amounts flag opposite to showAmounts.
class PreferencesStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE setHasCompletedOnboarding NOTIFY
            hasCompletedOnboardingChanged)
    Q_PROPERTY(std::optional<QString> lastSeenVersion READ lastSeenVersion WRITE setLastSeenVersion NOTIFY
            lastSeenVersionChanged)
    Q_PROPERTY(std::optional<QString> currencyCode READ currencyCode WRITE setCurrencyCode NOTIFY
            currencyCodeChanged)
    Q_PROPERTY(bool multiCurrencyEnabled READ multiCurrencyEnabled WRITE setMultiCurrencyEnabled NOTIFY
            multiCurrencyEnabledChanged)
    Q_PROPERTY(bool multiCurrencyAcknowledged READ multiCurrencyAcknowledged WRITE
            setMultiCurrencyAcknowledged NOTIFY multiCurrencyAcknowledgedChanged)
    Q_PROPERTY(bool darkMode READ darkMode WRITE setDarkMode NOTIFY darkModeChanged)
    Q_PROPERTY(bool showAmounts READ showAmounts WRITE setShowAmounts NOTIFY showAmountsChanged)

public:
    // The defaults must outlive the store.
    explicit PreferencesStore(UserDefaults &defaults, QObject *parent = nullptr);

    UserDefaults &defaults() const { return m_defaults; }

    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    std::optional<QString> lastSeenVersion() const { return m_lastSeenVersion; }
    // None: the currency of the user's region applies.
    std::optional<QString> currencyCode() const { return m_currencyCode; }
    bool multiCurrencyEnabled() const { return m_multiCurrencyEnabled; }
    bool multiCurrencyAcknowledged() const { return m_multiCurrencyAcknowledged; }
    bool darkMode() const { return m_darkMode; }
    bool showAmounts() const { return m_showAmounts; }

    void setHasCompletedOnboarding(bool value);
    // None removes the key.
    void setLastSeenVersion(const std::optional<QString> &value);
    // None removes the key.
    void setCurrencyCode(const std::optional<QString> &value);
    void setMultiCurrencyEnabled(bool value);
    void setMultiCurrencyAcknowledged(bool value);
    void setDarkMode(bool value);
    void setShowAmounts(bool value);

signals:
    void hasCompletedOnboardingChanged();
    void lastSeenVersionChanged();
    void currencyCodeChanged();
    void multiCurrencyEnabledChanged();
    void multiCurrencyAcknowledgedChanged();
    void darkModeChanged();
    void showAmountsChanged();

private:
    // Keeps the value in memory and writes it through; true when it differs from the old one.
    bool store(bool &field, bool value, const QString &key);
    bool store(std::optional<QString> &field, const std::optional<QString> &value, const QString &key);

    UserDefaults &m_defaults;
    bool m_hasCompletedOnboarding;
    std::optional<QString> m_lastSeenVersion;
    std::optional<QString> m_currencyCode;
    bool m_multiCurrencyEnabled;
    bool m_multiCurrencyAcknowledged;
    bool m_darkMode;
    bool m_showAmounts;
};
