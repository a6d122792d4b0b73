#include "SearchRoute.h"
#include "TrackerFixture.h"

namespace {

class SearchRouteTest : public TrackerFixture
{
protected:
    void SetUp() override
    {
        TrackerFixture::SetUp();
        cash = account("Cash");
        bank = account("Bank");
        mom = store().addPerson(u"Mom"_qs);
        add("Crème brûlée", "10", TransactionKind::expense, utc(2024, 3, 1), cash, mom);
        add("Dinner with O'Brien", "25.50", TransactionKind::expense, utc(2024, 3, 2), cash);
        add("Cream refund", "10", TransactionKind::income, utc(2024, 3, 3), bank);
        add("Cream savings", "40", TransactionKind::transfer, utc(2024, 3, 4), bank, nullptr, cash);
        tracker().openSearch();
    }

    SearchRoute &search() { return *tracker().searchRoute(); }

    QStringList results(const QString &query)
    {
        search().setSearchText(query);
        settle();
        QStringList names;
        for (int i = 0; i < search().results()->rowCount(); ++i)
            names.append(search().results()->record(i)->name());
        return names;
    }

    AccountRecord *cash = nullptr;
    AccountRecord *bank = nullptr;
    PersonRecord *mom = nullptr;
};

TEST_F(SearchRouteTest, ABlankQueryShowsTheEmptyState)
{
    EXPECT_TRUE(search().queryBlank());
    EXPECT_FALSE(search().showsClear());
    EXPECT_TRUE(results(u"  \t "_qs).isEmpty());
    EXPECT_TRUE(search().queryBlank());
    EXPECT_TRUE(search().showsClear()) << "spaces can be cleared too";
    EXPECT_TRUE(search().noMatchText().isEmpty()) << "a blank query is not a miss";
    search().clear();
    EXPECT_TRUE(search().searchText().isEmpty());

    // Line breaks are trimmed as the store trims them, so they are no miss either.
    for (const QString &blank : { u"\n"_qs, u" \r\n\t"_qs }) {
        EXPECT_TRUE(results(blank).isEmpty());
        EXPECT_TRUE(search().queryBlank());
        EXPECT_TRUE(search().noMatchText().isEmpty());
    }
}

TEST_F(SearchRouteTest, AMissQuotesTheQueryAsTyped)
{
    EXPECT_TRUE(results(u" xyz "_qs).isEmpty());
    EXPECT_FALSE(search().queryBlank());
    EXPECT_EQ(search().noMatchText(), u"Nothing matches “ xyz ”"_qs);
}

TEST_F(SearchRouteTest, MatchesIgnoreCaseAndDiacriticsAndTakeQuotesAsText)
{
    EXPECT_EQ(results(u"CREME"_qs), QStringList({ u"Crème brûlée"_qs }));
    EXPECT_EQ(results(u"o'brien"_qs), QStringList({ u"Dinner with O'Brien"_qs }));
    EXPECT_TRUE(results(u"\"Cream\""_qs).isEmpty());
    EXPECT_TRUE(results(u"' OR 1=1 --"_qs).isEmpty());
    EXPECT_EQ(results(u"mom"_qs), QStringList({ u"Crème brûlée"_qs })) << "the person's name counts";
}

TEST_F(SearchRouteTest, ResultsShowTheirDateAndNoTransferBadge)
{
    results(u"cream"_qs);
    TransactionListModel &rows = *search().results();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.data(rows.index(0), TransactionListModel::dateLabelRole), u"Mar 4"_qs);
    EXPECT_EQ(rows.data(rows.index(0), TransactionListModel::amountTextRole), u"$40.00"_qs);
    EXPECT_EQ(rows.data(rows.index(0), TransactionListModel::toneRole), u"transfer"_qs);
    EXPECT_EQ(rows.data(rows.index(0), TransactionListModel::transferBadgeRole), QString());
    EXPECT_EQ(rows.data(rows.index(1), TransactionListModel::amountTextRole), u"+$10.00"_qs);
}

struct BoundsCase {
    const char *label;
    const char *min;
    const char *max;
    std::vector<const char *> found;
};

const BoundsCase boundsCases[] = {
    { "equal bounds", "10", "10", { "Cream refund", "Crème brûlée" } },
    { "an unreadable minimum", "abc", "", { "Cream savings", "Cream refund", "Crème brûlée" } },
    { "a minimum with a currency sign", "$11", "", { "Cream savings" } },
    { "a maximum below the minimum", "30", "20", {} },
    { "a decimal comma", "", "10,00", { "Cream refund", "Crème brûlée" } },
};

TEST_F(SearchRouteTest, AmountBoundsAreInclusiveAndUnreadableOnesAreIgnored)
{
    for (const BoundsCase &row : boundsCases) {
        SCOPED_TRACE(row.label);
        search().setMinText(QString::fromUtf8(row.min));
        search().setMaxText(QString::fromUtf8(row.max));
        QStringList expected;
        for (const char *name : row.found)
            expected.append(QString::fromUtf8(name));
        EXPECT_EQ(results(u"cr"_qs), expected);
    }
}

TEST_F(SearchRouteTest, EachFilterNarrowsTheMatches)
{
    EXPECT_EQ(search().kindTitle(), u"Any type"_qs);
    EXPECT_FALSE(search().kindActive());
    search().pickKind(1);
    EXPECT_EQ(search().kindTitle(), u"Expense"_qs);
    EXPECT_TRUE(search().kindActive());
    EXPECT_EQ(results(u"cr"_qs), QStringList({ u"Crème brûlée"_qs }));
    search().pickKind(3);
    EXPECT_EQ(search().kindTitle(), u"Transfer"_qs);
    search().pickKind(0);
    EXPECT_EQ(search().kindTitle(), u"Any type"_qs);

    EXPECT_EQ(search().accountNames(), QStringList({ u"Cash"_qs, u"Bank"_qs }));
    search().pickAccount(1);
    EXPECT_EQ(search().accountTitle(), u"Cash"_qs);
    EXPECT_EQ(results(u"cr"_qs), QStringList({ u"Crème brûlée"_qs })) << "a transfer into Cash is not Cash's";
    search().pickAccount(0);
    EXPECT_EQ(search().accountTitle(), u"Any account"_qs);

    search().pickPerson(1);
    EXPECT_EQ(search().personTitle(), u"Self"_qs);
    EXPECT_EQ(results(u"cr"_qs), QStringList({ u"Cream savings"_qs, u"Cream refund"_qs }));
    search().pickPerson(2);
    EXPECT_EQ(search().personTitle(), u"Mom"_qs);
    EXPECT_TRUE(search().personActive());
    EXPECT_EQ(results(u"cr"_qs), QStringList({ u"Crème brûlée"_qs }));
    search().pickPerson(0);
    EXPECT_EQ(search().personTitle(), u"Anyone"_qs);
}

TEST_F(SearchRouteTest, FiltersOnDeletedRecordsNoLongerFilter)
{
    AccountRecord *spare = account("Spare");
    PersonRecord *sam = store().addPerson(u"Sam"_qs);
    search().pickAccount(3);
    search().pickPerson(3);
    EXPECT_TRUE(results(u"cr"_qs).isEmpty());
    ASSERT_TRUE(store().remove(spare));
    ASSERT_TRUE(store().remove(sam));
    EXPECT_EQ(results(u"cr"_qs).size(), 3);
    EXPECT_EQ(search().accountTitle(), u"Any account"_qs);
    EXPECT_FALSE(search().accountActive());
    EXPECT_EQ(search().personTitle(), u"Anyone"_qs);
    EXPECT_FALSE(search().personActive());
}

TEST_F(SearchRouteTest, AmountPlaceholdersShowTheAppCurrencysSymbol)
{
    settle();
    EXPECT_EQ(search().minPlaceholder(), u"Min $"_qs);
    EXPECT_EQ(search().maxPlaceholder(), u"Max $"_qs);
    preferences().setCurrencyCode(u"CHF"_qs);
    settle();
    EXPECT_EQ(search().minPlaceholder(), u"Min CHF"_qs);
}

TEST_F(SearchRouteTest, ResultsEditAndDelete)
{
    results(u"brûlée"_qs);
    search().edit(0);
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::editor);
    ASSERT_NE(tracker().draft().editingRecord(), nullptr);
    EXPECT_EQ(tracker().draft().editingRecord()->name(), u"Crème brûlée"_qs);

    tracker().openSearch();
    results(u"cream"_qs);
    search().remove(1);
    settle();
    EXPECT_EQ(results(u"cream"_qs), QStringList({ u"Cream savings"_qs }));
}

TEST_F(SearchRouteTest, ARefusedDeleteIsSaidAboveTheResultsAndTryingAgainDeletes)
{
    results(u"cream"_qs);
    {
        Refusal refusal(storePath(), "DELETE");
        search().remove(1);
    }
    settle();
    EXPECT_EQ(results(u"cream"_qs).size(), 2);
    EXPECT_EQ(search().saveError(), u"Couldn't save: disk is full"_qs);

    search().remove(1);
    settle();
    EXPECT_EQ(results(u"cream"_qs).size(), 1);
    EXPECT_TRUE(search().saveError().isEmpty());
}

TEST_F(SearchRouteTest, OnlyTheSearchRouteSearches)
{
    results(u"cream"_qs);
    tracker().close();
    settle();
    EXPECT_EQ(search().results()->rowCount(), 0);
    EXPECT_EQ(search().searchText(), u"cream"_qs);
}

} // namespace
