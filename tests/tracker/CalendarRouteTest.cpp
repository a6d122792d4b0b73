/*
 * Drives the calendar screen through the store and the tracker, and checks what CalendarRoute and
 * its cell model report. Most tests change the store, the clock or the selection, let the pending
 * work settle, and then read the cells, the title and the flags. Signal spies and real QML views
 * check that updates stay small, so that delegates survive a change of selection or month. Others
 * cover the activity by day, the budget dot, and the recurring entries made when the panel shows
 * or the calendar returns.
 */
#include "CalendarRoute.h"
#include "AppBus.h"
#include "CalendarGrid.h"
#include "DayActivity.h"
#include "DaySection.h"
#include "Patience.h"
#include "RecurringRule.h"
#include "TrackerFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Reads the grid back through the route's own model, so a test sees the same cells as the view.
// Changes to the store reach it after settle().
class CalendarRouteTest : public TrackerFixture
{
protected:
    CalendarRoute &route() { return *tracker().calendarRoute(); }

    CalendarCells &cells() { return *route().cells(); }

    // The cell of a day of the displayed month.
    CalendarCells::Cell cellOf(int day)
    {
        // The day number alone is ambiguous: March 2024's grid also holds 29 February and the
        // first six days of April. Without the `inMonth` test, cellOf(29) would find February's
        // cell first.
        for (const CalendarCells::Cell &cell : cells().cells()) {
            if (cell.inMonth && cell.day == day)
                return cell;
        }
        return {};
    }

    // Writes a cell's marks as text: "+" for income, "-" for expense, "+-" for both, and an empty
    // string for neither.
    QString dots(int day)
    {
        const CalendarCells::Cell cell = cellOf(day);
        return QString::fromLatin1(cell.income ? "+" : "") + QString::fromLatin1(cell.expense ? "-" : "");
    }
};

TEST_F(CalendarRouteTest, ActivityMarksIncomesAndExpensesButNotTransfers)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *bank = account("Bank");
    add("Pay", "100", TransactionKind::income, utc(2024, 3, 1), bank);
    add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 2), cash);
    add("Save", "50", TransactionKind::transfer, utc(2024, 3, 3), cash, nullptr, bank);
    add("Pay", "100", TransactionKind::income, utc(2024, 3, 4), bank);
    add("Tea", "3", TransactionKind::expense, utc(2024, 3, 4, 23, 59), cash);
    TransactionRecord *odd = add("Odd", "7", TransactionKind::income, utc(2024, 3, 5), cash);
    // Writes the kind as raw text outside the known kinds. The entry was added as an income, so
    // its mark as an expense below can only come from this text.
    odd->setKind(u"refund"_qs);
    ASSERT_TRUE(store().persistChanges());

    const QMap<int, DayActivity> map
        = DayActivity::inMonth(store().transactionsInMonth(utc(2024, 3, 1)), store().calendar());
    // Keys are days of the month, and each pair is income, then expense. Day 3 has no key at all
    // because a transfer counts as neither; day 4 joins the flags of its two entries.
    const QMap<int, DayActivity> expected {
        { 1, { true, false } },
        { 2, { false, true } },
        { 4, { true, true } },
        { 5, { false, true } },
    };
    EXPECT_EQ(map, expected);

    settle();
    EXPECT_EQ(dots(1), u"+"_qs);
    EXPECT_EQ(dots(2), u"-"_qs);
    EXPECT_EQ(dots(3), QString());
    EXPECT_EQ(dots(4), u"+-"_qs);
    EXPECT_EQ(dots(5), u"-"_qs) << "a kind the ledger does not know reads as an expense";
}

// Days are the calendar's own, in its time zone: New York's March 2024 has a day of 23 hours (the 10th), and
// a record whose date was written since the last save sits out of order in the list.
TEST(DayActivityTest, DaysAreTheCalendarsAcrossAShortDayAndRecordsOutOfOrder)
{
    ExpenseStore::Options options;
    options.inMemory = true;
    options.now = utc(2024, 3, 15);
    options.calendar = Calendar(QTimeZone("America/New_York"));
    ExpenseStore store(options);
    AccountRecord *cash = store.addAccount(u"Cash"_qs, {}, std::nullopt);
    const auto add = [&](TransactionKind kind, const QDateTime &date) {
        return store.addTransaction(u"Entry"_qs, dec("1"), kind, {}, date, nullptr, cash, nullptr, nullptr);
    };
    // Local times: 9th 23:30, 10th 00:30, 10th 23:59 (EDT), 11th 00:00.
    add(TransactionKind::income, utc(2024, 3, 10, 4, 30));
    // The 10th runs from 05:00 UTC, midnight at five hours behind, to 04:00 UTC on the 11th,
    // midnight at four hours behind. This entry and the next fall near its two ends, so code that
    // took every day as 24 hours would put one of the entries around these bounds on the wrong
    // day.
    add(TransactionKind::expense, utc(2024, 3, 10, 5, 30));
    add(TransactionKind::income, utc(2024, 3, 11, 3, 59));
    add(TransactionKind::expense, utc(2024, 3, 11, 4, 0));
    TransactionRecord *moved = add(TransactionKind::expense, utc(2024, 3, 20, 12));
    QList<TransactionRecord *> month = store.transactionsInMonth(utc(2024, 3, 15));
    // The list was fetched while this record was on the 20th. It keeps its old place but now
    // belongs to the 1st, at noon in New York.
    moved->setDate(utc(2024, 3, 1, 17));
    // Reversing and then rotating by two leaves the five records in neither date order, so the
    // result cannot rest on neighbours in the list sharing a day.
    std::reverse(month.begin(), month.end());
    std::rotate(month.begin(), month.begin() + 2, month.end());

    const QMap<int, DayActivity> expected {
        { 1, { false, true } },
        { 9, { true, false } },
        { 10, { true, true } },
        { 11, { false, true } },
    };
    EXPECT_EQ(DayActivity::inMonth(month, store.calendar()), expected);
}

TEST_F(CalendarRouteTest, NeighbouringMonthsDaysNeverShowActivity)
{
    AccountRecord *cash = account("Cash");
    // March 2024 starts on a Friday: Feb 25 to 29 lead the grid, Apr 1 to 6 trail it.
    add("Rent", "900", TransactionKind::expense, utc(2024, 2, 29), cash);
    add("Gym", "30", TransactionKind::expense, utc(2024, 4, 2), cash);
    add("Lunch", "12", TransactionKind::expense, utc(2024, 3, 29), cash);
    settle();
    // Five leading days and 31 of March make 36, which rounds up to six weeks of seven.
    ASSERT_EQ(cells().rowCount(), 42);
    // What the view reads, by the roles' names.
    const QHash<int, QByteArray> roles = cells().roleNames();
    const auto role
        = [&](int row, const char *name) { return cells().data(cells().index(row), roles.key(name)); };
    // Row 4 is 25 February plus four days, the 29th. It has an expense in the store, yet its cell
    // must show none because it lies outside the displayed month.
    EXPECT_EQ(role(4, "day"), 29);
    EXPECT_EQ(role(4, "inMonth"), false);
    EXPECT_EQ(role(4, "expense"), false);
    // The 31st of March is row 35, so 2 April, which also has an expense, is row 37.
    EXPECT_EQ(role(37, "day"), 2);
    EXPECT_EQ(role(37, "expense"), false);
    // Row 33 is the five leading days plus 28. It shares its day number with row 4, so marks
    // looked up by number alone would show on both.
    EXPECT_EQ(role(33, "expense"), true) << "the 29th of March";
    EXPECT_EQ(dots(29), u"-"_qs);
}

TEST_F(CalendarRouteTest, TodayAndTheSelectionAreMarked)
{
    store().select(utc(2024, 3, 20));
    settle();
    // The fixture's clock stands on 15 March 2024. Selecting another day must leave the mark for
    // today where it is.
    EXPECT_TRUE(cellOf(15).today);
    EXPECT_FALSE(cellOf(15).selected);
    EXPECT_TRUE(cellOf(20).selected);
    EXPECT_EQ(route().monthTitle(), u"Mar, 2024"_qs);
    EXPECT_EQ(route().weekdaySymbols().join(QString()), u"SMTWTFS"_qs);
}

TEST_F(CalendarRouteTest, ClickingATrailingDaySelectsItAndShowsItsMonth)
{
    settle();
    route().selectCell(37); // Tue 2 April
    settle();
    // A click on a cell selects the start of that day, hour 0, and not an hour carried over from
    // the earlier selection.
    EXPECT_EQ(store().selectedDay(), utc(2024, 4, 2, 0));
    EXPECT_EQ(route().monthTitle(), u"Apr, 2024"_qs);
    // The new day is later than the one selected before, so it comes in from the trailing side.
    EXPECT_TRUE(route().selectionArrivesFromTrailing());
    EXPECT_TRUE(cellOf(2).selected);
}

// Spies on everything the grid's view could hear of.
struct GridSpies {
    // Spies count from their construction, so make them after settle() has delivered the changes
    // that set the test up.
    explicit GridSpies(CalendarRoute &route)
        : rows(route.cells(), &QAbstractItemModel::dataChanged)
        , inserted(route.cells(), &QAbstractItemModel::rowsInserted)
        , removed(route.cells(), &QAbstractItemModel::rowsRemoved)
        , reset(route.cells(), &QAbstractItemModel::modelReset)
        , weekdays(&route, &CalendarRoute::weekdaySymbolsChanged)
        , title(&route, &CalendarRoute::monthTitleChanged)
    { }

    QSignalSpy rows;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy reset;
    QSignalSpy weekdays;
    QSignalSpy title;
};

TEST_F(CalendarRouteTest, ASelectionInsideTheMonthReportsOnlyTheTwoCellsWhoseSelectionChanged)
{
    store().select(utc(2024, 3, 20));
    settle();
    GridSpies spies(route());
    QSignalSpy budgetDot(&route(), &CalendarRoute::showsBudgetDotChanged);
    QSignalSpy away(&route(), &CalendarRoute::awayFromThisMonthChanged);

    tracker().arrowKey(Qt::Key_Right);
    settle();
    // March 2024 starts on a Friday: the 20th is row 24.
    ASSERT_EQ(spies.rows.size(), 2);
    // Each change must cover a single row and name only the selected role. A wider range or an
    // empty role list, which in Qt means that all roles may have changed, would make the view read
    // more than it has to.
    QList<int> rows;
    for (const QList<QVariant> &change : spies.rows) {
        const QModelIndex first = change.at(0).toModelIndex();
        EXPECT_EQ(change.at(1).toModelIndex(), first);
        EXPECT_EQ(change.at(2).value<QList<int>>(), QList<int> { CalendarCells::selectedRole });
        rows.append(first.row());
    }
    // The 20th loses its mark and the 21st gains it. The comparison also fixes the order in which
    // the two rows are reported.
    EXPECT_EQ(rows, (QList<int> { 24, 25 }));
    EXPECT_TRUE(cellOf(21).selected);
    EXPECT_FALSE(cellOf(20).selected);
    // A step inside the month changes neither the number of rows, the title, the weekday letters
    // nor the two flags, so none of their signals may fire.
    for (const QSignalSpy *quiet :
        { &spies.inserted, &spies.removed, &spies.reset, &spies.weekdays, &spies.title, &budgetDot, &away })
        EXPECT_EQ(quiet->size(), 0) << quiet->signal().constData();
}

// A selection goes from one day to another in a neighbouring month, with the row counts of both
// grids, Sunday first. April 2024 starts on a Monday, so 1 + 30 = 31 needs 35 cells, while March
// needs 42.
struct MonthChangeCase {
    const char *label;
    QDate from;
    QDate to;
    int rowsBefore;
    int rowsAfter;
};

const MonthChangeCase monthChangeCases[] = {
    { "six weeks to five", QDate(2024, 3, 31), QDate(2024, 4, 1), 42, 35 },
    { "five weeks to six", QDate(2024, 4, 1), QDate(2024, 3, 31), 35, 42 },
    { "five weeks to five", QDate(2024, 1, 31), QDate(2024, 2, 1), 35, 35 },
    { "four weeks to five", QDate(2026, 2, 28), QDate(2026, 3, 1), 28, 35 },
    { "five weeks to four", QDate(2026, 1, 31), QDate(2026, 2, 1), 35, 28 },
};

TEST_F(CalendarRouteTest, AMonthChangeUpdatesTheRowsInPlaceAndTheGridIsRight)
{
    // 3 April 2024 lies in April's grid and also among the trailing days of March's. The check of
    // `today` therefore covers a marked cell inside the month, one outside it, and grids without
    // any.
    m_clock.set(utc(2024, 4, 3));
    for (const MonthChangeCase &row : monthChangeCases) {
        SCOPED_TRACE(row.label);
        store().select(QDateTime(row.from, QTime(12, 0), Qt::UTC));
        settle();
        ASSERT_EQ(cells().rowCount(), row.rowsBefore);
        GridSpies spies(route());

        store().select(QDateTime(row.to, QTime(12, 0), Qt::UTC));
        settle();
        // A grid built afresh from the store's state is the reference for the rows that were
        // updated in place, so a row left over from the month before shows up as a difference.
        const CalendarGrid grid(store().displayedMonth(), store().calendar(), tracker().calendarSymbols());
        ASSERT_EQ(cells().rowCount(), row.rowsAfter);
        for (int i = 0; i < cells().rowCount(); ++i) {
            const CalendarCells::Cell &cell = cells().cells().at(i);
            const QDate day = grid.days().at(i).day;
            EXPECT_EQ(cell.day, day.day()) << "row " << i;
            EXPECT_EQ(cell.inMonth, grid.days().at(i).inMonth) << "row " << i;
            EXPECT_EQ(cell.selected, day == row.to) << "row " << i;
            EXPECT_EQ(cell.today, day == QDate(2024, 4, 3)) << "row " << i;
        }
        // A reset would make the view build all its delegates again. Going from 42 rows to 35 must
        // instead arrive as one removal, from 35 to 42 as one insertion, and with equal counts as
        // neither.
        EXPECT_EQ(spies.reset.size(), 0);
        EXPECT_EQ(spies.inserted.size(), row.rowsAfter > row.rowsBefore ? 1 : 0);
        EXPECT_EQ(spies.removed.size(), row.rowsAfter < row.rowsBefore ? 1 : 0);
        EXPECT_EQ(spies.title.size(), 1);
        EXPECT_EQ(spies.weekdays.size(), 0) << "the locale stayed";
        // Every row told of a change names the roles it changed.
        for (const QList<QVariant> &change : spies.rows)
            EXPECT_FALSE(change.at(2).value<QList<int>>().isEmpty());
    }
}

// The grid's view over the route, with each cell's delegate by row.
class CalendarViewTest : public CalendarRouteTest
{
protected:
    // The caller owns the view. A failure is recorded here but does not stop the test, and null is
    // returned, so callers assert on the result before they use it.
    std::unique_ptr<QQuickItem> createView()
    {
        m_engine.addImportPath(u"qrc:/qt/qml"_qs);
        QQmlComponent component(&m_engine);
        component.setData("import Pennyloft.Tracker\nCalendarView { width: 280 }\n", QUrl());
        if (component.isError()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return {};
        }
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({ { u"calendar"_qs, QVariant::fromValue(&route()) } })));
        EXPECT_TRUE(view) << component.errorString().toStdString();
        return view;
    }

    // Lists the grid's delegates in row order, as pointers, so that comparing two lists tells
    // whether the same items are still in use.
    static QList<QQuickItem *> delegates(QQuickItem &view)
    {
        QObject *repeater = nullptr;
        // The repeater's class is private to Qt Quick, so it is recognised by its class name and
        // used through its properties and invokable methods.
        for (QObject *child : view.findChild<QQuickItem *>(u"dayGrid"_qs)->children()) {
            if (child->inherits("QQuickRepeater"))
                repeater = child;
        }
        QList<QQuickItem *> items;
        // Without a repeater the list is empty, which the caller's check of the size then reports.
        if (!repeater)
            return items;
        for (int i = 0; i < repeater->property("count").toInt(); ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            items.append(item);
        }
        return items;
    }

    static QList<int> selectedDays(const QList<QQuickItem *> &items)
    {
        QList<int> days;
        for (const QQuickItem *item : items) {
            if (item->property("selected").toBool())
                days.append(item->property("day").toInt());
        }
        return days;
    }

    // Views live in the test bodies and are gone before this engine is destroyed. As a member of
    // the derived class it goes before the fixture members that its views were bound to.
    QQmlEngine m_engine;
};

TEST_F(CalendarViewTest, CellsKeepTheirDelegatesAcrossSelectionsAndMonths)
{
    store().select(utc(2024, 3, 20));
    settle();
    const std::unique_ptr<QQuickItem> view = createView();
    ASSERT_TRUE(view);
    // These pointers are kept through the whole test and compared with later lists. Equality means
    // that the items themselves stayed, not only that they show the same days.
    const QList<QQuickItem *> march = delegates(*view);
    ASSERT_EQ(march.size(), 42);
    EXPECT_EQ(selectedDays(march), QList<int> { 20 });
    // Five leading days and fourteen of March come before the 15th, which makes it row 19.
    EXPECT_TRUE(march.at(19)->property("today").toBool()) << "the 15th";

    tracker().arrowKey(Qt::Key_Right);
    settle();
    EXPECT_EQ(delegates(*view), march) << "a selection inside the month builds no cell again";
    EXPECT_EQ(selectedDays(march), QList<int> { 21 });

    // April 2024 fills five weeks: its cells are the first 35 of March's.
    route().nextMonth();
    settle();
    const QList<QQuickItem *> april = delegates(*view);
    EXPECT_EQ(april, march.mid(0, 35));
    QList<int> days;
    for (const QQuickItem *item : april)
        days.append(item->property("day").toInt());
    // 1 April 2024 is a Monday, so one day of March leads the grid. The 31 cells up to 30 April
    // leave four for May, which is why the last one reads 4.
    EXPECT_EQ(days.mid(0, 3), (QList<int> { 31, 1, 2 }));
    EXPECT_EQ(days.last(), 4);
    EXPECT_TRUE(selectedDays(april).isEmpty()) << "the selection stayed in March";
    EXPECT_FALSE(april.at(0)->property("inMonth").toBool());
    EXPECT_TRUE(april.at(1)->property("inMonth").toBool());
}

// The day's two pages taking turns: the new day on the page that comes in, the one before on the page that
// leaves, until the slide ends and the leaving page lets go of its day before the tracker deletes it.
TEST_F(CalendarViewTest, TheDayPagesTakeTurnsAndTheLeavingOneLetsGoOfItsDay)
{
    store().select(utc(2024, 3, 20));
    settle();
    m_engine.addImportPath(u"qrc:/qt/qml"_qs);
    QQmlComponent component(&m_engine);
    component.setData("import Pennyloft.Tracker\nDaySectionStack { width: 300; height: 240 }\n", QUrl());
    const std::unique_ptr<QQuickItem> stack(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({ { u"tracker"_qs, QVariant::fromValue(&tracker()) } })));
    ASSERT_TRUE(stack) << component.errorString().toStdString();
    QQuickItem *first = stack->findChild<QQuickItem *>(u"firstDayPage"_qs);
    QQuickItem *second = stack->findChild<QQuickItem *>(u"secondDayPage"_qs);
    ASSERT_TRUE(first && second);
    const auto section = [](QQuickItem *page) { return page->property("section").value<DaySection *>(); };
    const auto current = [&] { return stack->property("current").value<QQuickItem *>(); };
    // At rest only one page holds a section. The other must be empty, because a section it still
    // held could be deleted under it when the day changes.
    EXPECT_EQ(section(first), tracker().daySection());
    EXPECT_EQ(section(second), nullptr);

    DaySection *twentieth = tracker().daySection();
    tracker().arrowKey(Qt::Key_Right);
    settle();
    DaySection *twentyFirst = tracker().daySection();
    EXPECT_EQ(current(), second);
    EXPECT_EQ(section(second), twentyFirst);
    // The tracker has already moved on to the 21st, so the section of the 20th has to stay alive
    // beyond its own selection, for as long as a page slides out with it.
    EXPECT_EQ(section(first), twentieth) << "the page that leaves still shows its day";
    EXPECT_TRUE(second->isEnabled());
    EXPECT_FALSE(first->isEnabled()) << "only the day's own page takes the pointer and the keys";

    // A key before the slide ends: the page that was leaving comes back with the newest day.
    tracker().arrowKey(Qt::Key_Right);
    settle();
    EXPECT_EQ(current(), first);
    EXPECT_EQ(section(first), tracker().daySection());
    // There are only two pages, so the 21st goes from the page coming in to the page leaving, and
    // the 20th no longer has one.
    EXPECT_EQ(section(second), twentyFirst);

    // The slide runs in real time, so the test waits for its end, at most `patientMs`, before it
    // checks that the section was released.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stack->property("sliding").toBool(); }, patientMs));
    EXPECT_EQ(section(second), nullptr) << "the leaving page let go of its day";
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(section(first), tracker().daySection());
    EXPECT_TRUE(first->isVisible());
}

TEST_F(CalendarRouteTest, MonthButtonsMoveOnlyTheDisplayedMonth)
{
    store().select(utc(2024, 3, 20));
    settle();
    EXPECT_FALSE(route().awayFromThisMonth());
    EXPECT_EQ(route().todayHelp(), u"Today"_qs);

    route().nextMonth();
    settle();
    EXPECT_EQ(route().monthTitle(), u"Apr, 2024"_qs);
    EXPECT_EQ(store().selectedDay(), utc(2024, 3, 20));
    EXPECT_TRUE(route().awayFromThisMonth());
    EXPECT_EQ(route().todayHelp(), u"Back to today"_qs);
    // April's grid runs from 31 March to 4 May and does not reach the 20th of March. A cell marked
    // here would have been matched by its day number alone.
    for (const CalendarCells::Cell &cell : cells().cells())
        EXPECT_FALSE(cell.selected) << "the selection lies outside the grid";

    // Two steps back from April pass over March to February, and both are taken before anything
    // settles, so neither may be lost.
    route().previousMonth();
    route().previousMonth();
    settle();
    EXPECT_EQ(route().monthTitle(), u"Feb, 2024"_qs);

    route().selectToday();
    settle();
    // Today's button selects the clock's current instant, whereas a click on a cell selects the
    // start of the day.
    EXPECT_EQ(store().selectedDay(), m_clock.now());
    EXPECT_EQ(route().monthTitle(), u"Mar, 2024"_qs);
    EXPECT_FALSE(route().awayFromThisMonth());
    EXPECT_FALSE(route().selectionArrivesFromTrailing()) << "today lies before the 20th";
}

TEST_F(CalendarRouteTest, ADayPassingWhileHiddenIsSeenWhenThePanelShows)
{
    settle();
    EXPECT_TRUE(cellOf(15).today);
    // Moving the clock sends no signal. The route learns of the new day from the panel being
    // shown, after which March is still displayed but is no longer the current month.
    m_clock.set(utc(2024, 4, 2));
    AppBus::instance().postPanelShown();
    settle();
    EXPECT_TRUE(route().awayFromThisMonth()) << "the current month is April now";
    EXPECT_FALSE(cellOf(15).today);
}

TEST_F(CalendarRouteTest, TheBudgetDotShowsFromEightyPercentInTheAppCurrency)
{
    AccountRecord *cash = account("Cash");
    CategoryRecord *groceries = category("Groceries");
    // A budget without a currency code counts in the app currency, here dollars.
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    add("Market", "79", TransactionKind::expense, utc(2024, 3, 2), cash, nullptr, nullptr, groceries);
    settle();
    EXPECT_FALSE(route().showsBudgetDot());
    // 79 of 100 stayed below the threshold; this brings the spending to exactly 80, so the bound
    // itself is included.
    add("Bread", "1", TransactionKind::expense, utc(2024, 3, 3), cash, nullptr, nullptr, groceries);
    settle();
    EXPECT_TRUE(route().showsBudgetDot());
    route().previousMonth();
    settle();
    EXPECT_FALSE(route().showsBudgetDot()) << "February spent nothing";

    // With a euro account besides, only what counts in dollars fills the dollar budget.
    route().nextMonth();
    // Clearing March removes its 80 dollars of spending. The 95 euros added next would pass the
    // threshold if they were counted as dollars.
    store().clearMonth(utc(2024, 3, 1));
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    add("Marché", "95", TransactionKind::expense, utc(2024, 3, 2), euros, nullptr, nullptr, groceries);
    settle();
    EXPECT_FALSE(route().showsBudgetDot());
}

TEST_F(CalendarRouteTest, ABudgetInAnotherCodeIgnoresSpendingInTheOnlyCurrency)
{
    AccountRecord *dollars = account("Checking", u"USD"_qs);
    CategoryRecord *groceries = category("Groceries");
    // The budget's own code decides what counts towards it. The 90 dollars are 0 of 100 here, but
    // 90 of 100 for the budget without a code added below.
    store().addBudget(groceries, dec("100"), false, u"EUR"_qs);
    add("Market", "90", TransactionKind::expense, utc(2024, 3, 2), dollars, nullptr, nullptr, groceries);
    settle();
    EXPECT_FALSE(route().showsBudgetDot()) << "90 dollars are no part of a euro budget";
    store().addBudget(groceries, dec("100"), false, std::nullopt);
    settle();
    EXPECT_TRUE(route().showsBudgetDot()) << "the budget without a code counts in dollars";
}

TEST_F(CalendarRouteTest, DueRulesAreMadeWhenThePanelShowsAndWhenTheCalendarReturns)
{
    AccountRecord *cash = account("Cash");
    // The rule falls due on the 20th of each month from 1 March on. The clock still stands on the
    // 15th, so nothing may be made yet.
    RecurringRule *rent = store().addRecurringRule(u"Rent"_qs, dec("900"), TransactionKind::expense, {},
        RecurringFrequency::monthly, 20, utc(2024, 3, 1), nullptr, cash, m_clock.now());
    tracker();
    ASSERT_TRUE(store().transactionsOn(utc(2024, 3, 20)).isEmpty());

    m_clock.set(utc(2024, 3, 20, 9));
    AppBus::instance().postPanelShown();
    // Read without settle(): the due entry has to be in the store by the time the call that posts
    // the event returns.
    EXPECT_EQ(store().transactionsOn(utc(2024, 3, 20)).size(), 1) << "even though the calendar never left";

    // The reports cover the calendar while the clock passes the April due day. Time alone makes no
    // entry; going back to the calendar with escape() does.
    tracker().openReports();
    m_clock.set(utc(2024, 4, 21, 9));
    EXPECT_TRUE(store().transactionsOn(utc(2024, 4, 20)).isEmpty());
    tracker().escape();
    EXPECT_EQ(store().transactionsOn(utc(2024, 4, 20)).size(), 1);
    // One entry for March and one for April: the second run must not make March's again.
    EXPECT_EQ(rent->transactions().size(), 2);
}

} // namespace
