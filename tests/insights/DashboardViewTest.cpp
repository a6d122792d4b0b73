#include "TrackerViewFixture.h"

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

} // namespace
