#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "PersonRecord.h"
#include "QtPrinters.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString panelTitle = QStringLiteral("Pennyloft");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// Dollars and a euro card over the last six months, somebody to spend on, and budgets made last month:
// groceries past their limit, dining carried over from last month, and a euro budget of its own.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore::Options options = seededStoreOptions(session);
    options.clock = Clock::fixed(QDateTime::currentDateTimeUtc().addMonths(-1));
    ExpenseStore store(options);
    const auto category = [&](const QString &name) { return categoryNamed(store, name); };
    CategoryRecord *groceries = category(QStringLiteral("Groceries"));
    CategoryRecord *dining = category(QStringLiteral("Food & Dining"));
    CategoryRecord *rent = category(QStringLiteral("Rent & Home"));
    CategoryRecord *salary = category(QStringLiteral("Salary"));
    CategoryRecord *gifts = category(QStringLiteral("Gifts Given"));
    AccountRecord *checking = store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt);
    AccountRecord *euros
        = store.addAccount(QStringLiteral("Euro card"), amount("300"), QStringLiteral("EUR"));
    PersonRecord *mom = store.addPerson(QStringLiteral("Mom"));
    ASSERT_NE(store.addBudget(groceries, amount("60"), false, std::nullopt), nullptr);
    ASSERT_NE(store.addBudget(dining, amount("120"), true, std::nullopt), nullptr);
    ASSERT_NE(store.addBudget(dining, amount("50"), false, QStringLiteral("EUR")), nullptr);

    const Calendar &calendar = store.calendar();
    const QDate today = calendar.dateOf(QDateTime::currentDateTimeUtc());
    const QDate first(today.year(), today.month(), 1);
    const auto at = [&](QDate day) { return calendar.startOfDay(day).addSecs(10 * 3600); };
    const auto add = [&](const char *name, const char *value, TransactionKind kind, QDate day,
                         CategoryRecord *c, AccountRecord *account, PersonRecord *person = nullptr) {
        ASSERT_NE(store.addTransaction(
                      QString::fromUtf8(name), amount(value), kind, {}, at(day), c, account, nullptr, person),
            nullptr);
    };
    // Five earlier months of salary, rent and meals, the spending growing a little each month.
    for (int back = 5; back >= 1; --back) {
        const QDate month = first.addMonths(-back);
        add("Salary", "3200", TransactionKind::income, month.addDays(0), salary, checking);
        add("Rent", "1400", TransactionKind::expense, month.addDays(1), rent, checking);
        add("Dinner", back == 1 ? "70" : "110", TransactionKind::expense, month.addDays(3), dining, checking);
        add("Groceries", QByteArray::number(300 + 40 * (5 - back)).constData(), TransactionKind::expense,
            month.addDays(5), groceries, checking);
        add("Crêpes", "18", TransactionKind::expense, month.addDays(6), dining, euros);
    }
    // This month, on its first days so that every one of them lies before today.
    add("Salary", "3200", TransactionKind::income, first, salary, checking);
    add("Rent", "1400", TransactionKind::expense, first, rent, checking);
    add("Groceries", "75.40", TransactionKind::expense, first, groceries, checking);
    add("Flowers for Mom", "35", TransactionKind::expense, first, gifts, checking, mom);
    add("Dinner", "64", TransactionKind::expense, first, dining, checking);
    add("Crêpes in Lyon", "42.80", TransactionKind::expense, first, dining, euros);
    add("Refund", "120", TransactionKind::income, first, nullptr, euros);
}

// The panel once it is drawn, differs from `before` (when given) and then holds still.
QImage settledPanel(const QRect &panel, const QImage &before = {})
{
    const std::optional<QImage> image = DesktopSession::settledImage(panel, before);
    EXPECT_TRUE(image) << "the panel kept changing, or never changed";
    return image.value_or(QImage());
}

// Saves the panel as `name` once it has changed from `before` and settled; gives what was saved.
QImage shoot(const QRect &panel, const QString &name, const QImage &before = {})
{
    // No tooltip or hover over what is shown.
    DesktopSession::movePointerOff(panel);
    const QImage image = settledPanel(panel, before);
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(screenshots + QLatin1Char('/') + name)) << name.toStdString();
    return image;
}

using ReportsEndToEnd = DesktopTest;

TEST_F(ReportsEndToEnd, ReportsAndBudgetsShowTheMonthInBothAppearances)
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
    const QImage calendar = shoot(panel, QStringLiteral("reports-calendar.png"));

    // Reports, dark: dollars first; the chip offers the euro.
    ASSERT_TRUE(session.clickItem({ u"Reports"_qs }));
    const QImage reportsDark = shoot(panel, QStringLiteral("reports-dark.png"), calendar);
    ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
    const QImage reportsLight = shoot(panel, QStringLiteral("reports-light.png"), reportsDark);
    ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
    const QImage reportsAgain = settledPanel(panel, reportsLight);

    // The keyboard scrolls to "For whom" at the foot, and back.
    DesktopSession::keys(QStringLiteral("End"));
    const QImage foot = shoot(panel, QStringLiteral("reports-dark-scrolled.png"), reportsAgain);
    DesktopSession::keys(QStringLiteral("Home"));
    const QImage top = settledPanel(panel, foot);

    // The chip by keyboard: Tab from Back reaches it, Space opens its menu, Up and Return pick the euro.
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"currencyChip"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    const QImage menu = shoot(panel, QStringLiteral("reports-currency-menu.png"), top);
    // Escape closes the open menu first, and the reports stay.
    DesktopSession::keys(QStringLiteral("Escape"));
    const QImage closed = settledPanel(panel, menu);
    EXPECT_NE(closed, calendar);
    ASSERT_TRUE(session.waitForFocus({ u"currencyChip"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    settledPanel(panel, closed);
    DesktopSession::keys(QStringLiteral("Up"));
    DesktopSession::keys(QStringLiteral("Return"));
    const QImage euros = shoot(panel, QStringLiteral("reports-eur.png"), menu);

    // Escape leaves for the calendar; the budgets overview, dark and light.
    DesktopSession::keys(QStringLiteral("Escape"));
    const QImage back = settledPanel(panel, euros);
    EXPECT_TRUE(session.visibleWindow(panelTitle).has_value())
        << "Escape on the reports returns to the calendar";
    ASSERT_TRUE(session.clickItem({ u"Budgets"_qs }));
    const QImage budgetsDark = shoot(panel, QStringLiteral("budgets-dark.png"), back);
    ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
    const QImage budgetsLight = shoot(panel, QStringLiteral("budgets-light.png"), budgetsDark);

    DesktopSession::keys(QStringLiteral("Escape"));
    settledPanel(panel, budgetsLight);
    DesktopSession::keys(QStringLiteral("Escape"));
    EXPECT_TRUE(session.waitForWindow(panelTitle, false)) << "Escape on the calendar hides the panel";

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Insights"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Shell/qml/RouteHost.qml")))
        << errors.toStdString();
}

} // namespace
