#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"
#include "RecurringFrequency.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString settingsTitle = QStringLiteral("Pennyloft Settings");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// One account with two of this morning's expenses, a monthly rule that is not due today and a budget.
void seedLedger(const DesktopSession &session)
{
    ExpenseStore store(seededStoreOptions(session));
    AccountRecord *checking = store.addAccount(QStringLiteral("Checking"), amount("1250"), std::nullopt);
    ASSERT_TRUE(checking);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = store.calendar().dateOf(now);
    const QDateTime morning = store.calendar().startOfDay(today);
    ASSERT_TRUE(store.addTransaction(QStringLiteral("Coffee"), amount("3.50"), TransactionKind::expense, {},
        morning.addSecs(8 * 3600), nullptr, checking, nullptr, nullptr));
    ASSERT_TRUE(store.addTransaction(QStringLiteral("Lunch"), amount("12"), TransactionKind::expense, {},
        morning.addSecs(9 * 3600), nullptr, checking, nullptr, nullptr));
    // Due on another day of the month than today, so that it adds no row to today.
    const int anchor = today.day() >= 28 ? 1 : today.day() + 1;
    ASSERT_TRUE(store.addRecurringRule(QStringLiteral("Rent"), amount("900"), TransactionKind::expense, {},
        RecurringFrequency::monthly, anchor, morning, nullptr, checking, now));
    CategoryRecord *groceries = store.addCategory(
        QStringLiteral("Weekly groceries from the farmers market"), QStringLiteral("cart"), false);
    ASSERT_TRUE(groceries);
    ASSERT_TRUE(store.addBudget(groceries, amount("320"), true, std::nullopt));
}

// What the store file holds now: "<name> <amount>" per transaction, and each rule's active flag.
QStringList transactions(const DesktopSession &session)
{
    return storedRows(session, "SELECT name || ' ' || amount FROM TransactionRecord ORDER BY id");
}

QStringList rules(const DesktopSession &session)
{
    return storedRows(session, "SELECT name || ' ' || isActive FROM RecurringRule ORDER BY id");
}

// Keeps the panel as `name` once it shows something else than `before` and has settled, the pointer away.
void shoot(const QRect &panel, const QString &name, const QImage &before)
{
    DesktopSession::movePointerOff(panel);
    const auto image = DesktopSession::settledImage(panel, before);
    ASSERT_TRUE(image) << name.toStdString();
    ASSERT_TRUE(image->save(screenshots + QLatin1Char('/') + name));
}

// Opens Accounts & Categories by keys, goes back from Back by `shiftTabs` to `asker` in the Data block, asks
// with Space and moves to "Yes, delete"; the panel as it shows then, to tell the next picture by.
void askToDelete(
    DesktopSession &session, const QRect &panel, int shiftTabs, const QString &asker, QImage &asked)
{
    DesktopSession::keys(QStringLiteral("Tab"), 8);
    ASSERT_TRUE(session.waitForFocus({ u"manageButton"_qs }));
    const qsizetype mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route manage")));
    std::optional<QImage> shown = DesktopSession::settledImage(panel);
    ASSERT_TRUE(shown);
    for (int i = 0; i < shiftTabs; ++i) {
        DesktopSession::keys(QStringLiteral("shift+Tab"));
        shown = DesktopSession::settledImage(panel, *shown);
        ASSERT_TRUE(shown) << "Shift+Tab " << i + 1;
    }
    ASSERT_TRUE(session.waitForFocus({ asker }));
    DesktopSession::keys(QStringLiteral("space"));
    ASSERT_TRUE(DesktopSession::settledImage(panel, *shown)) << "Space asks";
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"Yes, delete"_qs }));
    asked = DesktopSession::grab(panel);
}

// Starts the app past its onboarding over the ledger above, in dollars.
void start(DesktopSession &session)
{
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") } }));
    seedLedger(session);
    ASSERT_TRUE(session.launchPastOnboarding()) << session.errorOutput().toStdString();
}

using KeyboardEndToEnd = DesktopTest;

// From the hot key to every screen and back, an edit, a delete, a paused rule and Settings, with keys only.
TEST_F(KeyboardEndToEnd, EveryScreenIsReachedAndUsedByKeysAlone)
{
    DesktopSession session;
    ASSERT_NO_FATAL_FAILURE(start(session));

    // The hot key opens the panel on a new expense; the panel has the keyboard once it is drawn.
    const std::optional<QRect> shown = session.pressHotKey();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    qsizetype mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")))
        << session.errorOutput().toStdString();

    // Escape left the keyboard on the day's latest row: Shift+Tab goes back past Add and the screens' buttons
    // to today. Each screen's button opens it, and Escape brings the focus back to that button, so the next
    // Tab reaches the next screen.
    DesktopSession::keys(QStringLiteral("shift+Tab"), 7);
    ASSERT_TRUE(session.waitForFocus({ u"todayButton"_qs }));
    bool first = true;
    for (const char *route : { "search", "dashboard", "budgets", "reports" }) {
        SCOPED_TRACE(route);
        DesktopSession::keys(QStringLiteral("Tab"));
        ASSERT_TRUE(session.waitForFocus({ QString::fromLatin1(route) + u"Button"_qs }));
        const QImage calendar = DesktopSession::grab(panel);
        mark = session.outputMark();
        DesktopSession::keys(QStringLiteral("Return"));
        ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route ") + QString::fromLatin1(route)));
        // The dashboard opens with its rows ringed, not the cards above them.
        if (QLatin1String(route) == QLatin1String("dashboard"))
            shoot(panel, QStringLiteral("keyboard-dashboard-rows-ring-dark.png"), calendar);
        const std::optional<QImage> before = DesktopSession::settledImage(panel, calendar);
        ASSERT_TRUE(before) << "the screen shows";
        mark = session.outputMark();
        DesktopSession::keys(QStringLiteral("Escape"));
        ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
        if (first)
            shoot(panel, QStringLiteral("keyboard-calendar-focus-header-dark.png"), *before);
        first = false;
    }

    // Accounts & categories opens on Back: past the account's row and the two fields of its form, and the
    // new person's field, the rule's row; its menu pauses it.
    DesktopSession::keys(QStringLiteral("Tab"));
    ASSERT_TRUE(session.waitForFocus({ u"manageButton"_qs }));
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route manage")));
    ASSERT_TRUE(session.waitForFocus({ u"backButton"_qs }));
    QImage beforeTabs = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Tab"), 5);
    ASSERT_TRUE(session.waitForFocus({ u"ruleRow"_qs }));
    shoot(panel, QStringLiteral("keyboard-rule-focused-dark.png"), beforeTabs);
    DesktopSession::keys(QStringLiteral("Menu"));
    ASSERT_TRUE(session.waitForFocus({ u"Edit…"_qs }));
    DesktopSession::keys(QStringLiteral("Down"));
    ASSERT_TRUE(session.waitForFocus({ u"Pause"_qs }));
    QImage before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Return"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return rules(session) == QStringList { QStringLiteral("Rent 0") }; }, patientMs))
        << rules(session).join(u'\n').toStdString();
    shoot(panel, QStringLiteral("keyboard-rule-paused-dark.png"), before);
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));

    // The day's first row (the latest), past Add: Return edits it in its amount, where what is typed
    // replaces the figure, and Return saves.
    before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Tab"), 2);
    ASSERT_TRUE(session.waitForFocus({ {}, u"dayList"_qs }));
    shoot(panel, QStringLiteral("keyboard-calendar-focus-row-dark.png"), before);
    before = DesktopSession::grab(panel);
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));
    ASSERT_TRUE(session.waitForFocus({ u"amountField"_qs }));
    DesktopSession::type(QStringLiteral("4.75"));
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return transactions(session)
                == QStringList { QStringLiteral("Coffee 3.5"), QStringLiteral("Lunch 4.75") };
        },
        patientMs))
        << transactions(session).join(u'\n').toStdString();

    // The focus is back on the day: Delete deletes the row it is on.
    ASSERT_TRUE(session.waitForFocus({ {}, u"dayList"_qs }));
    before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Delete"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return transactions(session).size() == 1; }, patientMs))
        << transactions(session).join(u'\n').toStdString();
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));

    // Past the account's menu, the eye, the pin, the appearance and Quit: the gear opens Settings, and
    // Escape closes it.
    DesktopSession::keys(QStringLiteral("Tab"), 6);
    ASSERT_TRUE(session.waitForFocus({ u"settingsButton"_qs }));
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForWindow(settingsTitle, true)) << session.errorOutput().toStdString();
    DesktopSession::keys(QStringLiteral("Escape"));
    EXPECT_TRUE(session.waitForWindow(settingsTitle, false));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft"))) << errors.toStdString();
}

// How many pixels around `button` are drawn in the focus ring's blue, in either appearance.
int ringPixels(const QPoint &button)
{
    const QImage image = DesktopSession::grab(QRect(button - QPoint(16, 16), QSize(33, 33)));
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            for (const QColor blue : { QColor(0x2F6BFF), QColor(0x1B4EDB) }) {
                if (std::abs(pixel.red() - blue.red()) + std::abs(pixel.green() - blue.green())
                        + std::abs(pixel.blue() - blue.blue())
                    < 60) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

int differingPixels(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    int count = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x)
            count += one.pixel(x, y) != other.pixel(x, y);
    }
    return count;
}

// The focus that a key has just moved shows its ring: the panel (`now`, kept as `name`) looks as it does once
// Tab and Shift+Tab have gone on from that focus and come back to it, by when the keyboard is surely in use.
void expectTheFocusRinged(const QRect &panel, const QImage &now, const QString &name)
{
    ASSERT_TRUE(now.save(screenshots + QLatin1Char('/') + name));
    DesktopSession::keys(QStringLiteral("Tab"));
    const std::optional<QImage> away = DesktopSession::settledImage(panel, now);
    ASSERT_TRUE(away) << "Tab moves the focus on";
    DesktopSession::keys(QStringLiteral("shift+Tab"));
    const std::optional<QImage> back = DesktopSession::settledImage(panel, *away);
    ASSERT_TRUE(back) << "Shift+Tab brings it back";
    EXPECT_EQ(differingPixels(now, *back), 0) << "the focus was not ringed as it is after Tab and Shift+Tab";
}

// Keyboard edges, each from a fresh start of the app over the ledger above: where the keys go shows in what
// they change, and a ring in its pixels.
struct KeyboardEdge {
    const char *name;
    std::function<void(DesktopSession &)> walk;
};

class KeyboardEdges : public DesktopTest, public testing::WithParamInterface<KeyboardEdge>
{
};

TEST_P(KeyboardEdges, TheKeysGoWhereTheFocusShows)
{
    DesktopSession session;
    ASSERT_NO_FATAL_FAILURE(start(session));
    GetParam().walk(session);
    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft"))) << errors.toStdString();
}

// Opens Settings from the panel with Ctrl+, and waits until its window is shown.
void openSettingsByKeys(DesktopSession &session)
{
    ASSERT_TRUE(session.showPanel()) << session.errorOutput().toStdString();
    DesktopSession::keys(QStringLiteral("ctrl+comma"));
    ASSERT_TRUE(session.waitForWindow(settingsTitle, true)) << session.errorOutput().toStdString();
}

bool multiCurrencyOn(const DesktopSession &session)
{
    return session.preferences().value(QStringLiteral("multiCurrencyEnabled")).toBool();
}

INSTANTIATE_TEST_SUITE_P(KeyboardEndToEnd, KeyboardEdges,
    testing::Values(
        // The first hot key since the start opens the panel on a new expense; Escape leaves the keyboard on
        // the day, where Delete deletes its latest row.
        KeyboardEdge { "EscapeAfterTheFirstHotKeyLeavesTheFocusOnTheDay",
            [](DesktopSession &session) {
                ASSERT_TRUE(session.pressHotKey()) << session.errorOutput().toStdString();
                const qsizetype mark = session.outputMark();
                DesktopSession::keys(QStringLiteral("Escape"));
                ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
                ASSERT_TRUE(session.waitForFocus({ {}, u"dayList"_qs }));
                DesktopSession::keys(QStringLiteral("Delete"));
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return transactions(session) == QStringList { QStringLiteral("Coffee 3.5") }; },
                    patientMs))
                    << transactions(session).join(u'\n').toStdString();
            } },
        // The first focus the keyboard moves after the panel appears is ringed: the day's row Escape leaves
        // after the hot key's new expense, and the month's first arrow after a first Tab.
        KeyboardEdge { "TheRowEscapeLeavesAfterTheFirstHotKeyIsRinged",
            [](DesktopSession &session) {
                const std::optional<QRect> panel = session.pressHotKey();
                ASSERT_TRUE(panel) << session.errorOutput().toStdString();
                const qsizetype mark = session.outputMark();
                DesktopSession::keys(QStringLiteral("Escape"));
                ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
                DesktopSession::movePointerOff(*panel);
                const std::optional<QImage> now = DesktopSession::settledImage(*panel);
                ASSERT_TRUE(now);
                expectTheFocusRinged(*panel, *now, QStringLiteral("keyboard-first-ring-escape-dark.png"));
            } },
        KeyboardEdge { "TheFirstTabAfterATrayClickIsRinged",
            [](DesktopSession &session) {
                const std::optional<QRect> panel = session.showPanel();
                ASSERT_TRUE(panel) << session.errorOutput().toStdString();
                DesktopSession::movePointerOff(*panel);
                const std::optional<QImage> shown = DesktopSession::settledImage(*panel);
                ASSERT_TRUE(shown);
                DesktopSession::keys(QStringLiteral("Tab"));
                const std::optional<QImage> now = DesktopSession::settledImage(*panel, *shown);
                ASSERT_TRUE(now) << "the first Tab shows where the focus went";
                expectTheFocusRinged(*panel, *now, QStringLiteral("keyboard-first-tab-ring-dark.png"));
            } },
        // Settings opens on its first control: Space turns "Launch at login" on.
        KeyboardEdge { "SettingsOpensOnItsFirstControl",
            [](DesktopSession &session) {
                ASSERT_NO_FATAL_FAILURE(openSettingsByKeys(session));
                ASSERT_TRUE(session.waitForFocus({ u"launchAtLogin"_qs, {}, 0, settingsTitle }));
                DesktopSession::keys(QStringLiteral("space"));
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return QFile::exists(
                            session.configHome() + QStringLiteral("/autostart/com.fennic.pennyloft.desktop"));
                    },
                    patientMs));
            } },
        // Return answers the multi-currency dialog and gives the keyboard back to the switch: Space turns it
        // off again.
        KeyboardEdge { "TheMultiCurrencyDialogGivesTheFocusBackToItsSwitch",
            [](DesktopSession &session) {
                ASSERT_NO_FATAL_FAILURE(openSettingsByKeys(session));
                const std::optional<QRect> window = session.visibleWindow(settingsTitle);
                ASSERT_TRUE(window);
                // The Tabs walk from the first control once the window has the keyboard there.
                ASSERT_TRUE(session.waitForFocus({ u"launchAtLogin"_qs, {}, 0, settingsTitle }));
                DesktopSession::keys(QStringLiteral("Tab"), 2);
                const ItemQuery multiCurrency { u"multiCurrency"_qs, {}, 0, settingsTitle };
                ASSERT_TRUE(session.waitForFocus(multiCurrency));
                const QImage before = DesktopSession::grab(*window);
                DesktopSession::keys(QStringLiteral("space"));
                ASSERT_TRUE(DesktopSession::settledImage(*window, before)) << "the dialog shows";
                DesktopSession::keys(QStringLiteral("Return"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return multiCurrencyOn(session); }, patientMs));
                ASSERT_TRUE(session.waitForFocus(multiCurrency));
                DesktopSession::keys(QStringLiteral("space"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return !multiCurrencyOn(session); }, patientMs));
            } },
        // A month cleared by keys leaves the keyboard on the Data title (nothing left to export): the same
        // keys again (Space, Tab, Space) only ask to erase, they do not erase, and the rule is kept.
        KeyboardEdge { "AClearedMonthLeavesTheFocusOffEraseAllData",
            [](DesktopSession &session) {
                const std::optional<QRect> panel = session.showPanel();
                ASSERT_TRUE(panel) << session.errorOutput().toStdString();
                // Back from Back past the footer's four buttons to the page's end, then to "Clear month…".
                QImage before;
                ASSERT_NO_FATAL_FAILURE(askToDelete(session, *panel, 6, u"clearMonthButton"_qs, before));
                DesktopSession::keys(QStringLiteral("space"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return transactions(session).isEmpty(); }, patientMs))
                    << transactions(session).join(u'\n').toStdString();
                shoot(*panel, QStringLiteral("keyboard-month-cleared-focus-dark.png"), before);
                ASSERT_TRUE(session.waitForFocus({ u"Data"_qs }));
                DesktopSession::keys(QStringLiteral("space"));
                DesktopSession::keys(QStringLiteral("Tab"));
                ASSERT_TRUE(session.waitForFocus({ u"eraseButton"_qs }));
                DesktopSession::keys(QStringLiteral("space"));
                ASSERT_TRUE(DesktopSession::settledImage(*panel));
                EXPECT_EQ(rules(session), QStringList { QStringLiteral("Rent 1") });
            } },
        // Erase all by keys over the rule and a budget leaves the Data title ringed, in view with the
        // sentence that says so.
        KeyboardEdge { "EraseAllOverARuleAndABudgetLeavesTheDataTitleInView",
            [](DesktopSession &session) {
                const std::optional<QRect> panel = session.showPanel();
                ASSERT_TRUE(panel) << session.errorOutput().toStdString();
                // Back from Back past the footer's four buttons to "Erase all data…".
                QImage before;
                ASSERT_NO_FATAL_FAILURE(askToDelete(session, *panel, 5, u"eraseButton"_qs, before));
                DesktopSession::keys(QStringLiteral("space"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return rules(session).isEmpty(); }, patientMs))
                    << rules(session).join(u'\n').toStdString();
                shoot(*panel, QStringLiteral("keyboard-erased-focus-dark.png"), before);
            } },
        // The appearance button reached by keys is ringed; a click on it leaves no ring.
        KeyboardEdge { "AClickOnTheAppearanceButtonLeavesNoRing",
            [](DesktopSession &session) {
                const std::optional<QRect> panel = session.showPanel();
                ASSERT_TRUE(panel) << session.errorOutput().toStdString();
                const std::optional<QRect> button = session.waitForItem({ u"appearanceButton"_qs });
                ASSERT_TRUE(button);
                const QPoint appearance = button->center();
                DesktopSession::movePointerOff(*panel);
                DesktopSession::keys(QStringLiteral("shift+Tab"), 3);
                EXPECT_TRUE(QTest::qWaitFor([&] { return ringPixels(appearance) > 20; }, patientMs))
                    << ringPixels(appearance);
                const bool dark = session.preferences().value(QStringLiteral("darkMode")).toBool(true);
                ASSERT_TRUE(session.clickItem({ u"appearanceButton"_qs }));
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return session.preferences().value(QStringLiteral("darkMode")).toBool(true) != dark;
                    },
                    patientMs));
                DesktopSession::movePointerOff(*panel);
                const auto settled = DesktopSession::settledImage(*panel);
                ASSERT_TRUE(settled);
                EXPECT_LT(ringPixels(appearance), 3);
                ASSERT_TRUE(settled->save(screenshots + QStringLiteral("/keyboard-appearance-clicked.png")));
            } }),
    [](const testing::TestParamInfo<KeyboardEdge> &row) { return std::string(row.param.name); });

} // namespace
