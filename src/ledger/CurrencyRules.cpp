/*
 * Settles once, in the constructor, which currencies the accounts use and which one the totals
 * speak; the other methods only choose among those results. The choice turns on speaksMultiple():
 * with fewer than two currencies an account's own code is ignored in favour of the app currency. A
 * later change to the accounts needs a new object.
 */
#include "CurrencyRules.h"

#include "AccountRecord.h"
#include "ExpenseStore.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "TransactionRecord.h"

CurrencyRules::CurrencyRules(const ExpenseStore &store, const std::optional<QString> &preferredCurrency,
    AccountRecord *summaryAccount, const std::optional<QString> &summaryCurrency, const Locale &locale)
    : m_preferredCurrency(preferredCurrency)
    , m_sharedAccountCurrency(store.sharedAccountCurrency())
    , m_appCurrency(
          m_sharedAccountCurrency.value_or(MoneyFormat::resolvedCurrencyCode(preferredCurrency, locale)))
    , m_summaryAccount(store.accounts().contains(heldRecord(summaryAccount)) ? summaryAccount : nullptr)
{
    // Needs the app currency settled first, since accounts without a code count under it.
    const QSet<QString> codes = store.balanceCurrencies(m_appCurrency);
    m_balanceCurrencies = QStringList(codes.cbegin(), codes.cend());
    // A QSet has no fixed order; sorting makes the first() below the same each time.
    m_balanceCurrencies.sort();

    // A picked currency that no account uses any more is dropped. With accounts in EUR and GBP, an
    // app currency of USD and no pick, the totals speak EUR, the first in order. Without accounts
    // they speak the app currency.
    if (summaryCurrency && m_balanceCurrencies.contains(*summaryCurrency))
        m_totalsCurrency = *summaryCurrency;
    else if (m_balanceCurrencies.contains(m_appCurrency) || m_balanceCurrencies.size() < 2)
        m_totalsCurrency = m_appCurrency;
    else
        m_totalsCurrency = m_balanceCurrencies.first();
}

QString CurrencyRules::appCurrency(
    const ExpenseStore &store, const std::optional<QString> &preferredCurrency, const Locale &locale)
{
    return store.sharedAccountCurrency().value_or(
        MoneyFormat::resolvedCurrencyCode(preferredCurrency, locale));
}

// None means "use the app currency" to the callers: there is a single currency, no account, or an
// account without a code.
std::optional<QString> CurrencyRules::ownCode(const AccountRecord *account) const
{
    if (!speaksMultiple() || !account)
        return std::nullopt;
    return account->currencyCode();
}

QString CurrencyRules::dayCurrencyCode(const TransactionRecord &transaction) const
{
    return ownCode(transaction.account()).value_or(m_appCurrency);
}

QString CurrencyRules::accountCurrencyCode(const AccountRecord *account) const
{
    return ownCode(account).value_or(m_appCurrency);
}

std::optional<QString> CurrencyRules::rowCurrency(const TransactionRecord &transaction) const
{
    if (const std::optional<QString> code = ownCode(transaction.account()))
        return code;
    // With one currency shared by every account, the rows show it rather than the preference's.
    return m_sharedAccountCurrency ? m_sharedAccountCurrency : m_preferredCurrency;
}

// A picked account outranks the totals' currency, even one picked for the summary.
QString CurrencyRules::spokenCurrency() const
{
    return m_summaryAccount ? accountCurrencyCode(m_summaryAccount) : m_totalsCurrency;
}
