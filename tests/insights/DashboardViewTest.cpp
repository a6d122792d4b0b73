/*
 * These tests run the dashboard's QML in a window and read the geometry that comes out. Each one
 * seeds the ledger through the fixture, creates the view, looks items up by object name, and then
 * changes something through a model call or a delegate's signal. Rows and layout settle in the
 * event loop, so a test first waits for the expected count or header text and then for a polish
 * pass before it measures. Reading positions earlier could compare an unfinished layout.
 */
#include "QuickItems.h"
#include "TrackerViewFixture.h"

#include <optional>
#include <tuple>

namespace {

// The dashboard's QML in a panel-sized window over the tracker, on 15 March 2024.
class DashboardViewTest : public TrackerViewFixture
{
protected:
    // Hides the fixture's version, which takes the QML text, so the tests below always get the
    // same document.
    QQuickItem *createView()
    {
        return TrackerViewFixture::createView("import Pennyloft.Insights\nDashboardView {}\n");
    }
};

// The row menu's Delete on the last row, scrolled to the foot: the list stays there, with the row above as
// the current one, as it does for any other row.
TEST_F(DashboardViewTest, DeletingTheLastRowKeepsTheListsPlace)
{
    AccountRecord *checking = account("Checking");
    // One expense a day gives fourteen rows, enough to overflow the list; the check on foot below
    // stops the test if they no longer do.
    for (int day = 1; day <= 14; ++day)
        add("Lunch", "5", TransactionKind::expense, utc(2024, 3, day), checking);
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *list = view->findChild<QQuickItem *>(u"dashboardList"_qs);
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 14; }, patientMs));
    // Scrolling comes before itemAtIndex, because a list view has no item for a row far outside
    // its viewport and would return null.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(QQuickTest::qWaitForPolish(list, patientMs));
    const double foot = list->property("contentY").toDouble();
    ASSERT_GT(foot, 100) << "the rows are taller than the list";

    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(int, 13));
    ASSERT_TRUE(last);
    // The row about to go is made the current one, so the deletion has to move currentIndex from
    // 13 to 12.
    list->setProperty("currentIndex", 13);
    // Sent to the delegate by name, in place of opening the row menu. The pointer is not used
    // afterwards, as the delegate may go with its row.
    QMetaObject::invokeMethod(last, "deleteRequested");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 13; }, patientMs));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(list, patientMs));
    EXPECT_EQ(list->property("currentIndex").toInt(), 12);
    // One row fewer lets the foot rise by about a row, hence the slack of 100. Since foot is over
    // 100, the bound is above 0, and a list thrown back to a contentY of 0 fails.
    EXPECT_GT(list->property("contentY").toDouble(), foot - 100) << "the list went back to its top";
}

// An account's name in its group header is whole wherever the row has room for it.
TEST_F(DashboardViewTest, AGroupHeaderShowsItsAccountsNameWhole)
{
    // One expense per account gives four rows and four group headers, with names of different
    // lengths.
    for (const char *name : { "Yen Wallet", "Checking", "Wallet", "Joint savings" })
        add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 2), account(name));
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *list = view->findChild<QQuickItem *>(u"dashboardList"_qs);
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 4; }, patientMs));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));
    const QList<QQuickItem *> names = list->findChildren<QQuickItem *>(u"groupName"_qs);
    ASSERT_EQ(names.size(), 4);
    for (const QQuickItem *name : names) {
        // Two views of the same rule: the text reports no elision, and the item is at least as
        // wide as its text wants to be.
        EXPECT_FALSE(name->property("truncated").toBool()) << name->property("text").toString().toStdString();
        EXPECT_GE(name->width(), name->implicitWidth()) << name->property("text").toString().toStdString();
    }
}

// The cards stand where they stood when another account is picked, and the list's top margin is above them
// from the first frame.
TEST_F(DashboardViewTest, TheCardsKeepTheirPlaceWhenAnAccountIsPicked)
{
    // One row per account: two rows before the pick and one after it, so the count tells when the
    // pick has reached the list.
    AccountRecord *checking = account("Checking");
    add("Lunch", "5", TransactionKind::expense, utc(2024, 3, 1), checking);
    add("Interest", "5", TransactionKind::income, utc(2024, 3, 4), account("Savings"));
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *list = view->findChild<QQuickItem *>(u"dashboardList"_qs);
    auto *cards = view->findChild<QQuickItem *>(u"cards"_qs);
    auto *dashboard = view->property("dashboard").value<QObject *>();
    ASSERT_TRUE(list && cards && dashboard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 2; }, patientMs));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));
    // The cards' top edge in the coordinates of the list item itself, not of its scrolled content.
    const double top = cards->mapToItem(list, QPointF()).y();
    EXPECT_EQ(top, list->property("topMargin").toDouble());

    QMetaObject::invokeMethod(dashboard, "pickAccount", Q_ARG(int, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 1; }, patientMs));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));
    // Compared without a tolerance, so a shift by a fraction of a pixel fails too.
    EXPECT_EQ(cards->mapToItem(list, QPointF()).y(), top);
}

// Accounts of 40 characters as the scope, with records and without, and their top categories, one short and
// one of 40 characters: each name gives way with "…" to the figure after it, which stays whole and follows
// it as one text ("Transport · $263.51"), and nothing of the screen (the empty state's sentence neither)
// passes the panel's edge.
TEST_F(DashboardViewTest, ALongNameGivesWayToTheFigureThatFollowsIt)
{
    AccountRecord *first = account("Everyday Checking Account at First Bank!");
    // No transaction is added to this account, which makes it the scope without records.
    AccountRecord *pounds = account("Holiday Pounds for Summer in Cornwall, UK", u"GBP"_qs);
    AccountRecord *joint = account("Joint account for the house on Rua Augusta");
    CategoryRecord *transport = store().addCategory(u"Transport"_qs, u"car"_qs, false);
    CategoryRecord *lisbon
        = store().addCategory(u"Taxis, trains and the airport bus in Lisbon"_qs, u"car"_qs, false);
    // Three lunches of 12.50 come to 37.50 without a category, so the single 263.51 below makes
    // Transport the top category. Together they are the 4 records in the header.
    for (int day = 1; day <= 3; ++day) {
        add("Lunch at the Little Italian Place on Main", "12.50", TransactionKind::expense, utc(2024, 3, day),
            first);
    }
    add("Train to the coast and back for the weekend", "263.51", TransactionKind::expense, utc(2024, 3, 4),
        first, nullptr, nullptr, transport);
    // Two fares of 150 give the joint account its count of 2 and its top category's $300.00.
    for (int day = 5; day <= 6; ++day) {
        add("Airport bus from Baixa to the terminal", "150", TransactionKind::expense, utc(2024, 3, day),
            joint, nullptr, nullptr, lisbon);
    }
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *list = view->findChild<QQuickItem *>(u"dashboardList"_qs);
    auto *dashboard = view->property("dashboard").value<QObject *>();
    ASSERT_TRUE(list && dashboard);

    // A name and the figure after it; givesWay says whether the name is expected to be elided.
    struct Pair {
        QString lead;
        QString tail;
        bool givesWay;
    };
    // Here entry is the number given to pickAccount, counting the accounts from 1 in the order
    // they were added. A scope without a topCategory must show no insight name at all.
    const struct {
        int entry;
        AccountRecord *scope;
        Pair header;
        std::optional<Pair> topCategory;
    } scopes[] = {
        { 1, first, { u"This month · "_qs + first->name(), u" · 4"_qs, true },
            Pair { transport->name(), u" · $263.51"_qs, false } },
        { 3, joint, { u"This month · "_qs + joint->name(), u" · 2"_qs, true },
            Pair { lisbon->name(), u" · $300.00"_qs, true } },
        { 2, pounds, { u"This month · "_qs + pounds->name(), u" · 0"_qs, true }, std::nullopt },
    };
    for (const auto &scope : scopes) {
        SCOPED_TRACE(scope.scope->name().toStdString());
        QMetaObject::invokeMethod(dashboard, "pickAccount", Q_ARG(int, scope.entry));
        // The header texts differ between scopes, so the text left by the scope before cannot end
        // this wait early.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return dashboard->property("listHeader").toString() == scope.header.lead + scope.header.tail;
            },
            patientMs));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));

        const QStringList past = itemsPast(view, m_window.width());
        EXPECT_TRUE(past.isEmpty()) << past.join(u'\n').toStdString();
        // Hidden items can still be found by name, so they are dropped before the names are
        // counted.
        const auto shown = [&](const QString &name) {
            QList<QQuickItem *> items = itemsNamed(list, name);
            items.removeIf([](const QQuickItem *item) { return !item->isVisible(); });
            return items;
        };
        QList<std::tuple<QString, QQuickItem *, QQuickItem *, Pair>> pairs { { u"header"_qs,
            list->findChild<QQuickItem *>(u"listHeaderLead"_qs),
            list->findChild<QQuickItem *>(u"listHeaderCount"_qs), scope.header } };
        const QList<QQuickItem *> names = shown(u"insightName"_qs);
        ASSERT_EQ(names.size(), scope.topCategory ? 1 : 0);
        if (scope.topCategory) {
            // The figure is looked up beside its own name, under the same parent, so the pair
            // comes from one row.
            pairs.append({ u"top category"_qs, names.first(),
                names.first()->parentItem()->findChild<QQuickItem *>(u"insightValue"_qs),
                *scope.topCategory });
        }
        for (const auto &[what, lead, tail, expected] : pairs) {
            SCOPED_TRACE(what.toStdString());
            ASSERT_TRUE(lead && tail);
            EXPECT_EQ(lead->property("text").toString(), expected.lead);
            EXPECT_EQ(lead->property("truncated").toBool(), expected.givesWay);
            EXPECT_EQ(tail->property("text").toString(), expected.tail);
            // Half a pixel is allowed for rounding in the layout.
            EXPECT_GE(tail->width() + 0.5, tail->implicitWidth()) << "the figure is whole";
            // The figure's left edge, measured from the name's. It may not lie before the name's
            // end, nor after the end of the drawn text. A name 200 wide whose text needs 60 would
            // pass the first check with the figure at 200 and fail the second, which allows 61.
            // For an elided name the smaller width is the item's own.
            const double after = tail->mapToItem(lead, QPointF()).x();
            EXPECT_GE(after, lead->width() - 0.5) << "after the name";
            EXPECT_LE(after, std::min(lead->width(), lead->implicitWidth()) + 1) << "right after the name";
            EXPECT_LE(tail->mapToScene(QPointF(tail->width(), 0)).x(),
                m_window.width() - list->property("rightMargin").toDouble());
        }
    }
    // This relies on the table's order: the last scope picked is the account without records, so
    // the empty state is still on screen.
    auto *empty = list->findChild<QQuickItem *>(u"emptyText"_qs);
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_GE(empty->mapToScene(QPointF()).x(), 0) << "the sentence starts inside the panel";
}

} // namespace
