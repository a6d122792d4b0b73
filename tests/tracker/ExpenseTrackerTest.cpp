/*
 * Drives the expense tracker through its own calls and the app-wide bus, and checks which screen
 * is shown, what the transaction draft holds and which day is selected. A test puts accounts,
 * entries and a selected day into the fixture's store, opens a screen or posts a bus message, then
 * reads the route and the draft back. Store changes reach the day section and calendar cells
 * through settle() or refresh(), so tests that read those call one of them first. Two tables, of
 * screens and of arrow keys, run one test body over many cases.
 */
#include "AppBus.h"
#include "CalendarRoute.h"
#include "DaySection.h"
#include "SearchRoute.h"
#include "TrackerFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using Route = ExpenseTracker::Route;

class ExpenseTrackerTest : public TrackerFixture
{
};

// Pairs the call that opens a sub-screen with the route expected afterwards. The label goes to
// SCOPED_TRACE, so a failure inside a loop names its screen.
struct Opener {
    const char *label;
    Route route;
    // Takes the tracker as an argument because the table is built before a test has a tracker to
    // capture.
    std::function<void(ExpenseTracker &)> open;
};

// The calendar has no row, since it is where these screens return to. A new sub-screen needs a row
// here to be covered by the Escape and close tests.
const Opener openers[] = {
    { "editor", Route::editor, [](ExpenseTracker &t) { t.addOnSelectedDay(); } },
    { "management", Route::manage, [](ExpenseTracker &t) { t.openManage(); } },
    { "search", Route::search, [](ExpenseTracker &t) { t.openSearch(); } },
    { "budgets", Route::budgets, [](ExpenseTracker &t) { t.openBudgets(); } },
    { "reports", Route::reports, [](ExpenseTracker &t) { t.openReports(); } },
    { "dashboard", Route::dashboard, [](ExpenseTracker &t) { t.openDashboard(); } },
};

// An account exists, yet the first draft has none: the first account is filled in when a new
// transaction is started, as the quick-add test shows. The date can be compared exactly because
// the draft takes it from the fixture's clock.
TEST_F(ExpenseTrackerTest, StartsOnTheCalendarWithAnEmptyDraftDatedAtCreation)
{
    account("Cash");
    EXPECT_EQ(tracker().route(), Route::calendar);
    EXPECT_EQ(tracker().routeName(), u"calendar"_qs);
    EXPECT_EQ(tracker().draft().date(), m_clock.now());
    EXPECT_EQ(tracker().draft().account(), nullptr);
    EXPECT_EQ(tracker().draft().editingRecord(), nullptr);
}

TEST_F(ExpenseTrackerTest, EscapeLeavesEverySubScreenForTheCalendarAndKeepsTheViewState)
{
    AccountRecord *cash = account("Cash");
    // Created before the loop, so its count spans the Escapes from all the sub-screens; one stray
    // dismissal from any of them fails the zero check below.
    QSignalSpy dismissed(&AppBus::instance(), &AppBus::dismissPanel);
    for (const Opener &opener : openers) {
        SCOPED_TRACE(opener.label);
        opener.open(tracker());
        ASSERT_EQ(tracker().route(), opener.route);
        // Set after opening, because the editor's row starts a new draft and a name typed earlier
        // could be lost with the old one.
        tracker().draft().setName(u"half typed"_qs);
        tracker().searchRoute()->setSearchText(u"coffee"_qs);
        // Entry 0 stands for any account, so 1 is the first account in the store, here Cash.
        tracker().searchRoute()->pickAccount(1);

        tracker().escape();
        EXPECT_EQ(tracker().route(), Route::calendar);
        EXPECT_EQ(tracker().draft().name(), u"half typed"_qs);
        EXPECT_EQ(tracker().searchRoute()->searchText(), u"coffee"_qs);
        EXPECT_EQ(tracker().searchRoute()->filterAccount(), cash);
    }
    EXPECT_EQ(dismissed.count(), 0);

    tracker().escape();
    EXPECT_EQ(dismissed.count(), 1) << "Escape on the calendar hides the panel";
    EXPECT_EQ(tracker().route(), Route::calendar);
}

TEST_F(ExpenseTrackerTest, EveryScreensCloseReturnsToTheCalendar)
{
    for (const Opener &opener : openers) {
        SCOPED_TRACE(opener.label);
        opener.open(tracker());
        tracker().close();
        EXPECT_EQ(tracker().route(), Route::calendar);
    }
    // The search screen also has a back() of its own, which must lead to the same place as
    // close().
    tracker().openSearch();
    tracker().searchRoute()->back();
    EXPECT_EQ(tracker().route(), Route::calendar);
}

TEST_F(ExpenseTrackerTest, ShowingThePanelReturnsToTheCalendar)
{
    tracker().openReports();
    // Attached after openReports(), so that change of route is not counted and the one signal
    // expected is the return to the calendar.
    QSignalSpy routes(&tracker(), &ExpenseTracker::routeChanged);
    AppBus::instance().postPanelShown();
    EXPECT_EQ(tracker().route(), Route::calendar);
    EXPECT_EQ(routes.count(), 1);

    AppBus::instance().postPanelShown();
    EXPECT_EQ(routes.count(), 1) << "on the calendar nothing changes";
}

TEST_F(ExpenseTrackerTest, QuickAddOpensANewExpenseDatedNowOnTheFirstAccount)
{
    AccountRecord *first = account("Cash");
    account("Bank");
    // The selected day (3 March) and the clock (15 March, 18:45) differ on purpose: the draft's
    // date then tells which of the two quick add used.
    store().select(utc(2024, 3, 3));
    m_clock.set(utc(2024, 3, 15, 18, 45));

    QSignalSpy replaced(&tracker(), &ExpenseTracker::draftReplaced);
    // The order matters: showing the panel returns to the calendar, so posted after the quick add
    // it would close the editor again. The single draftReplaced covers both messages, which means
    // showing the panel leaves the draft alone.
    AppBus::instance().postPanelShown();
    AppBus::instance().postQuickAddExpense();
    EXPECT_EQ(tracker().route(), Route::editor);
    EXPECT_EQ(replaced.count(), 1);
    const TransactionDraft &draft = tracker().draft();
    EXPECT_EQ(draft.date(), utc(2024, 3, 15, 18, 45)) << "the moment of the key press, not the selected day";
    EXPECT_EQ(draft.account(), first);
    EXPECT_EQ(draft.kind(), TransactionKind::expense);
    EXPECT_TRUE(draft.name().isEmpty());
    EXPECT_EQ(tracker().routeTitle(), u"New transaction"_qs);
}

TEST_F(ExpenseTrackerTest, QuickAddWhileEditingReplacesTheDraft)
{
    AccountRecord *cash = account("Cash");
    TransactionRecord *lunch = add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 15, 9), cash);
    // The day section has to list the new entry before edit(0) can find it by its row.
    settle();
    tracker().daySection()->edit(0);
    ASSERT_EQ(tracker().route(), Route::editor);
    ASSERT_EQ(tracker().draft().editingRecord(), lunch);
    EXPECT_EQ(tracker().routeTitle(), u"Edit transaction"_qs);
    // Typed into the draft alone. The record keeps its name until a save, which is why lunch still
    // reads "Lunch" after the draft is replaced.
    tracker().draft().setName(u"Lunch with"_qs);

    AppBus::instance().postPanelShown();
    AppBus::instance().postQuickAddExpense();
    EXPECT_EQ(tracker().route(), Route::editor);
    EXPECT_EQ(tracker().draft().editingRecord(), nullptr);
    EXPECT_TRUE(tracker().draft().name().isEmpty());
    EXPECT_EQ(tracker().routeTitle(), u"New transaction"_qs);
    EXPECT_EQ(lunch->name(), u"Lunch"_qs) << "nothing was saved";
}

TEST_F(ExpenseTrackerTest, QuickAddWithoutAccountsOpensADraftWithoutAccount)
{
    // The result is not used: the call makes sure a tracker is there to hear the bus message that
    // follows.
    tracker();
    AppBus::instance().postQuickAddExpense();
    EXPECT_EQ(tracker().route(), Route::editor);
    EXPECT_EQ(tracker().draft().account(), nullptr);
}

TEST_F(ExpenseTrackerTest, AddOpensANewExpenseOnTheSelectedDay)
{
    AccountRecord *first = account("Cash");
    account("Bank");
    // The time of day is part of the check: a draft started from the day section takes the
    // selected moment whole, 8:15 included, where quick add takes the clock's.
    store().select(utc(2024, 3, 3, 8, 15));
    settle();
    tracker().daySection()->add();
    EXPECT_EQ(tracker().route(), Route::editor);
    EXPECT_EQ(tracker().draft().date(), utc(2024, 3, 3, 8, 15));
    EXPECT_EQ(tracker().draft().account(), first);
    tracker().close();
    EXPECT_EQ(tracker().draft().date(), utc(2024, 3, 3, 8, 15)) << "leaving the editor keeps the draft";
}

TEST_F(ExpenseTrackerTest, TheDashboardsPicksSelectADayOrOpenTheEditor)
{
    AccountRecord *cash = account("Cash");
    TransactionRecord *taxi = add("Taxi", "30", TransactionKind::expense, utc(2024, 3, 9, 22), cash);
    tracker().openDashboard();
    // Selecting a record's day leaves the dashboard and takes over the record's full date, 22:00
    // included. The dashboard is therefore opened again before the second pick.
    tracker().selectDayOf(taxi);
    EXPECT_EQ(tracker().route(), Route::calendar);
    EXPECT_EQ(store().selectedDay(), utc(2024, 3, 9, 22));

    tracker().openDashboard();
    tracker().edit(taxi);
    EXPECT_EQ(tracker().route(), Route::editor);
    EXPECT_EQ(tracker().draft().editingRecord(), taxi);
}

TEST_F(ExpenseTrackerTest, SearchOpensEmptyWithTheFiltersLeftAsTheyWere)
{
    account("Cash");
    tracker().openSearch();
    tracker().searchRoute()->setSearchText(u"tea"_qs);
    // Kinds are picked by menu entry: 0 is any type, 1 expense, 2 income and 3 transfer, so the
    // title expected below is "Income".
    tracker().searchRoute()->pickKind(2);
    tracker().searchRoute()->setMinText(u"5"_qs);
    tracker().escape();
    AppBus::instance().postPanelShown();

    tracker().openSearch();
    EXPECT_TRUE(tracker().searchRoute()->searchText().isEmpty());
    EXPECT_EQ(tracker().searchRoute()->kindTitle(), u"Income"_qs);
    EXPECT_EQ(tracker().searchRoute()->minText(), u"5"_qs);
}

TEST_F(ExpenseTrackerTest, PlaceholderScreensNameTheirScreenAndMonth)
{
    store().select(utc(2026, 1, 20));
    settle();
    // Accounts & Categories carries no month, and search has an empty title. The other titles take
    // their month from the day selected above.
    const std::pair<std::function<void()>, QString> titles[] = {
        { [&] { tracker().openManage(); }, u"Accounts & Categories"_qs },
        { [&] { tracker().openBudgets(); }, u"Budgets · Jan, 2026"_qs },
        { [&] { tracker().openReports(); }, u"Reports · Jan, 2026"_qs },
        { [&] { tracker().openDashboard(); }, u"Dashboard · Jan, 2026"_qs },
        { [&] { tracker().openSearch(); }, QString() },
    };
    for (const auto &[open, title] : titles) {
        open();
        EXPECT_EQ(tracker().routeTitle(), title);
        tracker().close();
    }
}

// One key press: the day it starts from, the key, and the day it must land on. Left and right move
// by one day, up and down by seven.
struct ArrowCase {
    const char *label;
    QDate from;
    int key;
    QDate to;
    // True when the move goes to a later day, in which case the new section arrives from the
    // trailing side.
    bool forward;
};

// Each row crosses the end of a month or a year. Down from 28 March gives 28 + 7 = 35, and 35 - 31
// = 4 April; left from 1 March 2024 gives 29 February, as 2024 is a leap year.
const ArrowCase arrowCases[] = {
    { "down on the 28th of a 31-day month", QDate(2024, 3, 28), Qt::Key_Down, QDate(2024, 4, 4), true },
    { "left on New Year's Day", QDate(2024, 1, 1), Qt::Key_Left, QDate(2023, 12, 31), false },
    { "right on New Year's Eve", QDate(2023, 12, 31), Qt::Key_Right, QDate(2024, 1, 1), true },
    { "down across the year", QDate(2023, 12, 28), Qt::Key_Down, QDate(2024, 1, 4), true },
    { "up across the year", QDate(2024, 1, 3), Qt::Key_Up, QDate(2023, 12, 27), false },
    { "left into a leap day", QDate(2024, 3, 1), Qt::Key_Left, QDate(2024, 2, 29), false },
};

TEST_F(ExpenseTrackerTest, ArrowKeysMoveTheSelectedDayAcrossMonthsAndYears)
{
    for (const ArrowCase &row : arrowCases) {
        SCOPED_TRACE(row.label);
        store().select(QDateTime(row.from, QTime(12, 0), Qt::UTC));
        settle();
        // Read after settle(), so this is the section of the starting day and not the one left by
        // the previous row.
        DaySection *before = tracker().daySection();
        // The side the view slides the new section in from, as it reads it when the section comes.
        std::optional<bool> fromTrailing;
        const QMetaObject::Connection heard = QObject::connect(&tracker(), &ExpenseTracker::daySectionChanged,
            [&] { fromTrailing = tracker().calendarRoute()->selectionArrivesFromTrailing(); });
        EXPECT_TRUE(tracker().arrowKey(row.key));
        settle();
        // The lambda holds a reference to fromTrailing, which ends with this pass of the loop.
        // Left connected, it would write to a dead variable when the next row selects its day.
        QObject::disconnect(heard);
        // An optional without a value equals neither true nor false, so this also fails when
        // daySectionChanged was never heard.
        EXPECT_EQ(fromTrailing, row.forward);
        EXPECT_EQ(store().calendar().dateOf(store().selectedDay()), row.to);
        EXPECT_EQ(store().calendar().dateOf(store().displayedMonth()).month(), row.to.month());
        EXPECT_NE(tracker().daySection(), before) << "a new day section slides in";
        EXPECT_EQ(tracker().calendarRoute()->selectionArrivesFromTrailing(), row.forward);
    }
}

TEST_F(ExpenseTrackerTest, ArrowKeysWorkOnlyOnTheCalendar)
{
    store().select(utc(2024, 3, 10));
    // On the calendar, but not an arrow: false tells the caller that the key was not taken.
    EXPECT_FALSE(tracker().arrowKey(Qt::Key_Escape));
    tracker().openSearch();
    EXPECT_FALSE(tracker().arrowKey(Qt::Key_Right));
    EXPECT_EQ(store().selectedDay(), utc(2024, 3, 10));
}

} // namespace

namespace {

// The day each cell of the shown month marks as today.
QList<int> todayCells(ExpenseTracker &tracker)
{
    // A list and not a single number, so that a missing marker or a doubled one shows up in the
    // comparison.
    QList<int> days;
    for (const CalendarCells::Cell &cell : tracker.calendarRoute()->cells()->cells()) {
        // The grid can hold days of the neighbouring months, whose numbers alone would not tell
        // them apart from the shown month's.
        if (cell.today && cell.inMonth)
            days.append(cell.day);
    }
    return days;
}

TEST_F(ExpenseTrackerTest, AcrossMidnightTodayTheSelectionOnItAndTheQuickAddDayMoveToTheNewDay)
{
    AccountRecord *cash = account("Cash");
    // 23:59 plus 59 seconds and 800 milliseconds is 23:59:59.800, a fifth of a second before
    // April.
    const QDateTime lastMoment = utc(2024, 3, 31, 23, 59).addSecs(59).addMSecs(800);
    m_clock.set(lastMoment);
    store().select(lastMoment);
    tracker().refresh();
    EXPECT_EQ(todayCells(tracker()), QList<int> { 31 });

    // The panel's own timer notices the new day a little after midnight.
    const QDateTime newDay = utc(2024, 4, 1, 0, 0).addMSecs(600);
    m_clock.set(newDay);
    // Nothing calls noticeDayChange() here. The wait runs the event loop until the tracker moves
    // the selection by itself, and gives up after 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return store().calendar().dateOf(store().selectedDay()) == QDate(2024, 4, 1); }, 10000));
    tracker().refresh();
    EXPECT_EQ(todayCells(tracker()), QList<int> { 1 }) << "April is shown with the 1st as today";
    tracker().addOnSelectedDay();
    EXPECT_EQ(store().calendar().dateOf(tracker().draft().date()), QDate(2024, 4, 1));
    EXPECT_EQ(tracker().draft().account(), cash);
    AppBus::instance().postQuickAddExpense();
    EXPECT_EQ(store().calendar().dateOf(tracker().draft().date()), QDate(2024, 4, 1));

    // A selection on another day stays where the user put it; only the marker moves.
    tracker().close();
    // Five days before 1 April is 27 March, a day that is not today, so the change of day must
    // leave it selected.
    store().select(utc(2024, 4, 1).addDays(-5));
    m_clock.set(utc(2024, 4, 2, 0, 1));
    // Called directly this time, which spares a second wait for the timer.
    tracker().noticeDayChange();
    tracker().refresh();
    EXPECT_EQ(store().calendar().dateOf(store().selectedDay()), QDate(2024, 3, 27));
    // Back to April first: todayCells() reads the shown month, and with March shown a cell for 2
    // April would not count as in the month.
    store().select(utc(2024, 4, 2));
    tracker().refresh();
    EXPECT_EQ(todayCells(tracker()), QList<int> { 2 });
}

} // namespace
