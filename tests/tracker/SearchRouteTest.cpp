#include "SearchRoute.h"
#include "TrackerFixture.h"

#include "CurrencyRules.h"
#include "DateLabels.h"
#include "MoneyFormat.h"
#include "Patience.h"

#include <QSignalSpy>
#include <QTest>

#include <random>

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

    // What is listed once the search for the query, on whichever thread it runs, has been listed.
    QStringList results(const QString &query)
    {
        search().setSearchText(query);
        settle();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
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

TEST_F(SearchRouteTest, AQueryTypedOverBeforeItsSearchRanIsNeverListed)
{
    results(u"dinner"_qs);
    ASSERT_EQ(search().results()->rowCount(), 1);
    QSignalSpy resets(search().results(), &QAbstractItemModel::modelReset);
    search().setSearchText(u"c"_qs);
    search().setSearchText(u"cr"_qs);
    search().setSearchText(u"cream"_qs);
    EXPECT_EQ(resets.count(), 0) << "nothing is searched while keys are waiting";
    settle();
    EXPECT_EQ(resets.count(), 1) << "only the newest query is searched for";
    EXPECT_EQ(results(u"cream"_qs), QStringList({ u"Cream savings"_qs, u"Cream refund"_qs }));
}

// Searched off the main thread, a search overtaken by a newer one before its matches came back is never
// listed, and one still running gives up.
TEST_F(SearchRouteTest, AnOvertakenSearchOffTheMainThreadIsNeverListed)
{
    search().setBackgroundSearchFrom(0);
    EXPECT_EQ(results(u"dinner"_qs), QStringList({ u"Dinner with O'Brien"_qs }));
    QSignalSpy resets(search().results(), &QAbstractItemModel::modelReset);
    QSignalSpy listed(&search(), &SearchRoute::listed);
    // Keys typed while the searches before them are still out: whatever those find comes back too late.
    for (const char *typed : { "c", "cr", "cre", "crea", "cream" }) {
        search().setSearchText(QString::fromUtf8(typed));
        search().refresh(tracker().currencyRules());
        ASSERT_TRUE(search().searching()) << "the search runs off the main thread";
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
    // Every search started runs out before the next one starts; its matches, had it sent them, would be here
    // by now.
    settle();
    EXPECT_EQ(listed.count(), 1);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(results(u"cream"_qs), QStringList({ u"Cream savings"_qs, u"Cream refund"_qs }));

    // Leaving the route lists nothing at once, and a search still out is dropped.
    search().setSearchText(u"c"_qs);
    settle();
    tracker().close();
    settle();
    EXPECT_EQ(search().results()->rowCount(), 0);
    EXPECT_FALSE(search().searching());
}

// Matches found off the main thread before the ledger changed are not listed, even when they come back
// before the refresh that the change brings (held back here): the search runs again over the ledger as it is.
TEST_F(SearchRouteTest, MatchesFoundBeforeTheLedgerChangedAreNeverListed)
{
    search().setBackgroundSearchFrom(0);
    ASSERT_EQ(results(u"cream"_qs), QStringList({ u"Cream savings"_qs, u"Cream refund"_qs }));
    std::vector<std::string> listings;
    const QMetaObject::Connection watch = QObject::connect(&search(), &SearchRoute::listed, [&] {
        QStringList names;
        for (int i = 0; i < search().results()->rowCount(); ++i)
            names.append(search().results()->record(i)->name());
        listings.push_back(names.join(u", "_qs).toStdString());
    });
    search().refresh(tracker().currencyRules());
    ASSERT_TRUE(search().searching());
    {
        const QSignalBlocker refreshHeldBack(&store());
        TransactionRecord *refund = store().search(u"cream refund"_qs, {}, nullptr, {}, {}, {}).value(0);
        ASSERT_TRUE(refund);
        refund->setName(u"Tea refund"_qs);
        ASSERT_TRUE(store().persistChanges());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
    }
    QObject::disconnect(watch);
    ASSERT_FALSE(listings.empty());
    for (const std::string &listed : listings)
        EXPECT_EQ(listed, "Cream savings");
}

// A ledger of a few hundred transactions with names, notes and amounts drawn from a seed, searched through
// the route, on the main thread and off it: what it lists, in order, and what the rows on screen show.
struct LedgerQuery {
    const char *label;
    const char *query;
    std::optional<int> kindEntry;
    const char *min = "";
};

class SearchOverALedger : public SearchRouteTest,
                          public ::testing::WithParamInterface<std::tuple<LedgerQuery, bool>>
{
};

TEST_P(SearchOverALedger, ListsWhatTheStoreFindsAndFormatsOnlyTheRowsShown)
{
    if (std::get<1>(GetParam()))
        search().setBackgroundSearchFrom(0);
    const QStringList words
        = u"Coffee Bakery Market Café Crêpes Brötchen Taxi Train Lunch Rent"_qs.split(u' ');
    std::mt19937 random(20240315);
    const auto pick = [&](qsizetype count) { return qsizetype(random() % quint32(count)); };
    AccountRecord *euro = account("Euro", u"EUR"_qs);
    for (int i = 0; i < 400; ++i) {
        const auto kind = static_cast<TransactionKind>(pick(3));
        AccountRecord *from = i % 3 == 0 ? euro : cash;
        const QString note = pick(3) == 0 ? u"paid with "_qs + words[pick(words.size())] : QString();
        store().addTransaction(
            words[pick(words.size())] + u' ' + words[pick(words.size())] + u' ' + QString::number(i),
            dec(QByteArray::number(1 + pick(9000)).append(".25").constData()), kind, note,
            utc(2023, 1 + int(pick(12)), 1 + int(pick(28)), int(pick(24))), nullptr, from,
            kind == TransactionKind::transfer ? bank : nullptr, pick(4) == 0 ? mom : nullptr);
    }
    settle();
    const LedgerQuery &c = std::get<0>(GetParam());
    if (c.kindEntry)
        search().pickKind(*c.kindEntry);
    search().setMinText(QString::fromUtf8(c.min));
    const QStringList listed = results(QString::fromUtf8(c.query));

    static const std::optional<TransactionKind> kinds[]
        = { std::nullopt, TransactionKind::expense, TransactionKind::income, TransactionKind::transfer };
    const QList<TransactionRecord *> found = store().search(QString::fromUtf8(c.query),
        kinds[c.kindEntry.value_or(0)], nullptr, {}, MoneyFormat::parse(search().minText()), std::nullopt);
    ASSERT_GT(found.size(), 12) << "a query that finds more rows than the screen shows";
    TransactionListModel &rows = *search().results();
    ASSERT_EQ(rows.count(), found.size());
    for (int i = 0; i < rows.rowCount(); ++i)
        ASSERT_EQ(rows.record(i), found.at(i)) << "row " << i;
    EXPECT_TRUE(search().noMatchText().isEmpty());
    EXPECT_EQ(rows.shownCount(), 0);

    // What the view asks for as it shows the first rows.
    const CurrencyRules rules = tracker().currencyRules();
    const Locale locale(u"en_US"_qs);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const TransactionRecord &record = *rows.record(i);
        const TransactionRowContent content(record, rules.rowCurrency(record), locale);
        const QModelIndex at = rows.index(i);
        EXPECT_EQ(rows.data(at, TransactionListModel::titleRole).toString(), content.title);
        EXPECT_EQ(rows.data(at, TransactionListModel::subtitleRole).toString(), content.subtitle);
        EXPECT_EQ(rows.data(at, TransactionListModel::amountTextRole).toString(), content.signedAmount);
        EXPECT_EQ(rows.data(at, TransactionListModel::dateLabelRole).toString(),
            tracker().dateLabels().shortDate(record.date()));
    }
    EXPECT_EQ(rows.shownCount(), 12) << "rows never shown are never formatted";
}

INSTANTIATE_TEST_SUITE_P(Queries, SearchOverALedger,
    ::testing::Combine(
        ::testing::Values(LedgerQuery { "aCommonWord", "coffee", std::nullopt },
            LedgerQuery { "aWordWithoutItsDiacritics", "crepes", std::nullopt },
            LedgerQuery { "aNote", "paid with", std::nullopt },
            LedgerQuery { "aNumberWithinTheNames", "1", std::nullopt }, LedgerQuery { "onlyIncome", "a", 2 },
            LedgerQuery { "fromAMinimumAmount", "e", std::nullopt, "4000" }),
        ::testing::Bool()),
    [](const auto &testCase) {
        return std::string(std::get<0>(testCase.param).label)
            + (std::get<1>(testCase.param) ? "OffTheMainThread" : "OnTheMainThread");
    });

} // namespace
