/*
 * Figures kept per tracker let an insight screen open again without working them out, and these
 * tests check that they never outlive the ledger they came from. The first test drives the store
 * of figures directly and counts how often the work runs. The parameterised one opens and closes
 * each screen, makes a change while none is open, and compares the reopened screens with those of
 * a new tracker over the same store. The last checks that repeated openings agree and that a pick
 * made on one dashboard does not reach the next.
 */
#include "KeptFigures.h"
#include "BudgetRecord.h"
#include "BudgetsOverviewModel.h"
#include "DashboardModel.h"
#include "ReportsModel.h"
#include "TrackerFixture.h"

#include <QMetaProperty>

#include <functional>
#include <memory>

namespace {

TEST(KeptFigures, WorksOutOncePerKeyAndKeepsEachKindApart)
{
    ExpenseTracker tracker;
    KeptFigures &kept = KeptFigures::of(tracker);
    EXPECT_EQ(&KeptFigures::of(tracker), &kept) << "one per tracker";

    int works = 0;
    // The comma operator counts the run and then yields the doubled key, so works rises just when
    // the figures are really worked out.
    const auto twice = [&](int key) { return kept.figures(key, [&] { return ++works, key * 2; }); };
    EXPECT_EQ(twice(1), 2);
    EXPECT_EQ(twice(1), 2);
    EXPECT_EQ(works, 1) << "the same key again is kept";
    EXPECT_EQ(twice(2), 4);
    EXPECT_EQ(twice(1), 2);
    // Key 1 cost one run, its repeat none, key 2 the second, and the return to key 1 the third, as
    // key 2 had replaced it.
    EXPECT_EQ(works, 3) << "only the last key of a kind is kept";

    // Figures of another kind under an equal key are worked out for themselves.
    EXPECT_EQ(kept.figures(1, [] { return QStringLiteral("one"); }), u"one"_qs);
    EXPECT_EQ(twice(1), 2);
    // The text kept under key 1 did not push out the number kept under key 1.
    EXPECT_EQ(works, 3);
}

// A screen of each insight kind, made over a tracker.
struct Screen {
    const char *name;
    std::function<std::unique_ptr<QObject>(ExpenseTracker &)> make;
};

// Each call builds a new model that the caller owns, so a screen closes when the returned pointer
// goes.
const Screen screens[] = {
    { "reports", [](ExpenseTracker &t) { return std::make_unique<ReportsModel>(t); } },
    { "dashboard", [](ExpenseTracker &t) { return std::make_unique<DashboardModel>(t); } },
    { "budgets", [](ExpenseTracker &t) { return std::make_unique<BudgetsOverviewModel>(t); } },
};

// What the screen shows: every property the view reads.
QVariantMap shown(const QObject &model)
{
    QVariantMap values;
    const QMetaObject *meta = model.metaObject();
    // Starts after QObject's own properties, so objectName is left out of the comparison.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Pointers compare by address and would differ between two models that show the same
        // figures.
        if (QString::fromLatin1(property.typeName()).endsWith(u'*'))
            continue;
        values.insert(QString::fromLatin1(property.name()), property.read(&model));
    }
    return values;
}

// Declared ahead because a change takes the test it acts on, while the test class is itself
// parameterised by Change.
class KeptFiguresTest;

// A change made while no insight screen is open, after each of them was opened once.
struct Change {
    const char *name;
    std::function<void(KeptFiguresTest &)> make;
};

// GoogleTest finds this by argument lookup and prints the name instead of the object's bytes.
void PrintTo(const Change &change, std::ostream *out)
{
    *out << change.name;
}

// A dollar account with a week of groceries in March 2024, one of them budgeted.
class KeptFiguresTest : public TrackerFixture, public ::testing::WithParamInterface<Change>
{
public:
    using TrackerFixture::add;
    using TrackerFixture::preferences;
    using TrackerFixture::store;

    void SetUp() override
    {
        TrackerFixture::SetUp();
        checking = account("Checking");
        groceries = category("Groceries");
        store().addBudget(groceries, dec("100"), false, std::nullopt);
        market = add(
            "Market", "60", TransactionKind::expense, utc(2024, 3, 4), checking, nullptr, nullptr, groceries);
        // February gets a figure of its own, 7 against March's 60, so turning the month back
        // changes the spending without emptying it.
        add("Bakery", "7", TransactionKind::expense, utc(2024, 2, 10), checking, nullptr, nullptr, groceries);
        add("Salary", "900", TransactionKind::income, utc(2024, 3, 1), checking);
    }

    // Each screen as one made over a tracker that has kept nothing shows it.
    QVariantMap fresh(const Screen &screen)
    {
        // A new tracker has figures of its own, so nothing kept by the fixture's tracker can reach
        // this result. It shares the store, preferences and clock, and the temporary screen is
        // gone before newcomer is.
        ExpenseTracker::Options options;
        options.clock = m_clock;
        options.locale = Locale(QStringLiteral("en_US"));
        ExpenseTracker newcomer(store(), preferences(), options);
        return shown(*screen.make(newcomer));
    }

    // Public, since the lambdas in the table of changes reach them from outside the class.
    AccountRecord *checking = nullptr;
    CategoryRecord *groceries = nullptr;
    TransactionRecord *market = nullptr;
};

TEST_P(KeptFiguresTest, AScreenOpenedAfterAChangeShowsTheFiguresOfTheChangedLedger)
{
    // Fills the kept figures; each screen is destroyed at the end of its statement, so none is
    // open to hear of the change.
    QList<QVariantMap> before;
    for (const Screen &screen : screens)
        before.append(shown(*screen.make(tracker())));

    GetParam().make(*this);
    settle();

    for (size_t i = 0; i < std::size(screens); ++i) {
        SCOPED_TRACE(screens[i].name);
        const QVariantMap reopened = shown(*screens[i].make(tracker()));
        // Without this check, a change that leaves a screen as it was would let stale figures pass
        // the comparison below.
        EXPECT_NE(reopened, before[qsizetype(i)]) << "the change shows on this screen";
        EXPECT_EQ(reopened, fresh(screens[i]));
    }
}

// The last three changes call no setter on a record, yet the screens must still notice them.
INSTANTIATE_TEST_SUITE_P(Insights, KeptFiguresTest,
    ::testing::Values(Change { "AnExpenseAdded",
                          [](KeptFiguresTest &test) {
                              test.add("Grocer", "25", TransactionKind::expense, utc(2024, 3, 5),
                                  test.checking, nullptr, nullptr, test.groceries);
                          } },
        Change { "AnAmountWrittenInPlace",
            [](KeptFiguresTest &test) {
                // The expense goes from 60 to 85 in the same record, so the number of transactions
                // gives no hint of the change.
                test.market->setAmount(dec("85"));
                test.store().persistChanges();
            } },
        Change { "ACategoryRenamed",
            [](KeptFiguresTest &test) {
                // No amount moves here; just a label on the screens does.
                test.groceries->setName(u"Food"_qs);
                test.store().persistChanges();
            } },
        Change { "AnExpenseDeleted", [](KeptFiguresTest &test) { test.store().remove(test.market); } },
        Change { "TheMonthTurned", [](KeptFiguresTest &test) { test.store().moveDisplayedMonth(-1); } },
        Change { "TheAppCurrencyChanged",
            [](KeptFiguresTest &test) { test.preferences().setCurrencyCode(u"EUR"_qs); } },
        Change { "AmountsHidden", [](KeptFiguresTest &) { MoneyFormat::setAmountsHidden(true); } }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class InsightScreens : public TrackerFixture
{
};

// Two screens of a kind in a row over an unchanged ledger show the same, and so does one after the screen
// before it changed its own pick.
TEST_F(InsightScreens, OpenedAgainShowWhatTheyShowedAndTheirOwnPicksStartOver)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *card = account("Card");
    add("Taxi", "30", TransactionKind::expense, utc(2024, 3, 9), cash);
    add("Cinema", "12", TransactionKind::expense, utc(2024, 3, 10), card);
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.name);
        // Both screens use one tracker, so whichever is made second can meet what the first left
        // behind.
        EXPECT_EQ(shown(*screen.make(tracker())), shown(*screen.make(tracker())));
    }

    QVariantMap allAccounts;
    {
        // The inner scope closes this dashboard, pick and all, before the next one is made.
        DashboardModel dashboard(tracker());
        allAccounts = shown(dashboard);
        // Entry 2 is the second account added, with one of the ledger's two transactions.
        dashboard.pickAccount(2);
        EXPECT_EQ(dashboard.accountLabel(), u"Card"_qs);
        EXPECT_EQ(dashboard.transactionsText(), u"1"_qs);
    }
    EXPECT_EQ(shown(DashboardModel(tracker())), allAccounts);
}

} // namespace
