/*
 * Presents the stored preferences, the login item and the update manager as the rows, toggles and
 * footnotes of a settings page. Setters write to the service behind them, and the page refreshes
 * from change signals relayed by the constructor or sent by the setter itself, so a control falls
 * back to the stored value when a change is refused. Two values are kept here: whether the
 * multi-currency confirmation is pending, and a copy of the automatic update setting that appear()
 * refreshes.
 */
#include "GeneralSettingsView.h"

#include "AppState.h"
#include "ExpenseStore.h"
#include "HotKey.h"
#include "LoginItemManager.h"
#include "MoneyFormat.h"
#include "PreferencesStore.h"
#include "UpdateManager.h"

#include <algorithm>

const QList<std::pair<QString, QString>> &GeneralSettingsView::currencies()
{
    // The order is the menu's order, shifted by one for the region row above it: EUR, at index 1,
    // is row 2. The preference stores the code and not the row, so reordering the list does not
    // change a saved choice.
    static const QList<std::pair<QString, QString>> list {
        { QStringLiteral("USD"), QStringLiteral("US Dollar ($)") },
        { QStringLiteral("EUR"), QStringLiteral("Euro (\u20AC)") },
        { QStringLiteral("GBP"), QStringLiteral("British Pound (\u00A3)") },
        { QStringLiteral("INR"), QStringLiteral("Indian Rupee (\u20B9)") },
        { QStringLiteral("AUD"), QStringLiteral("Australian Dollar (A$)") },
        { QStringLiteral("CAD"), QStringLiteral("Canadian Dollar (C$)") },
        { QStringLiteral("CHF"), QStringLiteral("Swiss Franc (CHF)") },
        { QStringLiteral("CNY"), QStringLiteral("Chinese Yuan (\u00A5)") },
        { QStringLiteral("JPY"), QStringLiteral("Japanese Yen (\u00A5)") },
        { QStringLiteral("AED"), QStringLiteral("UAE Dirham (AED)") },
        { QStringLiteral("SGD"), QStringLiteral("Singapore Dollar (S$)") },
    };
    return list;
}

GeneralSettingsView::GeneralSettingsView(AppState &appState, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
{
    PreferencesStore *preferences = appState.preferences();
    // Waits here if the store is still being opened.
    ExpenseStore *expenses = appState.expenses();
    connect(appState.loginItem(), &LoginItemManager::isEnabledChanged, this,
        &GeneralSettingsView::launchAtLoginChanged);
    connect(
        &appState, &AppState::quickAddHotKeyRegisteredChanged, this, &GeneralSettingsView::quickAddChanged);
    // The app's own currency is left out of the footnote's list, so choosing another can add or
    // remove a name there.
    connect(preferences, &PreferencesStore::currencyCodeChanged, this, [this] {
        emit currencyChanged();
        emit multiCurrencyFootnoteChanged();
    });
    connect(preferences, &PreferencesStore::multiCurrencyEnabledChanged, this, [this] {
        emit multiCurrencyChanged();
        emit multiCurrencyFootnoteChanged();
    });
    connect(
        preferences, &PreferencesStore::showAmountsChanged, this, &GeneralSettingsView::showAmountsChanged);
    // An account added, removed or given another currency changes the footnote's list.
    connect(
        expenses, &ExpenseStore::accountsChanged, this, &GeneralSettingsView::multiCurrencyFootnoteChanged);
    connect(expenses, &ExpenseStore::recordChanged, this, &GeneralSettingsView::multiCurrencyFootnoteChanged);
}

bool GeneralSettingsView::launchAtLogin() const
{
    return m_appState.loginItem()->isEnabled();
}

void GeneralSettingsView::setLaunchAtLogin(bool enabled)
{
    m_appState.loginItem()->setEnabled(enabled);
    // The toggle ends on the state read back, also when the change did not take.
    emit launchAtLoginChanged();
}

QString GeneralSettingsView::quickAddText() const
{
    // Both outcomes follow the registration flag, so quickAddChanged covers the text as well as
    // quickAddIsShortcut().
    if (quickAddIsShortcut())
        return HotKey::quickAdd().label;
    return HotKey::desktopShortcutAdvice();
}

QString GeneralSettingsView::quickAddCommand()
{
    return HotKey::quickAddCommand();
}

bool GeneralSettingsView::quickAddIsShortcut() const
{
    return m_appState.quickAddHotKeyRegistered();
}

QStringList GeneralSettingsView::currencyRows() const
{
    // Row 0 stands for no stored currency; currencyIndex() and chooseCurrency() rely on it being
    // first.
    QStringList rows { QStringLiteral("Follow my system's region") };
    for (const auto &[code, label] : currencies())
        rows << label;
    return rows;
}

int GeneralSettingsView::currencyIndex() const
{
    const std::optional<QString> code = m_appState.preferences()->currencyCode();
    // An empty code counts as none stored, the same as following the region.
    if (!code || code->isEmpty())
        return 0;
    const auto &list = currencies();
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const auto &entry) { return entry.first == *code; });
    // A stored code missing from the list gives -1, which selects no row; USD, at index 0, gives
    // 1.
    return found == list.end() ? -1 : int(found - list.begin()) + 1;
}

QString GeneralSettingsView::currencyText() const
{
    const int row = currencyIndex();
    // Only a stored code that is not in the list gets here, so the bare code is shown in place of
    // a label.
    if (row < 0)
        return m_appState.preferences()->currencyCode().value_or(QString());
    return currencyRows().at(row);
}

void GeneralSettingsView::chooseCurrency(int row)
{
    // The upper bound is inclusive because of the extra first row: with 11 currencies, rows 0 to
    // 11 are valid, row 11 being index 10, and row 12 is ignored without a signal.
    if (row < 0 || row > currencies().size())
        return;
    if (row == 0)
        m_appState.preferences()->setCurrencyCode(std::nullopt);
    else
        m_appState.preferences()->setCurrencyCode(currencies().at(row - 1).first);
    // The menu shows the stored row again, also when the choice changed nothing.
    emit currencyChanged();
}

bool GeneralSettingsView::multiCurrencyEnabled() const
{
    return m_appState.preferences()->multiCurrencyEnabled();
}

void GeneralSettingsView::setMultiCurrency(bool enabled)
{
    PreferencesStore *preferences = m_appState.preferences();
    // Only switching on without an earlier acknowledgement is held back: the preference stays
    // untouched until confirmMultiCurrency(). Switching off, or on again later, is stored
    // directly.
    if (enabled && !preferences->multiCurrencyAcknowledged())
        setPendingMultiCurrency(true);
    else
        preferences->setMultiCurrencyEnabled(enabled);
    // The toggle shows the preference: still off while the confirmation is up.
    emit multiCurrencyChanged();
}

void GeneralSettingsView::confirmMultiCurrency()
{
    PreferencesStore *preferences = m_appState.preferences();
    // The acknowledgement is stored apart from the setting, so switching off and on again does not
    // ask twice. The toggle itself is refreshed by the preference's change signal, connected in
    // the constructor.
    preferences->setMultiCurrencyAcknowledged(true);
    preferences->setMultiCurrencyEnabled(true);
    setPendingMultiCurrency(false);
}

void GeneralSettingsView::dismissMultiCurrency()
{
    // Stores no acknowledgement, so the next attempt to switch on asks again.
    setPendingMultiCurrency(false);
}

QString GeneralSettingsView::confirmationTitle() const
{
    return QStringLiteral("Enable multi-currency?");
}

QString GeneralSettingsView::confirmationMessage() const
{
    return QStringLiteral(
        "Accounts you add can each carry their own currency. Amounts never convert \u2014 totals "
        "and reports speak one currency at a time. You can turn this off later; accounts that "
        "already carry a foreign currency keep showing in it.");
}

void GeneralSettingsView::setPendingMultiCurrency(bool pending)
{
    if (m_pendingMultiCurrency == pending)
        return;
    m_pendingMultiCurrency = pending;
    emit pendingMultiCurrencyChanged();
}

QStringList GeneralSettingsView::foreignCurrencies() const
{
    // The preference may hold no code, so it is resolved to an actual currency before anything is
    // compared with it.
    const QString appCurrency = MoneyFormat::resolvedCurrencyCode(m_appState.preferences()->currencyCode());
    QSet<QString> codes = m_appState.expenses()->balanceCurrencies(appCurrency);
    codes.remove(appCurrency);
    QStringList sorted(codes.begin(), codes.end());
    // A QSet has no defined order; sorting keeps the footnote's wording stable. With USD as the
    // app's currency, a set of USD, GBP and EUR becomes EUR, GBP.
    sorted.sort();
    return sorted;
}

QString GeneralSettingsView::multiCurrencyFootnote() const
{
    // The setting decides first: while it is on, the foreign accounts are not looked up. While it
    // is off, the footnote appears only if some currency other than the app's is in use, and lists
    // them as in "EUR, GBP".
    if (multiCurrencyEnabled())
        return QStringLiteral(
            "New accounts can carry their own currency. Amounts are shown as recorded \u2014 nothing "
            "is converted, and totals speak one currency at a time.");
    const QStringList foreign = foreignCurrencies();
    if (foreign.isEmpty())
        return {};
    return QStringLiteral("Accounts still carrying ") + foreign.join(QStringLiteral(", "))
        + QStringLiteral(
            " keep showing in it \u2014 existing foreign accounts always do. New accounts use the app's "
            "currency until this is back on.");
}

bool GeneralSettingsView::showAmounts() const
{
    return m_appState.preferences()->showAmounts();
}

void GeneralSettingsView::setShowAmounts(bool shown)
{
    // No signal is sent here; the preference's own change signal, relayed by the constructor,
    // updates the toggle.
    m_appState.preferences()->setShowAmounts(shown);
}

QString GeneralSettingsView::showAmountsFootnote() const
{
    if (showAmounts())
        return {};
    return QStringLiteral(
        "Every money value in the panel shows as dots until this is turned back on. The eye in the "
        "panel flips it too.");
}

bool GeneralSettingsView::showsUpdateToggle() const
{
    return m_appState.updates()->isConfigured();
}

void GeneralSettingsView::setChecksForUpdates(bool enabled)
{
    m_appState.updates()->setAutomaticallyChecks(enabled);
    // Read back from the manager, so the copy holds what was accepted and not what was asked for.
    // setChecksShown() would not do here, as it stays silent when the value is unchanged.
    m_checksForUpdates = m_appState.updates()->automaticallyChecks();
    // Announced even when nothing changed, so the toggle does not stay where it was flipped.
    emit checksForUpdatesChanged();
}

void GeneralSettingsView::appear()
{
    // The constructor connects to no signal of the update manager, so a setting changed elsewhere
    // is picked up when this is called.
    setChecksShown(m_appState.updates()->automaticallyChecks());
}

void GeneralSettingsView::setChecksShown(bool enabled)
{
    // Unlike setChecksForUpdates(), this answers no flipped toggle, so an unchanged value needs no
    // signal.
    if (m_checksForUpdates == enabled)
        return;
    m_checksForUpdates = enabled;
    emit checksForUpdatesChanged();
}
