#include "AccountRecord.h"
#include "AppBus.h"
#include "AppConfig.h"
#include "AppState.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "InMemorySecretStore.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "RouteHostWindow.h"
#include "SQLiteDatabase.h"
#include "SettingsWindowController.h"
#include "TransactionRecord.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// The panel's content (the route host) in a window of the panel's size, over a store with three of today's
// transactions, driven by key presses as a user would.
class KeyboardFocusTest : public RouteHostFixture<>
{
protected:
    void SetUp() override
    {
        openStore();
        if (seeded()) {
            AccountRecord *checking
                = m_store->addAccount(QStringLiteral("Checking"), dec("100"), std::nullopt);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const QDateTime morning = m_store->calendar().startOfDay(m_store->calendar().dateOf(now));
            int hour = 8;
            for (const char *name : { "Bread", "Coffee", "Dinner" }) {
                ASSERT_NE(
                    m_store->addTransaction(QString::fromLatin1(name), dec("3"), TransactionKind::expense, {},
                        morning.addSecs(hour++ * 3600), nullptr, checking, nullptr, nullptr),
                    nullptr);
            }
        }

        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        m_host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(m_host);
    }

    // The account and today's three transactions; a ledger without them shows the calendar's "Add account".
    virtual bool seeded() const { return true; }

    QObject *tracker() const { return m_host->property("tracker").value<QObject *>(); }
    QString route() const { return tracker()->property("routeName").toString(); }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }

    // What the focused control is: its object name, else the title of the row it is.
    QString focusName() const
    {
        QQuickItem *item = focused();
        if (!item)
            return QStringLiteral("<none>");
        const QVariant title = item->property("title");
        // The rows of the management screen by their titles too.
        if (!item->objectName().isEmpty() && !(item->objectName().endsWith(u"Row"_qs) && title.isValid()))
            return item->objectName();
        return title.isValid() ? QStringLiteral("row:") + title.toString()
                               : QString::fromLatin1(item->metaObject()->className());
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), key, modifiers);
        QTest::qWait(0);
    }

    void typeText(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
        QTest::qWait(0);
    }

    // Waits until the focused control is `name`.
    bool focusComesTo(const QString &name) const
    {
        return QTest::qWaitFor([&] { return focusName() == name; }, patientMs);
    }

    bool routeComesTo(const QString &name) const
    {
        return QTest::qWaitFor([&] { return route() == name; }, patientMs);
    }

    int transactionCount() const { return int(m_store->transactions().size()); }

    // Tabs from the month's first arrow until `name` has the focus; false when Tab never gets there.
    bool tabTo(const QString &name, Qt::Key key = Qt::Key_Tab, int limit = 30)
    {
        for (int i = 0; i < limit && focusName() != name; ++i)
            press(key);
        return focusName() == name;
    }

    // A list's Tab stop is its current row: the row named `name` is a walk forward or back.
    bool tabToRow(const QString &name, int limit = 30)
    {
        return tabTo(name, Qt::Key_Tab, limit) || tabTo(name, Qt::Key_Backtab, limit);
    }

    // Opens a screen by its method on the tracker and waits until the screen has the keyboard.
    bool open(const char *method, const QString &routeName)
    {
        QMetaObject::invokeMethod(tracker(), method);
        return routeComesTo(routeName)
            && QTest::qWaitFor([&] { return focused() && focused() != m_window->contentItem(); }, patientMs);
    }

    // Whether the focused control shows its ring: a focus ring of its own is drawn.
    bool focusRingShown() const { return ringDrawn(focused()); }

    static bool ringDrawn(const QQuickItem *item)
    {
        if (!item)
            return false;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem *child) {
            const bool ring = child->objectName() == QStringLiteral("focusRing")
                || child->objectName().endsWith(QStringLiteral("FocusRing"));
            // A faint ring is no ring: every control shows the same outline.
            return (ring && child->isVisible() && child->opacity() == 1) || ringDrawn(child);
        });
    }

    // Every focus ring drawn under `item`.
    static QList<QQuickItem *> shownRings(QQuickItem *item)
    {
        QList<QQuickItem *> rings;
        if (!item || !item->isVisible() || item->opacity() == 0)
            return rings;
        const bool ring = item->objectName() == QStringLiteral("focusRing")
            || item->objectName().endsWith(QStringLiteral("FocusRing"));
        if (ring)
            rings << item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            rings << shownRings(child);
        return rings;
    }

    void clickOn(QQuickItem *item)
    {
        ASSERT_TRUE(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        QTest::qWait(0);
    }

    // The item named `name` (with the title `title`, if given) that the pointer can reach: shown, enabled and
    // inside the window, not on a day page sliding in or out.
    QQuickItem *shownItemNamed(const QString &name, const QString &title = {}) const
    {
        const QList<QQuickItem *> items = itemsNamed(m_window.get(), name);
        const auto found = std::find_if(items.cbegin(), items.cend(), [&](const QQuickItem *item) {
            const QRectF area = item->mapRectToScene(item->boundingRect());
            return item->isVisible() && item->isEnabled()
                && (title.isNull() || item->property("title") == title)
                && QRectF(0, 0, m_window->width(), m_window->height()).contains(area);
        });
        return found == items.cend() ? nullptr : *found;
    }

    // What the store file holds: "<name> <amount>" per transaction.
    QStringList storedTransactions() const
    {
        QString error;
        SQLiteDatabase db = SQLiteDatabase::open(
            m_folder.filePath(QStringLiteral("Pennyloft.store")), SQLiteDatabase::Mode::readOnly, &error);
        EXPECT_TRUE(db.isValid()) << error.toStdString();
        SQLiteStatement rows
            = db.prepare("SELECT name || ' ' || amount FROM TransactionRecord ORDER BY id", &error);
        EXPECT_TRUE(rows.isValid()) << error.toStdString();
        QStringList lines;
        while (rows.isValid() && rows.step() == SQLiteStatement::Step::row)
            lines.append(rows.text(0));
        return lines;
    }

    QDate selectedDate() const { return m_store->selectedDay().date(); }

    // A new entry from Add, by keys: the editor with the keyboard in its amount.
    void openNewExpense()
    {
        ASSERT_TRUE(tabTo(QStringLiteral("addButton")));
        press(Qt::Key_Return);
        ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
        ASSERT_TRUE(focusComesTo(QStringLiteral("amountField")));
    }

    QQuickItem *m_host = nullptr;
};

TEST_F(KeyboardFocusTest, TabWalksTheCalendarInReadingOrderAndShiftTabWalksBack)
{
    QStringList forward;
    for (int i = 0; i < 15; ++i) {
        press(Qt::Key_Tab);
        forward << focusName();
    }
    const QStringList expected { QStringLiteral("previousMonth"), QStringLiteral("nextMonth"),
        QStringLiteral("todayButton"), QStringLiteral("searchButton"), QStringLiteral("dashboardButton"),
        QStringLiteral("budgetsButton"), QStringLiteral("reportsButton"), QStringLiteral("manageButton"),
        QStringLiteral("addButton"), QStringLiteral("row:Dinner"), QStringLiteral("row:Coffee"),
        QStringLiteral("row:Bread"), QStringLiteral("accountMenu"), QStringLiteral("amountsEye"),
        QStringLiteral("previousMonth") };
    EXPECT_EQ(forward, expected);

    QStringList backward;
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Backtab);
        backward << focusName();
    }
    EXPECT_EQ(backward,
        (QStringList { QStringLiteral("amountsEye"), QStringLiteral("accountMenu"),
            QStringLiteral("row:Bread"), QStringLiteral("row:Coffee"), QStringLiteral("row:Dinner") }));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(), QStringLiteral("addButton")) << "Shift+Tab leaves the rows at the first one";
}

TEST_F(KeyboardFocusTest, AHeaderButtonOpensItsScreenAndTheFocusComesBackToItAfterEscape)
{
    for (const char *button :
        { "searchButton", "dashboardButton", "budgetsButton", "reportsButton", "manageButton" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(tabTo(QString::fromLatin1(button)));
        press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return route() != QStringLiteral("calendar"); }, patientMs));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *item = focused();
            return item && item != m_window->contentItem();
        })) << "the screen takes the keyboard";
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
        EXPECT_TRUE(focusComesTo(QString::fromLatin1(button))) << focusName().toStdString();
    }
}

TEST_F(KeyboardFocusTest, AFocusedRowEditsOnReturnAndTheFocusComesBackToItAfterTheEditor)
{
    ASSERT_TRUE(tabTo(QStringLiteral("row:Coffee")));
    press(Qt::Key_Return);
    ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
    press(Qt::Key_Escape);
    ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
    EXPECT_TRUE(focusComesTo(QStringLiteral("row:Coffee"))) << focusName().toStdString();
}

// Escape from a row's editor gives the keyboard back to that row, ringed, even when an earlier "+ Add" had it
// last: with the pointer and by keys, Return on the row then opens the same transaction again.
TEST_F(KeyboardFocusTest, EscapeFromARowsEditorAfterAnEarlierAddGivesTheFocusBackToTheRow)
{
    const struct {
        const char *name;
        bool addByClick;
        bool rowByClick;
    } ways[] = { { "Add and the row clicked", true, true }, { "Add by keys, the row clicked", false, true },
        { "Add clicked, the row by keys", true, false }, { "all by keys", false, false } };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        if (way.addByClick) {
            QQuickItem *add = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (add = shownItemNamed(QStringLiteral("addButton"))); }, patientMs));
            clickOn(add);
            ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
        } else {
            ASSERT_NO_FATAL_FAILURE(openNewExpense());
        }
        ASSERT_TRUE(focusComesTo(QStringLiteral("amountField")));
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
        ASSERT_TRUE(focusComesTo(QStringLiteral("addButton"))) << focusName().toStdString();

        if (way.rowByClick) {
            QQuickItem *third = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (third = shownItemNamed(QStringLiteral("listRow"), QStringLiteral("Bread"))); },
                patientMs));
            clickOn(third);
        } else {
            ASSERT_TRUE(tabToRow(QStringLiteral("row:Bread")));
            press(Qt::Key_Return);
        }
        ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
        ASSERT_EQ(tracker()->property("routeTitle").toString(), QStringLiteral("Edit transaction"));
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
        EXPECT_TRUE(focusComesTo(QStringLiteral("row:Bread"))) << focusName().toStdString();
        EXPECT_TRUE(focusRingShown());

        press(Qt::Key_Return);
        ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
        QQuickItem *name = itemNamed(m_window.get(), QStringLiteral("nameField"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->property("text").toString(), QStringLiteral("Bread"));
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
    }
}

TEST_F(KeyboardFocusTest, DeletingTheFocusedRowLeavesTheFocusOnTheRowThatTakesItsPlace)
{
    ASSERT_TRUE(tabTo(QStringLiteral("row:Coffee")));
    press(Qt::Key_Delete);
    EXPECT_EQ(transactionCount(), 2);
    EXPECT_TRUE(focusComesTo(QStringLiteral("row:Bread"))) << focusName().toStdString();

    // The context menu from the keyboard: its Delete, then the focus on the row that is left.
    press(Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusName() != QStringLiteral("row:Bread"); }, patientMs))
        << "the menu takes the keys";
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(transactionCount(), 1);
    EXPECT_TRUE(focusComesTo(QStringLiteral("row:Dinner"))) << focusName().toStdString();

    // Shift+F10 opens it too; Edit opens the editor.
    press(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusName() != QStringLiteral("row:Dinner"); }, patientMs));
    press(Qt::Key_Return);
    EXPECT_TRUE(routeComesTo(QStringLiteral("editor")));
}

TEST_F(KeyboardFocusTest, TheLastRowDeletedLeavesTheFocusOnAdd)
{
    ASSERT_TRUE(tabTo(QStringLiteral("row:Dinner")));
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Delete);
        ASSERT_EQ(transactionCount(), 2 - i);
        if (i < 2) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return focusName().startsWith(QStringLiteral("row:")); }, patientMs))
                << focusName().toStdString();
        }
    }
    EXPECT_EQ(transactionCount(), 0);
    EXPECT_TRUE(focusComesTo(QStringLiteral("addButton"))) << focusName().toStdString();
}

TEST_F(KeyboardFocusTest, AnArrowKeyOnARowMovesTheDayAndTheFocusGoesWithIt)
{
    ASSERT_TRUE(tabTo(QStringLiteral("row:Coffee")));
    press(Qt::Key_Right);
    EXPECT_TRUE(focusComesTo(QStringLiteral("addButton")))
        << "the next day is empty: " << focusName().toStdString();
    press(Qt::Key_Left);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusName().startsWith(QStringLiteral("row:")); }, patientMs))
        << focusName().toStdString();
}

TEST_F(KeyboardFocusTest, SearchTabsThroughItsFiltersToTheResultsAndAResultEditsOnReturn)
{
    ASSERT_TRUE(tabTo(QStringLiteral("searchButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(routeComesTo(QStringLiteral("search")));
    ASSERT_TRUE(focusComesTo(QStringLiteral("searchField")));
    QTest::keyClick(m_window.get(), 'e');
    QStringList order;
    for (int i = 0; i < 7; ++i) {
        press(Qt::Key_Tab);
        order << focusName();
    }
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("kindFilter"), QStringLiteral("accountFilter"),
            QStringLiteral("personFilter"), QStringLiteral("minField"), QStringLiteral("maxField"),
            QStringLiteral("row:Dinner"), QStringLiteral("row:Coffee") }));

    // A filter's menu from the keyboard gives the focus back to the filter after a choice.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Backtab);
    ASSERT_EQ(focusName(), QStringLiteral("personFilter"));
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_TRUE(focusComesTo(QStringLiteral("personFilter"))) << focusName().toStdString();
    ASSERT_TRUE(tabTo(QStringLiteral("row:Bread")));
    press(Qt::Key_Return);
    EXPECT_TRUE(routeComesTo(QStringLiteral("editor")));
}

// With nothing found, the keyboard walks the screen's controls and never stops on the empty results.
TEST_F(KeyboardFocusTest, SearchThatFindsNothingTabsOnlyThroughItsControls)
{
    ASSERT_TRUE(tabTo(QStringLiteral("searchButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(routeComesTo(QStringLiteral("search")));
    ASSERT_TRUE(focusComesTo(QStringLiteral("searchField")));
    for (const char key : { 'z', 'q', 'x', 'j' })
        QTest::keyClick(m_window.get(), key);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return showsText(m_window->contentItem(), u"Nothing matches"_qs); }, patientMs));
    QStringList stops;
    QStringList ringless;
    const QQuickItem *first = focused();
    do {
        press(Qt::Key_Tab);
        stops << focusName();
        if (!focusRingShown() && !focused()->inherits("QQuickTextInput"))
            ringless << focusName();
    } while (focused() != first && stops.size() < 12);
    EXPECT_EQ(ringless, QStringList()) << stops.join(u' ').toStdString();
    EXPECT_EQ(focused(), first) << stops.join(u' ').toStdString();
}

TEST_F(KeyboardFocusTest, ScreenHeadersBackIsATabStop)
{
    QMetaObject::invokeMethod(tracker(), "openBudgets");
    ASSERT_TRUE(routeComesTo(QStringLiteral("budgets")));
    EXPECT_TRUE(tabTo(QStringLiteral("backButton")));
    press(Qt::Key_Space);
    EXPECT_TRUE(routeComesTo(QStringLiteral("calendar")));
}

// An edit opens as a new entry does, in the amount: typing replaces it, and Return saves it wherever the
// keyboard is in the form.
TEST_F(KeyboardFocusTest, AnEditFromARowByKeysSavesTheTypedAmountOnReturn)
{
    struct Case {
        const char *where;
        std::function<void()> moveTo;
    };
    const QList<Case> cases {
        { "in the amount", [] {} },
        { "on the chosen kind",
            [&] { ASSERT_TRUE(tabTo(QStringLiteral("row:Expense"), Qt::Key_Backtab, 6)); } },
        { "in the note", [&] { ASSERT_TRUE(tabTo(QStringLiteral("noteField"), Qt::Key_Tab, 20)); } },
    };
    int amount = 4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(tabToRow(QStringLiteral("row:Coffee")));
        press(Qt::Key_Return);
        ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
        ASSERT_TRUE(focusComesTo(QStringLiteral("amountField")));
        const QString typed = QString::number(amount++) + QStringLiteral(".75");
        typeText(typed);
        c.moveTo();
        press(Qt::Key_Return);
        EXPECT_TRUE(routeComesTo(QStringLiteral("calendar")));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return storedTransactions().contains(QStringLiteral("Coffee ") + typed); }, patientMs))
            << storedTransactions().join(u'\n').toStdString();
        // Back to the month's first arrow for the next case.
        ASSERT_TRUE(tabTo(QStringLiteral("previousMonth")));
    }
}

// The arrows move the day from the day (its rows, or Add while it has none), never from a control with a
// meaning of its own.
TEST_F(KeyboardFocusTest, TheArrowsMoveTheDayOnlyFromTheDay)
{
    const QDate today = selectedDate();
    for (const char *control : { "todayButton", "manageButton", "accountMenu", "amountsEye" }) {
        SCOPED_TRACE(control);
        ASSERT_TRUE(tabTo(QString::fromLatin1(control)));
        for (Qt::Key key : { Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up })
            press(key);
        press(Qt::Key_Right);
        EXPECT_EQ(selectedDate(), today);
        EXPECT_EQ(focusName(), QString::fromLatin1(control));
    }
    ASSERT_TRUE(tabToRow(QStringLiteral("row:Dinner")));
    press(Qt::Key_Right);
    EXPECT_EQ(selectedDate(), today.addDays(1));
    ASSERT_TRUE(focusComesTo(QStringLiteral("addButton")));
    press(Qt::Key_Left);
    EXPECT_EQ(selectedDate(), today) << "Add stands for the empty day";
}

// Accounts & Categories, Budgets and Reports open with the keyboard on Back, its ring shown.
TEST_F(KeyboardFocusTest, AScreenOpensWithTheFocusOnBackRinged)
{
    for (const char *button : { "budgetsButton", "reportsButton", "manageButton" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(tabTo(QString::fromLatin1(button)));
        press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return route() != QStringLiteral("calendar"); }, patientMs));
        EXPECT_TRUE(focusComesTo(QStringLiteral("backButton"))) << focusName().toStdString();
        EXPECT_TRUE(focusRingShown());
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
    }
}

// The "Clear <month>?" and erase cards give the keyboard back, ringed, to the button that asked for them,
// whether Escape or Cancel closes them.
TEST_F(KeyboardFocusTest, ClosingTheDataCardGivesTheFocusBackToTheButtonThatAskedForIt)
{
    ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    struct Case {
        const char *asker;
        bool byEscape;
    };
    for (const Case c : { Case { "clearMonthButton", true }, Case { "clearMonthButton", false },
             Case { "eraseButton", true }, Case { "eraseButton", false } }) {
        SCOPED_TRACE(std::string(c.asker) + (c.byEscape ? " Escape" : " Cancel"));
        ASSERT_TRUE(tabTo(QString::fromLatin1(c.asker), Qt::Key_Tab, 400));
        press(Qt::Key_Space);
        ASSERT_TRUE(focusComesTo(QStringLiteral("cancelButton")));
        press(c.byEscape ? Qt::Key_Escape : Qt::Key_Space);
        EXPECT_TRUE(focusComesTo(QString::fromLatin1(c.asker))) << focusName().toStdString();
        EXPECT_TRUE(focusRingShown());
        EXPECT_EQ(route(), QStringLiteral("manage"));
        EXPECT_EQ(transactionCount(), 3);
    }
}

// Accounts and people enough that the budgets, the categories and the data block lie well below what the
// management screen first shows.
class LongManagePageFocusTest : public KeyboardFocusTest
{
protected:
    void SetUp() override
    {
        KeyboardFocusTest::SetUp();
        for (int i = 1; i <= 14; ++i) {
            ASSERT_TRUE(
                m_store->addAccount(QStringLiteral("Joint household savings account number %1").arg(i),
                    dec("250"), std::nullopt));
            ASSERT_TRUE(
                m_store->addPerson(QStringLiteral("Cousin from the northern side of the family %1").arg(i)));
        }
        ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
        ASSERT_TRUE(focusComesTo(QStringLiteral("backButton")));
    }
};

// From Back, where the screen opens, Shift+Tab goes round to "Erase all data…" at the page's end, and Tab
// walks down through the rules into the budgets and the categories.
TEST_F(LongManagePageFocusTest, TabAndShiftTabFromBackReachTheSectionsBelowTheView)
{
    press(Qt::Key_Backtab);
    EXPECT_TRUE(focusComesTo(QStringLiteral("eraseButton"))) << focusName().toStdString();
    press(Qt::Key_Tab);
    EXPECT_TRUE(focusComesTo(QStringLiteral("backButton"))) << focusName().toStdString();
    EXPECT_TRUE(tabTo(QStringLiteral("budgetCategoryMenu"), Qt::Key_Tab, 200)) << focusName().toStdString();
    EXPECT_TRUE(tabTo(QStringLiteral("symbolMenuButton"), Qt::Key_Tab, 200)) << focusName().toStdString();
}

// End, from Back, shows the page's very end: "Erase all data…" at the bottom of the view.
TEST_F(LongManagePageFocusTest, EndFromBackShowsThePagesEnd)
{
    QQuickItem *scroll = itemNamed(m_window.get(), QStringLiteral("manageScroll"));
    ASSERT_TRUE(scroll);
    press(Qt::Key_End);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem *erase = itemNamed(m_window.get(), QStringLiteral("eraseButton"));
            const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
            return erase && scroll->property("contentY").toReal() == end
                && erase->mapToItem(scroll, QPointF(0, erase->height())).y() <= scroll->height();
        },
        patientMs))
        << scroll->property("contentY").toReal() << " of " << scroll->property("contentHeight").toReal();
}

// End or another page key on a closed menu button scrolls no further than keeps the button in sight, and
// Space then opens its menu at the button.
TEST_F(LongManagePageFocusTest, APageKeyOnAClosedMenuButtonKeepsItInSightAndItsMenuOpensAtIt)
{
    QQuickItem *scroll = itemNamed(m_window.get(), QStringLiteral("manageScroll"));
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(tabTo(QStringLiteral("budgetCategoryMenu"), Qt::Key_Tab, 200));
    QQuickItem *button = focused();
    const auto inSight = [&] {
        const QRectF area = button->mapRectToItem(scroll, button->boundingRect());
        return area.top() >= 0 && area.bottom() <= scroll->height();
    };
    for (Qt::Key key : { Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End }) {
        SCOPED_TRACE(QTest::toString(key));
        press(key);
        QTest::qWait(100);
        EXPECT_EQ(focused(), button);
        EXPECT_TRUE(inSight()) << button->mapToItem(scroll, QPointF()).y() << " in " << scroll->height();
    }
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() != button; }, patientMs)) << "the menu opened";
    // The menu: the popup, in the window's overlay, that holds what has the keyboard now.
    QQuickItem *menu = focused();
    while (menu && menu->parentItem()
        && !QByteArray(menu->parentItem()->metaObject()->className()).contains("Overlay"))
        menu = menu->parentItem();
    ASSERT_TRUE(menu && menu->parentItem()) << focusName().toStdString();
    const QRectF menuArea = menu->mapRectToScene(menu->boundingRect());
    const QRectF buttonArea = button->mapRectToScene(button->boundingRect());
    EXPECT_LT(std::min(std::abs(menuArea.top() - buttonArea.bottom()),
                  std::abs(menuArea.bottom() - buttonArea.top())),
        24)
        << "menu " << menuArea.top() << "-" << menuArea.bottom() << ", button " << buttonArea.top() << "-"
        << buttonArea.bottom();
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == button; }, patientMs));
}

// Three budgets, in the order the screen lists them.
class BudgetFocusTest : public KeyboardFocusTest
{
protected:
    void SetUp() override
    {
        KeyboardFocusTest::SetUp();
        for (const char *name : { "Weekend Farmers Market and Artisan Bakery", "Coffee & Tea", "Rent" }) {
            CategoryRecord *category
                = m_store->addCategory(QString::fromUtf8(name), QStringLiteral("tag"), false);
            ASSERT_TRUE(category);
            ASSERT_TRUE(m_store->addBudget(category, dec("120"), true, std::nullopt));
        }
        ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    }

    QQuickItem *budgetCategoryMenuLabel() const
    {
        return itemNamed(m_window.get(), QStringLiteral("budgetCategoryLabel"));
    }
};

// A budget deleted from its card leaves the keyboard on the budget that took its place, else the one before,
// else the new budget's category menu.
TEST_F(BudgetFocusTest, ABudgetDeletedFromItsCardLeavesTheFocusOnABudgetRow)
{
    struct Case {
        const char *deleted;
        const char *focusAfter;
    };
    for (const Case c : { Case { "Coffee & Tea", "row:Rent" },
             Case { "Rent", "row:Weekend Farmers Market and Artisan Bakery" },
             Case { "Weekend Farmers Market and Artisan Bakery", "budgetCategoryMenu" } }) {
        SCOPED_TRACE(c.deleted);
        const qsizetype before = m_store->budgets().size();
        ASSERT_TRUE(tabToRow(QStringLiteral("row:") + QString::fromUtf8(c.deleted), 200));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusComesTo(QStringLiteral("field"))) << "the card opens in its limit";
        ASSERT_TRUE(tabTo(QStringLiteral("budgetDelete"), Qt::Key_Backtab, 3));
        press(Qt::Key_Space);
        press(Qt::Key_Space);
        ASSERT_EQ(m_store->budgets().size(), before - 1);
        EXPECT_TRUE(focusComesTo(QString::fromUtf8(c.focusAfter))) << focusName().toStdString();
        EXPECT_TRUE(focusRingShown());
    }
}

// Return in the card's limit saves it; Escape in the new budget's row closes the row, not the screen.
TEST_F(BudgetFocusTest, ReturnInTheLimitSavesAndEscapeClosesTheNewBudgetRowFirst)
{
    ASSERT_TRUE(tabToRow(QStringLiteral("row:Rent"), 200));
    press(Qt::Key_Return);
    ASSERT_TRUE(focusComesTo(QStringLiteral("field")));
    press(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("95"));
    press(Qt::Key_Return);
    EXPECT_EQ(m_store->budgets().constLast()->monthlyLimit(), dec("95"));
    EXPECT_TRUE(focusComesTo(QStringLiteral("row:Rent"))) << focusName().toStdString();

    ASSERT_TRUE(tabTo(QStringLiteral("budgetCategoryMenu"), Qt::Key_Tab, 20));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return budgetCategoryMenuLabel()->property("text") != QStringLiteral("Choose category…"); },
        patientMs));
    ASSERT_TRUE(tabTo(QStringLiteral("field"), Qt::Key_Tab, 3)) << "the limit";
    typeText(QStringLiteral("30"));
    press(Qt::Key_Escape);
    EXPECT_EQ(route(), QStringLiteral("manage"));
    EXPECT_EQ(budgetCategoryMenuLabel()->property("text"), QStringLiteral("Choose category…"));
    EXPECT_TRUE(focusComesTo(QStringLiteral("budgetCategoryMenu"))) << focusName().toStdString();
    EXPECT_EQ(m_store->budgets().size(), 3);
    press(Qt::Key_Escape);
    EXPECT_TRUE(routeComesTo(QStringLiteral("calendar")));
}

// Keys on a closed menu button open it or do nothing; typing never picks, and only a Space right after
// another opens it then. Open, Home and End go to its ends.
TEST_F(BudgetFocusTest, TypingOnAClosedMenuButtonPicksNothingAndHomeAndEndReachTheMenusEnds)
{
    for (const char *menu : { "budgetCategoryMenu", "symbolMenuButton", "kindMenuButton" }) {
        SCOPED_TRACE(menu);
        ASSERT_TRUE(tabTo(QString::fromLatin1(menu), Qt::Key_Tab, 200));
        const QString category = budgetCategoryMenuLabel()->property("text").toString();
        const int categories = int(m_store->categories().size());
        typeText(QStringLiteral("gro e"));
        EXPECT_EQ(focusName(), QString::fromLatin1(menu)) << "no menu opened";
        EXPECT_EQ(budgetCategoryMenuLabel()->property("text").toString(), category);
        EXPECT_EQ(int(m_store->categories().size()), categories);
        // A Space right after the letters is one more typed; a second in a row is meant: it opens the menu,
        // and Escape closes it again.
        press(Qt::Key_Space);
        EXPECT_EQ(focusName(), QString::fromLatin1(menu)) << "no menu opened";
        press(Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusName() != QString::fromLatin1(menu); }, patientMs))
            << "the menu opened";
        press(Qt::Key_Escape);
        ASSERT_TRUE(focusComesTo(QString::fromLatin1(menu))) << "the focus is back on the button";
    }

    QStringList picked;
    ASSERT_TRUE(tabTo(QStringLiteral("budgetCategoryMenu"), Qt::Key_Backtab, 200));
    for (Qt::Key key : { Qt::Key_End, Qt::Key_Home }) {
        press(Qt::Key_Space);
        press(Qt::Key_Down);
        press(key);
        press(Qt::Key_Return);
        ASSERT_TRUE(focusComesTo(QStringLiteral("budgetCategoryMenu")));
        picked << budgetCategoryMenuLabel()->property("text").toString();
    }
    QStringList offered;
    for (const CategoryRecord *category : m_store->categories()) {
        const bool budgeted = std::any_of(m_store->budgets().cbegin(), m_store->budgets().cend(),
            [&](const BudgetRecord *budget) { return budget->category() == category; });
        if (!category->isIncome() && !budgeted)
            offered << category->name();
    }
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(picked, (QStringList { offered.constLast(), offered.constFirst() }));
}

// A row of exclusive chips is one Tab stop: Tab reaches its chosen chip, else its first, the arrows move
// inside it and Space chooses; "New" stays a stop of its own. The rule form closes with the focus back on
// what opened it, ringed.
TEST_F(KeyboardFocusTest, AChipGroupIsOneTabStopAndTheArrowsMoveInsideIt)
{
    ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    ASSERT_TRUE(tabTo(QStringLiteral("newRuleButton"), Qt::Key_Tab, 30));
    press(Qt::Key_Space);
    ASSERT_TRUE(focusComesTo(QStringLiteral("field"))) << "the rule's name";
    ASSERT_TRUE(tabTo(QStringLiteral("ruleKind"), Qt::Key_Tab, 6));

    // Kind, one category, one account, then Cancel.
    QList<QQuickItem *> stops;
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        stops << focused();
    }
    EXPECT_EQ(focusName(), QStringLiteral("ruleCancel"));
    QQuickItem *categories = itemNamed(m_window.get(), QStringLiteral("ruleCategories"));
    QQuickItem *accounts = itemNamed(m_window.get(), QStringLiteral("ruleAccounts"));
    ASSERT_TRUE(categories && accounts);
    EXPECT_TRUE(categories->isAncestorOf(stops.at(0)));
    EXPECT_TRUE(accounts->isAncestorOf(stops.at(1)));

    // Into the categories: Right moves, Space chooses, Tab leaves for the accounts and Shift+Tab comes back
    // to the chosen chip.
    press(Qt::Key_Backtab);
    press(Qt::Key_Backtab);
    QQuickItem *first = focused();
    ASSERT_EQ(first, stops.at(0));
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QQuickItem *third = focused();
    ASSERT_NE(third, first);
    ASSERT_TRUE(categories->isAncestorOf(third));
    press(Qt::Key_Space);
    EXPECT_TRUE(third->property("isSelected").toBool());
    EXPECT_FALSE(first->property("isSelected").toBool());
    press(Qt::Key_Tab);
    EXPECT_TRUE(accounts->isAncestorOf(focused()));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), third);
    press(Qt::Key_Home);
    EXPECT_EQ(focused(), first);

    press(Qt::Key_Escape);
    EXPECT_EQ(route(), QStringLiteral("manage"));
    EXPECT_TRUE(focusComesTo(QStringLiteral("newRuleButton"))) << focusName().toStdString();
    EXPECT_TRUE(focusRingShown());
}

// In the editor too, the category chips are one stop before "New".
TEST_F(KeyboardFocusTest, TheEditorsCategoryChipsAreOneTabStopBeforeNew)
{
    ASSERT_TRUE(tabTo(QStringLiteral("row:Coffee")));
    press(Qt::Key_Return);
    ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
    QQuickItem *chips = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (chips = itemNamed(m_window.get(), QStringLiteral("categoryChips"))); }));
    ASSERT_TRUE(tabTo(QStringLiteral("dateButton"), Qt::Key_Tab, 10));
    press(Qt::Key_Tab);
    EXPECT_TRUE(chips->isAncestorOf(focused()));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("newCategoryChip"));
    press(Qt::Key_Backtab);
    press(Qt::Key_End);
    QQuickItem *last = focused();
    press(Qt::Key_Return);
    EXPECT_TRUE(last->property("isSelected").toBool()) << "Return chooses a chip";
    EXPECT_EQ(route(), QStringLiteral("editor"));
    press(Qt::Key_Return);
    EXPECT_TRUE(routeComesTo(QStringLiteral("calendar"))) << "and on the chosen one saves";
    for (const TransactionRecord *transaction : m_store->transactions())
        EXPECT_EQ(transaction->category() != nullptr, transaction->name() == QStringLiteral("Coffee"));
}

// The editor's chosen kind is its Tab stop; its focus ring shows on its fill, the blue of Transfer too.
TEST_F(KeyboardFocusTest, TheSelectedKindShowsItsFocusRingOnItsFill)
{
    ASSERT_NO_FATAL_FAILURE(openNewExpense());
    press(Qt::Key_Backtab);
    press(Qt::Key_End);
    ASSERT_EQ(focusName(), QStringLiteral("row:Transfer"));
    QQuickItem *kind = focused();
    ASSERT_TRUE(kind && kind->property("selected").toBool());
    auto *ring = kind->findChild<QQuickItem *>(QStringLiteral("kindFocusRing"));
    ASSERT_TRUE(ring && ring->isVisible());
    const auto *border = ring->property("border").value<QObject *>();
    ASSERT_TRUE(border);
    EXPECT_NE(border->property("color").value<QColor>(), kind->property("tint").value<QColor>());
}

// The editor's kinds are one group like a row of chips: one Tab stop, the chosen kind, whose arrows move to
// another kind and choose it, Home and End to the ends.
TEST_F(KeyboardFocusTest, TheEditorsKindsAreOneTabStopWhoseArrowsChoose)
{
    ASSERT_NO_FATAL_FAILURE(openNewExpense());
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(), QStringLiteral("row:Expense"));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(), QStringLiteral("backButton")) << "one stop for the three kinds";
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("row:Expense"));

    QObject *editor = m_host->findChild<QQuickItem *>(QStringLiteral("routeScreen"))
                          ->property("item")
                          .value<QObject *>()
                          ->property("editor")
                          .value<QObject *>();
    ASSERT_TRUE(editor);
    struct Step {
        Qt::Key key;
        const char *kind;
        const char *title;
    };
    for (const Step step : { Step { Qt::Key_Right, "income", "Income" },
             Step { Qt::Key_Down, "transfer", "Transfer" }, Step { Qt::Key_Right, "transfer", "Transfer" },
             Step { Qt::Key_Home, "expense", "Expense" }, Step { Qt::Key_End, "transfer", "Transfer" },
             Step { Qt::Key_Left, "income", "Income" }, Step { Qt::Key_Up, "expense", "Expense" } }) {
        SCOPED_TRACE(step.title);
        press(step.key);
        EXPECT_EQ(focusName(), QStringLiteral("row:") + QString::fromLatin1(step.title));
        EXPECT_EQ(editor->property("kind").toString(), QString::fromLatin1(step.kind));
        EXPECT_TRUE(focusRingShown());
    }
    press(Qt::Key_Right);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("amountField"));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(), QStringLiteral("row:Income")) << "the stop is the chosen kind";
}

// Every Tab stop of a screen shows its ring: Tab walks a screen opened by keys round to where it began (or
// through its first twelve stops).
TEST_F(KeyboardFocusTest, EveryTabStopOfAScreenShowsItsRing)
{
    for (const char *button : { "reportsButton", "budgetsButton", "dashboardButton", "manageButton" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(tabTo(QString::fromLatin1(button)));
        press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return route() != QStringLiteral("calendar"); }, patientMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return focused() && focused() != m_window->contentItem() && focusRingShown(); }, patientMs))
            << focusName().toStdString();
        const QQuickItem *first = focused();
        QStringList stops;
        QStringList ringless;
        do {
            stops << focusName();
            // A text field marks the focus with its own accent border.
            if (!focusRingShown() && !focused()->inherits("QQuickTextInput"))
                ringless << focusName();
            press(Qt::Key_Tab);
        } while (focused() != first && stops.size() < 12);
        EXPECT_EQ(ringless, QStringList()) << stops.join(u' ').toStdString();
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
    }
}

// One ring shows where the keyboard is: a control inside a row rings itself, not the row too.
TEST_F(KeyboardFocusTest, EveryTabStopOfAccountsAndCategoriesShowsOneRing)
{
    ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    QStringList stops;
    QStringList doubled;
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        stops << focusName();
        const QList<QQuickItem *> rings = shownRings(m_window->contentItem());
        if (rings.size() > 1)
            doubled << focusName() + u" (" + QString::number(rings.size()) + u" rings)";
    }
    EXPECT_TRUE(stops.contains(u"categoryDelete"_qs)) << stops.join(u' ').toStdString();
    EXPECT_EQ(doubled, QStringList()) << stops.join(u' ').toStdString();
}

// The dashboard opens with the keyboard on its rows: the ring is around them, below the cards and insights.
TEST_F(KeyboardFocusTest, TheDashboardsFirstStopRingsItsRowsNotTheCardsAbove)
{
    ASSERT_TRUE(tabTo(QStringLiteral("dashboardButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(focusComesTo(QStringLiteral("dashboardList")));
    QQuickItem *list = focused();
    QQuickItem *ring = itemNamed(m_window.get(), QStringLiteral("listFocusRing"));
    QQuickItem *cards = itemNamed(m_window.get(), QStringLiteral("cards"));
    QQuickItem *listHeader = itemNamed(m_window.get(), QStringLiteral("listHeader"));
    ASSERT_TRUE(ring && cards && listHeader);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ring->isVisible(); }, patientMs));
    const QRectF ringArea = ring->mapRectToScene(ring->boundingRect());
    const QRectF listArea = list->mapRectToScene(list->boundingRect());
    EXPECT_GE(ringArea.top(), cards->mapRectToScene(cards->boundingRect()).bottom());
    EXPECT_GE(ringArea.top(), listHeader->mapRectToScene(listHeader->boundingRect()).bottom());
    EXPECT_LE(ringArea.bottom(), listArea.bottom());
    for (const char *name : { "Bread", "Coffee", "Dinner" }) {
        const QList<QQuickItem *> rows = itemsNamed(list, QStringLiteral("title"));
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
            [&](const QQuickItem *title) { return title->property("text") == QString::fromLatin1(name); });
        ASSERT_NE(row, rows.cend()) << name;
        EXPECT_TRUE(ringArea.contains((*row)->mapRectToScene((*row)->boundingRect()))) << name;
    }
}

// Focus that a click gave shows no ring, as on desktop toolkits: a screen opened with the pointer has Back,
// or the dashboard its rows, without one, and a click on a ringed control hides its ring; the next key shows
// it.
TEST_F(KeyboardFocusTest, FocusThatAClickGaveShowsNoRingUntilAKeyIsPressed)
{
    struct Case {
        const char *button;
        const char *focus;
    };
    for (const Case c : { Case { "reportsButton", "backButton" }, Case { "budgetsButton", "backButton" },
             Case { "manageButton", "backButton" }, Case { "dashboardButton", "dashboardList" } }) {
        SCOPED_TRACE(c.button);
        clickOn(itemNamed(m_window.get(), QString::fromLatin1(c.button)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return route() != QStringLiteral("calendar"); }, patientMs));
        ASSERT_TRUE(focusComesTo(QString::fromLatin1(c.focus))) << focusName().toStdString();
        EXPECT_FALSE(focusRingShown());
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusRingShown(); }, patientMs))
            << "Escape is a key: " << focusName().toStdString();
    }

    ASSERT_TRUE(tabTo(QStringLiteral("amountsEye")));
    ASSERT_TRUE(focusRingShown());
    QQuickItem *eye = focused();
    clickOn(eye);
    EXPECT_FALSE(ringDrawn(eye));
    clickOn(eye);
    EXPECT_FALSE(ringDrawn(eye));
}

// After a start that opened the panel straight on a new expense (the hot key), Escape leaves the keyboard on
// the day, as it does after a screen the calendar opened.
TEST_F(KeyboardFocusTest, EscapeFromANewExpenseRightAfterTheStartLeavesTheFocusOnTheDay)
{
    AppBus::instance().postQuickAddExpense();
    ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
    ASSERT_TRUE(focusComesTo(QStringLiteral("amountField")));
    press(Qt::Key_Escape);
    ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusName().startsWith(QStringLiteral("row:")); }, patientMs))
        << focusName().toStdString();
    EXPECT_TRUE(focusRingShown());
}

// A record made in the editor's inline row by Return leaves the keyboard on its section's chips, on the new
// record's chip, chosen and in view, where Return saves; an amount not typed yet takes it first.
TEST_F(KeyboardFocusTest, AnInlineAddByReturnLeavesTheFocusOnTheNewChip)
{
    struct Case {
        const char *newChip;
        const char *name;
    };
    for (const Case c : { Case { "newAccountChip", "Joint household savings account at the credit union" },
             Case { "newCategoryChip", "Weekend farmers market" },
             Case { "newPersonChip", "Cousin Margaret" } }) {
        SCOPED_TRACE(c.newChip);
        ASSERT_NO_FATAL_FAILURE(openNewExpense());
        typeText(QStringLiteral("12.50"));
        ASSERT_TRUE(tabTo(QString::fromLatin1(c.newChip), Qt::Key_Tab, 20)) << focusName().toStdString();
        press(Qt::Key_Space);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return focused() && focused()->inherits("QQuickTextInput"); }, patientMs))
            << focusName().toStdString();
        for (const QChar letter : QString::fromLatin1(c.name))
            QTest::keyClick(m_window.get(), letter.toLatin1());
        press(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return focused() && focused()->property("label").toString() == QString::fromLatin1(c.name);
            },
            patientMs))
            << focusName().toStdString();
        QQuickItem *chip = focused();
        EXPECT_TRUE(chip->property("isSelected").toBool());
        EXPECT_TRUE(focusRingShown());
        QQuickItem *scroll = itemNamed(m_window.get(), QStringLiteral("editorScroll"));
        ASSERT_TRUE(scroll);
        const auto area = [&] { return chip->mapRectToItem(scroll, chip->boundingRect()); };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return area().top() >= 0 && area().bottom() <= scroll->height(); }, patientMs))
            << area().top() << " in " << scroll->height();
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
    }
}

// A note longer than its row shows its start again once the keyboard has passed through it.
TEST_F(KeyboardFocusTest, ALongNoteShowsItsStartOnceTheFocusHasLeftIt)
{
    ASSERT_NO_FATAL_FAILURE(openNewExpense());
    ASSERT_TRUE(tabTo(QStringLiteral("noteField"), Qt::Key_Tab, 20));
    QQuickItem *note = focused();
    typeText(QStringLiteral(
        "Dinner with the whole team after the quarterly review, split three ways, receipt kept"));
    const auto startX = [&] {
        QRectF start;
        QMetaObject::invokeMethod(note, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, 0));
        return start.x();
    };
    ASSERT_LT(startX(), 0) << "the note is longer than its row";
    press(Qt::Key_Backtab);
    ASSERT_NE(focused(), note);
    EXPECT_TRUE(QTest::qWaitFor([&] { return startX() >= 0; }, patientMs)) << startX();
}

// A ledger without accounts: the calendar's "Add account" opens Accounts & Categories in the new account's
// name, by keys as by a click.
class EmptyLedgerFocusTest : public KeyboardFocusTest
{
protected:
    bool seeded() const override { return false; }

    bool inNewAccountName() const
    {
        return QTest::qWaitFor(
            [&] {
                const QQuickItem *item = focused();
                return item && item->parentItem()
                    && item->parentItem()->objectName() == QStringLiteral("accountNameField");
            },
            patientMs);
    }
};

TEST_F(EmptyLedgerFocusTest, AddAccountOpensOnTheNewAccountsName)
{
    for (const bool byKeys : { true, false }) {
        SCOPED_TRACE(byKeys ? "by keys" : "by a click");
        if (byKeys) {
            ASSERT_TRUE(tabTo(QStringLiteral("addAccountButton"))) << focusName().toStdString();
            press(Qt::Key_Space);
        } else {
            // The day shown; the one before may still be kept beside it.
            const QList<QQuickItem *> buttons
                = itemsNamed(m_window.get(), QStringLiteral("addAccountButton"));
            const auto shown = std::find_if(buttons.cbegin(), buttons.cend(),
                [](const QQuickItem *button) { return button->isVisible(); });
            ASSERT_NE(shown, buttons.cend());
            clickOn(*shown);
        }
        ASSERT_TRUE(routeComesTo(QStringLiteral("manage")));
        EXPECT_TRUE(inNewAccountName()) << focusName().toStdString();
        press(Qt::Key_Escape);
        ASSERT_TRUE(routeComesTo(QStringLiteral("calendar")));
        // The screen has slid away: the next way in builds it anew.
        QQuickItem *screen = itemNamed(m_window.get(), QStringLiteral("routeScreen"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen && !screen->isVisible(); }, patientMs));
    }
    // The screen's other ways in still open on Back.
    ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    EXPECT_TRUE(focusComesTo(QStringLiteral("backButton"))) << focusName().toStdString();
}

// A confirmed clear or erase never leaves the keyboard on a button that destroys: it goes to Export CSV while
// there is something left to export, else to the data section's title.
struct ConfirmedClearCase {
    const char *name;
    const char *asker;
    bool olderTransaction;
    const char *focusAfter;
    // A recurring rule and a budget, whose sections are made again by the erase.
    bool ruleAndBudget = false;
};

class ConfirmedClearFocusTest : public KeyboardFocusTest,
                                public testing::WithParamInterface<ConfirmedClearCase>
{
};

TEST_P(ConfirmedClearFocusTest, TheFocusGoesToAHarmlessPlace)
{
    const ConfirmedClearCase &c = GetParam();
    if (c.olderTransaction) {
        ASSERT_TRUE(
            m_store->addTransaction(QStringLiteral("Winter coat from the outlet store by the station"),
                dec("89.90"), TransactionKind::expense, {}, QDateTime::currentDateTimeUtc().addDays(-45),
                nullptr, m_store->accounts().constFirst(), nullptr, nullptr));
    }
    if (c.ruleAndBudget) {
        CategoryRecord *groceries
            = m_store->addCategory(QStringLiteral("Weekly groceries from the farmers market and bakery"),
                QStringLiteral("cart"), false);
        ASSERT_TRUE(groceries);
        ASSERT_TRUE(m_store->addBudget(groceries, dec("320"), true, std::nullopt));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(m_store->addRecurringRule(QStringLiteral("Rent for the flat on the corner of Elm Street"),
            dec("1250"), TransactionKind::expense, {}, RecurringFrequency::monthly, 28, now.addDays(40),
            groceries, m_store->accounts().constFirst(), now));
    }
    ASSERT_TRUE(open("openManage", QStringLiteral("manage")));
    ASSERT_TRUE(focusComesTo(QStringLiteral("backButton")));
    ASSERT_TRUE(tabTo(QString::fromLatin1(c.asker), Qt::Key_Backtab, 4));
    const int before = transactionCount();
    press(Qt::Key_Space);
    ASSERT_TRUE(focusComesTo(QStringLiteral("cancelButton")));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), QStringLiteral("confirmButton"));
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return transactionCount() < before; }, patientMs));
    EXPECT_TRUE(focusComesTo(QString::fromLatin1(c.focusAfter))) << focusName().toStdString();
    EXPECT_TRUE(focusRingShown());
    EXPECT_EQ(route(), QStringLiteral("manage"));
    // The data block's title and the sentence that says what was done are in view.
    QQuickItem *scroll = itemNamed(m_window.get(), QStringLiteral("manageScroll"));
    QQuickItem *data = itemNamed(m_window.get(), QStringLiteral("dataSection"));
    ASSERT_TRUE(scroll && data);
    QQuickItem *message = itemsNamed(data, QStringLiteral("dataMessage")).value(0);
    QQuickItem *title = itemsNamed(data, QStringLiteral("sectionTitle")).value(0);
    ASSERT_TRUE(message && title);
    const auto inView = [&](const QQuickItem *item) {
        const QRectF area = item->mapRectToItem(scroll, item->boundingRect());
        return item->isVisible() && area.top() >= 0 && area.bottom() <= scroll->height();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView(title) && inView(message); }, patientMs))
        << "title at " << title->mapToItem(scroll, QPointF()).y() << ", message at "
        << message->mapToItem(scroll, QPointF()).y() << " in " << scroll->height();
    // Only a key the user presses takes the keyboard on to "Erase all data…".
    EXPECT_TRUE(tabTo(QStringLiteral("eraseButton"), Qt::Key_Tab, 3)) << focusName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(KeyboardFocus, ConfirmedClearFocusTest,
    testing::Values(
        ConfirmedClearCase { "TheMonthHeldEveryTransaction", "clearMonthButton", false, "sectionTitle" },
        ConfirmedClearCase { "AnOlderTransactionIsLeftToExport", "clearMonthButton", true, "exportButton" },
        ConfirmedClearCase { "EverythingWasErased", "eraseButton", true, "sectionTitle" },
        ConfirmedClearCase {
            "ARuleAndABudgetWereErasedWithEverything", "eraseButton", true, "sectionTitle", true }),
    [](const testing::TestParamInfo<ConfirmedClearCase> &row) { return std::string(row.param.name); });

// The Settings window by keys, over the app's state with a store in memory.
class SettingsKeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppStateOptions options;
        options.inMemoryStore = true;
        options.autostartFile = m_folder.filePath(QStringLiteral("autostart/app.desktop"));
        m_state = std::make_unique<AppState>(
            AppConfig(QVariantMap { { QStringLiteral("CFBundleName"), QStringLiteral("Pennyloft") },
                { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.fennic.pennyloft") },
                { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.2") },
                { QStringLiteral("CFBundleVersion"), QStringLiteral("57") } }),
            m_defaults, std::make_unique<InMemorySecretStore>(), nullptr, options);
    }

    QString focusName() const
    {
        QQuickWindow *window = m_state->settingsWindow().window();
        QQuickItem *item = window ? window->activeFocusItem() : nullptr;
        return item ? item->objectName() : QStringLiteral("<none>");
    }

    bool focusComesTo(const QString &name) const
    {
        return QTest::qWaitFor([&] { return focusName() == name; }, patientMs);
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(m_state->settingsWindow().window(), key);
        QTest::qWait(0);
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("preferences.json")) };
    std::unique_ptr<AppState> m_state;
};

// The window opens on its first control however it is opened; the multi-currency dialog, answered by keys,
// gives the keyboard back to its switch, where Space turns it off again.
TEST_F(SettingsKeyboardTest, TheWindowOpensOnItsFirstControlAndTheDialogGivesTheFocusBackToItsSwitch)
{
    struct Opening {
        const char *how;
        std::function<void()> open;
    };
    for (const Opening &opening : { Opening { "Ctrl+,", [&] { m_state->openSettings(); } },
             Opening { "the gear", [&] { m_state->showSettings(); } } }) {
        SCOPED_TRACE(opening.how);
        opening.open();
        QQuickWindow *window = m_state->settingsWindow().window();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(focusComesTo(QStringLiteral("launchAtLogin"))) << focusName().toStdString();
        window->close();
    }

    QQuickWindow *window = m_state->settingsWindow().window();
    m_state->openSettings();
    ASSERT_TRUE(focusComesTo(QStringLiteral("launchAtLogin")));
    for (int i = 0; i < 4 && focusName() != QStringLiteral("multiCurrency"); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), QStringLiteral("multiCurrency"));
    QObject *dialog = window->findChild<QObject *>(QStringLiteral("multiCurrencyConfirmation"));
    ASSERT_TRUE(dialog);
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, patientMs));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_state->preferences()->multiCurrencyEnabled(); }, patientMs));
    EXPECT_TRUE(focusComesTo(QStringLiteral("multiCurrency"))) << focusName().toStdString();
    press(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_state->preferences()->multiCurrencyEnabled(); }, patientMs));
}

// Settings' switches show the ring every other control shows: two pixels of the accent around the switch, off
// as on.
TEST_F(SettingsKeyboardTest, ASwitchReachedByTabShowsTheFocusRing)
{
    m_state->openSettings();
    QQuickWindow *window = m_state->settingsWindow().window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(focusComesTo(QStringLiteral("launchAtLogin")));
    for (const char *name : { "launchAtLogin", "multiCurrency" }) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 4 && focusName() != QString::fromLatin1(name); ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focusName(), QString::fromLatin1(name));
        const auto *indicator = window->activeFocusItem()->property("indicator").value<QQuickItem *>();
        ASSERT_TRUE(indicator);
        // The accent's pixels in a band 5 px wide around the switch's track.
        const QRectF track = indicator->mapRectToScene(indicator->boundingRect());
        const auto ringPixels = [&] {
            const QImage image = window->grabWindow();
            int count = 0;
            for (int y = int(track.top()) - 5; y < int(track.bottom()) + 5; ++y) {
                for (int x = int(track.left()) - 5; x < int(track.right()) + 5; ++x) {
                    if (track.adjusted(1, 1, -1, -1).contains(x, y) || !image.valid(x, y))
                        continue;
                    const QColor pixel = image.pixelColor(x, y);
                    for (const QColor accent : { QColor(0x2F6BFF), QColor(0x1B4EDB) }) {
                        if (std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green())
                                + std::abs(pixel.blue() - accent.blue())
                            < 60) {
                            ++count;
                            break;
                        }
                    }
                }
            }
            return count;
        };
        // A whole ring round a track of 32 by 18: some 200 pixels.
        int count = 0;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (count = ringPixels()) > 150; }, patientMs)) << count;
    }
}

} // namespace
