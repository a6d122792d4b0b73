#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "TransactionRecord.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// Two dollar accounts and a few entries of this month: a salary, spending in two categories, a transfer
// between the accounts, one entry without an account, and a budget past its warning.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    const auto category = [&](const QString &name) { return categoryNamed(store, name); };
    AccountRecord *checking = store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt);
    AccountRecord *savings = store.addAccount(QStringLiteral("Savings"), amount("4000"), std::nullopt);
    ASSERT_NE(
        store.addBudget(category(QStringLiteral("Groceries")), amount("100"), false, std::nullopt), nullptr);

    const Calendar &calendar = store.calendar();
    const QDate today = calendar.dateOf(QDateTime::currentDateTimeUtc());
    // Days of this month only, whatever today is.
    const auto at = [&](int daysBack, int hour) {
        const QDate day
            = today.addDays(-daysBack).month() == today.month() ? today.addDays(-daysBack) : today;
        return calendar.startOfDay(day).addSecs(hour * 3600);
    };
    const auto add = [&](const char *name, const char *value, TransactionKind kind, const QDateTime &date,
                         const char *c, AccountRecord *account, AccountRecord *target = nullptr) {
        ASSERT_NE(store.addTransaction(QString::fromUtf8(name), amount(value), kind, {}, date,
                      c ? category(QString::fromUtf8(c)) : nullptr, account, target, nullptr),
            nullptr);
    };
    add("Salary", "3200", TransactionKind::income, at(0, 8), "Salary", checking);
    add("Groceries", "54.20", TransactionKind::expense, at(0, 10), "Groceries", checking);
    add("Market", "38.90", TransactionKind::expense, at(1, 10), "Groceries", checking);
    add("Dinner out", "46", TransactionKind::expense, at(0, 19), "Food & Dining", checking);
    add("To savings", "500", TransactionKind::transfer, at(0, 12), nullptr, checking, savings);
    add("Interest", "3.75", TransactionKind::income, at(2, 9), nullptr, savings);
    add("Cash tip", "5", TransactionKind::expense, at(1, 20), nullptr, nullptr);
}

// Whether two pictures show the same screen: at most 1 % of their pixels differ (a focus ring, a glyph's
// edge drawn again), where another screen changes far more.
bool looksAlike(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differing;
        }
    }
    return differing * 100 <= qint64(a.width()) * a.height();
}

// Saves the panel as `name` once it shows something else than `before` (when given) and has settled, the
// pointer away; gives what was saved.
QImage shoot(const QRect &panel, const QString &name, const QImage &before = {})
{
    return DesktopSession::shootPanel(panel, screenshots + QLatin1Char('/') + name, before);
}

using DashboardEndToEnd = DesktopTest;

TEST_F(DashboardEndToEnd, TheDashboardOpensFromTheCalendarInBothAppearances)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    const QImage calendarDark = shoot(panel, QStringLiteral("dashboard-calendar-dark.png"));

    ASSERT_TRUE(session.clickItem({ u"Dashboard"_qs }));
    const QImage dashboardDark = shoot(panel, QStringLiteral("dashboard-dark.png"), calendarDark);

    // The keyboard alone picks Savings in the account menu: the transfer into it is listed. The dashboard
    // opens on its rows; a step back is the menu.
    DesktopSession::keys(QStringLiteral("shift+Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"accountMenu"_qs }));
    const QImage chipFocused = shoot(panel, QStringLiteral("dashboard-menu-focus-dark.png"), dashboardDark);
    DesktopSession::keys(QStringLiteral("Return"));
    const QImage menu = shoot(panel, QStringLiteral("dashboard-menu-dark.png"), chipFocused);
    DesktopSession::keys(QStringLiteral("Down"));
    DesktopSession::keys(QStringLiteral("Down"));
    DesktopSession::keys(QStringLiteral("Return"));
    const QImage savings = shoot(panel, QStringLiteral("dashboard-savings-dark.png"), menu);
    EXPECT_TRUE(session.waitForItem({ u"Savings"_qs, u"accountMenu"_qs })) << "the menu reads Savings";

    // An open menu takes Escape before the screen does.
    ASSERT_TRUE(session.clickItem({ u"accountMenu"_qs }));
    const QImage menuAgain = shoot(panel, QStringLiteral("dashboard-menu-again-dark.png"), savings);
    DesktopSession::keys(QStringLiteral("Escape"));
    const QImage menuClosed = shoot(panel, QStringLiteral("dashboard-menu-closed-dark.png"), menuAgain);
    EXPECT_TRUE(looksAlike(menuClosed, savings)) << "Escape closes the open menu and keeps the dashboard";

    // Escape returns to the calendar, whose appearance switch turns the panel light; the dashboard opens
    // again on all accounts.
    DesktopSession::keys(QStringLiteral("Escape"));
    shoot(panel, QStringLiteral("dashboard-back-dark.png"), menuClosed);
    ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
    const QImage calendarLight = shoot(panel, QStringLiteral("dashboard-calendar-light.png"), calendarDark);
    ASSERT_TRUE(session.clickItem({ u"Dashboard"_qs }));
    const QImage dashboardLight = shoot(panel, QStringLiteral("dashboard-light.png"), calendarLight);

    // Down reaches the first row; the menu key opens its Edit and Delete, which Escape closes first; Return
    // shows the row's day on the calendar.
    DesktopSession::keys(QStringLiteral("Down"));
    const QImage rowFocused = shoot(panel, QStringLiteral("dashboard-row-focus-light.png"), dashboardLight);
    DesktopSession::keys(QStringLiteral("Menu"));
    const QImage rowMenu = shoot(panel, QStringLiteral("dashboard-row-menu-light.png"), rowFocused);
    DesktopSession::keys(QStringLiteral("Escape"));
    EXPECT_TRUE(
        looksAlike(shoot(panel, QStringLiteral("dashboard-row-menu-closed-light.png"), rowMenu), rowFocused))
        << "Escape closes the row's menu and gives the keyboard back to the rows";
    DesktopSession::keys(QStringLiteral("Return"));
    shoot(panel, QStringLiteral("dashboard-row-day-light.png"), rowFocused);

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Insights"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Tracker"))) << errors.toStdString();
}

} // namespace
