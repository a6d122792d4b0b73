/*
 * Checks which currency code is used for totals, for single rows and for a picked account, given
 * the accounts' own codes, the stored preference and a picked currency. Each test fills one store
 * through the fixture's helpers and puts its questions to CurrencyRules objects built from the
 * state at that moment. An account without a code counts in the app currency, which is why one
 * plain account and one EUR account already make two currencies.
 */
#include "CurrencyRules.h"
#include "StoreFixture.h"

namespace {

// A ledger whose preferred currency is USD, in an en_US locale.
class CurrencyRulesTest : public StoreFixture
{
protected:
    // Built anew on each call from the store and m_preferredCurrency as they are then, so a test
    // changes either one and calls again.
    CurrencyRules rules(AccountRecord *picked = nullptr, std::optional<QString> pick = std::nullopt)
    {
        return CurrencyRules(store(), m_preferredCurrency, picked, pick, Locale(u"en_US"_qs));
    }

    // Opened on first use and kept for the rest of the test, so the records that account() and
    // add() return belong to the same store.
    ExpenseStore &store()
    {
        if (!m_store)
            m_store = open();
        return *m_store;
    }

    AccountRecord *account(const char *name, std::optional<QString> code = std::nullopt)
    {
        return store().addAccount(QString::fromUtf8(name), dec("0"), code);
    }

    TransactionRecord *add(const char *name, const char *amount, TransactionKind kind, const QDateTime &date,
        AccountRecord *account = nullptr)
    {
        return store().addTransaction(
            QString::fromUtf8(name), dec(amount), kind, {}, date, nullptr, account, nullptr, nullptr);
    }

    // The stored preference; with std::nullopt the app currency comes from the locale's region
    // instead.
    std::optional<QString> m_preferredCurrency = u"USD"_qs;
    std::unique_ptr<ExpenseStore> m_store;
};

struct TotalsCase {
    const char *label;
    // Each account's own code; "" for none.
    std::vector<const char *> accounts;
    // Null for no pick. A code that none of the accounts speaks is a stale pick and is passed
    // over.
    const char *pick;
    // The expected resolvedAppCurrency(). The preference is USD in every row, yet EUR on all
    // accounts turns the answer into EUR.
    const char *appCurrency;
    // The distinct codes in alphabetical order, not in the order of the accounts: GBP and EUR give
    // EUR/GBP.
    const char *balanceCurrencies;
    const char *totals;
};

// With several codes, totals take the pick if an account speaks it, else the app currency if an
// account speaks it, else the first code in order. For JPY, GBP and EUR with USD as both pick and
// app currency, neither of the first two applies, so the answer is EUR.
const TotalsCase totalsCases[] = {
    { "no accounts", {}, nullptr, "USD", "", "USD" },
    { "accounts without a code of their own", { "", "" }, nullptr, "USD", "USD", "USD" },
    { "one code equal to the app currency", { "USD", "" }, nullptr, "USD", "USD", "USD" },
    { "one other code on every account", { "EUR", "EUR" }, nullptr, "EUR", "EUR", "EUR" },
    { "two codes fall back to the app currency", { "", "EUR" }, nullptr, "USD", "EUR/USD", "USD" },
    { "two codes with a pick", { "", "EUR" }, "EUR", "USD", "EUR/USD", "EUR" },
    { "two codes with a stale pick", { "", "EUR" }, "GBP", "USD", "EUR/USD", "USD" },
    { "two codes without the app currency take the first", { "GBP", "EUR" }, nullptr, "USD", "EUR/GBP",
        "EUR" },
    { "three codes with the app currency", { "", "GBP", "EUR" }, nullptr, "USD", "EUR/GBP/USD", "USD" },
    { "three codes with a pick", { "", "GBP", "EUR" }, "GBP", "USD", "EUR/GBP/USD", "GBP" },
    { "three other codes with a stale pick", { "JPY", "GBP", "EUR" }, "USD", "USD", "EUR/GBP/JPY", "EUR" },
};

TEST_F(CurrencyRulesTest, TotalsSpeakThePickTheAppCurrencyOrTheFirstCode)
{
    for (const TotalsCase &row : totalsCases) {
        SCOPED_TRACE(row.label);
        // The rows share one store, so the accounts of the row before are removed first. The loop
        // walks a list of its own while the store's shrinks.
        const QList<AccountRecord *> previous = store().accounts();
        for (AccountRecord *account : previous)
            ASSERT_TRUE(store().remove(account));
        for (const char *code : row.accounts)
            account("Account", *code ? std::optional(QString::fromLatin1(code)) : std::nullopt);

        const CurrencyRules current
            = rules(nullptr, row.pick ? std::optional(QString::fromLatin1(row.pick)) : std::nullopt);
        EXPECT_EQ(current.resolvedAppCurrency(), QString::fromLatin1(row.appCurrency));
        EXPECT_EQ(current.balanceCurrencies().join(u'/'), QString::fromLatin1(row.balanceCurrencies));
        EXPECT_EQ(current.speaksMultiple(), current.balanceCurrencies().size() >= 2);
        EXPECT_EQ(current.totalsCurrency(), QString::fromLatin1(row.totals));
        // No account is picked in these rows, so the spoken currency has nothing else to follow.
        EXPECT_EQ(current.spokenCurrency(), current.totalsCurrency());
    }
}

TEST_F(CurrencyRulesTest, WithOneCurrencyEverythingCountsInTheAppCurrency)
{
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    AccountRecord *plain = account("Plain");
    TransactionRecord *onEuros = add("Coffee", "3", TransactionKind::expense, utc(2024, 3, 15), euros);
    TransactionRecord *withoutAccount = add("Cash", "3", TransactionKind::expense, utc(2024, 3, 15));

    // EUR and USD: each account speaks its own.
    CurrencyRules two = rules();
    EXPECT_EQ(two.dayCurrencyCode(*onEuros), u"EUR"_qs);
    EXPECT_EQ(two.rowCurrency(*onEuros), u"EUR"_qs);
    EXPECT_EQ(two.accountCurrencyCode(plain), u"USD"_qs);
    EXPECT_EQ(two.dayCurrencyCode(*withoutAccount), u"USD"_qs);

    // Only EUR left: the app currency becomes EUR everywhere, the rows included.
    ASSERT_TRUE(store().remove(plain));
    // The preference is USD here too, so the EUR answers below come from the one account that
    // remains.
    m_preferredCurrency = u"USD"_qs;
    CurrencyRules one = rules();
    EXPECT_FALSE(one.speaksMultiple());
    EXPECT_EQ(one.resolvedAppCurrency(), u"EUR"_qs);
    EXPECT_EQ(one.dayCurrencyCode(*onEuros), u"EUR"_qs);
    EXPECT_EQ(one.dayCurrencyCode(*withoutAccount), u"EUR"_qs);
    EXPECT_EQ(one.rowCurrency(*withoutAccount), u"EUR"_qs);
    EXPECT_EQ(one.accountCurrencyCode(euros), u"EUR"_qs);
}

TEST_F(CurrencyRulesTest, RowsOfASingleCurrencyGetThePreferenceAsStored)
{
    AccountRecord *cash = account("Cash");
    TransactionRecord *lunch = add("Lunch", "9", TransactionKind::expense, utc(2024, 3, 15), cash);
    EXPECT_EQ(rules().rowCurrency(*lunch), u"USD"_qs);
    // Without a preference the row's code stays empty, while the app currency still resolves to
    // USD from the en_US locale.
    m_preferredCurrency = std::nullopt;
    EXPECT_EQ(rules().rowCurrency(*lunch), std::nullopt) << "the row resolves the region's currency itself";
    EXPECT_EQ(rules().resolvedAppCurrency(), u"USD"_qs);

    // An account whose own code is the app currency still counts as one currency.
    AccountRecord *dollars = account("Dollars", u"USD"_qs);
    TransactionRecord *tea = add("Tea", "2", TransactionKind::expense, utc(2024, 3, 15), dollars);
    EXPECT_FALSE(rules().speaksMultiple());
    EXPECT_EQ(rules().rowCurrency(*tea), std::nullopt);
}

TEST_F(CurrencyRulesTest, APickedAccountSpeaksItsOwnCurrencyWhileItExists)
{
    // Cash has no code and stands for USD, so three currencies are in use and the pick of GBP
    // below is a valid one.
    account("Cash");
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    AccountRecord *pounds = account("Pounds", u"GBP"_qs);
    EXPECT_EQ(rules(euros).effectiveSummaryAccount(), euros);
    EXPECT_EQ(rules(euros).spokenCurrency(), u"EUR"_qs);
    EXPECT_EQ(rules(euros, u"GBP"_qs).spokenCurrency(), u"EUR"_qs)
        << "the account's currency wins over the pick";
    // The picked account changes the spoken currency only; totals still follow the picked
    // currency.
    EXPECT_EQ(rules(euros, u"GBP"_qs).totalsCurrency(), u"GBP"_qs);

    ASSERT_TRUE(store().remove(pounds));
    // A picked account that has left the store counts as none, so the spoken currency falls back
    // to that of the totals: EUR and USD remain, and USD is the app currency.
    EXPECT_EQ(rules(pounds).effectiveSummaryAccount(), nullptr);
    EXPECT_EQ(rules(pounds).spokenCurrency(), u"USD"_qs);
}

} // namespace
