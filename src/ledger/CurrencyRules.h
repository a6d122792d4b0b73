#pragma once

#include "Locale.h"

#include <QString>
#include <QStringList>

#include <optional>

class AccountRecord;
class ExpenseStore;
class TransactionRecord;

// In which currency the screens count and show a transaction, an account, a row and its totals. Amounts are
// never converted: every total speaks exactly one currency. A snapshot of the ledger and the picks when made.
class CurrencyRules
{
public:
    // `summaryAccount` and `summaryCurrency` are the month summary's picks; a deleted account counts as none.
    CurrencyRules(const ExpenseStore &store, const std::optional<QString> &preferredCurrency,
        AccountRecord *summaryAccount, const std::optional<QString> &summaryCurrency,
        const Locale &locale = Locale::current());

    // The app currency: the one code every account carries when they all carry the same code of their own,
    // else the preference's code, else the region's currency, else "USD".
    static QString appCurrency(
        const ExpenseStore &store, const std::optional<QString> &preferredCurrency, const Locale &locale);

    QString resolvedAppCurrency() const { return m_appCurrency; }
    // The accounts' currencies, an account without a code of its own counting in the app currency, in
    // ascending code order.
    const QStringList &balanceCurrencies() const { return m_balanceCurrencies; }
    // Two or more balance currencies.
    bool speaksMultiple() const { return m_balanceCurrencies.size() >= 2; }
    QString dayCurrencyCode(const TransactionRecord &transaction) const;
    QString accountCurrencyCode(const AccountRecord *account) const;
    // None: the row formats in the app currency it resolves itself.
    std::optional<QString> rowCurrency(const TransactionRecord &transaction) const;
    AccountRecord *effectiveSummaryAccount() const { return m_summaryAccount; }
    // The figures' currency while no account is picked.
    QString totalsCurrency() const { return m_totalsCurrency; }
    // The currency of the month's figures and of the day totals.
    QString spokenCurrency() const;

private:
    std::optional<QString> ownCode(const AccountRecord *account) const;

    std::optional<QString> m_preferredCurrency;
    // Set when every account carries this one code of its own.
    std::optional<QString> m_sharedAccountCurrency;
    QString m_appCurrency;
    QStringList m_balanceCurrencies;
    AccountRecord *m_summaryAccount;
    QString m_totalsCurrency;
};
