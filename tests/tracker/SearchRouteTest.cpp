#include "SearchRoute.h"
#include "TrackerFixture.h"

#include "CurrencyRules.h"
#include "DateLabels.h"
#include "ModelContext.h"
#include "MoneyFormat.h"
#include "Patience.h"
#include "PlainReading.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <random>
#include <vector>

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
    QSignalSpy listed(&search(), &SearchRoute::listed);
    search().setSearchText(u"c"_qs);
    search().setSearchText(u"cr"_qs);
    search().setSearchText(u"cream"_qs);
    EXPECT_EQ(listed.count(), 0) << "nothing is searched while keys are waiting";
    settle();
    EXPECT_EQ(listed.count(), 1) << "only the newest query is searched for";
    EXPECT_EQ(results(u"cream"_qs), QStringList({ u"Cream savings"_qs, u"Cream refund"_qs }));
}

// Searched off the main thread, a search overtaken by a newer one before its matches came back is never
// listed, and one still running gives up.
TEST_F(SearchRouteTest, AnOvertakenSearchOffTheMainThreadIsNeverListed)
{
    search().setBackgroundSearchFrom(0);
    EXPECT_EQ(results(u"dinner"_qs), QStringList({ u"Dinner with O'Brien"_qs }));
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

// Writes a ledger in one save, as a ledger of years is found at start-up: three accounts in three currencies,
// then what `fill` adds.
void writeLedger(
    const QString &path, const std::function<void(ModelContext &, const QList<AccountRecord *> &)> &fill)
{
    QString error;
    auto context = ModelContext::open(path, std::chrono::milliseconds(200), &error);
    ASSERT_TRUE(context) << error.toStdString();
    QList<AccountRecord *> accounts;
    for (const auto &[name, code] : { std::pair { "Everyday checking at the credit union", "USD" },
             std::pair { "Euro account for the summers in Lisbon", "EUR" },
             std::pair { "Pound wallet kept from the London years", "GBP" } })
        accounts.append(context->insert(std::make_unique<AccountRecord>(
            QString::fromUtf8(name), 0, QString::fromUtf8(code), utc(2020, 1, 1))));
    fill(*context, accounts);
    ASSERT_TRUE(context->save(&error)) << error.toStdString();
}

// A ledger larger than what searches read is made of in one go, searched off the main thread with no time
// given at once to making that ready: each search for it is held part way, a turn of the event loop at a
// time, and the route is looked at in between.
class SearchHeldPartWay : public TrackerFixture
{
protected:
    void SetUp() override
    {
        TrackerFixture::SetUp();
        writeLedger(storePath(), [](ModelContext &context, const QList<AccountRecord *> &accounts) {
            const QStringList places = u"Coffee Bakery Market Café Taxi Train Lunch Rent"_qs.split(u' ');
            for (int i = 0; i < 9'000; ++i)
                context.insert(std::make_unique<TransactionRecord>(
                    places[i % places.size()] + u" on the way back from the office "_qs + QString::number(i),
                    dec("12.50"), TransactionKind::expense, QString(), utc(2023, 1 + i % 12, 1 + i % 28),
                    nullptr, accounts[i % accounts.size()], nullptr, nullptr, nullptr));
        });
        search().setBackgroundSearchFrom(0);
        search().setIndexSlice(std::chrono::nanoseconds(0));
        tracker().openSearch();
    }

    SearchRoute &search() { return *tracker().searchRoute(); }

    // Types the query and lets the route's first slice run: true when its search is then held part way (the
    // store's next slice, given none, leaves it unfinished: the ledger holds three slices' worth).
    bool typeAndHold(const QString &query)
    {
        search().setSearchText(query);
        if (!search().noMatchText().isEmpty())
            ADD_FAILURE() << "said before its search ran: " << search().noMatchText().toStdString();
        settle();
        return search().searching() && !store().prepareSearchIndex(std::chrono::nanoseconds(0));
    }
};

// Until a search has answered, nothing is said about its matches: not by the first search, while what
// searches read is made, nor by one after that was let go. While one runs with nothing to keep, the route
// says it is searching; never over results or a "Nothing matches" the last answer left.
TEST_F(SearchHeldPartWay, NothingMatchesIsSaidOnlyOnceTheSearchHasAnswered)
{
    QStringList saidWhileSearching;
    QStringList searchingOverAnAnswer;
    QObject::connect(&search(), &SearchRoute::changed, &search(), [&] {
        if (search().searching() && !search().noMatchText().isEmpty())
            saidWhileSearching.append(search().noMatchText());
        if (!search().searchingText().isEmpty()
            && (!search().searching() || search().results()->count() > 0
                || !search().noMatchText().isEmpty()))
            searchingOverAnAnswer.append(search().searchText());
    });
    for (const char *when : { "the first search", "a search after what searches read was let go" }) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(typeAndHold(u"tram"_qs));
        EXPECT_EQ(search().noMatchText(), QString());
        EXPECT_EQ(search().searchingText(), u"Searching…"_qs);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
        EXPECT_EQ(search().noMatchText(), u"Nothing matches “tram”"_qs);
        EXPECT_EQ(search().searchingText(), QString());
        EXPECT_EQ(search().results()->count(), 0);

        // The search is left, and a while later what it read is let go.
        tracker().close();
        settle();
        store().releaseSearchIndex();
        tracker().openSearch();
        settle();
    }
    EXPECT_EQ(saidWhileSearching, QStringList());

    // Matches come back after the hold, none said missing meanwhile.
    ASSERT_TRUE(typeAndHold(u"train"_qs));
    EXPECT_EQ(search().noMatchText(), QString());
    EXPECT_EQ(search().searchingText(), u"Searching…"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
    EXPECT_EQ(search().results()->count(), 9'000 / 8);
    EXPECT_EQ(search().noMatchText(), QString());
    EXPECT_EQ(search().searchingText(), QString());
    EXPECT_EQ(saidWhileSearching, QStringList());

    // Searches over the results and over a miss keep them until they answer.
    for (const QString &query : { u"trains"_qs, u"trainsx"_qs }) {
        search().setSearchText(query);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return search().noMatchText() == u"Nothing matches “"_qs + query + u'”'; }, patientMs));
    }
    EXPECT_EQ(searchingOverAnAnswer, QStringList());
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

// The rows a view holds of the results, known only from the model's signals: the records of rows inserted are
// read as they come, removed rows go, a reset reads every row anew.
class SignalledRows
{
public:
    explicit SignalledRows(TransactionListModel &model)
        : m_model(model)
    {
        readAll();
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_receiver,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    rows.insert(rows.begin() + row, m_model.record(row));
                ++changes;
            });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_receiver,
            [this](const QModelIndex &, int first, int last) {
                rows.erase(rows.begin() + first, rows.begin() + last + 1);
                ++changes;
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_receiver, [this] {
            readAll();
            ++resets;
        });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_receiver, [this] { ++contents; });
    }

    std::vector<TransactionRecord *> rows;
    int changes = 0;
    int resets = 0;
    int contents = 0;

private:
    void readAll()
    {
        rows.clear();
        for (int row = 0; row < m_model.rowCount(); ++row)
            rows.push_back(m_model.record(row));
    }

    TransactionListModel &m_model;
    QObject m_receiver;
};

// What a person does on the search screen, one step: typing, a filter, a change to the ledger.
using SearchStep = std::function<void(SearchRoute &, ExpenseStore &)>;

SearchStep type(const char *query)
{
    return [query](SearchRoute &route, ExpenseStore &) { route.setSearchText(QString::fromUtf8(query)); };
}

// Each query in turn, as a word is typed or deleted a key at a time.
std::vector<SearchStep> typing(std::initializer_list<const char *> queries)
{
    std::vector<SearchStep> steps;
    for (const char *query : queries)
        steps.push_back(type(query));
    return steps;
}

// The n-th transaction listed from the top (a negative n from the foot) among those the route lists now.
TransactionRecord *listed(SearchRoute &route, int n)
{
    const int count = route.results()->count();
    return route.results()->record(n < 0 ? count + n : n);
}

struct StepsCase {
    const char *label;
    std::vector<SearchStep> steps;
};

void PrintTo(const StepsCase &c, std::ostream *out)
{
    *out << c.label;
}

// A ledger of 1,200 transactions with long names and notes over three currencies, many sharing their
// instant, searched through the route a step at a time. After each step the rows a view was told of are
// the rows listed, and those are what a plain reading of the ledger finds; a result equal to the one listed
// tells the view nothing.
class SearchStepsOverALedger : public TrackerFixture,
                               public ::testing::WithParamInterface<std::tuple<StepsCase, bool>>
{
protected:
    void SetUp() override
    {
        TrackerFixture::SetUp();
        writeLedger(storePath(), [](ModelContext &context, const QList<AccountRecord *> &accounts) {
            PersonRecord *anna
                = context.insert(std::make_unique<PersonRecord>(u"Anna Karolina"_qs, utc(2020, 1, 1)));
            const QStringList places
                = u"Coffee Bakery Market Café Crêpes Taxi Train Lunch Rent Brötchen"_qs.split(u' ');
            std::mt19937 random(20240315);
            const auto pick = [&](qsizetype count) { return qsizetype(random() % quint32(count)); };
            for (int i = 0; i < 1'200; ++i) {
                const auto kind = static_cast<TransactionKind>(pick(3));
                const QString name = places[pick(places.size())] + u" on the way back from the office, "_qs
                    + places[pick(places.size())] + u' ' + QString::number(i);
                context.insert(std::make_unique<TransactionRecord>(name,
                    dec(QByteArray::number(1 + pick(9000)).append(".25").constData()), kind,
                    pick(3) == 0 ? u"paid with "_qs + places[pick(places.size())] : QString(),
                    // Few instants, several transactions on each.
                    utc(2023, 1 + int(pick(12)), 1 + int(pick(28)), 8 + 4 * int(pick(3))), nullptr,
                    accounts[pick(accounts.size())],
                    kind == TransactionKind::transfer ? accounts[0] : nullptr, nullptr,
                    kind == TransactionKind::expense && pick(4) == 0 ? anna : nullptr));
            }
        });
        if (std::get<1>(GetParam()))
            search().setBackgroundSearchFrom(0);
        tracker().openSearch();
    }

    SearchRoute &search() { return *tracker().searchRoute(); }

    // Waits until what the step started has been listed.
    void listedNow()
    {
        settle();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !search().searching(); }, patientMs));
        settle();
    }

    std::vector<TransactionRecord *> plainly()
    {
        static const std::optional<TransactionKind> kinds[]
            = { std::nullopt, TransactionKind::expense, TransactionKind::income, TransactionKind::transfer };
        const int kind = int(std::find(std::begin(kinds), std::end(kinds), search().filterKind()) - kinds);
        const QList<TransactionRecord *> found
            = PlainReading(store()).search(search().searchText(), kinds[kind], nullptr, {},
                MoneyFormat::parse(search().minText()), MoneyFormat::parse(search().maxText()));
        return { found.begin(), found.end() };
    }
};

TEST_P(SearchStepsOverALedger, ListsWhatAPlainReadingFindsAndTellsTheViewOnlyWhatChanged)
{
    TransactionListModel &model = *search().results();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SignalledRows view(model);
    QSignalSpy counts(&model, &TransactionListModel::countChanged);
    int step = 0;
    for (const SearchStep &run : std::get<0>(GetParam()).steps) {
        const int countBefore = model.count();
        const int countsBefore = int(counts.count());
        run(search(), store());
        listedNow();
        SCOPED_TRACE(
            ::testing::Message() << "step " << step++ << ", query " << search().searchText().toStdString());
        const std::vector<TransactionRecord *> expected = plainly();
        std::vector<TransactionRecord *> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.push_back(model.record(row));
        ASSERT_EQ(rows, expected) << "what is listed";
        ASSERT_EQ(view.rows, expected) << "what the view was told";
        EXPECT_EQ(size_t(model.count()), expected.size());
        EXPECT_EQ(counts.count() - countsBefore, countBefore == model.count() ? 0 : 1);

        // The same result again: the view hears of nothing.
        const int changes = view.changes;
        const int resets = view.resets;
        const int contents = view.contents;
        search().refresh(tracker().currencyRules());
        listedNow();
        EXPECT_EQ(view.changes, changes);
        EXPECT_EQ(view.resets, resets);
        EXPECT_EQ(view.contents, contents);
    }
    EXPECT_EQ(view.resets, 0) << "results are applied as row changes";
}

INSTANTIATE_TEST_SUITE_P(Steps, SearchStepsOverALedger,
    ::testing::Combine(
        ::testing::Values(
            StepsCase { "typingAWordAKeyAtATime", typing({ "c", "co", "cof", "coff", "coffee" }) },
            StepsCase {
                "deletingItAKeyAtATime", typing({ "coffee", "coffe", "coff", "cof", "co", "c", "" }) },
            StepsCase { "typingOverAWord", typing({ "taxi", "tax", "ta", "t", "tr", "tra", "train" }) },
            StepsCase {
                "wordsThatShareNoRows", typing({ "coffee", "taxi", "rent", "e", "lunch", "coffee" }) },
            StepsCase { "aFilterOnAndOff",
                { type("a"), [](SearchRoute &route, ExpenseStore &) { route.pickKind(1); },
                    [](SearchRoute &route, ExpenseStore &) { route.pickKind(2); },
                    [](SearchRoute &route, ExpenseStore &) { route.setMinText(u"4000"_qs); },
                    [](SearchRoute &route, ExpenseStore &) { route.pickKind(0); },
                    [](SearchRoute &route, ExpenseStore &) { route.setMinText({}); } } },
            StepsCase { "afterAdds",
                { type("coffee"),
                    [](SearchRoute &, ExpenseStore &store) {
                        // The newest, one sharing an instant with others, the oldest, and one that does not
                        // match.
                        for (const QDateTime &when :
                            { utc(2024, 1, 2), store.transactions().at(600)->date(), utc(2022, 6, 1) })
                            store.addTransaction(u"Coffee with the neighbours after the school run"_qs, 4,
                                TransactionKind::expense, {}, when, nullptr, store.accounts().at(1), nullptr,
                                nullptr);
                        store.addTransaction(u"Groceries for the week at the farmers' market"_qs, 30,
                            TransactionKind::expense, {}, utc(2023, 5, 5), nullptr, nullptr, nullptr,
                            nullptr);
                    } } },
            StepsCase { "afterEdits",
                { type("coffee"),
                    [](SearchRoute &route, ExpenseStore &store) {
                        listed(route, 0)->setName(u"Tea at the station before the early train"_qs);
                        listed(route, 5)->setDate(utc(2023, 12, 31, 20));
                        listed(route, 8)->setAmount(dec("12.75"));
                        listed(route, -1)->setDate(utc(2023, 6, 15, 12));
                        for (TransactionRecord *other : store.transactions()) {
                            if (!other->name().contains(u"Coffee"_qs)) {
                                other->setNote(u"coffee beans for the office"_qs);
                                break;
                            }
                        }
                        ASSERT_TRUE(store.persistChanges());
                    } } },
            StepsCase { "afterDeletes",
                { type("coffee"), [](SearchRoute &route, ExpenseStore &) { route.remove(0); },
                    [](SearchRoute &route, ExpenseStore &) { route.remove(route.results()->count() / 2); },
                    [](SearchRoute &route, ExpenseStore &store) {
                        ASSERT_TRUE(store.remove(listed(route, -1)));
                    } } }),
        ::testing::Bool()),
    [](const auto &testCase) {
        return std::string(std::get<0>(testCase.param).label)
            + (std::get<1>(testCase.param) ? "OffTheMainThread" : "OnTheMainThread");
    });

} // namespace
