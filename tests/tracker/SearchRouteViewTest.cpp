#include "QuickItems.h"
#include "SearchRoute.h"
#include "TrackerViewFixture.h"

#include <QHash>
#include <QPointer>

#include <functional>

namespace {

// The search screen's QML in a panel-sized window over the tracker.
class SearchRouteViewTest : public TrackerViewFixture
{
protected:
    void SetUp() override
    {
        TrackerViewFixture::SetUp();
        AccountRecord *checking = account("Everyday checking at the credit union");
        // Coffee and cocoa take turns, newest first, so that a second letter keeps every other row.
        for (int i = 0; i < 40; ++i) {
            const QString name = (i % 2 ? u"Cocoa and a croissant at the corner bakery "_qs
                                        : u"Coffee beans from the roastery on Elm Street "_qs)
                + QString::number(i);
            store().addTransaction(name, dec("4.50"), TransactionKind::expense, {},
                utc(2024, 3, 14, 20 - i / 4), nullptr, checking, nullptr, nullptr);
        }
        tracker().openSearch();
        QQuickItem *view
            = createView("import QtQuick\nimport Pennyloft.Tracker\nItem {\n"
                         "    required property ExpenseTracker tracker\n"
                         "    SearchRouteView { anchors.fill: parent; search: parent.tracker.searchRoute }\n"
                         "}\n");
        ASSERT_TRUE(view);
        list = view->findChild<QQuickItem *>(u"searchResults"_qs);
        ASSERT_TRUE(list);
    }

    SearchRoute &search() { return *tracker().searchRoute(); }

    void typed(const char *query)
    {
        search().setSearchText(QString::fromUtf8(query));
        layOut();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
        layOut();
    }

    // The delegate of each record whose row the list has made.
    QHash<TransactionRecord *, QPointer<QQuickItem>> delegates()
    {
        QHash<TransactionRecord *, QPointer<QQuickItem>> made;
        const int count = list->property("count").toInt();
        for (int row = 0; row < count; ++row) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
            if (item)
                made.insert(search().results()->record(row), item);
        }
        return made;
    }

    QQuickItem *list = nullptr;
};

// Typing on keeps the rows that still match with the delegates the list made for them, and gives delegates
// only to rows that come into view; the same result again gives none.
TEST_F(SearchRouteViewTest, ARowThatStaysKeepsItsDelegate)
{
    typed("co");
    ASSERT_EQ(list->property("count").toInt(), 40);
    const auto before = delegates();
    ASSERT_GT(before.size(), 6) << "the list shows several rows";
    ASSERT_LT(before.size(), 40) << "and not all of them";

    typed("cof");
    ASSERT_EQ(list->property("count").toInt(), 20);
    const auto after = delegates();
    int kept = 0;
    int made = 0;
    for (auto row = after.cbegin(); row != after.cend(); ++row) {
        const QPointer<QQuickItem> had = before.value(row.key());
        if (had) {
            EXPECT_EQ(row.value(), had) << row.key()->name().toStdString();
            ++kept;
        } else {
            ++made;
        }
    }
    EXPECT_GT(kept, 2) << "coffee rows were on screen before";
    EXPECT_GT(made, 0) << "coffee rows from further down came into view";
    // Each delegate, made or taken over from a row that went, shows its own row.
    for (auto row = after.cbegin(); row != after.cend(); ++row)
        EXPECT_EQ(row.value()->property("title").toString(), row.key()->name());
    for (auto row = before.cbegin(); row != before.cend(); ++row) {
        if (row.key()->name().startsWith(u"Coffee"_qs)) {
            EXPECT_TRUE(after.contains(row.key()) || !row.value()) << row.key()->name().toStdString();
        }
    }

    search().refresh(tracker().currencyRules());
    layOut();
    EXPECT_EQ(delegates(), after) << "the same result makes no delegate";
}

// A minimum typed into the field bounds the results by what the field shows: a bare number is a bound, and
// letters typed after it never reach the field, so they never unmake the bound.
TEST_F(SearchRouteViewTest, AMinimumTypedWithoutASignBoundsTheResults)
{
    AccountRecord *savings = account("Rainy-day savings at the Harbourside Building Society");
    add("Canal Street workshop: invoice for the spring shelving commission", "500", TransactionKind::income,
        utc(2024, 3, 12), savings);
    add("Canal Street workshop: quarterly rent for the unit and the yard", "640", TransactionKind::expense,
        utc(2024, 3, 11), savings);
    typed("canal street");
    ASSERT_EQ(list->property("count").toInt(), 2);
    auto *minimum = m_view->findChild<QQuickItem *>(u"minField"_qs);
    ASSERT_TRUE(minimum && minimum->isVisible());

    for (const char *minimumTyped : { "600", "600abc" }) {
        SCOPED_TRACE(minimumTyped);
        minimum->forceActiveFocus();
        QMetaObject::invokeMethod(minimum, "selectAll");
        QTest::keyClick(&m_window, Qt::Key_Backspace);
        for (const char *key = minimumTyped; *key; ++key)
            QTest::keyClick(&m_window, *key);
        EXPECT_EQ(minimum->property("text").toString(), u"600"_qs);
        EXPECT_EQ(search().minText(), u"600"_qs);
        layOut();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
        layOut();
        ASSERT_EQ(list->property("count").toInt(), 1);
        EXPECT_EQ(search().results()->record(0)->amount(), dec("640"));
    }
}

// A 40-character account chosen in the filter, then a person of 45: the chips share the row, the chosen
// names give way, and every result keeps its amount and date inside the panel, no item wider than it.
TEST_F(SearchRouteViewTest, LongNamesInTheFilterLeaveEveryResultInsideThePanel)
{
    AccountRecord *first = account("Everyday Checking Account at First Bank!");
    PersonRecord *aunt = store().addPerson(u"Great-Aunt Margaret from the Far Side of Town"_qs);
    for (int month = 1; month <= 3; ++month) {
        add("Salary from Northwind Traders Incorporated", "3200", TransactionKind::income,
            utc(2024, month, 1), first);
    }
    add("Salad bar at the garden centre on Mill Lane", "23.80", TransactionKind::expense, utc(2024, 3, 9),
        first, aunt);
    typed("sal");

    // The account first, then the person beside it.
    const struct {
        const char *filter;
        std::function<void()> pick;
        int matches;
        QString name;
    } choices[] = {
        { "accountFilter",
            [&] { search().pickAccount(int(search().accountNames().indexOf(first->name())) + 1); }, 4,
            first->name() },
        { "personFilter", [&] { search().pickPerson(2); }, 1, aunt->name() },
    };
    for (const auto &choice : choices) {
        SCOPED_TRACE(choice.filter);
        choice.pick();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return list->property("count").toInt() == choice.matches; }, patientMs));
        layOut();

        const QStringList past = itemsPast(m_view.get(), m_window.width());
        EXPECT_TRUE(past.isEmpty()) << past.join(u'\n').toStdString();
        const auto title = [&](const char *filter) {
            auto *menu = m_view->findChild<QQuickItem *>(QString::fromLatin1(filter));
            return menu ? menu->findChild<QQuickItem *>(u"filterTitle"_qs) : nullptr;
        };
        QQuickItem *chosen = title(choice.filter);
        QQuickItem *kind = title("kindFilter");
        ASSERT_TRUE(chosen && kind);
        EXPECT_EQ(chosen->property("text").toString(), choice.name);
        EXPECT_TRUE(chosen->property("truncated").toBool()) << "the chosen name gives way";
        EXPECT_FALSE(kind->property("truncated").toBool()) << "a short title stays whole";

        for (int index = 0; index < choice.matches; ++index) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(
                list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
            ASSERT_TRUE(row) << index;
            // The date, and the amount under it.
            const QList<QQuickItem *> dates = itemsNamed(row, u"dateLabel"_qs);
            ASSERT_EQ(dates.size(), 1);
            const QList<QQuickItem *> figures = dates.first()->parentItem()->childItems();
            ASSERT_EQ(figures.size(), 2);
            for (QQuickItem *figure : figures) {
                const QString text = figure->property("text").toString();
                EXPECT_TRUE(figure->isVisible() && !text.isEmpty()) << text.toStdString();
                EXPECT_GE(figure->mapToScene(QPointF()).x(), 0) << text.toStdString();
                EXPECT_LE(figure->mapToScene(QPointF(figure->width(), 0)).x(), m_window.width())
                    << text.toStdString();
            }
        }
    }
}

} // namespace
