#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "PersonRecord.h"
#include "QtPrinters.h"

#include <QImage>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString panelTitle = QStringLiteral("Pennyloft");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// A small ledger around today: dollar accounts, a euro card, somebody to spend on, and a few days of entries.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    const auto category = [&](const QString &name) { return categoryNamed(store, name); };
    AccountRecord *checking = store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt);
    AccountRecord *savings = store.addAccount(QStringLiteral("Savings"), amount("4000"), std::nullopt);
    AccountRecord *euros
        = store.addAccount(QStringLiteral("Euro card"), amount("300"), QStringLiteral("EUR"));
    PersonRecord *mom = store.addPerson(QStringLiteral("Mom"));
    // Today's groceries take this budget past 80 %: the header shows its dot.
    ASSERT_NE(
        store.addBudget(category(QStringLiteral("Groceries")), amount("60"), false, std::nullopt), nullptr);

    const Calendar &calendar = store.calendar();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = calendar.dateOf(now);
    const auto at = [&](QDate day, int hour) { return calendar.startOfDay(day).addSecs(hour * 3600); };
    const auto add = [&](const char *name, const char *value, TransactionKind kind, const QDateTime &date,
                         CategoryRecord *c, AccountRecord *account, AccountRecord *target = nullptr,
                         PersonRecord *person = nullptr) {
        ASSERT_NE(store.addTransaction(
                      QString::fromUtf8(name), amount(value), kind, {}, date, c, account, target, person),
            nullptr);
    };
    add("Salary", "3200", TransactionKind::income, at(today, 8), category(QStringLiteral("Salary")),
        checking);
    add("Groceries", "54.20", TransactionKind::expense, at(today, 10), category(QStringLiteral("Groceries")),
        checking);
    add("Flowers for Mom", "35", TransactionKind::expense, at(today, 11),
        category(QStringLiteral("Gifts Given")), checking, nullptr, mom);
    add("To savings", "500", TransactionKind::transfer, at(today, 12), nullptr, checking, savings);
    add("Crêpes in Lyon", "12.80", TransactionKind::expense, at(today, 13),
        category(QStringLiteral("Food & Dining")), euros);

    // A few other days of this month, so that the grid shows its dots.
    int placed = 0;
    for (int offset : { -2, -5, 2, -8, 4 }) {
        const QDate day = today.addDays(offset);
        if (day.month() != today.month() || placed == 3)
            continue;
        ++placed;
        add("Coffee", "4.50", TransactionKind::expense, at(day, 9), category(QStringLiteral("Food & Dining")),
            checking);
        if (placed == 2)
            add("Refund", "20", TransactionKind::income, at(day, 15), nullptr, checking);
    }
}

// Saves the panel once it shows something else than `before` and has settled (past the routes' and the day's
// slides), with no tooltip over it.
void shoot(const QRect &panel, const QString &name, const QImage &before = {})
{
    DesktopSession::movePointerOff(panel);
    const auto image = DesktopSession::settledImage(panel, before);
    ASSERT_TRUE(image) << name.toStdString();
    ASSERT_TRUE(image->save(screenshots + QLatin1Char('/') + name));
}

// Does what `act` does to the panel and waits until the panel has shown it and settled.
bool settlesAfter(const QRect &panel, const std::function<void()> &act)
{
    const QImage before = DesktopSession::grab(panel);
    act();
    return DesktopSession::settledImage(panel, before).has_value();
}

using TrackerEndToEnd = DesktopTest;

TEST_F(TrackerEndToEnd, ThePanelShowsTheMonthTheDaySearchAndTheFigures)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    ASSERT_EQ(panel.size(), QSize(332, 600));

    // Today is selected: its entries, its totals and the month's figures in dollars beside the euro card.
    shoot(panel, QStringLiteral("tracker-calendar-dark.png"));
    QImage before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
    shoot(panel, QStringLiteral("tracker-calendar-light.png"), before);
    ASSERT_TRUE(settlesAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs })); }));

    // The arrow keys move the selection; Left then Right comes back to today.
    before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Left"));
    shoot(panel, QStringLiteral("tracker-day-before.png"), before);
    ASSERT_TRUE(settlesAfter(panel, [] { DesktopSession::keys(QStringLiteral("Right")); }));

    // The figures in euros: the currency menu sits beside the account menu at the foot.
    ASSERT_TRUE(settlesAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"currencyMenu"_qs })); }))
        << "the currency menu opens";
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"EUR"_qs, u"menuList"_qs }));
    shoot(panel, QStringLiteral("tracker-summary-eur.png"), before);
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"currencyHintIcon"_qs }));
    shoot(panel, QStringLiteral("tracker-currency-hint.png"), before);
    ASSERT_TRUE(settlesAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"currencyHintIcon"_qs })); }))
        << "the hint closes";

    // Checking's day: the transfer that left it wears its badge.
    ASSERT_TRUE(settlesAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"accountMenu"_qs })); }))
        << "the account menu opens";
    before = DesktopSession::grab(panel);
    ASSERT_TRUE(session.clickItem({ u"Checking"_qs, u"menuList"_qs }));
    shoot(panel, QStringLiteral("tracker-account-checking.png"), before);

    qsizetype mark = session.outputMark();
    ASSERT_TRUE(settlesAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"Search transactions"_qs })); }));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route search")));
    ASSERT_TRUE(session.waitForFocus({ u"searchField"_qs }));
    before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("c"));
    shoot(panel, QStringLiteral("tracker-search.png"), before);

    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
    EXPECT_TRUE(session.visibleWindow(panelTitle).has_value()) << "Escape on search returns to the calendar";
    DesktopSession::keys(QStringLiteral("Escape"));
    EXPECT_TRUE(session.waitForWindow(panelTitle, false)) << "Escape on the calendar hides the panel";

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Tracker"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/RouteHost.qml")))
        << errors.toStdString();
}

} // namespace
