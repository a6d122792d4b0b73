/*
 * Loads the preferences into members at construction, after which the getters answer from memory
 * and don't go back to the user defaults. Each setter passes its member, the new value and the key
 * to store(), which updates both copies, then emits its signal if store() reports a difference.
 * MoneyFormat's flag is static state outside this object, so it is set both at construction and in
 * setShowAmounts().
 */
#include "PreferencesStore.h"

#include "MoneyFormat.h"
#include "UserDefaults.h"

namespace {

// Each key serves both the constructor's read and the setter's write; changing its text orphans
// values already stored.
const QString hasCompletedOnboardingKey = QStringLiteral("hasCompletedOnboarding");
const QString lastSeenVersionKey = QStringLiteral("lastSeenVersion");
const QString currencyCodeKey = QStringLiteral("currencyCode");
const QString multiCurrencyEnabledKey = QStringLiteral("multiCurrencyEnabled");
const QString multiCurrencyAcknowledgedKey = QStringLiteral("multiCurrencyAcknowledged");
const QString darkModeKey = QStringLiteral("darkMode");
const QString showAmountsKey = QStringLiteral("showAmounts");

// Only a stored Boolean counts; anything else is the default, true.
bool boolOrTrue(const UserDefaults &defaults, const QString &key)
{
    // The string "false" or the number 0 is no Boolean, so either reads as true.
    const QJsonValue stored = defaults.value(key);
    return stored.isBool() ? stored.toBool() : true;
}

} // namespace

PreferencesStore::PreferencesStore(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_hasCompletedOnboarding(defaults.boolValue(hasCompletedOnboardingKey))
    , m_lastSeenVersion(defaults.stringValue(lastSeenVersionKey))
    , m_currencyCode(defaults.stringValue(currencyCodeKey))
    , m_multiCurrencyEnabled(defaults.boolValue(multiCurrencyEnabledKey))
    , m_multiCurrencyAcknowledged(defaults.boolValue(multiCurrencyAcknowledgedKey))
    , m_darkMode(boolOrTrue(defaults, darkModeKey))
    , m_showAmounts(boolOrTrue(defaults, showAmountsKey))
{
    // Without this, a stored false would leave amounts visible until the next setShowAmounts().
    MoneyFormat::setAmountsHidden(!m_showAmounts);
}

bool PreferencesStore::store(bool &field, bool value, const QString &key)
{
    // Compared before the assignment, which would make the two equal.
    const bool changed = field != value;
    field = value;
    m_defaults.setBool(key, value);
    return changed;
}

bool PreferencesStore::store(
    std::optional<QString> &field, const std::optional<QString> &value, const QString &key)
{
    // None and an empty string differ here: moving between them notifies, and the empty string is
    // written, not removed.
    const bool changed = field != value;
    field = value;
    if (value)
        m_defaults.setString(key, *value);
    else
        m_defaults.remove(key);
    return changed;
}

void PreferencesStore::setHasCompletedOnboarding(bool value)
{
    if (store(m_hasCompletedOnboarding, value, hasCompletedOnboardingKey))
        emit hasCompletedOnboardingChanged();
}

void PreferencesStore::setLastSeenVersion(const std::optional<QString> &value)
{
    if (store(m_lastSeenVersion, value, lastSeenVersionKey))
        emit lastSeenVersionChanged();
}

void PreferencesStore::setCurrencyCode(const std::optional<QString> &value)
{
    if (store(m_currencyCode, value, currencyCodeKey))
        emit currencyCodeChanged();
}

void PreferencesStore::setMultiCurrencyEnabled(bool value)
{
    if (store(m_multiCurrencyEnabled, value, multiCurrencyEnabledKey))
        emit multiCurrencyEnabledChanged();
}

void PreferencesStore::setMultiCurrencyAcknowledged(bool value)
{
    if (store(m_multiCurrencyAcknowledged, value, multiCurrencyAcknowledgedKey))
        emit multiCurrencyAcknowledgedChanged();
}

void PreferencesStore::setDarkMode(bool value)
{
    if (store(m_darkMode, value, darkModeKey))
        emit darkModeChanged();
}

void PreferencesStore::setShowAmounts(bool value)
{
    // The result is held back so that MoneyFormat has already switched when observers of
    // showAmountsChanged run.
    const bool changed = store(m_showAmounts, value, showAmountsKey);
    MoneyFormat::setAmountsHidden(!value);
    if (changed)
        emit showAmountsChanged();
}
