/*
 * Checks how ExpenseStore turns booked transactions into budget limits, warnings and monthly
 * reports. Figures opens a store over a held clock and fills it with accounts, categories and a
 * person; the tests book amounts against these and compare what the store computes with figures
 * worked out by hand. Series replaces that setup with a store on Berlin time for the reports that
 * depend on month boundaries. The clock has to be set before a budget is made or its currency
 * changes, because the store takes the month of the change from it. Tests about saved state drop
 * the store and open it again, so that their figures come from the file.
 */
#include "QtPrinters.h"
#include "StoreFixture.h"

#include <functional>

namespace {

// Three accounts (without a code, in EUR, in USD), a food and a fuel category and a person, on a clock held
// in March 2024.
class Figures : public StoreFixture
{
protected:
    // The accounts differ in currency on purpose. If all of them shared one code, the store would
    // use that code as the app currency and ignore the one each test passes in.
    void SetUp() override
    {
        store = open();
        plain = store->addAccount(QStringLiteral("Plain"), 1000, std::nullopt);
        euro = store->addAccount(QStringLiteral("Euro"), 500, QStringLiteral("EUR"));
        dollar = store->addAccount(QStringLiteral("Dollar"), 200, QStringLiteral("USD"));
        food = store->addCategory(QStringLiteral("Food"), QStringLiteral("cart"), false);
        fuel = store->addCategory(QStringLiteral("Fuel"), QStringLiteral("fuelpump"), false);
        anna = store->addPerson(QStringLiteral("Anna"));
    }

    // A budget made in January, so that February's leftover carries into March.
    BudgetRecord *januaryBudget(CategoryRecord *category, const Decimal &limit, bool carriesOver)
    {
        // The store stamps a new budget with the clock's month, so the clock goes back to January
        // for the call alone and then returns. Without the detour the budget would date from
        // March, and February could leave nothing to carry.
        const QDateTime now = m_clock.now();
        m_clock.set(utc(2024, 1, 10));
        BudgetRecord *budget = store->addBudget(category, limit, carriesOver, std::nullopt);
        m_clock.set(now);
        return budget;
    }

    // Books one transaction and returns its record, so that a test can still alter it. The amount
    // is text, which keeps values such as 79.99 exact in decimal. A null category makes the
    // spending uncategorized, a null account makes it count in the app currency, and a null person
    // stands for the user.
    TransactionRecord *book(const char *amount, const QDateTime &date, CategoryRecord *category,
        AccountRecord *account, TransactionKind kind = TransactionKind::expense,
        PersonRecord *person = nullptr)
    {
        return store->addTransaction(
            QStringLiteral("x"), dec(amount), kind, {}, date, category, account, nullptr, person);
    }

    // Some tests reset this to close the store and then read through a second one. The record
    // pointers below come from the first store, so after a reset the tests take their records from
    // the reopened one.
    std::unique_ptr<ExpenseStore> store;
    AccountRecord *plain = nullptr;
    AccountRecord *euro = nullptr;
    AccountRecord *dollar = nullptr;
    CategoryRecord *food = nullptr;
    CategoryRecord *fuel = nullptr;
    PersonRecord *anna = nullptr;
};

// These serve both as the currency a report is asked for and as the app currency. As the currency
// asked for, none adds all currencies together. As the app currency, it leaves accounts without a
// code outside every named code, unless all accounts share one.
const std::optional<QString> none;
const std::optional<QString> usd = QStringLiteral("USD");
const std::optional<QString> eur = QStringLiteral("EUR");

// A food budget of 100, what February spent and whether it carries over, against March.
struct CarryOver {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char *name;
    bool carriesOver;
    // Text for dec(); a row without text books no February spending at all.
    const char *februarySpent;
    const char *marchLimit;
};

class CarryOvers : public Figures, public ::testing::WithParamInterface<CarryOver>
{
};

// The limit for March is the plain limit plus whatever February left of the plain limit, never
// less than the plain limit itself.
TEST_P(CarryOvers, AddOnlyWhatLastMonthLeftOfItsPlainLimit)
{
    // Made in January, the budget already exists in February, which is what allows February to
    // leave something over.
    BudgetRecord *budget = januaryBudget(food, 100, GetParam().carriesOver);
    if (*GetParam().februarySpent)
        book(GetParam().februarySpent, utc(2024, 2, 20), food, plain);
    // Spending elsewhere and of other kinds plays no part.
    book("500", utc(2024, 2, 21), fuel, plain);
    // Income in the budget's own category and month neither uses up the limit nor gives any of it
    // back.
    book("500", utc(2024, 2, 21), food, plain, TransactionKind::income);
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 3, 31), none), dec(GetParam().marchLimit));
}

// With 60 spent, February leaves 100 - 60 = 40 and March may spend 140. With 130 spent, the 30 too
// many are not taken off March, which stays at 100. With nothing spent the limit is 200 and not
// 300, because January's leftover does not travel on through February.
INSTANTIATE_TEST_SUITE_P(Budgets, CarryOvers,
    ::testing::Values(CarryOver { "UnspentLastMonthIsAdded", true, "60", "140" },
        CarryOver { "OverspentLastMonthAddsNothing", true, "130", "100" },
        CarryOver { "ExactlySpentAddsNothing", true, "100", "100" },
        CarryOver { "NothingSpentDoublesTheLimit", true, "", "200" },
        CarryOver { "WithoutCarryOverTheLimitStands", false, "60", "100" },
        CarryOver { "WithoutCarryOverNothingSpentAddsNothing", false, "", "100" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// What a month carries is measured against the plain limit, not against a limit already raised by
// the month before. Otherwise unspent months would pile up without end.
TEST_F(Figures, CarryOverNeverReachesBackMoreThanOneMonth)
{
    BudgetRecord *budget = januaryBudget(food, 100, true);
    book("150", utc(2024, 2, 10), food, plain);
    // January left everything, so February could spend 200; March only counts February against 100.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 2, 29), none), 200);
    // Measured against its raised limit of 200, February's 150 would leave 50 and March would get
    // 150. Measured against 100, it leaves nothing.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 3, 31), none), 100);
    // Booked at the first instant of March, this must count in March: 100 - 70 leaves 30, which
    // lifts April to 130.
    book("70", utc(2024, 3, 1, 0), food, plain);
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 4, 30), none), 130);
}

// The month a budget is made in had no budget the month before, so it left nothing to carry: the budget
// starts at its plain limit, and its second month carries what the first left. What the file holds says so
// in every later run.
TEST_F(Figures, ABudgetCarriesNothingIntoTheMonthItWasMadeIn)
{
    // Spent before the budget exists. If February counted, it would leave 250 - 40 = 210 and March
    // would wrongly start at 460.
    book("40", utc(2024, 2, 10), food, plain);
    // The clock stands in March, so March becomes the month of creation even though older food
    // spending is already there.
    BudgetRecord *budget = store->addBudget(food, 250, true, std::nullopt);
    EXPECT_EQ(budget->createdMonth(), QDate(2024, 3, 1));
    book("3.50", utc(2024, 3, 15), food, plain);
    book("200", utc(2024, 3, 16), fuel, plain);

    // Asking about a month before the budget was made still gives the plain limit, with no
    // carry-over and no failure.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 2, 10), usd), 250) << "before it was made";
    const ExpenseStore::BudgetStanding march = store->standing(budget, utc(2024, 3, 31), usd);
    EXPECT_EQ(march.limit, 250);
    EXPECT_EQ(march.spent, dec("3.50"));
    // March leaves 250 - 3.50 = 246.50, so April has 496.50. The fuel booking of 200 takes nothing
    // from it.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 4, 1, 0), usd), dec("496.50"));
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 5, 1), usd), 500) << "April spent nothing";

    // The warning comes at 80 % of 250, not of 500.
    book("196.49", utc(2024, 3, 20), food, plain);
    // March's food spending is now 3.50 + 196.49 = 199.99, one cent below 80 % of 250. The next
    // cent makes it exactly 200, and reaching the share is enough to warn.
    EXPECT_FALSE(store->anyBudgetAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 20), usd));
    book("0.01", utc(2024, 3, 20), food, plain);
    EXPECT_TRUE(store->anyBudgetAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 20), usd));
    EXPECT_EQ(store->budgetsAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 20), usd), 1);

    // A later run reads the month from the file.
    store.reset();
    // June is neither the month of creation nor one asked about below, so a store that took the
    // month from the clock on loading would fail here.
    m_clock.set(utc(2024, 6, 2));
    const auto later = open();
    // An ASSERT rather than an EXPECT, since first() on an empty list would be undefined.
    ASSERT_EQ(later->budgets().size(), 1);
    const BudgetRecord *reread = later->budgets().first();
    EXPECT_EQ(reread->createdMonth(), QDate(2024, 3, 1));
    EXPECT_EQ(later->effectiveLimit(reread, utc(2024, 3, 31), usd), 250);
    // All of March's bookings were saved: 250 - 200 leaves 50, which makes 300.
    EXPECT_EQ(later->effectiveLimit(reread, utc(2024, 4, 30), usd), 300);
}

// A food budget of 100 made in January and counting in `from`, with 30 spent in USD in March; in April its
// currency is set to `to` (the app currency is USD) and 40 is spent in it.
struct CurrencyChange {
    const char *name;
    // None means that the budget has no code of its own and counts in the app currency.
    std::optional<QString> from;
    std::optional<QString> to;
    // April's limit after the change: 100 where the change starts the budget anew, 170 where
    // March's unspent 70 still carries.
    const char *aprilLimit;
};

class CurrencyChanges : public Figures, public ::testing::WithParamInterface<CurrencyChange>
{
};

// What matters is the currency the budget really counts in, not whether its code field changed.
// Only a move to another currency cuts the carry-over, and only for the month in which it happens.
TEST_P(CurrencyChanges, StartTheBudgetAnewInTheMonthOfTheChangeOnly)
{
    const CurrencyChange &row = GetParam();
    m_clock.set(utc(2024, 1, 10));
    BudgetRecord *budget = store->addBudget(food, 100, true, row.from);
    // USD is what the budget counts in at this time in every row, either by its own code or
    // through the app currency, so March leaves 70.
    book("30", utc(2024, 3, 12), food, dollar);
    m_clock.set(utc(2024, 4, 2));
    // The clock was moved to April first, because that is the month the change is filed under.
    ASSERT_TRUE(store->update(budget, 100, row.to, usd));
    // April's 40 must be in the budget's new currency, or it would not count and May would get 200
    // instead of 160.
    AccountRecord *spentIn = row.to == eur ? euro : dollar;
    book("40", utc(2024, 4, 20), food, spentIn);

    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 4, 15), usd), dec(row.aprilLimit));
    // The cut lasts one month: April has its own 100 - 40 = 60 to pass on, whichever currency it
    // counts in.
    EXPECT_EQ(store->effectiveLimit(budget, utc(2024, 5, 15), usd), 160) << "April's unspent 60 carries";
    // The month of the change is kept in the file.
    const auto later = open();
    ASSERT_EQ(later->budgets().size(), 1);
    EXPECT_EQ(later->effectiveLimit(later->budgets().first(), utc(2024, 4, 15), usd), dec(row.aprilLimit));
}

// From none to USD nothing moves, as the app currency is USD already, so April keeps 100 + 70 =
// 170. From USD to EUR the 70 left in March are dollars and cannot raise a euro limit, so April
// has 100.
INSTANTIATE_TEST_SUITE_P(Budgets, CurrencyChanges,
    ::testing::Values(CurrencyChange { "ToAnotherCurrencyCarriesNothingIntoThatMonth", usd, eur, "100" },
        CurrencyChange { "ToTheAppCurrencyNamedOutrightKeepsCarrying", none, usd, "170" },
        CurrencyChange { "ToTheSameCodeKeepsCarrying", usd, usd, "170" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Each month of a budget from January to April, as "<spent> of <limit> <code>" (the code the month counts in,
// "app" for the app currency).
QStringList monthsOf(const ExpenseStore &store, const BudgetRecord *budget, const std::optional<QString> &app)
{
    // Writing each month as one line of text lets a row of the table state spending, limit and
    // currency together, and a failure shows all four months at once.
    QStringList months;
    for (int month = 1; month <= 4; ++month) {
        // The middle of the month lies well away from both of its boundaries, so no question of
        // time zone can shift the month asked about.
        const ExpenseStore::BudgetStanding standing = store.standing(budget, utc(2024, month, 15), app);
        months << standing.spent.toString() + u" of " + standing.limit.toString() + u' '
                + standing.currencyCode.value_or(QStringLiteral("app"));
    }
    return months;
}

// A food budget of 100 made in January while the app currency is USD, 30 spent in January and 40 in
// February; on 15 March its currency moves, 25 is spent in the new one, and the store is opened again.
struct PastMonths {
    // Each row follows one budget through a change of currency in March and lists how all four
    // months must read afterwards.
    const char *name;
    // Its own code; none: it follows the app currency.
    std::optional<QString> code;
    // Where January's and February's spending was booked: the dollar account, else the one without a code.
    bool inDollars;
    // Makes the change under test. It is called with the clock on 15 March, and either alters the
    // budget or tells the store a new app currency, in which case the budget argument goes unused.
    std::function<void(ExpenseStore &, BudgetRecord *)> move;
    // The app currency after the move.
    std::optional<QString> app;
    // What monthsOf() must return once the store is open again, from January to April.
    QStringList months;
};

class PastMonthsAfterAMove : public Figures, public ::testing::WithParamInterface<PastMonths>
{
};

// Months before the move keep the limit and code they had, and the month of the move starts
// without carry-over. The figures are read from a reopened store, which proves that the earlier
// months are saved and not only remembered.
TEST_P(PastMonthsAfterAMove, KeepTheirFiguresAndTheMonthOfTheMoveStartsAnew)
{
    const PastMonths &row = GetParam();
    // Told before the budget is made, so that the budget starts out under USD and the later move
    // has something to differ from.
    store->followAppCurrency(QStringLiteral("USD"));
    m_clock.set(utc(2024, 1, 10));
    store->addBudget(food, 100, true, row.code);
    AccountRecord *before = row.inDollars ? dollar : plain;
    book("30", utc(2024, 1, 20), food, before);
    book("40", utc(2024, 2, 20), food, before);
    // January's 30 leaves 70, so February stands at 170 before the move. The row with a euro
    // budget is left out, because its spending comes from the account without a code, which speaks
    // USD here and never counts in euros.
    if (row.code.value_or(*usd) == *usd) {
        EXPECT_EQ(store->effectiveLimit(store->budgets().first(), utc(2024, 2, 15), usd), 170);
    }

    m_clock.set(utc(2024, 3, 15));
    row.move(*store, store->budgets().first());
    // The currency the budget counts in after the move: its own code if it has one, else the new
    // app currency. The 25 goes to an account in that currency, so it counts in March in every
    // row.
    const std::optional<QString> now = store->budgets().first()->currencyCode().value_or(*row.app);
    book("25", utc(2024, 3, 20), food, now == eur ? euro : now == usd ? dollar : plain);
    store.reset();

    const auto later = open();
    ASSERT_EQ(later->budgets().size(), 1);
    EXPECT_EQ(monthsOf(*later, later->budgets().first(), row.app), row.months);
}

// In the first row January spends 30 of 100 and leaves 70, so February has 170. March drops
// February's leftover and starts at 100 in EUR, spends 25 and passes 75 on to April, giving 175.
// With the new limit of 90, March leaves 65 and April has 155, while January and February keep
// their limit of 100.
INSTANTIATE_TEST_SUITE_P(Budgets, PastMonthsAfterAMove,
    ::testing::Values(
        PastMonths { "ItsOwnCodeChanged", usd, true,
            [](ExpenseStore &s, BudgetRecord *b) { ASSERT_TRUE(s.update(b, 100, eur, usd)); }, usd,
            strings({ "30 of 100 USD", "40 of 170 USD", "25 of 100 EUR", "0 of 175 EUR" }) },
        PastMonths { "ItsOwnCodeChangedWithANewLimit", usd, true,
            [](ExpenseStore &s, BudgetRecord *b) { ASSERT_TRUE(s.update(b, 90, eur, usd)); }, usd,
            strings({ "30 of 100 USD", "40 of 170 USD", "25 of 90 EUR", "0 of 155 EUR" }) },
        PastMonths { "ItsOwnCodeChangedTwiceInOneMonth", usd, true,
            [](ExpenseStore &s, BudgetRecord *b) {
                // Three changes within one month count as one. GBP appears in no month, and March
                // takes the last limit and the last code: 25 of 80 EUR, which leaves 55 and gives
                // April 135.
                ASSERT_TRUE(s.update(b, 100, QStringLiteral("GBP"), usd));
                ASSERT_TRUE(s.updateMonthlyLimit(b, 80));
                ASSERT_TRUE(s.updateCurrencyCode(b, eur, usd));
            },
            usd, strings({ "30 of 100 USD", "40 of 170 USD", "25 of 80 EUR", "0 of 135 EUR" }) },
        PastMonths { "ItsOwnCodeGivenUpForTheAppCurrency", eur, false,
            [](ExpenseStore &s, BudgetRecord *b) { ASSERT_TRUE(s.update(b, 100, std::nullopt, usd)); }, usd,
            strings({ "0 of 100 EUR", "0 of 200 EUR", "25 of 100 app", "0 of 175 app" }) },
        // Its months count in the app currency of the day: an account without a code speaks it.
        PastMonths { "TheAppCurrencyItFollowsMoved", std::nullopt, false,
            [](ExpenseStore &s, BudgetRecord *) { s.followAppCurrency(QStringLiteral("EUR")); }, eur,
            strings({ "30 of 100 app", "40 of 170 app", "25 of 100 app", "0 of 175 app" }) },
        // Dollars spent before count in no euro month; none of them carries into March either.
        PastMonths { "TheAppCurrencyItFollowsMovedAwayFromItsDollars", std::nullopt, true,
            [](ExpenseStore &s, BudgetRecord *) { s.followAppCurrency(QStringLiteral("EUR")); }, eur,
            strings({ "0 of 100 app", "0 of 200 app", "25 of 100 app", "0 of 175 app" }) }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The app currency is the code every account shares: a new account in another currency moves it, and a
// budget following it starts anew in that month.
TEST_F(Figures, ANewAccountInAnotherCurrencyStartsTheBudgetsFollowingTheAppCurrencyAnew)
{
    // Removing the two other accounts leaves the dollar account alone, so USD becomes the code
    // that every account shares.
    ASSERT_TRUE(store->remove(plain));
    ASSERT_TRUE(store->remove(euro));
    // The shared code outranks the one told here: the budget made next is under USD all the same.
    // EUR stays in reserve until the accounts no longer agree.
    store->followAppCurrency(QStringLiteral("EUR"));
    m_clock.set(utc(2024, 1, 10));
    BudgetRecord *budget = store->addBudget(food, 100, true, std::nullopt);
    EXPECT_EQ(budget->appCurrency(), usd) << "the dollar account is the only one";
    book("40", utc(2024, 2, 20), food, dollar);

    m_clock.set(utc(2024, 3, 15));
    // With a euro account beside the dollar one no code is shared any more, so the EUR told
    // earlier takes over. Adding the account is enough to move the budget; nobody has to call
    // followAppCurrency() again.
    ASSERT_TRUE(store->addAccount(QStringLiteral("Savings account at the Cooperative Bank in Lyon"), 0, eur));
    EXPECT_EQ(budget->appCurrency(), eur);
    store.reset();
    const auto later = open();
    // February's unspent 60 were dollars, so March starts at 100 rather than 160. April then gets
    // all of March's unspent 100 on top.
    EXPECT_EQ(later->effectiveLimit(later->budgets().first(), utc(2024, 3, 15), eur), 100);
    EXPECT_EQ(later->effectiveLimit(later->budgets().first(), utc(2024, 4, 15), eur), 200);
}

// The app currency told again when nothing has moved writes nothing.
TEST_F(Figures, TheAppCurrencyAsItWasWritesNothing)
{
    store->followAppCurrency(QStringLiteral("USD"));
    BudgetRecord *budget = store->addBudget(food, 100, true, std::nullopt);
    // Taken after the first call and after the budget is made, so that only the repeated call can
    // raise the revision or the count of signals.
    const quint64 revision = store->revision();
    int changes = 0;
    QObject::connect(store.get(), &ExpenseStore::recordChanged, [&changes] { ++changes; });
    store->followAppCurrency(QStringLiteral("USD"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(store->revision(), revision);
    EXPECT_EQ(budget->createdMonth(), QDate(2024, 3, 1));
    // An earlier period is what a budget keeps when its currency moves. Telling it the same
    // currency must not close one.
    EXPECT_TRUE(budget->earlierPeriods().isEmpty());
}

// Each amount is chosen so that the sum tells which bookings were counted: 10 and 5 without a
// code, 20 in EUR, 40 in USD, and 1000 for everything that must stay out, including the instants
// just before and just after March.
TEST_F(Figures, SpendingCountsTheBudgetsCategoryInItsCurrency)
{
    BudgetRecord *budget = store->addBudget(food, 100, true, std::nullopt);
    book("10", utc(2024, 3, 2), food, plain);
    book("20", utc(2024, 3, 3), food, euro);
    book("40", utc(2024, 3, 4), food, dollar);
    book("1000", utc(2024, 3, 5), food, plain, TransactionKind::income);
    book("1000", utc(2024, 3, 5), food, plain, TransactionKind::transfer);
    book("1000", utc(2024, 3, 5), fuel, plain);
    book("1000", utc(2024, 4, 1, 0), food, plain);
    book("1000", utc(2024, 2, 29, 23, 59, 59), food, plain);
    TransactionRecord *odd = book("5", utc(2024, 3, 6), food, plain);
    // A kind the store does not know counts as an expense: this 5 is part of every sum that
    // includes the account without a code. It is set on the record directly, so persistChanges()
    // has to save it.
    odd->setKind(QStringLiteral("refund"));
    store->persistChanges();

    // Without an app currency, an account without a code and a budget without one count in the empty code.
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 15), none), 15);
    // An account without a code, and a budget without one, count in the app currency.
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 15), eur), 35);
    // The account without a code now speaks USD, so its 15 joins the 40 of the dollar account, and
    // the euros drop out.
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 15), usd), 55);
    // From here on the budget has its own code. The account without one then speaks EUR or nothing
    // in the two calls below, so the dollar account's 40 is left alone.
    EXPECT_TRUE(store->updateCurrencyCode(budget, QStringLiteral("USD"), none));
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 15), eur), 40);
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 15), none), 40);

    BudgetRecord *orphan = store->addBudget(food, 1, true, std::nullopt);
    // Removing a category takes its budgets with it. A budget that never had a category stays, and
    // has spent nothing.
    EXPECT_TRUE(store->remove(food));
    EXPECT_TRUE(orphan->isDeleted());
    BudgetRecord *unlinked = store->addBudget(nullptr, 1, true, std::nullopt);
    EXPECT_EQ(store->spent(unlinked, utc(2024, 3, 15), none), 0);
}

// A budget without a code and one coded in the app currency are the same budget, whichever way
// round they are asked for. Without an app currency, the two no longer match.
TEST_F(Figures, HasBudgetFindsOnePerCategoryAndCurrency)
{
    store->addBudget(food, 100, true, std::nullopt);
    store->addBudget(fuel, 100, true, QStringLiteral("EUR"));
    EXPECT_TRUE(store->hasBudget(food, std::nullopt, usd));
    EXPECT_TRUE(store->hasBudget(food, QStringLiteral("USD"), usd));
    EXPECT_FALSE(store->hasBudget(food, QStringLiteral("EUR"), usd));
    EXPECT_TRUE(store->hasBudget(food, std::nullopt, none));
    EXPECT_FALSE(store->hasBudget(food, QStringLiteral("USD"), none));
    EXPECT_TRUE(store->hasBudget(fuel, QStringLiteral("EUR"), usd));
    EXPECT_TRUE(store->hasBudget(fuel, std::nullopt, eur));
    EXPECT_FALSE(store->hasBudget(fuel, std::nullopt, usd));
    CategoryRecord *twin = store->addCategory(QStringLiteral("Food"), QStringLiteral("cart"), false);
    // Categories are told apart by record, not by name, so a second Food has no budget yet.
    EXPECT_FALSE(store->hasBudget(twin, std::nullopt, usd));
}

// Budgets that each spent some share of their limit in March.
struct Threshold {
    const char *name;
    const char *limit;
    bool carriesOver;
    const char *februarySpent;
    const char *marchSpent;
    // Whether the budget reaches the warning share; the same answer is expected with and without
    // an app currency.
    bool warns;
};

class Thresholds : public Figures, public ::testing::WithParamInterface<Threshold>
{
};

// The share is taken of the limit after carry-over, and reaching it exactly is enough to warn.
TEST_P(Thresholds, WarnAtEightyPercentOfTheEffectiveLimit)
{
    const Threshold &row = GetParam();
    // One budget well within its limit comes first, so that only the one under test can warn.
    store->addBudget(fuel, 1000, false, std::nullopt);
    // Made in January even for rows without carry-over, so that the flag alone decides whether
    // February counts.
    januaryBudget(food, dec(row.limit), row.carriesOver);
    book(row.februarySpent, utc(2024, 2, 10), food, plain);
    book(row.marchSpent, utc(2024, 3, 10), food, plain);
    const Decimal share = ExpenseStore::budgetWarningShare();
    EXPECT_EQ(store->anyBudgetAtOrBeyond(share, utc(2024, 3, 20), none), row.warns);
    EXPECT_EQ(store->anyBudgetAtOrBeyond(share, utc(2024, 3, 20), usd), row.warns);
    EXPECT_EQ(store->budgetsAtOrBeyond(share, utc(2024, 3, 20), usd), row.warns ? 1 : 0);
}

// With 50 left from February the limit is 150, whose 80 % is 120: 120 warns and 119.99 does not. A
// limit of zero or below has no meaningful share, so there any spending warns and none does not.
INSTANTIATE_TEST_SUITE_P(Budgets, Thresholds,
    ::testing::Values(Threshold { "EightyOfAHundred", "100", false, "0", "80", true },
        Threshold { "JustBelowEighty", "100", false, "0", "79.99", false },
        Threshold { "BeyondTheLimit", "100", false, "0", "250", true },
        Threshold { "EightyPercentOfALimitRaisedByCarryOver", "100", true, "50", "120", true },
        Threshold { "BelowEightyPercentOfALimitRaisedByCarryOver", "100", true, "50", "119.99", false },
        Threshold { "ThirdsComputedInDecimal", "3", false, "0", "2.4", true },
        Threshold { "AZeroLimitWithAnySpending", "0", false, "0", "0.01", true },
        Threshold { "AZeroLimitWithNoSpending", "0", false, "0", "0", false },
        Threshold { "ANegativeLimitWithNoSpending", "-5", false, "0", "0", false },
        Threshold { "ANegativeLimitWithAnySpending", "-5", false, "0", "0.01", true }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// With no budget to measure it against, even large spending raises no warning.
TEST_F(Figures, NoBudgetsNeverWarn)
{
    book("1000", utc(2024, 3, 10), food, plain);
    EXPECT_FALSE(store->anyBudgetAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 20), none));
}

// A food budget's standing in March: its limit, whether it carries over, February's and March's spending.
struct Standing {
    const char *name;
    const char *limit;
    bool carriesOver;
    const char *februarySpent;
    const char *marchSpent;
    const char *effectiveLimit;
    // Spending divided by the effective limit, as an exact decimal: 85 of 170 is 0.5.
    const char *fraction;
    // True only past the limit; spending exactly the limit is not beyond it.
    bool beyond;
    bool atWarningShare;
};

class Standings : public Figures, public ::testing::WithParamInterface<Standing>
{
};

// Checks every part of one standing together, as the fraction and the two flags must agree with
// the same spending and limit.
TEST_P(Standings, ComeFromTheSpendingAgainstTheEffectiveLimitInDecimal)
{
    const Standing &row = GetParam();
    BudgetRecord *budget = januaryBudget(food, dec(row.limit), row.carriesOver);
    book(row.februarySpent, utc(2024, 2, 10), food, plain);
    book(row.marchSpent, utc(2024, 3, 10), food, plain);
    const ExpenseStore::BudgetStanding standing = store->standing(budget, utc(2024, 3, 20), usd);
    EXPECT_EQ(standing.spent, dec(row.marchSpent));
    EXPECT_EQ(standing.limit, dec(row.effectiveLimit));
    EXPECT_EQ(standing.fraction, dec(row.fraction));
    EXPECT_EQ(standing.beyond, row.beyond);
    EXPECT_EQ(standing.isAtOrBeyond(ExpenseStore::budgetWarningShare()), row.atWarningShare);
}

// A limit of zero or below cannot serve as a divisor, so the fraction is set to 0 when nothing was
// spent and to 1 when anything was. That keeps an untouched budget of -5 from counting as beyond
// its limit, although 0 is more than -5. The limit itself is still reported as -5.
INSTANTIATE_TEST_SUITE_P(Budgets, Standings,
    ::testing::Values(
        Standing { "JustBelowTheWarning", "100", false, "0", "79.99", "100", "0.7999", false, false },
        Standing { "AtTheWarning", "100", false, "0", "80", "100", "0.8", false, true },
        Standing { "AtTheLimit", "100", false, "0", "100", "100", "1", false, true },
        Standing { "JustBeyondTheLimit", "100", false, "0", "100.01", "100", "1.0001", true, true },
        // As binary doubles, 1.20 / 1.50 falls just short of 0.8.
        Standing { "FractionsExactInDecimal", "1.50", false, "0", "1.20", "1.50", "0.8", false, true },
        Standing { "WithCarryOver", "100", true, "30", "85", "170", "0.5", false, false },
        Standing { "ZeroLimitNothingSpent", "0", false, "0", "0", "0", "0", false, false },
        Standing { "ZeroLimitSomethingSpent", "0", false, "0", "0.01", "0", "1", true, true },
        Standing { "NegativeLimitNothingSpent", "-5", false, "0", "0", "-5", "0", false, false },
        Standing { "NegativeLimitSomethingSpent", "-5", false, "0", "3", "-5", "1", true, true }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(Figures, ABudgetCountsOnlyItsOwnCodeHoweverManyCurrenciesAreInPlay)
{
    // One dollar account only: the ledger speaks one currency, and a euro budget still sees no dollars.
    ASSERT_TRUE(store->remove(plain));
    // Only the dollar account is left, so USD is shared by all accounts. A budget's own code must
    // still win over it.
    ASSERT_TRUE(store->remove(euro));
    BudgetRecord *euros = store->addBudget(food, 100, false, QStringLiteral("EUR"));
    book("90", utc(2024, 3, 10), food, dollar);
    EXPECT_EQ(store->spent(euros, utc(2024, 3, 10), usd), 0);
    EXPECT_EQ(store->effectiveLimit(euros, utc(2024, 3, 10), usd), 100);
    EXPECT_FALSE(store->anyBudgetAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 10), usd));

    // The budget without a code counts in the app currency, which every dollar account speaks.
    BudgetRecord *dollars = store->addBudget(food, 100, false, std::nullopt);
    EXPECT_EQ(store->spent(dollars, utc(2024, 3, 10), usd), 90);
    // Both budgets are for food, but only the one counting dollars has spent 90 of 100, so exactly
    // one is reported.
    EXPECT_EQ(store->budgetsAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 10), usd), 1);
}

// While all accounts carry the same code, that code stands in for the app currency the caller
// passes. As soon as one account differs or has no code, the caller's choice applies again.
TEST_F(Figures, OneCurrencyOnEveryAccountIsTheAppCurrency)
{
    EXPECT_EQ(store->sharedAccountCurrency(), std::nullopt);
    ASSERT_TRUE(store->update(plain, QStringLiteral("Plain"), 1000, QStringLiteral("EUR")));
    ASSERT_TRUE(store->update(dollar, QStringLiteral("Dollar"), 200, QStringLiteral("EUR")));
    EXPECT_EQ(store->sharedAccountCurrency(), eur);

    // The preference says USD, but every amount is in EUR: the budget without a code counts the euros.
    BudgetRecord *budget = store->addBudget(food, 100, false, std::nullopt);
    // The account named Plain has the code EUR by now, so this is euro spending.
    book("90", utc(2024, 3, 10), food, plain);
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 10), usd), 90);
    EXPECT_TRUE(store->anyBudgetAtOrBeyond(ExpenseStore::budgetWarningShare(), utc(2024, 3, 10), usd));
    EXPECT_TRUE(store->hasBudget(food, std::nullopt, usd));
    EXPECT_TRUE(store->hasBudget(food, QStringLiteral("EUR"), usd));
    EXPECT_FALSE(store->hasBudget(food, QStringLiteral("USD"), usd));
    // A transaction without an account speaks the app currency too.
    book("10", utc(2024, 3, 11), food, nullptr);
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 10), usd), 100);
    // The reports follow the same rule: the 10 without an account count as euros although the
    // caller passes USD, which makes 90 + 10.
    EXPECT_EQ(store->monthlyTotals(utc(2024, 3, 10), 1, eur, usd).value(0).expense, 100);

    ASSERT_TRUE(store->update(dollar, QStringLiteral("Dollar"), 200, std::nullopt));
    EXPECT_EQ(store->sharedAccountCurrency(), std::nullopt);
    // With the shared code gone, the budget counts in USD. The 90 euros no longer belong to it,
    // and only the 10 without an account, now read as dollars, remain.
    EXPECT_EQ(store->spent(budget, utc(2024, 3, 10), usd), 10);
}

// March 2026 in Berlin: incomes and expenses in several months, currencies and kinds.
class Series : public Figures
{
protected:
    // Builds the store itself instead of calling the base SetUp(), since the calendar has to be in
    // the options before the store exists. No dollar account is made here, so dollar stays null
    // until a test adds one.
    void SetUp() override
    {
        ExpenseStore::Options o = options();
        o.calendar = Calendar(QTimeZone(QByteArrayLiteral("Europe/Berlin")));
        m_clock.set(utc(2026, 3, 15));
        o.now = m_clock.now();
        o.clock = m_clock;
        store = std::make_unique<ExpenseStore>(o);
        plain = store->addAccount(QStringLiteral("Plain"), 1000, std::nullopt);
        euro = store->addAccount(QStringLiteral("Euro"), 500, QStringLiteral("EUR"));
        food = store->addCategory(QStringLiteral("Food"), QStringLiteral("cart"), false);
        fuel = store->addCategory(QStringLiteral("Fuel"), QStringLiteral("fuelpump"), false);
        anna = store->addPerson(QStringLiteral("Anna"));
    }

    // Gives a Berlin wall-clock time as UTC. Midnight on 1 March 2026 is 23:00 UTC on 28 February,
    // so a store that cut months in UTC would put such bookings into the wrong month.
    QDateTime berlin(int year, int month, int day, int hour = 12) const
    {
        return QDateTime(QDate(year, month, day), QTime(hour, 0), store->calendar().timeZone()).toUTC();
    }
};

// The bookings sit on the edges of the range: the first hour of October and the last of March must
// count, while the last hour of September and the first of April must not. Clocks change on 29
// March 2026, so March begins and ends at different offsets from UTC.
TEST_F(Series, MonthlyTotalsRunOldestFirstFromTheFirstInstantOfEachMonth)
{
    // A count of zero or less gives an empty list rather than an error.
    EXPECT_TRUE(store->monthlyTotals(berlin(2026, 3, 10), 0, none, none).isEmpty());
    EXPECT_TRUE(store->monthlyTotals(berlin(2026, 3, 10), -2, none, none).isEmpty());

    book("2000", berlin(2026, 3, 1, 0), nullptr, plain, TransactionKind::income);
    book("300", berlin(2026, 3, 31, 23), food, euro);
    book("50", berlin(2026, 3, 5), food, plain, TransactionKind::transfer);
    book("40", berlin(2025, 10, 1, 0), fuel, plain);
    book("7", berlin(2025, 9, 30, 23), fuel, plain);
    book("1", berlin(2026, 4, 1, 0), fuel, plain);

    // Asked on the 31st, the list must still name every month, also those that have no 31st.
    const QList<ExpenseStore::MonthlyTotal> totals = store->monthlyTotals(berlin(2026, 3, 31), 6, none, none);
    ASSERT_EQ(totals.size(), 6);
    const int months[] = { 10, 11, 12, 1, 2, 3 };
    for (int i = 0; i < 6; ++i) {
        // October to December belong to 2025, the other three months to 2026.
        const QDate first(months[i] >= 10 ? 2025 : 2026, months[i], 1);
        EXPECT_EQ(totals[i].month, QDateTime(first, QTime(0, 0), store->calendar().timeZone()));
        EXPECT_EQ(totals[i].id(), totals[i].month);
    }
    EXPECT_EQ(totals[0].expense, 40);
    // A month without any bookings keeps its place in the list with zeros.
    EXPECT_EQ(totals[1].expense, 0);
    EXPECT_EQ(totals[5].income, 2000);
    EXPECT_EQ(totals[5].expense, 300);

    // Asking for one currency splits the sums: the account without a code speaks USD here, so its
    // income of 2000 leaves the euro list and appears in the dollar list below.
    const auto inEuro = store->monthlyTotals(berlin(2026, 3, 31), 6, eur, usd);
    EXPECT_EQ(inEuro[5].income, 0);
    EXPECT_EQ(inEuro[5].expense, 300);
    EXPECT_EQ(inEuro[0].expense, 0);
    const auto inDollar = store->monthlyTotals(berlin(2026, 3, 31), 6, usd, usd);
    EXPECT_EQ(inDollar[5].income, 2000);
    EXPECT_EQ(inDollar[5].expense, 0);
    EXPECT_EQ(inDollar[0].expense, 40);
}

// Each point is the balance at the end of its month: all starting balances plus every income and
// less every expense up to then, including those from before the first month shown.
TEST_F(Series, TheBalanceTrendStartsFromEveryStartingBalance)
{
    const auto balances = [this](const std::optional<QString> &currency, const std::optional<QString> &app) {
        QStringList result;
        for (const ExpenseStore::BalancePoint &point :
            store->balanceTrend(berlin(2026, 3, 20), 6, currency, app))
            result.append(point.balance.toString());
        return result;
    };
    // Made this month, the accounts count in every earlier month as well.
    EXPECT_EQ(balances(none, none), strings({ "1500", "1500", "1500", "1500", "1500", "1500" }));
    EXPECT_TRUE(store->balanceTrend(berlin(2026, 3, 20), 0, none, none).isEmpty());

    // Lies long before the range, yet lifts every point by 100: the first is 1600, not 1500.
    book("100", berlin(2024, 5, 5), nullptr, plain, TransactionKind::income);
    book("30", berlin(2025, 11, 30, 23), food, plain);
    book("250", berlin(2026, 2, 1, 0), nullptr, euro, TransactionKind::income);
    // A transfer changes no point, not even in the trend of a single currency, though it names an
    // account in another one as its target. The target is set on the record after booking, hence
    // persistChanges() below.
    book("900", berlin(2026, 1, 15), nullptr, plain, TransactionKind::transfer)->setTransferTarget(euro);
    book("5", berlin(2026, 4, 1, 0), food, euro);
    store->persistChanges();

    // November's 30 lowers 1600 to 1570, and the 250 from the first hour of February lifts it to
    // 1820 from that month on. The 5 spent in April comes too late for any point.
    EXPECT_EQ(balances(none, none), strings({ "1600", "1570", "1570", "1570", "1820", "1820" }));
    // The euro account starts at 500 and gains 250 in February. The other account starts at 1000
    // and makes up the dollar trend with its 100 earned and 30 spent.
    EXPECT_EQ(balances(eur, usd), strings({ "500", "500", "500", "500", "750", "750" }));
    EXPECT_EQ(balances(usd, usd), strings({ "1100", "1070", "1070", "1070", "1070", "1070" }));
    const auto points = store->balanceTrend(berlin(2026, 3, 20), 6, none, none);
    EXPECT_EQ(points.first().month, QDateTime(QDate(2025, 10, 1), QTime(0, 0), store->calendar().timeZone()));
    EXPECT_EQ(points.last().id(), QDateTime(QDate(2026, 3, 1), QTime(0, 0), store->calendar().timeZone()));
}

struct Rate {
    const char *name;
    const char *income;
    const char *spending;
    // A percentage of the income; none where there is no income to take a share of.
    std::optional<const char *> rate;
};

class SavingsRates : public Series, public ::testing::WithParamInterface<Rate>
{
};

// The rate is (income - spending) / income * 100, so 1500 spent of 2000 gives 25, and 1500 spent
// of 1000 gives -50.
TEST_P(SavingsRates, AreTheShareOfIncomeNotSpentUnrounded)
{
    const Rate &row = GetParam();
    book(row.income, berlin(2026, 3, 1), nullptr, euro, TransactionKind::income);
    book(row.spending, berlin(2026, 3, 2), food, euro);
    // Other currencies and transfers stay out once a currency is asked for.
    book("999", berlin(2026, 3, 3), food, plain);
    // A transfer out of the very account being measured still counts as neither income nor
    // spending.
    book("999", berlin(2026, 3, 3), nullptr, euro, TransactionKind::transfer);
    const std::optional<Decimal> rate = store->savingsRate(berlin(2026, 3, 20), eur, usd);
    if (row.rate)
        EXPECT_EQ(rate, dec(*row.rate));
    else
        EXPECT_EQ(rate, std::nullopt);
}

// Saving 2 of 3 gives a fraction that never ends; it must arrive with every digit the decimal type
// holds, so rounding for display is left to the caller.
INSTANTIATE_TEST_SUITE_P(Reports, SavingsRates,
    ::testing::Values(Rate { "AQuarterSaved", "2000", "1500", "25" },
        Rate { "SpentMoreThanEarned", "1000", "1500", "-50" }, Rate { "NoIncome", "0", "1500", std::nullopt },
        Rate { "NothingSpent", "10", "0", "100" },
        Rate { "NotRounded", "3", "1", "66.66666666666666666666666666666667" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// No app currency is passed, so food paid in euros and food paid without a code form two slices.
// Slices come largest first: 45, 30, 10 and 5.
TEST_F(Series, SpendingByCategoryKeepsEachAccountCodeApart)
{
    book("30", berlin(2026, 3, 2), food, euro);
    book("10", berlin(2026, 3, 3), food, plain);
    book("2.5", berlin(2026, 3, 4), nullptr, plain);
    // Spending without an account joins that of the account without a code: 2.5 + 2.5 make one
    // uncategorized slice of 5.
    book("2.5", berlin(2026, 3, 5), nullptr, nullptr);
    book("45", berlin(2026, 3, 6), fuel, plain);
    book("500", berlin(2026, 3, 6), fuel, plain, TransactionKind::income);
    book("500", berlin(2026, 3, 6), fuel, plain, TransactionKind::transfer);

    const QList<ExpenseStore::CategorySlice> slices = store->spendingByCategory(berlin(2026, 3, 31));
    ASSERT_EQ(slices.size(), 4);
    EXPECT_EQ(slices[0].category, fuel);
    EXPECT_EQ(slices[0].amount, 45);
    EXPECT_EQ(slices[1].category, food);
    EXPECT_EQ(slices[1].currencyCode, eur);
    EXPECT_EQ(slices[1].amount, 30);
    EXPECT_EQ(slices[2].category, food);
    EXPECT_EQ(slices[2].currencyCode, std::nullopt);
    EXPECT_EQ(slices[3].category, nullptr);
    EXPECT_EQ(slices[3].amount, 5);
    EXPECT_EQ(slices[3].id(), QStringLiteral("uncategorized|"));
    EXPECT_TRUE(slices[1].id().endsWith(QStringLiteral("|EUR")));
    EXPECT_NE(slices[1].id(), slices[2].id());
    // An id is the category's part, a bar and the code, so slices of one category share the part
    // before the bar and differ after it.
    EXPECT_EQ(slices[1].id().section(QLatin1Char('|'), 0, 0), slices[2].id().section(QLatin1Char('|'), 0, 0));

    // Equality and hashing ignore the amount, and tell an absent code from an empty one.
    const ExpenseStore::CategorySlice same { food, eur, 1 };
    EXPECT_EQ(slices[1], same);
    EXPECT_EQ(qHash(slices[1]), qHash(same));
    EXPECT_FALSE(slices[2] == (ExpenseStore::CategorySlice { food, QString(), 10 }));
    // Adding the same slice with another amount leaves the set at 4, which holds only if equality
    // and hash both skip the amount.
    EXPECT_EQ((QSet<ExpenseStore::CategorySlice>(slices.cbegin(), slices.cend()) << same).size(), 4);
}

// Rows follow this month's slices, in the same order. Last month's amount is looked up by category
// and code together, so food in euros gets 12 + 4 = 16 and food without a code gets 0.
TEST_F(Series, TheComparisonPutsLastMonthBesideEachSliceOfThisMonth)
{
    book("30", berlin(2026, 3, 2), food, euro);
    book("10", berlin(2026, 3, 3), food, plain);
    book("5", berlin(2026, 3, 31, 23), fuel, plain);
    book("12", berlin(2026, 2, 28, 23), food, euro);
    book("4", berlin(2026, 2, 1, 0), food, euro);
    CategoryRecord *rent = store->addCategory(QStringLiteral("Rent"), QStringLiteral("house"), false);
    // Rent was paid in February only, so it has no slice this month and gets no row.
    book("99", berlin(2026, 2, 10), rent, plain);

    const QList<ExpenseStore::CategoryComparison> rows
        = store->spendingComparedToPreviousMonth(berlin(2026, 3, 31));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].category, food);
    EXPECT_EQ(rows[0].currencyCode, eur);
    EXPECT_EQ(rows[0].amount, 30);
    EXPECT_EQ(rows[0].previousAmount, 16);
    // A row has the id of the matching slice, so the two lists can be matched by it.
    EXPECT_EQ(rows[0].id(), store->spendingByCategory(berlin(2026, 3, 1))[0].id());
    EXPECT_EQ(rows[1].amount, 10);
    EXPECT_EQ(rows[1].previousAmount, 0);
    EXPECT_EQ(rows[2].category, fuel);
    EXPECT_EQ(rows[2].previousAmount, 0);
}

// With an app currency, an account coded in it and one without a code are one currency: one slice each
// category, beside last month's of both.
TEST_F(Series, WithAnAppCurrencyEachCategoryIsOneSlicePerCountingCurrency)
{
    // Series makes no dollar account, and this test needs a currency that stays apart from the app
    // currency.
    dollar = store->addAccount(QStringLiteral("Dollar"), 0, QStringLiteral("USD"));
    book("30", berlin(2026, 3, 2), food, euro);
    book("10", berlin(2026, 3, 3), food, plain);
    book("2", berlin(2026, 3, 4), food, nullptr);
    book("7", berlin(2026, 3, 5), food, dollar);
    book("12", berlin(2026, 2, 10), food, euro);
    book("4", berlin(2026, 2, 11), food, plain);

    const QList<ExpenseStore::CategoryComparison> rows
        = store->spendingComparedToPreviousMonth(berlin(2026, 3, 31), eur);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].category, food);
    EXPECT_EQ(rows[0].currencyCode, eur);
    // The coded account's 30, the uncoded account's 10 and the 2 without an account all count as
    // euros. The slice carries EUR as its code even for the parts that had none.
    EXPECT_EQ(rows[0].amount, 42);
    EXPECT_EQ(rows[0].previousAmount, 16);
    EXPECT_EQ(rows[1].currencyCode, usd);
    EXPECT_EQ(rows[1].amount, 7);
    EXPECT_EQ(rows[1].previousAmount, 0);
    EXPECT_EQ(store->spendingByCategory(berlin(2026, 3, 31), eur).size(), 2);
}

// Spending without a person belongs to the user and forms a slice with a null person named Self.
// Slices are sorted by amount, so Self moves from first to second place once Anna's 55 passes its
// 30.
TEST_F(Series, SpendingByPersonNamesTheUserSelf)
{
    book("10", berlin(2026, 3, 2), food, plain);
    book("20", berlin(2026, 3, 3), food, euro);
    QList<ExpenseStore::PersonSlice> slices = store->spendingByPerson(berlin(2026, 3, 20), none, none);
    ASSERT_EQ(slices.size(), 1);
    EXPECT_EQ(slices[0].name(), QStringLiteral("Self"));
    EXPECT_EQ(slices[0].person, nullptr);
    EXPECT_EQ(slices[0].amount, 30);

    book("50", berlin(2026, 3, 4), food, plain, TransactionKind::expense, anna);
    book("5", berlin(2026, 3, 5), food, euro, TransactionKind::expense, anna);
    book("500", berlin(2026, 3, 5), nullptr, plain, TransactionKind::income);
    slices = store->spendingByPerson(berlin(2026, 3, 20), none, none);
    ASSERT_EQ(slices.size(), 2);
    EXPECT_EQ(slices[0].name(), QStringLiteral("Anna"));
    EXPECT_EQ(slices[0].amount, 55);
    EXPECT_EQ(slices[0].id(), reinterpret_cast<quintptr>(anna));
    EXPECT_NE(slices[1].id(), slices[0].id());
    // The slice for Self has no record whose address could serve as its id, so it needs one that
    // is neither zero nor Anna's.
    EXPECT_NE(slices[1].id(), quintptr(0));

    // Limited to euros, the account without a code drops out because it speaks USD. That leaves 20
    // for Self and 5 for Anna, which turns the order round again.
    slices = store->spendingByPerson(berlin(2026, 3, 20), eur, usd);
    ASSERT_EQ(slices.size(), 2);
    EXPECT_EQ(slices[0].name(), QStringLiteral("Self"));
    EXPECT_EQ(slices[0].amount, 20);
    EXPECT_EQ(slices[1].amount, 5);
}

} // namespace
