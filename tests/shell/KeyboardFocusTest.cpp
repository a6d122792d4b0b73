#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "RouteHostWindow.h"
#include "TransactionRecord.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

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
        AccountRecord *checking = m_store->addAccount(QStringLiteral("Checking"), dec("100"), std::nullopt);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime morning = m_store->calendar().startOfDay(m_store->calendar().dateOf(now));
        int hour = 8;
        for (const char *name : { "Bread", "Coffee", "Dinner" }) {
            ASSERT_NE(m_store->addTransaction(QString::fromLatin1(name), dec("3"), TransactionKind::expense,
                          {}, morning.addSecs(hour++ * 3600), nullptr, checking, nullptr, nullptr),
                nullptr);
        }

        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        m_host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(m_host);
    }

    QObject *tracker() const { return m_host->property("tracker").value<QObject *>(); }
    QString route() const { return tracker()->property("routeName").toString(); }
    QQuickItem *focused() const { return m_window->activeFocusItem(); }

    // What the focused control is: its object name, else the title of the row it is.
    QString focusName() const
    {
        QQuickItem *item = focused();
        if (!item)
            return QStringLiteral("<none>");
        if (!item->objectName().isEmpty())
            return item->objectName();
        const QVariant title = item->property("title");
        return title.isValid() ? QStringLiteral("row:") + title.toString()
                               : QString::fromLatin1(item->metaObject()->className());
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_window.get(), key, modifiers);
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
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 30 && focusName() != name; ++i)
            press(Qt::Key_Tab);
        return focusName() == name;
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

TEST_F(KeyboardFocusTest, ScreenHeadersBackIsATabStop)
{
    QMetaObject::invokeMethod(tracker(), "openBudgets");
    ASSERT_TRUE(routeComesTo(QStringLiteral("budgets")));
    EXPECT_TRUE(tabTo(QStringLiteral("backButton")));
    press(Qt::Key_Space);
    EXPECT_TRUE(routeComesTo(QStringLiteral("calendar")));
}

// The editor's kinds are Tab stops; the selected one's focus ring shows on its fill, the blue of Transfer
// too.
TEST_F(KeyboardFocusTest, TheSelectedKindShowsItsFocusRingOnItsFill)
{
    ASSERT_TRUE(tabTo(QStringLiteral("addButton")));
    press(Qt::Key_Return);
    ASSERT_TRUE(routeComesTo(QStringLiteral("editor")));
    // A step back from the amount, which has the keyboard.
    for (int i = 0; i < 5 && focusName() != QStringLiteral("row:Transfer"); ++i)
        press(Qt::Key_Backtab);
    ASSERT_EQ(focusName(), QStringLiteral("row:Transfer"));
    press(Qt::Key_Space);
    QQuickItem *kind = focused();
    ASSERT_TRUE(kind && kind->property("selected").toBool());
    auto *ring = kind->findChild<QQuickItem *>(QStringLiteral("kindFocusRing"));
    ASSERT_TRUE(ring && ring->isVisible());
    const auto *border = ring->property("border").value<QObject *>();
    ASSERT_TRUE(border);
    EXPECT_NE(border->property("color").value<QColor>(), kind->property("tint").value<QColor>());
}

} // namespace
