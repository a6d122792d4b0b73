#include "QuickItems.h"
#include "TrackerViewFixture.h"

#include <tuple>

namespace {

// The dashboard's QML in a panel-sized window over the tracker, on 15 March 2024.
class DashboardViewTest : public TrackerViewFixture
{
protected:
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
    for (int day = 1; day <= 14; ++day)
        add("Lunch", "5", TransactionKind::expense, utc(2024, 3, day), checking);
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *list = view->findChild<QQuickItem *>(u"dashboardList"_qs);
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 14; }, patientMs));
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(QQuickTest::qWaitForPolish(list, patientMs));
    const double foot = list->property("contentY").toDouble();
    ASSERT_GT(foot, 100) << "the rows are taller than the list";

    QQuickItem *last = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, last), Q_ARG(int, 13));
    ASSERT_TRUE(last);
    list->setProperty("currentIndex", 13);
    QMetaObject::invokeMethod(last, "deleteRequested");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 13; }, patientMs));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(list, patientMs));
    EXPECT_EQ(list->property("currentIndex").toInt(), 12);
    EXPECT_GT(list->property("contentY").toDouble(), foot - 100) << "the list went back to its top";
}

// An account's name in its group header is whole wherever the row has room for it.
TEST_F(DashboardViewTest, AGroupHeaderShowsItsAccountsNameWhole)
{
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
        EXPECT_FALSE(name->property("truncated").toBool()) << name->property("text").toString().toStdString();
        EXPECT_GE(name->width(), name->implicitWidth()) << name->property("text").toString().toStdString();
    }
}

// The cards stand where they stood when another account is picked, and the list's top margin is above them
// from the first frame.
TEST_F(DashboardViewTest, TheCardsKeepTheirPlaceWhenAnAccountIsPicked)
{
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
    const double top = cards->mapToItem(list, QPointF()).y();
    EXPECT_EQ(top, list->property("topMargin").toDouble());

    QMetaObject::invokeMethod(dashboard, "pickAccount", Q_ARG(int, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() == 1; }, patientMs));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));
    EXPECT_EQ(cards->mapToItem(list, QPointF()).y(), top);
}

// One account of 40 characters as the scope, with records and without: the header's name gives way with "…",
// its count stays whole, and nothing of the screen (the empty state's sentence neither) passes the panel's
// edge.
TEST_F(DashboardViewTest, TheSingleAccountHeaderElidesTheNameAndKeepsItsCount)
{
    AccountRecord *first = account("Everyday Checking Account at First Bank!");
    AccountRecord *pounds = account("Holiday Pounds for Summer in Cornwall, UK", u"GBP"_qs);
    for (int day = 1; day <= 3; ++day) {
        add("Lunch at the Little Italian Place on Main", "12.50", TransactionKind::expense, utc(2024, 3, day),
            first);
    }
    QQuickItem *view = createView();
    ASSERT_TRUE(view);
    auto *list = view->findChild<QQuickItem *>(u"dashboardList"_qs);
    auto *dashboard = view->property("dashboard").value<QObject *>();
    ASSERT_TRUE(list && dashboard);

    for (const auto &[entry, scope, count] :
        { std::tuple(1, first, u" · 3"_qs), std::tuple(2, pounds, u" · 0"_qs) }) {
        SCOPED_TRACE(scope->name().toStdString());
        QMetaObject::invokeMethod(dashboard, "pickAccount", Q_ARG(int, entry));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return dashboard->property("listHeader").toString().endsWith(scope->name() + count); },
            patientMs));
        ASSERT_TRUE(QQuickTest::qWaitForPolish(&m_window, patientMs));

        const QStringList past = itemsPast(view, m_window.width());
        EXPECT_TRUE(past.isEmpty()) << past.join(u'\n').toStdString();
        auto *lead = list->findChild<QQuickItem *>(u"listHeaderLead"_qs);
        auto *tail = list->findChild<QQuickItem *>(u"listHeaderCount"_qs);
        ASSERT_TRUE(lead && tail);
        EXPECT_EQ(lead->property("text").toString(), u"This month · "_qs + scope->name());
        EXPECT_TRUE(lead->property("truncated").toBool());
        EXPECT_EQ(tail->property("text").toString(), count);
        EXPECT_GE(tail->width() + 0.5, tail->implicitWidth()) << "the count is whole";
        EXPECT_GE(tail->mapToItem(lead, QPointF()).x(), lead->width() - 0.5) << "after the name";
        EXPECT_LE(tail->mapToScene(QPointF(tail->width(), 0)).x(),
            m_window.width() - list->property("rightMargin").toDouble());
    }
    auto *empty = list->findChild<QQuickItem *>(u"emptyText"_qs);
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_GE(empty->mapToScene(QPointF()).x(), 0) << "the sentence starts inside the panel";
}

} // namespace
