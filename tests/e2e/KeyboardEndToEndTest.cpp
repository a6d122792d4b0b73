#include "AccountRecord.h"
#include "AppProcess.h"
#include "LedgerSeed.h"
#include "QtPrinters.h"
#include "RecurringFrequency.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString settingsTitle = QStringLiteral("Pennyloft Settings");
const QString screenshots = QStringLiteral(PENNYLOFT_SCREENSHOT_DIR);

// One account with two of this morning's expenses, and a monthly rule that is not due today.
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

using KeyboardEndToEnd = DesktopTest;

// From the hot key to every screen and back, an edit, a delete, a paused rule and Settings, with keys only.
TEST_F(KeyboardEndToEnd, EveryScreenIsReachedAndUsedByKeysAlone)
{
    DesktopSession session;
    ASSERT_TRUE(session.trayRuns());
    ASSERT_TRUE(session.writePreferences({ { QStringLiteral("hasCompletedOnboarding"), true },
        { QStringLiteral("currencyCode"), QStringLiteral("USD") } }));
    seedLedger(session);
    ASSERT_TRUE(session.launchPastOnboarding()) << session.errorOutput().toStdString();

    // The hot key opens the panel on a new expense; the panel has the keyboard once it is drawn.
    const std::optional<QRect> shown = session.pressHotKey();
    ASSERT_TRUE(shown) << session.errorOutput().toStdString();
    const QRect panel = *shown;
    qsizetype mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Escape"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")))
        << session.errorOutput().toStdString();

    // The month's arrows and today come first; each screen's button opens it, and Escape brings the focus
    // back to that button, so the next Tab reaches the next screen.
    DesktopSession::keys(QStringLiteral("Tab"), 3);
    bool first = true;
    for (const char *route : { "search", "dashboard", "budgets", "reports" }) {
        SCOPED_TRACE(route);
        DesktopSession::keys(QStringLiteral("Tab"));
        mark = session.outputMark();
        DesktopSession::keys(QStringLiteral("Return"));
        ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route ") + QString::fromLatin1(route)));
        const QImage before = DesktopSession::grab(panel);
        mark = session.outputMark();
        DesktopSession::keys(QStringLiteral("Escape"));
        ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route calendar")));
        if (first)
            shoot(panel, QStringLiteral("keyboard-calendar-focus-header-dark.png"), before);
        first = false;
    }

    // Accounts & categories opens on Back: past the account's row and the two fields of its form, and the
    // new person's field, the rule's row; its menu pauses it.
    DesktopSession::keys(QStringLiteral("Tab"));
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route manage")));
    QImage beforeTabs = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Tab"), 5);
    shoot(panel, QStringLiteral("keyboard-rule-focused-dark.png"), beforeTabs);
    DesktopSession::keys(QStringLiteral("Menu"));
    DesktopSession::keys(QStringLiteral("Down"));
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
    shoot(panel, QStringLiteral("keyboard-calendar-focus-row-dark.png"), before);
    before = DesktopSession::grab(panel);
    mark = session.outputMark();
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForOutputSince(mark, QStringLiteral("Route editor")));
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));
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
    before = DesktopSession::grab(panel);
    DesktopSession::keys(QStringLiteral("Delete"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return transactions(session).size() == 1; }, patientMs))
        << transactions(session).join(u'\n').toStdString();
    ASSERT_TRUE(DesktopSession::settledImage(panel, before));

    // Past the account's menu, the eye, the pin, the appearance and Quit: the gear opens Settings, and
    // Escape closes it.
    DesktopSession::keys(QStringLiteral("Tab"), 6);
    DesktopSession::keys(QStringLiteral("Return"));
    ASSERT_TRUE(session.waitForWindow(settingsTitle, true)) << session.errorOutput().toStdString();
    DesktopSession::keys(QStringLiteral("Escape"));
    EXPECT_TRUE(session.waitForWindow(settingsTitle, false));

    const QString errors = session.errorOutput();
    EXPECT_FALSE(errors.contains(QStringLiteral("qrc:/qt/qml/Pennyloft"))) << errors.toStdString();
}

} // namespace
