#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "PersonRecord.h"
#include "QtPrinters.h"
#include "RecurringFrequency.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR) + QStringLiteral("/long-names");

// Three currencies, accounts, a category, a person and payees of 40 characters and more, a few hundred rows
// over six months, a paused rule on the euro account, and budgets made last month, the long category's in
// euros beyond its limit.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore::Options options = seededStoreOptions(session);
    options.clock = Clock::fixed(QDateTime::currentDateTimeUtc().addMonths(-1));
    ExpenseStore store(options);
    AccountRecord *checking = store.addAccount(
        QStringLiteral("Everyday Checking Account at First Bank"), amount("2400"), std::nullopt);
    AccountRecord *euros = store.addAccount(
        QStringLiteral("Euro Savings Account at the Sparkasse Köln"), amount("900"), QStringLiteral("EUR"));
    AccountRecord *pounds = store.addAccount(
        QStringLiteral("Holiday Pounds for Summer in Cornwall, UK"), amount("300"), QStringLiteral("GBP"));
    CategoryRecord *market = store.addCategory(
        QStringLiteral("Weekend Farmers Market and Artisan Bakery Inc"), QStringLiteral("cart"), false);
    PersonRecord *aunt = store.addPerson(QStringLiteral("Great-Aunt Margaret from the Far Side of Town"));
    ASSERT_TRUE(checking && euros && pounds && market && aunt);
    CategoryRecord *groceries = categoryNamed(store, QStringLiteral("Groceries"));
    CategoryRecord *dining = categoryNamed(store, QStringLiteral("Food & Dining"));
    CategoryRecord *salary = categoryNamed(store, QStringLiteral("Salary"));
    ASSERT_NE(store.addBudget(market, amount("120"), false, QStringLiteral("EUR")), nullptr);
    ASSERT_NE(store.addBudget(groceries, amount("400"), true, std::nullopt), nullptr);

    const Calendar &calendar = store.calendar();
    const QDate today = calendar.dateOf(QDateTime::currentDateTimeUtc());
    const QDate first(today.year(), today.month(), 1);
    const auto at = [&](QDate day, int hour) { return calendar.startOfDay(day).addSecs(hour * 3600); };
    const auto add = [&](const char *name, const char *value, TransactionKind kind, const QDateTime &when,
                         CategoryRecord *category, AccountRecord *account, PersonRecord *person = nullptr) {
        ASSERT_NE(store.addTransaction(QString::fromUtf8(name), amount(value), kind, {}, when, category,
                      account, nullptr, person),
            nullptr);
    };
    // Five earlier months, about fifty rows each.
    for (int back = 5; back >= 1; --back) {
        const QDate month = first.addMonths(-back);
        add("Salary from Northwind Traders Incorporated", "3200", TransactionKind::income, at(month, 9),
            salary, checking);
        for (int day = 0; day < 24; ++day) {
            add("Weekly shop at the Weekend Farmers Market", "23.40", TransactionKind::expense,
                at(month.addDays(day), 10), market, checking, day % 4 == 0 ? aunt : nullptr);
            add("Lunch at the Little Italian Place on Main", "12.50", TransactionKind::expense,
                at(month.addDays(day), 13), dining, day % 3 == 0 ? euros : checking);
        }
        add("Groceries from the Corner Shop in Penzance", "31", TransactionKind::expense,
            at(month.addDays(25), 11), groceries, pounds);
    }
    // This month, on its first day, before today.
    add("Salary from Northwind Traders Incorporated", "3200", TransactionKind::income, at(first, 9), salary,
        checking);
    add("Weekly shop at the Weekend Farmers Market", "1234.56", TransactionKind::expense, at(first, 10),
        market, checking, aunt);
    add("Marché de Noël stall with the honey people", "155.25", TransactionKind::expense, at(first, 11),
        market, euros, aunt);
    add("Groceries from the Corner Shop in Penzance", "42.80", TransactionKind::expense, at(first, 12),
        groceries, pounds);
    add("Lunch at the Little Italian Place on Main", "18.90", TransactionKind::expense, at(first, 13), dining,
        checking);

    // A weekly rule on the euro account, due on another day than today, paused.
    RecurringRule *rent = store.addRecurringRule(QStringLiteral("Rent for the flat on Kastanienallee"),
        amount("900"), TransactionKind::expense, {}, RecurringFrequency::weekly, today.dayOfWeek() % 7 + 1,
        at(first, 8), nullptr, euros, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(rent);
    ASSERT_TRUE(store.setRecurringRule(rent, false, QDateTime::currentDateTimeUtc()));
}

// Saves the panel as `name` once it shows something else than `before` (when given) and has settled, the
// pointer away; gives what was saved.
QImage shoot(const QRect &panel, const QString &name, const QImage &before = {})
{
    return DesktopSession::shootPanel(panel, screenshots + QLatin1Char('/') + name, before);
}

// Turns the mouse wheel over `point`, `notches` towards the end of the page.
void scrollDown(const QPoint &point, int notches)
{
    QProcess::execute(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
            QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
            QStringLiteral("5") });
}

class LongNamesEndToEnd : public DesktopTest
{
};

// The dashboard (of all accounts and of the long one), search (with the long account chosen in its filter),
// the reports, the budgets overview and the management screen over a ledger of long names, in both
// appearances.
TEST_F(LongNamesEndToEnd, TheScreensOverLongNamesInBothAppearances)
{
    ASSERT_TRUE(QDir().mkpath(screenshots));
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") }, { QStringLiteral("darkMode"), false },
        { QStringLiteral("multiCurrencyEnabled"), true } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    QImage last = shoot(panel, QStringLiteral("calendar-light.png"));

    for (const QString &appearance : { QStringLiteral("light"), QStringLiteral("dark") }) {
        SCOPED_TRACE(appearance.toStdString());
        const auto visit = [&](const QString &headerIcon, const QString &screen) {
            ASSERT_TRUE(session.clickItem({ headerIcon }));
            last = shoot(panel, screen + u'-' + appearance + u".png", last);
        };
        const auto back = [&] {
            const qsizetype mark = session.outputMark();
            DesktopSession::keys(QStringLiteral("Escape"));
            ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
            last = shoot(panel, u"calendar-"_qs + appearance + u".png", last);
        };
        // The menu, then the first account in it, after "All accounts" or "Any account".
        const auto chooseFirstAccount = [&](const QString &menu, const QString &screen) {
            ASSERT_TRUE(session.clickItem({ menu }));
            last = shoot(panel, screen + u"-menu-"_qs + appearance + u".png", last);
            ASSERT_TRUE(session.clickItem({ u"Everyday Checking Account at First Bank"_qs, u"menuList"_qs }));
            last = shoot(panel, screen + u"-account-"_qs + appearance + u".png", last);
        };
        visit(u"Dashboard"_qs, u"dashboard"_qs);
        scrollDown(at(panel, 160, 400), 5);
        last = shoot(panel, u"dashboard-rows-"_qs + appearance + u".png", last);
        chooseFirstAccount(u"accountMenu"_qs, u"dashboard"_qs);
        back();
        visit(u"Search transactions"_qs, u"search"_qs);
        ASSERT_TRUE(session.waitForFocus({ u"searchField"_qs }));
        DesktopSession::type(QStringLiteral("sal"));
        last = shoot(panel, u"search-"_qs + appearance + u".png", last);
        chooseFirstAccount(u"accountFilter"_qs, u"search"_qs);
        back();
        visit(u"Reports"_qs, u"reports"_qs);
        scrollDown(at(panel, 160, 400), 15);
        last = shoot(panel, u"reports-foot-"_qs + appearance + u".png", last);
        back();
        visit(u"Budgets"_qs, u"budgets"_qs);
        back();
        visit(u"Accounts and categories"_qs, u"manage"_qs);
        scrollDown(at(panel, 160, 400), 2);
        last = shoot(panel, u"manage-rules-"_qs + appearance + u".png", last);
        // However far the page has been built by then.
        ASSERT_TRUE(
            session.scrollUntilShown([&] { scrollDown(at(panel, 160, 400), 10); }, { u"eraseButton"_qs }));
        last = shoot(panel, u"manage-data-"_qs + appearance + u".png", last);
        if (appearance == u"light"_qs) {
            back();
            ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
            last = shoot(panel, u"calendar-dark.png"_qs, last);
        }
    }

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft"))) << errors.toStdString();
}

// How light the pixel at `point` of `image` is, from 0 to 255.
int lightness(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point).lightness();
}

// The Export dialog of the app started dark: its frame as dark as its file list.
TEST_F(LongNamesEndToEnd, TheExportDialogIsDarkThroughoutInTheDarkAppearance)
{
    ASSERT_TRUE(QDir().mkpath(screenshots));
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") }, { QStringLiteral("darkMode"), true } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    QImage last = shoot(panel, QStringLiteral("export-calendar-dark.png"));
    ASSERT_TRUE(session.clickItem({ u"Accounts and categories"_qs }));
    last = shoot(panel, QStringLiteral("export-manage-dark.png"), last);
    ASSERT_TRUE(
        session.scrollUntilShown([&] { scrollDown(at(panel, 160, 400), 10); }, { u"exportButton"_qs }));
    shoot(panel, QStringLiteral("export-data-dark.png"), last);

    // Export CSV, at the foot of the page.
    ASSERT_TRUE(session.clickItem({ u"exportButton"_qs }));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Export CSV"), true, 30000))
        << DesktopSession::windowTree().toStdString();
    const std::optional<QRect> dialog = session.visibleWindow(QStringLiteral("Export CSV"));
    ASSERT_TRUE(dialog);
    const std::optional<QImage> picture = DesktopSession::settledImage(*dialog);
    ASSERT_TRUE(picture);
    picture->save(screenshots + QStringLiteral("/export-dialog-dark.png"));
    DesktopSession::screenshot(screenshots + QStringLiteral("/export-screen-dark.png"));
    // The frame at the dialog's corners and below its fields, the list in its middle.
    for (const QPoint &point : { QPoint(3, 3), QPoint(picture->width() - 4, picture->height() - 4),
             QPoint(picture->width() / 2, picture->height() - 6),
             QPoint(picture->width() / 2, picture->height() / 2) }) {
        EXPECT_LT(lightness(*picture, point), 96) << point.x() << "," << point.y();
    }
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForWindow(QStringLiteral("Export CSV"), false, 20000));
}

} // namespace
