/*
 * Runs the panel in a window over a ledger full of long names and checks, state by state, that no
 * item crosses the right edge. The fixture fills the store first and shows the window last, then
 * takes the host item and its tracker out of the loaded scene. Each parameter supplies a function
 * that drives the tracker to one state and a text that proves the state has arrived. The shared
 * test body waits until slides have ended and layouts have settled before it measures, since an
 * item in motion could be outside the edge for a moment.
 */
#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "DaySection.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "MonthSummary.h"
#include "Patience.h"
#include "PersonRecord.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "RouteHostWindow.h"
#include "SearchRoute.h"
#include "TransactionRecord.h"

#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Only for literals known to parse, since the result is unwrapped without a check here.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// Exactly 40 characters. The fixture stores this text and the cases wait for it, so both must go
// on using the one constant.
const QString longAccount = QStringLiteral("Everyday Checking Account at First Bank!");
const QString longPerson = QStringLiteral("Great-Aunt Margaret from the Far Side of Town");

// A state of the panel over names of 40 characters and more: `reach` brings it about from the calendar, and
// it is there once a shown text holds `shows`; the shown texts named `whole`, if any, stay whole beside the
// names.
struct FitCase {
    const char *name;
    std::function<void(ExpenseTracker &, QQuickItem &host)> reach;
    QString shows;
    // The object name of the texts to check, not their wording. Null skips the check for cut text.
    const char *whole = nullptr;
};

// Whether a shown item of `item`'s tree is a picture of others, as the day's slide draws.
bool drawsPictures(QQuickItem *item)
{
    // A hidden item ends the search of its branch, because Qt Quick counts the children of a
    // hidden item as hidden too.
    if (!item || !item->isVisible())
        return false;
    // Compared by class name, which needs no private Qt header.
    if (item->inherits("QQuickShaderEffectSource"))
        return true;
    // The visual children, which can differ from the QObject children that findChild walks.
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), drawsPictures);
}

// The panel's content in a window of the panel's size, over a ledger in three currencies whose accounts,
// category, person and payees have names of 40 characters and more, each of them on today's rows.
class LongNamesFitTest : public RouteHostFixture<testing::TestWithParam<FitCase>>
{
protected:
    // The ledger is complete before the window is shown, so the first layout already has the long
    // names to deal with.
    void SetUp() override
    {
        openStore();
        m_preferences->setMultiCurrencyEnabled(true);
        // The first account added. The cases reach it as row 1 of the account pickers, so adding
        // another before it could make them pick the wrong one.
        AccountRecord *checking = m_store->addAccount(longAccount, dec("2400"), std::nullopt);
        AccountRecord *euros = m_store->addAccount(
            QStringLiteral("Euro Savings Account at the Sparkasse Köln"), dec("900"), QStringLiteral("EUR"));
        AccountRecord *pounds = m_store->addAccount(
            QStringLiteral("Holiday Pounds for Summer in Cornwall, UK"), dec("300"), QStringLiteral("GBP"));
        CategoryRecord *market = m_store->addCategory(
            QStringLiteral("Weekend Farmers Market and Artisan Bakery Inc"), QStringLiteral("cart"), false);
        PersonRecord *aunt = m_store->addPerson(longPerson);
        // Stops here on a failed add, before a null record is handed on as an account, category or
        // person.
        ASSERT_TRUE(checking && euros && pounds && market && aunt);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Rows are placed from the start of the day in the store's own calendar. Counting back
        // from the present time instead would put them on yesterday when the test runs shortly
        // after midnight.
        const QDateTime morning = m_store->calendar().startOfDay(m_store->calendar().dateOf(now));
        // The assertion leaves only this lambda: a failed add is recorded and the lines after the
        // call still run.
        const auto add = [&](const char *name, const char *amount, TransactionKind kind, int hour,
                             AccountRecord *account, PersonRecord *person) {
            // The name is read as UTF-8 because of accents as in "Marché de Noël". Hour 10 becomes
            // 36000 seconds after the day's start, and income is stored without a category.
            ASSERT_NE(m_store->addTransaction(QString::fromUtf8(name), dec(amount), kind, {},
                          morning.addSecs(hour * 3600), kind == TransactionKind::income ? nullptr : market,
                          account, nullptr, person),
                nullptr);
        };
        // The editor case finds this record by its opening words, and two other cases wait for
        // them, so the name must go on starting with "Weekly shop".
        add("Weekly shop at the Weekend Farmers Market", "1234.56", TransactionKind::expense, 10, checking,
            aunt);
        add("Marché de Noël stall with the honey people", "155.25", TransactionKind::expense, 11, euros,
            aunt);
        add("Groceries from the Corner Shop in Penzance", "42.80", TransactionKind::expense, 12, pounds,
            nullptr);
        add("Salary from Northwind Traders Incorporated", "3200", TransactionKind::income, 9, checking,
            nullptr);
        // In euros, while the category's expenses come from accounts in three currencies.
        ASSERT_TRUE(m_store->addBudget(market, dec("120"), false, QStringLiteral("EUR")));
        ASSERT_TRUE(m_store->addRecurringRule(QStringLiteral("Rent for the flat on Kastanienallee in Berlin"),
            dec("900"), TransactionKind::expense, {}, RecurringFrequency::monthly, 28, now.addDays(40),
            market, euros, now));

        // A fatal failure inside the call would return from that call alone. The wrapper ends the
        // setup as well, before the window is used.
        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        m_host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(m_host);
        // The property arrives as a variant, and a missing or differently typed value turns into
        // null, which the next assertion catches.
        m_tracker = m_host->property("tracker").value<ExpenseTracker *>();
        ASSERT_TRUE(m_tracker);
    }

    // Borrowed from the window's object tree, so valid only while the window lives.
    QQuickItem *m_host = nullptr;
    ExpenseTracker *m_tracker = nullptr;
};

// Whatever is chosen, nothing of the panel reaches past its right edge: a long name gives way instead.
TEST_P(LongNamesFitTest, NothingReachesPastThePanelsEdge)
{
    GetParam().reach(*m_tracker, *m_host);
    auto *calendar = m_window->findChild<QQuickItem *>(QStringLiteral("calendarRoute"));
    auto *screen = m_window->findChild<QQuickItem *>(QStringLiteral("routeScreen"));
    ASSERT_TRUE(calendar && screen);
    // The slides over, and the state drawn.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // On the calendar the other screen must be gone and the calendar opaque; elsewhere the
            // calendar must be gone and the screen at rest at x 0. A half-finished slide meets
            // neither.
            const bool still = m_tracker->routeName() == u"calendar"_qs
                ? !screen->isVisible() && calendar->opacity() == 1
                : !calendar->isVisible() && screen->x() == 0 && screen->opacity() == 1;
            // The text is needed as well as the stillness: before a change of state begins, the
            // old state is just as still.
            return still && !drawsPictures(calendar) && showsText(m_window->contentItem(), GetParam().shows);
        },
        patientMs))
        << m_tracker->routeName().toStdString();
    // Items waiting for polish still have old sizes and positions, so measuring earlier could
    // judge a layout that is about to change.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(m_window.get(), patientMs));

    const QStringList past = itemsPast(m_window->contentItem(), m_window->width());
    EXPECT_TRUE(past.isEmpty()) << past.join(u'\n').toStdString();
    if (GetParam().whole) {
        const QList<QQuickItem *> texts = itemsNamed(m_window.get(), QString::fromLatin1(GetParam().whole));
        // Without this, a renamed item would leave the loop with nothing to check and the test
        // would pass.
        ASSERT_FALSE(texts.isEmpty());
        for (const QQuickItem *text : texts) {
            if (text->isVisible()) {
                // Qt Quick sets this on a text that was elided or cut to fit. Staying inside the
                // edge is not enough for these texts, they must also be readable in full.
                EXPECT_FALSE(text->property("truncated").toBool())
                    << text->property("text").toString().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, LongNamesFitTest,
    testing::Values(FitCase { "TheCalendarWithTheLongAccountAndPersonChosen",
                        [](ExpenseTracker &tracker, QQuickItem &) {
                            // Both picks go by row. The person is at row 2 although the ledger has
                            // just one, so the rows before it are not people from the ledger.
                            tracker.monthSummary()->pickAccount(1);
                            tracker.daySection()->pickPersonFilter(2);
                        },
                        longPerson, "dayTitle" },
        FitCase { "SearchWithTheLongAccountAndPersonChosen",
            [](ExpenseTracker &tracker, QQuickItem &) {
                // The search is opened before its route is used, and the two letters typed match
                // the start of "Weekly shop".
                tracker.openSearch();
                tracker.searchRoute()->setSearchText(QStringLiteral("we"));
                tracker.searchRoute()->pickAccount(1);
                tracker.searchRoute()->pickPerson(2);
            },
            QStringLiteral("Weekly shop") },
        FitCase { "TheDashboardOfTheLongAccount",
            [](ExpenseTracker &tracker, QQuickItem &host) {
                tracker.openDashboard();
                // The dashboard is reached through the loader's item, which may not exist yet. The
                // condition therefore does the picking itself: it fails while a link in the chain
                // is null, and the wait ends with the first call that goes through.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        auto *loader = host.findChild<QObject *>(QStringLiteral("routeLoader"));
                        auto *screen = loader ? loader->property("item").value<QObject *>() : nullptr;
                        auto *dashboard = screen ? screen->property("dashboard").value<QObject *>() : nullptr;
                        return dashboard
                            && QMetaObject::invokeMethod(dashboard, "pickAccount", Q_ARG(int, 1));
                    },
                    patientMs));
            },
            QStringLiteral("This month · ") + longAccount, "listHeaderCount" },
        FitCase { "TheEditorOverTheLongRecord",
            [](ExpenseTracker &tracker, QQuickItem &) {
                // The loop keeps the last match, which is the same as the first here because one
                // record has this prefix.
                TransactionRecord *shop = nullptr;
                for (TransactionRecord *record : tracker.store()->transactions()) {
                    if (record->name().startsWith(u"Weekly shop"_qs))
                        shop = record;
                }
                ASSERT_TRUE(shop);
                tracker.edit(shop);
            },
            QStringLiteral("Weekly shop") },
        FitCase { "TheBudgetsOverview", [](ExpenseTracker &tracker, QQuickItem &) { tracker.openBudgets(); },
            QStringLiteral("Weekend Farmers Market") },
        FitCase { "TheReports", [](ExpenseTracker &tracker, QQuickItem &) { tracker.openReports(); },
            QStringLiteral("Weekend Farmers Market") },
        FitCase { "TheManagementScreen", [](ExpenseTracker &tracker, QQuickItem &) { tracker.openManage(); },
            longAccount }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
