#include "Appearance.h"
#include "QuickItems.h"
#include "TrackerViewFixture.h"

namespace {

const QString longCategory = u"Weekend Farmers Market and Artisan Bakery Inc"_qs;
const QString longPerson = u"Great-Aunt Margaret from the Far Side of Town"_qs;

// The reports and the budgets overview, in either appearance, over a ledger of three currencies whose
// category and person have names of 45 characters and more, on 15 March 2024.
class BreakdownViewTest : public TrackerViewFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TrackerViewFixture::SetUp();
        Appearance::instance().setDark(GetParam());
        preferences().setMultiCurrencyEnabled(true);
        CategoryRecord *market = store().addCategory(longCategory, u"cart"_qs, false);
        PersonRecord *aunt = store().addPerson(longPerson);
        AccountRecord *checking = account("Everyday Checking Account at First Bank", std::nullopt, "2400");
        AccountRecord *euros = account("Euro Savings Account at the Sparkasse Köln", u"EUR"_qs, "900");
        AccountRecord *pounds = account("Holiday Pounds for Summer in Cornwall, UK", u"GBP"_qs, "300");
        ASSERT_TRUE(market && aunt && checking && euros && pounds);
        CategoryRecord *groceries = category("Groceries");
        // A rise on last month for groceries, the market new this month.
        add("Groceries", "40", TransactionKind::expense, utc(2024, 2, 10), checking, nullptr, nullptr,
            groceries);
        add("Groceries", "60", TransactionKind::expense, utc(2024, 3, 2), checking, nullptr, nullptr,
            groceries);
        add("Market", "1234.56", TransactionKind::expense, utc(2024, 3, 9), checking, aunt, nullptr, market);
        add("Marché", "155.25", TransactionKind::expense, utc(2024, 3, 9), euros, aunt, nullptr, market);
        add("Cream tea", "12", TransactionKind::expense, utc(2024, 3, 10), pounds, nullptr, nullptr,
            groceries);
        add("Salary", "3200", TransactionKind::income, utc(2024, 3, 1), checking);
        ASSERT_TRUE(store().addBudget(market, dec("120"), false, u"EUR"_qs));
        ASSERT_TRUE(store().addBudget(market, dec("900"), false, std::nullopt));
        ASSERT_TRUE(store().addBudget(groceries, dec("50"), false, std::nullopt));
    }

    void TearDown() override { Appearance::instance().setDark(true); }

    // What of each breakdown row passes its right edge or is cut short: every figure keeps its whole width
    // inside the row; only a label may give way.
    static QStringList faults(QQuickItem *view)
    {
        QStringList found;
        const QList<QQuickItem *> labels = itemsNamed(view, u"label"_qs);
        for (QQuickItem *label : labels) {
            QQuickItem *row = label->parentItem();
            while (row
                && !QString::fromLatin1(row->metaObject()->className()).startsWith(u"CategoryProgressBar"))
                row = row->parentItem();
            if (!row || !row->isVisible())
                continue;
            const qreal right = row->mapToScene(QPointF(row->width(), 0)).x();
            const QString name = label->property("text").toString();
            if (right > view->width() - 16 + 0.5)
                found.append(name + u": the row ends at "_qs + QString::number(right));
            for (const char *part : { "label", "amount", "percentage", "changeBadge", "newBadge" }) {
                for (QQuickItem *item : itemsNamed(row, QString::fromLatin1(part))) {
                    if (!item->isVisible())
                        continue;
                    const qreal end = item->mapToScene(QPointF(item->width(), 0)).x();
                    if (end > right + 0.5)
                        found.append(name + u": its "_qs + QString::fromLatin1(part) + u" ends at "_qs
                            + QString::number(end) + u" past "_qs + QString::number(right));
                    if (qstrcmp(part, "label") != 0
                        && (item->property("truncated").toBool()
                            || item->width() + 0.5 < item->implicitWidth()))
                        found.append(name + u": its "_qs + QString::fromLatin1(part) + u" is cut"_qs);
                }
            }
        }
        return found;
    }

    // The texts of the shown items named `name`.
    static QStringList texts(QQuickItem *view, const QString &name)
    {
        QStringList found;
        for (QQuickItem *item : itemsNamed(view, name)) {
            if (item->isVisible())
                found.append(item->property("text").toString());
        }
        return found;
    }
};

// "Where it went" and "For whom": the long category's and the long person's amount, share and badge stay
// whole inside the column, and the names give way.
TEST_P(BreakdownViewTest, ReportsKeepEveryFigureInsideTheColumn)
{
    QQuickItem *view = createView("import Pennyloft.Insights\nReportsView {}\n");
    ASSERT_TRUE(view);
    layOut();
    const QStringList labels = texts(view, u"label"_qs);
    ASSERT_TRUE(labels.contains(longCategory)) << labels.join(u", "_qs).toStdString();
    ASSERT_TRUE(labels.contains(longPerson)) << labels.join(u", "_qs).toStdString();
    ASSERT_FALSE(texts(view, u"newBadge"_qs).isEmpty());
    ASSERT_FALSE(texts(view, u"changeBadge"_qs).isEmpty());
    const QStringList found = faults(view);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    for (QQuickItem *label : itemsNamed(view, u"label"_qs)) {
        const QString text = label->property("text").toString();
        EXPECT_EQ(label->property("truncated").toBool(), text == longCategory || text == longPerson)
            << text.toStdString();
    }
}

// The overview: the long category's "€155.25 of €120.00" and its dollar budget stay whole inside the column.
TEST_P(BreakdownViewTest, TheBudgetsOverviewKeepsEveryFigureInsideTheColumn)
{
    QQuickItem *view = createView("import Pennyloft.Insights\nBudgetsView {}\n");
    ASSERT_TRUE(view);
    layOut();
    const QStringList amounts = texts(view, u"amount"_qs);
    ASSERT_TRUE(amounts.contains(u"€155.25 of €120.00"_qs)) << amounts.join(u", "_qs).toStdString();
    ASSERT_EQ(amounts.size(), 3) << amounts.join(u", "_qs).toStdString();
    const QStringList found = faults(view);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, BreakdownViewTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &dark) { return dark.param ? "Dark" : "Light"; });

} // namespace
