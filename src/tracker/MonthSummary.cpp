/*
 * Turns the ledger, the preferences and the user's picks into the texts and amounts the foot of
 * the calendar shows. A pick is only stored here, then the tracker is asked to refresh; the rules
 * handed to refresh() say which account and currency take effect. refresh() builds a whole new
 * State and swaps it in only when it differs from the last, so a refresh that alters nothing emits
 * nothing. It dereferences the store and the preferences, so both must be set before it runs.
 */
#include "MonthSummary.h"

#include "AccountRecord.h"
#include "CurrencyRules.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "PreferencesStore.h"
#include "TransactionRecord.h"

MonthSummary::MonthSummary(ExpenseTracker &tracker)
    : QObject(&tracker)
    , m_tracker(tracker)
{ }

void MonthSummary::setShowCurrencyHint(bool show)
{
    if (m_showCurrencyHint == show)
        return;
    m_showCurrencyHint = show;
    emit changed();
}

void MonthSummary::pickAccount(int entry)
{
    const ExpenseStore *store = m_tracker.store();
    if (!store)
        return;
    // Entry 0 gives -1 and so no account, which means all of them; entry 1 gives 0, the store's
    // first account. A position past the end clears the pick too.
    const int account = entry - 1;
    m_summaryAccount
        = account >= 0 && account < store->accounts().size() ? store->accounts().at(account) : nullptr;
    m_tracker.refresh();
}

void MonthSummary::pickCurrency(const QString &code)
{
    m_summaryCurrency = code;
    m_tracker.refresh();
}

void MonthSummary::toggleAmounts()
{
    if (PreferencesStore *preferences = m_tracker.preferences())
        preferences->setShowAmounts(!preferences->showAmounts());
}

void MonthSummary::refresh(const CurrencyRules &rules)
{
    const ExpenseStore &store = *m_tracker.store();
    const PreferencesStore &preferences = *m_tracker.preferences();
    const Locale &locale = m_tracker.options().locale;
    const AccountRecord *picked = rules.effectiveSummaryAccount();
    const QString currency = rules.spokenCurrency();
    const QString appCurrency = rules.resolvedAppCurrency();

    State state;
    state.accountPicked = picked != nullptr;
    state.accountLabel = picked ? picked->name() : QStringLiteral("All");
    state.accountHue = picked ? int(picked->hue()) : -1;
    for (const AccountRecord *account : store.accounts()) {
        state.accounts.append(QVariantMap {
            { QStringLiteral("name"), account->name() },
            { QStringLiteral("hue"), int(account->hue()) },
        });
    }
    state.currencies = rules.balanceCurrencies();
    state.showsCurrencyMenu = !picked && state.currencies.size() >= 2;
    state.currencyLabel = rules.totalsCurrency();
    // The getter reads the pick itself. This copy makes the states differ, and so emits changed(),
    // when the currency picked is the one already shown.
    state.currencyPicked = m_summaryCurrency.has_value();
    state.hintText = u"Income, Spent, Balance and the day's totals count only " + rules.totalsCurrency()
        + u" entries — amounts never convert between currencies. Pick another currency beside this icon to "
          u"switch.";
    state.showsNotice = !preferences.multiCurrencyEnabled() && rules.speaksMultiple();
    // With USD as the app currency and balances in USD, EUR and GBP, the notice names EUR/GBP.
    QStringList others = rules.balanceCurrencies();
    others.removeAll(appCurrency);
    state.noticeText
        = u"Multi-currency off in Settings · " + others.join(u'/') + u" accounts keep their own currency";
    state.amountsShown = preferences.showAmounts();

    // An entry counts for the picked account when it is booked on it, else when it counts in the currency.
    const auto counts = [&](const TransactionRecord &transaction) {
        return picked ? transaction.account() == picked : rules.dayCurrencyCode(transaction) == currency;
    };
    const PersonFilter personFilter = heldPersonFilter(m_tracker.personFilter());
    for (const TransactionRecord *transaction : store.transactionsInMonth(store.displayedMonth())) {
        if (!counts(*transaction))
            continue;
        // The person filter narrows Spent alone: with income of 100, an expense of 20 of the
        // user's own and one of 30 for a person, the self filter gives Income 100 and Spent 20.
        // Transfers add to neither.
        if (transaction->kindValue() == TransactionKind::income)
            state.income += transaction->amount();
        else if (transaction->kindValue() == TransactionKind::expense && personFilter.includes(*transaction))
            state.spent += transaction->amount();
    }
    // The store keeps each account's balance until a record changes: another month costs nothing here.
    if (picked) {
        state.balance = store.balance(picked);
    } else {
        for (const AccountRecord *account : store.accounts()) {
            // Accounts in another currency are left out, as amounts are never converted and could
            // not be added up.
            if (rules.accountCurrencyCode(account) == currency)
                state.balance += store.balance(account);
        }
    }
    state.incomeText = MoneyFormat::string(state.income, currency, locale);
    state.spentText = MoneyFormat::string(state.spent, currency, locale);
    state.balanceText = MoneyFormat::string(state.balance, currency, locale);
    state.spentTitle = personFilter.filterCase() == PersonFilter::Case::all
        ? QStringLiteral("Spent")
        : u"Spent · " + m_tracker.personFilterLabel();

    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}
