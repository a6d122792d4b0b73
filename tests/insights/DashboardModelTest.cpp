/*
 * Checks the dashboard of one month: its four cards, insights, budgets at the limit, account
 * groups and rows. A test describes its ledger as plain data, with accounts given by position;
 * build() writes it to the store, makes the model and picks the scope, so it has to run before
 * model() or at() is used. The table of cards works out its expected figures from that data with
 * scopedEntries(), total() and countOf(), while insights and groups are compared with written
 * texts. Records added to the store after build() are not in that data, and the model then needs a
 * refresh() or a wait for its own redraw.
 */
#include "DashboardModel.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "TrackerFixture.h"

#include <QSignalSpy>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One record of a test ledger, in March 2024 unless told, on accounts given by their position.
struct Entry {
    int day;
    TransactionKind kind;
    // Written without a sign; the kind tells whether it is earned, spent or moved.
    const char *amount;
    // -1 for a record without an account.
    int account = -1;
    // Null for an uncategorised record.
    const char *category = nullptr;
    // The account a transfer goes to, by position; -1 where there is none.
    int target = -1;
    int month = 3;
};

struct Account {
    const char *name;
    // Without a code the account follows the app currency.
    std::optional<QString> code = std::nullopt;
};

struct Ledger {
    std::vector<Account> accounts;
    std::vector<Entry> entries;
    // The menu's account, by position; -1 for all accounts.
    int picked = -1;
};

const QString usd = QStringLiteral("USD");
const QString eur = QStringLiteral("EUR");

class DashboardTest : public TrackerFixture
{
protected:
    // Accounts go in first and in their given order, because entries and the picked scope refer to
    // them by position. The model is made last, so it starts on the whole ledger.
    void build(const Ledger &ledger)
    {
        m_ledger = ledger;
        for (const Account &each : ledger.accounts)
            m_accounts.push_back(account(each.name, each.code));
        for (const Entry &entry : ledger.entries) {
            add(entry.category ? entry.category : "Entry", entry.amount, entry.kind,
                utc(2024, entry.month, entry.day), at(entry.account), nullptr, at(entry.target),
                entry.category ? category(entry.category) : nullptr);
        }
        m_model = std::make_unique<DashboardModel>(tracker());
        // Choice 0 of the menu is "All accounts", so the account at position 1 is choice 2.
        if (ledger.picked >= 0)
            m_model->pickAccount(ledger.picked + 1);
    }

    // A negative position means no account and gives null. A position past the end throws from
    // std::vector::at, so a mistake in a table does not pass unnoticed.
    AccountRecord *at(int position) const { return position < 0 ? nullptr : m_accounts.at(position); }
    // Usable only after build(), which makes the model.
    DashboardModel &model() { return *m_model; }

    // What the dashboard counts, worked out from the ledger's own entries.
    std::vector<Entry> scopedEntries(int month = 3) const
    {
        std::vector<Entry> scoped;
        for (const Entry &entry : m_ledger.entries) {
            // A transfer is in the scope of a picked account from either side, whether it left
            // that account or went to it. With all accounts in scope it is still one entry.
            if (entry.month == month
                && (m_ledger.picked < 0 || entry.account == m_ledger.picked
                    || entry.target == m_ledger.picked))
                scoped.push_back(entry);
        }
        return scoped;
    }

    // Adds the bare numbers without regard to currency, so the sum has a meaning only where the
    // scope holds a single one. An empty scope gives zero.
    static Decimal total(const std::vector<Entry> &entries, TransactionKind kind)
    {
        Decimal sum;
        for (const Entry &entry : entries) {
            if (entry.kind == kind)
                sum = sum + dec(entry.amount);
        }
        return sum;
    }

    static int countOf(const std::vector<Entry> &entries, TransactionKind kind)
    {
        return int(std::count_if(
            entries.cbegin(), entries.cend(), [&](const Entry &entry) { return entry.kind == kind; }));
    }

    // The locale is fixed to en_US, so the expected text does not change with the machine's
    // settings.
    static QString money(const Decimal &amount, const QString &code)
    {
        return MoneyFormat::string(amount, code, Locale(QStringLiteral("en_US")));
    }

    // Gives a fixed word for a row that is left out, so a table can expect absence as text in the
    // same way as a value.
    QString insightValue(const char *label)
    {
        const std::optional<DashboardModel::Insight> insight = model().insight(QString::fromUtf8(label));
        return insight ? insight->value : QStringLiteral("(absent)");
    }

    // One line for each group in the model's order, such as "Checking | 2 entries · −$30.00", so a
    // single comparison covers names, order, counts and totals.
    QStringList groupTexts() const
    {
        QStringList texts;
        for (const DashboardModel::Group &group : m_model->groups())
            texts.append(group.name + u" | " + group.summary);
        return texts;
    }

    // The source of the expected figures; it does not follow later changes to the store.
    Ledger m_ledger;
    // In the ledger's order, which is what makes the positions work. The vector does not own the
    // records.
    std::vector<AccountRecord *> m_accounts;
    std::unique_ptr<DashboardModel> m_model;
};

// ---- The four cards ----

struct CardCase {
    const char *name;
    Ledger ledger;
    // The figures' currency; none: the month is mixed.
    std::optional<QString> currency;
};

// GoogleTest finds this overload through the type of its argument and prints the case's name in
// its reports, where it would otherwise dump the bytes of the struct. It has to stay in the same
// namespace as the struct.
void PrintTo(const CardCase &each, std::ostream *out)
{
    *out << each.name;
}

class DashboardCardsTest : public DashboardTest, public ::testing::WithParamInterface<CardCase>
{
};

TEST_P(DashboardCardsTest, CountTheScopeInItsCurrency)
{
    build(GetParam().ledger);
    const std::vector<Entry> scoped = scopedEntries();
    // Transfers count as transactions, though they add to neither income nor spending.
    // "OneCurrency" has five records in March, one of them a transfer; its sixth is in February
    // and stays out.
    EXPECT_EQ(model().transactionsText(), QString::number(scoped.size()));
    // In a mixed month no amounts are added up, and the two insights that compare such sums are
    // left out. The early return also keeps the code below from adding dollars to euros.
    if (!GetParam().currency) {
        EXPECT_EQ(model().incomeText(), u"Mixed"_s);
        EXPECT_EQ(model().spentText(), u"Mixed"_s);
        EXPECT_TRUE(model().spentTinted());
        EXPECT_EQ(model().averageText(), u"Mixed"_s);
        EXPECT_FALSE(model().insight(u"Savings rate"_s));
        EXPECT_FALSE(model().insight(u"Vs last month"_s));
        return;
    }
    const QString code = *GetParam().currency;
    const Decimal spent = total(scoped, TransactionKind::expense);
    const int expenses = countOf(scoped, TransactionKind::expense);
    EXPECT_EQ(model().incomeText(), money(total(scoped, TransactionKind::income), code));
    EXPECT_EQ(model().spentText(), money(spent, code));
    EXPECT_EQ(model().spentTinted(), !spent.isZero()) << "nothing spent is not drawn as spending";
    // The divisor is the number of expenses, not of all records: "OneCurrency" gives (40.50 +
    // 59.50 + 100) / 3, shown as $66.67. Without expenses a dash is expected, and nothing is
    // divided by zero.
    EXPECT_EQ(model().averageText(), expenses == 0 ? u"—"_s : money(spent / Decimal(expenses), code));
}

// The currency follows the records in scope, not all accounts: a dollar expense in February leaves
// a March of euro records in euros, and so does dollar spending outside a picked euro account. A
// record without an account counts in the app currency, so next to a euro record, with an uncoded
// account in the ledger, it makes the month mixed. With Savings picked, the 300 moved into it
// raises the count to 2, while income stays at $0.00 and spending at $12.00.
INSTANTIATE_TEST_SUITE_P(Cases, DashboardCardsTest,
    ::testing::Values(
        CardCase { "EmptyMonth",
            { { { "Checking" } }, { { 3, TransactionKind::expense, "9", 0, nullptr, -1, 2 } } }, usd },
        CardCase { "OneCurrency",
            { { { "Checking" }, { "Savings" } },
                { { 1, TransactionKind::income, "1000", 0 }, { 2, TransactionKind::expense, "40.50", 0 },
                    { 3, TransactionKind::expense, "59.50", 1 }, { 4, TransactionKind::expense, "100", -1 },
                    { 5, TransactionKind::transfer, "25", 0, nullptr, 1 },
                    { 6, TransactionKind::expense, "70", 0, nullptr, -1, 2 } } },
            usd },
        CardCase { "IncomeOnly", { { { "Checking" } }, { { 1, TransactionKind::income, "1000", 0 } } }, usd },
        CardCase { "PickedAccountCountsATransferInButNotItsAmount",
            { { { "Checking" }, { "Savings" } },
                { { 1, TransactionKind::income, "1000", 0 }, { 2, TransactionKind::expense, "12", 1 },
                    { 3, TransactionKind::transfer, "300", 0, nullptr, 1 },
                    { 4, TransactionKind::expense, "33", 0 } },
                1 },
            usd },
        CardCase { "EveryRecordInOneEuroAccountSpeaksEuro",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, TransactionKind::income, "500", 1 }, { 2, TransactionKind::expense, "20", 1 },
                    { 3, TransactionKind::expense, "1", 0, nullptr, -1, 2 } } },
            eur },
        CardCase { "EveryAccountInEuroMakesEuroTheAppCurrency",
            { { { "Euros", eur }, { "More euros", eur } },
                { { 1, TransactionKind::income, "500", 0 }, { 2, TransactionKind::expense, "20", 1 } } },
            eur },
        CardCase { "PickedEuroAccountAmongDollars",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, TransactionKind::income, "500", 1 }, { 2, TransactionKind::expense, "20", 1 },
                    { 2, TransactionKind::expense, "80", 0 } },
                1 },
            eur },
        CardCase { "DollarsAndEurosAreMixed",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, TransactionKind::income, "500", 1 }, { 2, TransactionKind::expense, "20", 0 } } },
            std::nullopt },
        CardCase { "ARecordWithoutAccountCountsInTheAppCurrency",
            { { { "Euros", eur }, { "Checking" } },
                { { 1, TransactionKind::income, "500", 0 }, { 2, TransactionKind::expense, "20", -1 } } },
            std::nullopt }),
    [](const auto &param) { return std::string(param.param.name); });

// The texts are written out here, whereas the table above takes its expected ones from
// MoneyFormat. The average is 200 / 3, rounded to $66.67.
TEST_F(DashboardTest, CardsReadTheWrittenFigures)
{
    build({ { { "Checking" } },
        { { 1, TransactionKind::income, "1000", 0 }, { 2, TransactionKind::expense, "40.50", 0 },
            { 3, TransactionKind::expense, "59.50", 0 }, { 4, TransactionKind::expense, "100", 0 } } });
    EXPECT_EQ(model().transactionsText(), u"4"_s);
    EXPECT_EQ(model().incomeText(), u"$1,000.00"_s);
    EXPECT_EQ(model().spentText(), u"$200.00"_s);
    EXPECT_EQ(model().averageText(), u"$66.67"_s);
}

TEST_F(DashboardTest, AnAccountCodedLikeTheAppCurrencyIsNotMixedWithAnUncodedOne)
{
    // With no currency chosen, the app currency still comes out as dollars here. The uncoded
    // account and the one coded USD then form one currency, and the cards show figures instead of
    // "Mixed".
    preferences().setCurrencyCode(std::nullopt);
    build({ { { "Checking" }, { "Dollars", usd } },
        { { 1, TransactionKind::income, "10", 0 }, { 2, TransactionKind::expense, "4", 1 } } });
    EXPECT_EQ(model().incomeText(), u"$10.00"_s);
    EXPECT_EQ(model().spentText(), u"$4.00"_s);
}

TEST_F(DashboardTest, HiddenAmountsShowBulletsEverywhere)
{
    build({ { { "Checking" } },
        { { 1, TransactionKind::income, "1000", 0 },
            { 2, TransactionKind::expense, "40", 0, "Groceries" } } });
    // The switch is static and does not go through the model, which is refreshed by hand to take
    // it up.
    MoneyFormat::setAmountsHidden(true);
    model().refresh();
    EXPECT_EQ(model().incomeText(), u"••••••"_s);
    EXPECT_EQ(model().spentText(), u"••••••"_s);
    EXPECT_EQ(model().averageText(), u"••••••"_s);
    EXPECT_EQ(insightValue("Top category"), u"Groceries · ••••••"_s);
    // The count and the minus sign stay; the digits and the currency sign give way to bullets.
    EXPECT_EQ(groupTexts(), QStringList({ u"Checking | 2 entries · −••••••"_s }));
    EXPECT_EQ(model().rowList().rows().content(0).signedAmount, u"−••••••"_s);
}

TEST_F(DashboardTest, ADeletedScopeAccountTurnsBackToAllAccounts)
{
    build({ { { "Checking" }, { "Closed" } },
        { { 1, TransactionKind::income, "1000", 0 }, { 2, TransactionKind::expense, "40", 0 } }, 1 });
    EXPECT_EQ(model().accountLabel(), u"Closed"_s);
    EXPECT_TRUE(model().accountPicked());
    // The scope is the account without records, so the ledger's two entries on Checking do not
    // count.
    EXPECT_EQ(model().transactionsText(), u"0"_s);
    EXPECT_EQ(model().emptyText(), u"No transactions for Closed this month"_s);
    EXPECT_EQ(model().listHeader(), u"This month · Closed · 0"_s);

    // With the picked account gone, the model falls back to all accounts: effectiveAccount() is
    // null and both records count again. at(1) must not be used from here on.
    ASSERT_TRUE(store().remove(at(1)));
    model().refresh();
    EXPECT_EQ(model().effectiveAccount(), nullptr);
    EXPECT_EQ(model().accountLabel(), u"All accounts"_s);
    EXPECT_FALSE(model().accountPicked());
    EXPECT_EQ(model().transactionsText(), u"2"_s);
    EXPECT_EQ(model().listHeader(), u"This month by account · 2"_s);
    // "All accounts" and Checking.
    EXPECT_EQ(model().accountChoices().size(), 2);
}

// ---- The insights ----

struct InsightCase {
    const char *name;
    Ledger ledger;
    const char *label;
    // "(absent)" when the row is left out.
    const char *value;
};

void PrintTo(const InsightCase &each, std::ostream *out)
{
    *out << each.name;
}

class DashboardInsightsTest : public DashboardTest, public ::testing::WithParamInterface<InsightCase>
{
};

TEST_P(DashboardInsightsTest, ReadAsWritten)
{
    build(GetParam().ledger);
    EXPECT_EQ(insightValue(GetParam().label), QString::fromUtf8(GetParam().value));
}

using K = TransactionKind;

// Busiest day counts records of either kind: three on 5 March beat one on the 10th. Top category
// adds up expenses alone, so Groceries has 70 + 50 = 120 against 80 for Flights, and the income of
// 900 is passed over; in a mixed month it ranks only the app currency, so $50 wins over €100.
// Against last month, 87.5 after 100 is 12.5% less and rounds to 13. The savings rate is (income -
// spent) / income: (1000 - 1500) / 1000 is -50%, but 10 earned and 200 spent would be -1900%, and
// that row is left out.
INSTANTIATE_TEST_SUITE_P(Cases, DashboardInsightsTest,
    ::testing::Values(InsightCase { "BusiestDay",
                          { { { "Checking" } },
                              { { 5, K::expense, "1", 0 }, { 5, K::income, "2", 0 },
                                  { 10, K::expense, "3", 0 }, { 5, K::expense, "4", 0 } } },
                          "Busiest day", "Mar 5 · 3 entries" },
        InsightCase { "BusiestDayOfOneRecord", { { { "Checking" } }, { { 10, K::expense, "3", 0 } } },
            "Busiest day", "Mar 10 · 1 entry" },
        InsightCase { "BusiestDayOfThePickedAccount",
            { { { "Checking" }, { "Savings" } },
                { { 5, K::expense, "1", 0 }, { 5, K::expense, "2", 0 }, { 12, K::expense, "3", 1 } }, 1 },
            "Busiest day", "Mar 12 · 1 entry" },
        InsightCase { "NoBusiestDayInAnEmptyMonth", { { { "Checking" } }, {} }, "Busiest day", "(absent)" },
        InsightCase { "TopCategory",
            { { { "Checking" } },
                { { 1, K::expense, "70", 0, "Groceries" }, { 2, K::expense, "50", 0, "Groceries" },
                    { 3, K::expense, "80", 0, "Flights" }, { 4, K::income, "900", 0, "Salary" } } },
            "Top category", "Groceries · $120.00" },
        InsightCase { "TopCategoryUncategorised",
            { { { "Checking" } }, { { 1, K::expense, "200", 0 }, { 2, K::expense, "80", 0, "Flights" } } },
            "Top category", "Uncategorised · $200.00" },
        InsightCase { "NoTopCategoryWithIncomeOnly", { { { "Checking" } }, { { 1, K::income, "200", 0 } } },
            "Top category", "(absent)" },
        InsightCase { "TopCategoryInEuro",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, K::expense, "30", 1, "Flights" }, { 2, K::expense, "20", 1, "Groceries" } } },
            "Top category", "Flights · €30.00" },
        InsightCase { "MixedTopCategoryRanksOnlyTheAppCurrency",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, K::expense, "100", 1, "Flights" }, { 2, K::expense, "50", 0, "Groceries" } } },
            "Top category", "Groceries · $50.00" },
        InsightCase { "MoreThanLastMonth",
            { { { "Checking" } },
                { { 2, K::expense, "100", 0, nullptr, -1, 2 }, { 2, K::expense, "150", 0 } } },
            "Vs last month", "▲ 50% more" },
        InsightCase { "AsMuchAsLastMonth",
            { { { "Checking" } },
                { { 2, K::expense, "100", 0, nullptr, -1, 2 }, { 2, K::expense, "100", 0 } } },
            "Vs last month", "▲ 0% more" },
        InsightCase { "LessThanLastMonthRoundsHalfAway",
            { { { "Checking" } },
                { { 2, K::expense, "100", 0, nullptr, -1, 2 }, { 2, K::expense, "87.5", 0 } } },
            "Vs last month", "▼ 13% less" },
        InsightCase { "NothingLastMonth", { { { "Checking" } }, { { 2, K::expense, "40", 0 } } },
            "Vs last month", "nothing last month" },
        InsightCase { "NoSpending", { { { "Checking" } }, { { 2, K::income, "40", 0 } } }, "Vs last month",
            "no spending" },
        InsightCase { "LastMonthOfThePickedAccountOnly",
            { { { "Checking" }, { "Savings" } },
                { { 2, K::expense, "100", 0, nullptr, -1, 2 }, { 2, K::expense, "50", 1, nullptr, -1, 2 },
                    { 2, K::expense, "75", 1 } },
                1 },
            "Vs last month", "▲ 50% more" },
        InsightCase { "LastMonthInAnotherCurrencyDoesNotCount",
            { { { "Checking" }, { "Euros", eur } },
                { { 2, K::expense, "100", 1, nullptr, -1, 2 }, { 2, K::expense, "40", 0 } } },
            "Vs last month", "nothing last month" },
        InsightCase { "SavingsRateOfIncomeOnly", { { { "Checking" } }, { { 1, K::income, "1000", 0 } } },
            "Savings rate", "100% of income" },
        InsightCase { "SavingsRateZero",
            { { { "Checking" } }, { { 1, K::income, "1000", 0 }, { 2, K::expense, "1000", 0 } } },
            "Savings rate", "0% of income" },
        InsightCase { "SavingsRateNegative",
            { { { "Checking" } }, { { 1, K::income, "1000", 0 }, { 2, K::expense, "1500", 0 } } },
            "Savings rate", "-50% of income" },
        InsightCase { "SavingsRateOutOfRange",
            { { { "Checking" } }, { { 1, K::income, "10", 0 }, { 2, K::expense, "200", 0 } } },
            "Savings rate", "(absent)" },
        InsightCase { "SavingsRateWithoutIncome", { { { "Checking" } }, { { 2, K::expense, "200", 0 } } },
            "Savings rate", "(absent)" },
        InsightCase { "SavingsRateInEuro",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, K::income, "200", 1 }, { 2, K::expense, "50", 1 } } },
            "Savings rate", "75% of income" }),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(DashboardTest, InsightsComeInOrderAndOnlyWithRecords)
{
    build({ { { "Checking" } }, {} });
    EXPECT_FALSE(model().showsInsights());

    // Written straight to the store after build(), so the model is refreshed below before it is
    // read; scopedEntries() would not know these records.
    add("Pay", "1000", TransactionKind::income, utc(2024, 3, 1), at(0));
    add("Food", "40", TransactionKind::expense, utc(2024, 3, 2), at(0), nullptr, nullptr,
        category("Groceries"));
    // 40 spent of 50 is exactly 0.8, just enough for the "Budgets" row to appear.
    store().addBudget(category("Groceries"), dec("50"), false, std::nullopt);
    model().refresh();
    ASSERT_TRUE(model().showsInsights());
    QStringList labels;
    for (const DashboardModel::Insight &insight : model().insights())
        labels.append(insight.label);
    // The order itself is checked, and the lookups by index below rely on it: 0 is "Busiest day"
    // and 4 is "Budgets".
    EXPECT_EQ(labels,
        QStringList(
            { u"Busiest day"_s, u"Top category"_s, u"Vs last month"_s, u"Savings rate"_s, u"Budgets"_s }));
    const DashboardModel::Insight top = *model().insight(u"Top category"_s);
    // Symbol and hue come from the category on top, not from a fixed pair.
    EXPECT_EQ(top.symbol, category("Groceries")->symbol());
    EXPECT_EQ(top.hue, int(category("Groceries")->hue()));
    EXPECT_EQ(model().insights().at(0).symbol, u"calendar"_s);
    EXPECT_EQ(model().insights().at(4).tint, u"amber"_s);
}

TEST_F(DashboardTest, UncategorisedTopCategoryIsAGrayTag)
{
    build({ { { "Checking" } }, { { 1, TransactionKind::expense, "200", 0 } } });
    const DashboardModel::Insight top = *model().insight(u"Top category"_s);
    // The tag and the gray stand in where there is no category to take symbol and hue from.
    EXPECT_EQ(top.symbol, u"tag"_s);
    EXPECT_EQ(top.hue, int(CategoryHue::gray));
}

// ---- Budgets at the limit ----

struct BudgetCase {
    const char *name;
    // Each budget's limit and what is spent in its category this month.
    std::vector<std::pair<const char *, const char *>> budgets;
    // "(absent)" when no budget is at its limit.
    const char *value;
};

void PrintTo(const BudgetCase &each, std::ostream *out)
{
    *out << each.name;
}

class DashboardBudgetsTest : public DashboardTest, public ::testing::WithParamInterface<BudgetCase>
{
};

TEST_P(DashboardBudgetsTest, CountThoseAtEightyPercentOrBeyond)
{
    // The single income gives the month a record, without which no insights show, and spends
    // nothing against a budget.
    build({ { { "Checking" } }, { { 1, TransactionKind::income, "1", 0 } } });
    // Each budget of a case takes the next name, which keeps its spending apart from the others'.
    // A case can therefore hold three budgets at most.
    const char *names[] = { "Groceries", "Flights", "Hotels" };
    int next = 0;
    for (const auto &[limit, spent] : GetParam().budgets) {
        CategoryRecord *budgeted = category(names[next++]);
        ASSERT_TRUE(store().addBudget(budgeted, dec(limit), false, std::nullopt));
        // A zero stands for no expense at all, not for an expense of zero.
        if (dec(spent) > Decimal())
            add("Spent", spent, TransactionKind::expense, utc(2024, 3, 4), at(0), nullptr, nullptr, budgeted);
    }
    model().refresh();
    EXPECT_EQ(insightValue("Budgets"), QString::fromUtf8(GetParam().value));
}

// In "BeyondCounts" the fractions are 150 / 100 = 1.5, 9 / 10 = 0.9 and 0 / 50 = 0, so two of
// three count. A limit of zero counts as soon as anything is spent, but not before. When no budget
// counts, the row is left out instead of reading "0 of 1".
INSTANTIATE_TEST_SUITE_P(Cases, DashboardBudgetsTest,
    ::testing::Values(BudgetCase { "ExactlyEightyPercentCounts", { { "100", "80" }, { "100", "10" } },
                          "1 of 2 at the limit" },
        BudgetCase { "JustBelowDoesNot", { { "100", "79.99" } }, "(absent)" },
        BudgetCase {
            "BeyondCounts", { { "100", "150" }, { "10", "9" }, { "50", "0" } }, "2 of 3 at the limit" },
        BudgetCase { "ZeroLimitWithSpendingCounts", { { "0", "5" }, { "100", "0" } }, "1 of 2 at the limit" },
        BudgetCase { "ZeroLimitWithoutSpendingDoesNot", { { "0", "0" } }, "(absent)" }),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(DashboardTest, ABudgetInAnotherCurrencyCountsItsOwnSpending)
{
    build({ { { "Checking" }, { "Euros", eur } },
        { { 1, TransactionKind::expense, "90", 1, "Groceries" },
            { 2, TransactionKind::expense, "500", 0, "Groceries" } } });
    // Only the 90 euros count against this budget, 0.9 of its limit; the 500 dollars in the same
    // category do not. The row shows even though the month holds two currencies.
    store().addBudget(category("Groceries"), dec("100"), false, eur);
    store().addBudget(category("Flights"), dec("100"), false, std::nullopt);
    model().refresh();
    EXPECT_EQ(insightValue("Budgets"), u"1 of 2 at the limit"_s);
}

// ---- The groups ----

struct GroupCase {
    const char *name;
    Ledger ledger;
    // The expected lines, in the form and order of groupTexts().
    QStringList groups;
};

void PrintTo(const GroupCase &each, std::ostream *out)
{
    *out << each.name;
}

class DashboardGroupsTest : public DashboardTest, public ::testing::WithParamInterface<GroupCase>
{
};

TEST_P(DashboardGroupsTest, ListTheScopeByAccount)
{
    build(GetParam().ledger);
    EXPECT_EQ(groupTexts(), GetParam().groups);

    // Every scoped record is listed once, under its group, newest first within it.
    const std::vector<Entry> scoped = scopedEntries();
    EXPECT_EQ(model().rowList().rowCount(), int(scoped.size()));
    int listed = 0;
    // The rows form one flat list in which those of a group stand together. "listed" is the index
    // of the group's first row and moves on only after the inner loop, whose bound depends on it.
    for (qsizetype group = 0; group < model().groups().size(); ++group) {
        // Starts invalid for each group, because dates fall within a group but may rise again
        // where the next one begins.
        QDateTime previous;
        for (int row = listed; row < listed + model().groups().at(group).entryCount; ++row) {
            // The role gives the group's index as text, not as a number.
            EXPECT_EQ(
                model().rowList().data(model().rowList().index(row, 0), DashboardRows::groupRole).toString(),
                QString::number(group));
            const QDateTime date = model().rowList().record(row)->date();
            EXPECT_TRUE(!previous.isValid() || date <= previous);
            previous = date;
        }
        listed += model().groups().at(group).entryCount;
    }
    // The counts of the groups together cover the whole list, so no row stands outside a group.
    EXPECT_EQ(listed, int(scoped.size()));
}

// A group's total is its spending when it has any, and otherwise its income: 300 in and 12.50 out
// reads −$12.50. Transfers are counted but not added, so a lone transfer reads +$0.00. A transfer
// stands under the account it left, or under the picked account it went to. Accounts without
// records in the month, such as "Empty", get no group. Records without an account form the last
// group, in the app currency, which is euros once every account is in euros.
INSTANTIATE_TEST_SUITE_P(Cases, DashboardGroupsTest,
    ::testing::Values(GroupCase { "ATransferIsListedUnderTheAccountItLeft",
                          { { { "Checking" }, { "Savings" } },
                              { { 1, K::transfer, "300", 0, nullptr, 1 }, { 2, K::expense, "30", 0 },
                                  { 3, K::income, "10", 1 } } },
                          { u"Checking | 2 entries · −$30.00"_s, u"Savings | 1 entry · +$10.00"_s } },
        GroupCase { "APickedAccountListsTheTransferIntoItOutOfItsTotal",
            { { { "Checking" }, { "Savings" } },
                { { 1, K::transfer, "300", 0, nullptr, 1 }, { 2, K::expense, "30", 0 },
                    { 3, K::income, "10", 1 } },
                1 },
            { u"Savings | 2 entries · +$10.00"_s } },
        GroupCase { "AGroupOfOnlyATransfer",
            { { { "Checking" }, { "Savings" } }, { { 1, K::transfer, "300", 0, nullptr, 1 } } },
            { u"Checking | 1 entry · +$0.00"_s } },
        GroupCase { "SpendingHidesIncome",
            { { { "Checking" } }, { { 1, K::income, "300", 0 }, { 2, K::expense, "12.5", 0 } } },
            { u"Checking | 2 entries · −$12.50"_s } },
        GroupCase { "NoAccountComesLastAndGroupsFollowTheAccounts",
            { { { "Checking" }, { "Empty" }, { "Savings" } },
                { { 1, K::expense, "5", 2 }, { 9, K::expense, "7", -1 }, { 2, K::income, "8", 0 },
                    { 20, K::expense, "1", 2 } } },
            { u"Checking | 1 entry · +$8.00"_s, u"Savings | 2 entries · −$6.00"_s,
                u"No account | 1 entry · −$7.00"_s } },
        GroupCase { "EachGroupTotalsInItsAccountsCurrency",
            { { { "Checking" }, { "Euros", eur } },
                { { 1, K::expense, "5", 1 }, { 2, K::expense, "7", -1 }, { 3, K::expense, "9", 0 } } },
            { u"Checking | 1 entry · −$9.00"_s, u"Euros | 1 entry · −€5.00"_s,
                u"No account | 1 entry · −$7.00"_s } },
        GroupCase { "EuroEverywhereTotalsInEuro",
            { { { "Euros", eur } }, { { 1, K::expense, "5", 0 }, { 2, K::expense, "7", -1 } } },
            { u"Euros | 1 entry · −€5.00"_s, u"No account | 1 entry · −€7.00"_s } },
        GroupCase {
            "NothingThisMonth", { { { "Checking" } }, { { 1, K::expense, "5", 0, nullptr, -1, 2 } } }, {} }),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(DashboardTest, TheListTextsFollowTheScope)
{
    build({ { { "Checking" }, { "Savings" } }, { { 1, TransactionKind::expense, "5", 0 } } });
    EXPECT_EQ(model().listHeader(), u"This month by account · 1"_s);
    // The lead is filled only for a picked account; with all accounts in scope it is empty.
    EXPECT_EQ(model().listHeaderLead(), QString());
    EXPECT_EQ(model().emptyText(), QString());
    const DashboardModel::Group group = model().groups().at(0);
    EXPECT_TRUE(group.hasAccount);
    EXPECT_EQ(model().rowList().data(model().rowList().index(0, 0), TransactionListModel::dateLabelRole),
        u"Mar 1"_s);
    EXPECT_EQ(model().rowList().data(model().rowList().index(0, 0), TransactionListModel::transferBadgeRole),
        QString());

    // Choice 2 is Savings, after "All accounts" and Checking. No refresh() follows, since picking
    // brings the model up to date itself.
    model().pickAccount(2);
    EXPECT_EQ(model().accountLabel(), u"Savings"_s);
    EXPECT_EQ(model().listHeader(), u"This month · Savings · 0"_s);
    EXPECT_EQ(model().listHeaderLead(), u"This month · Savings"_s);
    EXPECT_EQ(model().emptyText(), u"No transactions for Savings this month"_s);
    EXPECT_TRUE(model().groups().isEmpty());

    // All accounts have to be in scope again first: the list for Savings is empty and has no
    // record 0 to remove.
    model().pickAccount(0);
    store().remove(model().rowList().record(0));
    model().refresh();
    EXPECT_EQ(model().listHeader(), u"This month by account · 0"_s);
    EXPECT_EQ(model().emptyText(), u"No transactions this month"_s);
}

TEST_F(DashboardTest, TheMenuListsAllAccountsThenEachAccount)
{
    build({ { { "Checking" }, { "Savings" } }, {} });
    const QVariantList choices = model().accountChoices();
    ASSERT_EQ(choices.size(), 3);
    // The first choice is a plain string, while the accounts are maps with a title and a hue.
    EXPECT_EQ(choices.at(0).toString(), u"All accounts"_s);
    EXPECT_EQ(choices.at(2).toMap().value(u"title"_s).toString(), u"Savings"_s);
    EXPECT_EQ(choices.at(2).toMap().value(u"hue"_s).toInt(), int(at(1)->hue()));
    EXPECT_EQ(model().title(), u"Dashboard · Mar, 2024"_s);
    EXPECT_EQ(model().accountLabel(), u"All accounts"_s);
    // -1 means that no single account is picked and there is no hue to show.
    EXPECT_EQ(model().accountHue(), -1);
}

// ---- Rows and changes ----

TEST_F(DashboardTest, DeletingTheLastRecordsEmptiesGroupsThenTheMonth)
{
    build({ { { "Checking" }, { "Savings" } },
        { { 1, TransactionKind::expense, "5", 0 }, { 2, TransactionKind::expense, "7", 1 } } });
    ASSERT_EQ(model().groups().size(), 2);

    // Rows are ordered by group before date, so row 1 is the Savings record although it is the
    // newer of the two.
    model().removeRow(1);
    // The groups may change only after removeRow() has returned, so the test runs the event loop
    // until they do, for ten seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().groups().size() == 1; }, 10000));
    EXPECT_EQ(groupTexts(), QStringList({ u"Checking | 1 entry · −$5.00"_s }));
    EXPECT_TRUE(model().showsInsights());

    // The row that is left has index 0 now.
    model().removeRow(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().groups().size() == 0; }, 10000));
    EXPECT_FALSE(model().showsInsights());
    EXPECT_EQ(model().emptyText(), u"No transactions this month"_s);
    EXPECT_EQ(model().saveError(), QString());
}

TEST_F(DashboardTest, ARefusedDeleteSaysSoAndKeepsTheRow)
{
    build({ { { "Checking" } }, { { 1, TransactionKind::expense, "5", 0 } } });
    {
        // The refusal is tied to this object's lifetime, hence the braces: it ends before the
        // model settles and refreshes.
        Refusal refusal(storePath(), "DELETE");
        model().removeRow(0);
    }
    EXPECT_TRUE(model().saveError().startsWith(u"Couldn't save: "_s)) << model().saveError().toStdString();
    settle();
    // Reading the ledger afresh shows that the record is still in the store and not merely left
    // over in the list.
    model().refresh();
    EXPECT_EQ(model().rowList().rowCount(), 1);
}

TEST_F(DashboardTest, RowsOpenTheirDayAndTheEditor)
{
    build({ { { "Checking" } }, { { 7, TransactionKind::expense, "5", 0 } } });
    // Puts the route on the dashboard first, so that the change to the calendar can only come from
    // selectRow().
    tracker().openDashboard();
    model().selectRow(0);
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::calendar);
    EXPECT_EQ(store().calendar().dateOf(store().selectedDay()), QDate(2024, 3, 7));

    // selectRow() has left for the calendar, so the dashboard is opened again before the next
    // action on a row.
    tracker().openDashboard();
    model().editRow(0);
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::editor);
    // The draft refers to the very record that the row lists: the two pointers are compared.
    EXPECT_EQ(tracker().draft().editingRecord(), model().rowList().record(0));
}

TEST_F(DashboardTest, RedrawsWhenTheLedgerChanges)
{
    build({ { { "Checking" } }, {} });
    QSignalSpy changed(&model(), &DashboardModel::changed);
    // No refresh() is called in this test: the model has to notice the store, the preferences and
    // the displayed month by itself.
    add("Food", "12", TransactionKind::expense, utc(2024, 3, 3), at(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().transactionsText() == u"1"_s; }, 10000));
    EXPECT_EQ(model().spentText(), u"$12.00"_s);

    // Checking has no code, so its 12 are shown in the new app currency without conversion.
    preferences().setCurrencyCode(eur);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().spentText() == u"€12.00"_s; }, 10000));

    store().moveDisplayedMonth(-1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model().transactionsText() == u"0"_s; }, 10000));
    EXPECT_EQ(model().title(), u"Dashboard · Feb, 2024"_s);
    // At least one signal for each of the three changes; a change may send more than one.
    EXPECT_GE(changed.count(), 3);
}

} // namespace
