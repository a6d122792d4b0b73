#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// One dollar account and a category of our own that sorts before every default one, so that it is the first
// chip of the rule form and the first entry of the budget's category menu.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    ASSERT_TRUE(store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt));
    ASSERT_TRUE(store.addCategory(QStringLiteral("Abode"), QStringLiteral("house"), false));
}

QStringList storedRules(const DesktopSession &session)
{
    return storedRows(session,
        "SELECT r.name || ' ' || r.amount || ' ' || r.kind || ' ' || r.frequency || ' ' || r.anchor || ' ' "
        "|| "
        "c.name || ' ' || a.name FROM RecurringRule r JOIN CategoryRecord c ON c.id = r.category "
        "JOIN AccountRecord a ON a.id = r.account ORDER BY r.id");
}

QStringList storedTransactions(const DesktopSession &session)
{
    return storedRows(session,
        "SELECT t.name || ' ' || t.amount || ' ' || date(t.date / 1000, 'unixepoch') FROM TransactionRecord "
        "t "
        "ORDER BY t.id");
}

QStringList storedBudgets(const DesktopSession &session)
{
    return storedRows(session,
        "SELECT c.name || ' ' || b.monthlyLimit || ' ' || b.carriesOver || ' ' || ifnull(b.currencyCode, "
        "'-') "
        "FROM BudgetRecord b JOIN CategoryRecord c ON c.id = b.category ORDER BY b.id");
}

// Presses a key so many times.
void press(const QString &key, int times)
{
    QProcess::execute(QStringLiteral("xdotool"),
        { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--repeat"),
            QString::number(times), key });
}

// The panel once it has been drawn and has settled (the routes slide, and a busy machine draws slowly).
QImage settledPanel(const QRect &panel, const QImage &before = {})
{
    const std::optional<QImage> image = DesktopSession::settledImage(panel, before);
    EXPECT_TRUE(image.has_value());
    return image.value_or(QImage());
}

// Does `act` to the panel and waits until the panel has shown its outcome and settled.
void settleAfter(const QRect &panel, const std::function<void()> &act)
{
    const QImage before = DesktopSession::grab(panel);
    act();
    settledPanel(panel, before);
}

// Does `act` and waits until the panel has changed to `route` and settled there.
void goTo(DesktopSession &session, const QRect &panel, const QString &route, const std::function<void()> &act)
{
    const qsizetype mark = session.outputMark();
    const QImage before = DesktopSession::grab(panel);
    act();
    ASSERT_TRUE(session.waitForOutputSince(mark, u"Route "_qs + route)) << route.toStdString();
    settledPanel(panel, before);
}

void shoot(const QRect &panel, const QString &name)
{
    // No tooltip over what is shown.
    DesktopSession::movePointerOff(panel);
    const QImage image = settledPanel(panel);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    ASSERT_TRUE(image.save(screenshots + QLatin1Char('/') + name));
}

// The month header's budgets icon with the room its dot takes, the pointer away from it.
QImage budgetsIcon(const QRect &panel)
{
    DesktopSession::movePointerOff(panel);
    const QPoint centre = headerButton(panel, 2) - panel.topLeft();
    return settledPanel(panel).copy(QRect(centre - QPoint(14, 14), QSize(28, 28)));
}

// Whether the budgets icon shows its dot: the only strongly red pixels around the icon are the dot's. (The
// icon itself is compared by colour, not pixel for pixel: a glyph's edges may be drawn a shade apart after
// the routes have moved.)
bool showsBudgetDot(const QImage &icon)
{
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 80)
                return true;
        }
    }
    return false;
}

// Waits until the budgets icon does, or does not, show its dot (a busy machine may still be sliding the
// header in when the panel first looks settled). On failure the panel is saved beside the screenshots.
testing::AssertionResult budgetDotBecomes(const QRect &panel, bool shown)
{
    if (QTest::qWaitFor([&] { return showsBudgetDot(budgetsIcon(panel)) == shown; }, patientMs))
        return testing::AssertionSuccess();
    DesktopSession::grab(panel).save(screenshots + u"/failed-budget-dot.png"_qs);
    return testing::AssertionFailure()
        << "the budgets icon " << (shown ? "never showed" : "kept") << " its dot";
}

// Turns the mouse wheel over the middle of the page, towards its end.
void scrollDown(const QRect &panel, int clicks)
{
    DesktopSession::movePointer(at(panel, 166, 300));
    QProcess::execute(QStringLiteral("xdotool"),
        { QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("5") });
}

const ItemQuery accountsAndCategories { u"Accounts and categories"_qs };
const ItemQuery appearanceButton { u"appearanceButton"_qs };

using RulesAndBudgetsEndToEnd = DesktopTest;

TEST_F(RulesAndBudgetsEndToEnd, ARuleFillsInItsDueDayAndABudgetPastItsWarningShowsTheHeadersDot)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") }, { QStringLiteral("darkMode"), true } }));
    seedLedger(session);
    const std::optional<QRect> shown = session.openPanel();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    EXPECT_TRUE(budgetDotBecomes(panel, false));

    // The management screen: no rules and no budgets yet.
    goTo(session, panel, u"manage"_qs, [&] { ASSERT_TRUE(session.clickItem(accountsAndCategories)); });
    shoot(panel, QStringLiteral("manage-empty-dark.png"));

    // A budget of 100 for the category, which carries over as every new budget does.
    // The category menu opens on its first entry.
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"budgetCategoryMenu"_qs })); });
    ASSERT_TRUE(session.waitForFocus({ u"Abode"_qs }));
    settleAfter(panel, [] { DesktopSession::keys(QStringLiteral("Return")); });
    const ItemQuery limitField { u"field"_qs, u"newBudgetLimit"_qs };
    ASSERT_TRUE(session.clickItem(limitField));
    ASSERT_TRUE(session.waitForFocus(limitField));
    DesktopSession::type(QStringLiteral("100"));
    shoot(panel, QStringLiteral("budget-new-form-dark.png"));
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem(appearanceButton)); });
    shoot(panel, QStringLiteral("budget-new-form-light.png"));
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem(appearanceButton)); });
    ASSERT_TRUE(session.clickItem(limitField));
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"newBudgetAdd"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedBudgets(session).isEmpty(); }, patientMs));
    EXPECT_EQ(storedBudgets(session), QStringList { u"Abode 100 1 -"_qs });
    goTo(session, panel, u"calendar"_qs, [] { DesktopSession::keys(QStringLiteral("Escape")); });
    EXPECT_TRUE(budgetDotBecomes(panel, false));

    // A monthly expense rule on the 1st, which has come this month, typed and chosen by keyboard alone.
    goTo(session, panel, u"manage"_qs, [&] { ASSERT_TRUE(session.clickItem(accountsAndCategories)); });
    settledPanel(panel);
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem({ u"newRuleButton"_qs })); });
    ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"ruleName"_qs }));
    DesktopSession::type(QStringLiteral("Rent"));
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"field"_qs, u"ruleAmount"_qs }));
    DesktopSession::type(QStringLiteral("90"));
    press(QStringLiteral("Tab"), 4);
    ASSERT_TRUE(session.waitForFocus({ u"Abode"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    // The category chips are one stop: the next is the account's.
    press(QStringLiteral("Tab"), 1);
    ASSERT_TRUE(session.waitForFocus({ u"Checking"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    shoot(panel, QStringLiteral("rule-form-filled-dark.png"));
    press(QStringLiteral("Tab"), 2);
    ASSERT_TRUE(session.waitForFocus({ u"ruleConfirm"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedRules(session).isEmpty(); }, patientMs));
    EXPECT_EQ(storedRules(session), QStringList { u"Rent 90 expense monthly 1 Abode Checking"_qs });
    const QDate today = QDate::currentDate();
    const QString first = QDate(today.year(), today.month(), 1).toString(Qt::ISODate);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return storedTransactions(session) == QStringList { u"Rent 90 "_qs + first }; }, patientMs))
        << storedTransactions(session).join(u'|').toStdString();

    // 90 spent of 100: nothing carries into the month the budget was made in, so the dot shows.
    goTo(session, panel, u"calendar"_qs, [] { DesktopSession::keys(QStringLiteral("Escape")); });
    EXPECT_TRUE(budgetDotBecomes(panel, true));

    // Both sections, then the budget's card: the carry-over switch alone saves, and Cancel keeps it.
    goTo(session, panel, u"manage"_qs, [&] { ASSERT_TRUE(session.clickItem(accountsAndCategories)); });
    shoot(panel, QStringLiteral("rules-budgets-dark.png"));
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem(appearanceButton)); });
    shoot(panel, QStringLiteral("rules-budgets-light.png"));
    ASSERT_TRUE(session.clickItem({ u"Abode"_qs, u"budgetList"_qs }));
    ASSERT_TRUE(session.waitForItem({ u"budgetLimit"_qs }));
    scrollDown(panel, 1);
    shoot(panel, QStringLiteral("budget-card-light.png"));
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem(appearanceButton)); });
    shoot(panel, QStringLiteral("budget-card-dark.png"));
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"carryOver"_qs }));
    DesktopSession::keys(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedBudgets(session) == QStringList { u"Abode 100 0 -"_qs }; }, patientMs))
        << storedBudgets(session).join(u'|').toStdString();
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"budgetCancel"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    shoot(panel, QStringLiteral("budget-card-cancelled-dark.png"));
    EXPECT_EQ(storedBudgets(session), QStringList { u"Abode 100 0 -"_qs });

    // The rule's form on the rule, in both appearances.
    goTo(session, panel, u"calendar"_qs, [] { DesktopSession::keys(QStringLiteral("Escape")); });
    settledPanel(panel);
    goTo(session, panel, u"manage"_qs, [&] { ASSERT_TRUE(session.clickItem(accountsAndCategories)); });
    settledPanel(panel);
    ASSERT_TRUE(session.clickItem({ u"Rent"_qs, u"ruleList"_qs }));
    ASSERT_TRUE(session.waitForItem({ u"ruleName"_qs }));
    shoot(panel, QStringLiteral("rule-form-edit-dark.png"));
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem(appearanceButton)); });
    shoot(panel, QStringLiteral("rule-form-edit-light.png"));
    settleAfter(panel, [&] { ASSERT_TRUE(session.clickItem(appearanceButton)); });

    // Escape closes the rule's form first; the next one goes back to the calendar, where the budget is past
    // 80 % of its plain limit and the header shows its dot; the occurrence stands on the 1st.
    settleAfter(panel, [] { DesktopSession::keys(QStringLiteral("Escape")); });
    goTo(session, panel, u"calendar"_qs, [] { DesktopSession::keys(QStringLiteral("Escape")); });
    EXPECT_TRUE(budgetDotBecomes(panel, true));
    press(QStringLiteral("Left"), today.day() - 1);
    shoot(panel, QStringLiteral("rule-occurrence-on-the-1st-dark.png"));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft/Manage"))) << errors.toStdString();
}

} // namespace
