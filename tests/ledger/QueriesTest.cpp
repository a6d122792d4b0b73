/*
 * Exercises an expense store's queries against a real store opened through the shared fixture: day
 * and month ranges, text search with filters, balances, currencies, calendar navigation, and
 * reopening from disk. Small ledgers are checked against results written out by hand, while seeded
 * random ledgers are checked against PlainReading, which is given the same arguments as the
 * store's own search. The change tests alternate edits with searches, so that whatever the store
 * keeps between searches has to follow the records. Expected lists are ordered newest first, and
 * order counts in the comparisons. Records are handled as raw pointers into a store, so they are
 * used only while that store is open and the record has not been removed.
 */
#include "ModelContext.h"
#include "PlainReading.h"
#include "StoreFixture.h"

#include <QSignalSpy>

#include <random>

namespace {

// Finds a category by its exact, case-sensitive name and returns nullptr when there is none.
// Callers rely on the null: the search fixture passes "" for transactions that are to have no
// category.
CategoryRecord *category(const ExpenseStore &store, const char *name)
{
    for (CategoryRecord *c : store.categories()) {
        if (c->name() == QLatin1String(name))
            return c;
    }
    return nullptr;
}

// Four transactions placed right at the edges of January 2024, so that a range one instant too
// long or too short changes a result.
class Ranges : public StoreFixture
{
protected:
    void SetUp() override
    {
        store = open();
        // LastOfJan lies half a second into the last second of its day. A range that ended at
        // 23:59:59 would lose it, while one that runs up to the next midnight keeps it. Dec is one
        // millisecond before January, and FirstOfFeb is exactly on the boundary that January must
        // exclude.
        for (const auto &[name, when] : { std::pair { "Dec", utc(2023, 12, 31, 23, 59, 59, 999) },
                 std::pair { "MidJan", utc(2024, 1, 15) },
                 std::pair { "LastOfJan", utc(2024, 1, 31, 23, 59, 59, 500) },
                 std::pair { "FirstOfFeb", utc(2024, 2, 1, 0, 0, 0) } })
            store->addTransaction(QLatin1String(name), 1, TransactionKind::expense, {}, when, nullptr,
                nullptr, nullptr, nullptr);
    }

    std::unique_ptr<ExpenseStore> store;
};

TEST_F(Ranges, DaysAndMonthsRunUpToTheFirstInstantOfTheNext)
{
    struct Case {
        const char *what;
        std::function<QList<TransactionRecord *>(const ExpenseStore &)> query;
        QStringList expected;
    };
    // A query may pass any instant of the day or month it means: January is asked for with the
    // 10th, February with 23:00 on the 29th. The expected names are listed newest first, hence
    // LastOfJan before MidJan.
    const Case cases[] = {
        { "the day's start", [](const auto &s) { return s.transactionsOn(utc(2024, 1, 31, 0)); },
            strings({ "LastOfJan" }) },
        { "late that day", [](const auto &s) { return s.transactionsOn(utc(2024, 1, 31, 23, 59, 59, 999)); },
            strings({ "LastOfJan" }) },
        { "the next day", [](const auto &s) { return s.transactionsOn(utc(2024, 2, 1, 18)); },
            strings({ "FirstOfFeb" }) },
        { "an empty day", [](const auto &s) { return s.transactionsOn(utc(2024, 1, 30)); }, {} },
        { "January", [](const auto &s) { return s.transactionsInMonth(utc(2024, 1, 10)); },
            strings({ "LastOfJan", "MidJan" }) },
        { "February", [](const auto &s) { return s.transactionsInMonth(utc(2024, 2, 29, 23)); },
            strings({ "FirstOfFeb" }) },
        { "December", [](const auto &s) { return s.transactionsInMonth(utc(2023, 12, 1, 0)); },
            strings({ "Dec" }) },
    };
    // The label is printed on failure, since the loop would otherwise not show which row of the
    // table failed.
    for (const Case &c : cases)
        EXPECT_EQ(names(c.query(*store)), c.expected) << c.what;
    EXPECT_TRUE(store->hasTransactions());
}

// Day and month bounds have to come from the calendar's zone rather than from UTC. In UTC the
// three instants fall on 10 March, 11 March and 1 April, each a day later than in New York.
TEST_F(StoreFixture, DaysAndMonthsFollowTheCalendarsTimeZone)
{
    // The calendar is set in the options before the store is constructed, so this test builds its
    // own store instead of calling open().
    ExpenseStore::Options newYork = options();
    newYork.calendar = Calendar(QTimeZone("America/New_York"));
    ExpenseStore store(newYork);
    // 23:30 in New York on the evening before the clocks go forward, on that short day, and on the
    // last evening of March.
    for (const auto &[name, when] :
        { std::pair { "Sat", utc(2024, 3, 10, 4, 30) }, std::pair { "Sun", utc(2024, 3, 11, 3, 30) },
            std::pair { "EndOfMarch", utc(2024, 4, 1, 3, 59) } })
        store.addTransaction(
            QLatin1String(name), 1, TransactionKind::expense, {}, when, nullptr, nullptr, nullptr, nullptr);
    // 17:00 UTC on 9 March is noon in New York. Sat, at 04:30 UTC on the 10th, is still 23:30 on
    // the 9th there, five hours behind UTC.
    EXPECT_EQ(names(store.transactionsOn(utc(2024, 3, 9, 17))), strings({ "Sat" }));
    // The clocks have gone forward by the evening of the 10th, so New York is four hours behind:
    // 03:30 UTC on the 11th is 23:30 on the 10th. That day has 23 hours and ends at 04:00 UTC.
    EXPECT_EQ(names(store.transactionsOn(utc(2024, 3, 10, 12))), strings({ "Sun" }));
    EXPECT_EQ(names(store.transactionsInMonth(utc(2024, 3, 15))), strings({ "EndOfMarch", "Sun", "Sat" }));
    // 03:59 UTC on 1 April is one minute before April begins in New York, so April stays empty.
    EXPECT_TRUE(store.transactionsInMonth(utc(2024, 4, 15)).isEmpty());
}

// One row of the search table. A null account, person or amount, or an empty kind, leaves that
// filter off. The name becomes part of the test's name, so it must be unique and made of letters
// and digits.
struct SearchCase {
    const char *name;
    const char *query;
    std::optional<TransactionKind> kind;
    const char *account;
    // Either "self" for transactions without a person, or a key of the fixture's people map.
    const char *person;
    const char *minAmount;
    const char *maxAmount;
    QStringList expected;
};

class Search : public StoreFixture, public ::testing::WithParamInterface<SearchCase>
{
protected:
    // Builds seven transactions whose newest-first order equals the order of the add calls, so
    // expected lists can be read straight off the calls below.
    void SetUp() override
    {
        store = open();
        AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
        AccountRecord *cash = store->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
        AccountRecord *savings = store->addAccount(QStringLiteral("Savings"), 0, std::nullopt);
        PersonRecord *anna = store->addPerson(QStringLiteral("Anna"));
        PersonRecord *ben = store->addPerson(QStringLiteral("Ben"));
        accounts = { { "Bank", bank }, { "Cash", cash }, { "Savings", savings } };
        people = { { "Anna", anna }, { "Ben", ben } };
        // Counts down with each add: Café au lait is dated 20 March and Odd 14 March. Adding a row
        // at the top shifts the dates of the rest but keeps the order.
        int day = 20;
        const auto add = [&](const char *name, const char *amount, TransactionKind kind, const char *note,
                             const char *categoryName, AccountRecord *account, AccountRecord *target,
                             PersonRecord *person) {
            // The category names are looked up rather than created, because a newly opened store
            // already has them. An empty or unknown name gives a transaction without a category,
            // so a misspelt one shows up only in the results.
            return store->addTransaction(QString::fromUtf8(name), dec(amount), kind, QString::fromUtf8(note),
                utc(2024, 3, day--), category(*store, categoryName), account, target, person);
        };
        add("Café au lait", "4.50", TransactionKind::expense, "", "Coffee & Tea", bank, nullptr, nullptr);
        add("Lunch", "12.50", TransactionKind::expense, "", "Food & Dining", bank, nullptr, nullptr);
        add("Rent", "900", TransactionKind::expense, "", "Rent & Home", bank, nullptr, anna);
        add("Salary", "3000", TransactionKind::income, "", "Salary", bank, nullptr, nullptr);
        add("Move to savings", "200", TransactionKind::transfer, "monthly", "", bank, savings, nullptr);
        add("Dinner", "12.5", TransactionKind::expense, "with friends", "", cash, nullptr, ben);
        // Made as an income and then given a kind text that is none of the known ones. Such a kind
        // counts as an expense, which is why Odd is expected in the Expenses case.
        add("Odd", "7", TransactionKind::income, "", "", cash, nullptr, nullptr)
            ->setKind(QStringLiteral("refund"));
        ASSERT_TRUE(store->persistChanges());
    }

    std::unique_ptr<ExpenseStore> store;
    std::map<std::string, AccountRecord *> accounts;
    std::map<std::string, PersonRecord *> people;
};

// The kind, account, person and amounts narrow what the text match found; they do not find
// anything by themselves. A blank query therefore gives an empty list even with a kind set.
TEST_P(Search, FindsTheQueryInTheJoinedTextThenAppliesTheFilters)
{
    const SearchCase &c = GetParam();
    // Left as it is when the case names no person, which lets transactions through with and
    // without one.
    PersonFilter person;
    if (c.person && std::string(c.person) == "self")
        person = PersonFilter::selfOnly();
    else if (c.person)
        person = PersonFilter::person(people.at(c.person));
    // Keeps a missing bound apart from a bound of zero: a null text becomes an empty optional
    // instead of an amount.
    const auto amount = [](const char *text) { return text ? std::optional(dec(text)) : std::nullopt; };
    // at() throws for a name that is not in the map, so a misspelt account in the table fails the
    // test instead of searching without a filter.
    const auto found = store->search(QString::fromUtf8(c.query), c.kind,
        c.account ? accounts.at(c.account) : nullptr, person, amount(c.minAmount), amount(c.maxAmount));
    EXPECT_EQ(names(found), c.expected);
}

const auto expense = std::optional(TransactionKind::expense);
// What the query "a" finds. Lunch, Dinner and Odd have no "a" in their own names and match through
// their accounts, Bank and Cash.
const QStringList everything
    = strings({ "Café au lait", "Lunch", "Rent", "Salary", "Move to savings", "Dinner", "Odd" });

// Some rows pin down rules that are easy to break. "lunch food" finds nothing, because an empty
// note still keeps its place between the name and the category. Amounts compare by value with both
// ends included, so 12.50 to 12.50 finds both "12.50" and "12.5". The account filter looks at the
// account a transaction is booked on, so Savings, which is only a transfer's target, gives
// nothing.
INSTANTIATE_TEST_SUITE_P(Store, Search,
    ::testing::Values(SearchCase { "WithoutDiacritics", "cafe", {}, nullptr, nullptr, nullptr, nullptr,
                          strings({ "Café au lait" }) },
        SearchCase {
            "InCapitals", "CAFÉ", {}, nullptr, nullptr, nullptr, nullptr, strings({ "Café au lait" }) },
        SearchCase { "TrimmedInACategoryName", "  rent \n", {}, nullptr, nullptr, nullptr, nullptr,
            strings({ "Rent" }) },
        SearchCase { "Blank", "   ", expense, nullptr, nullptr, nullptr, nullptr, {} },
        SearchCase { "Empty", "", {}, nullptr, nullptr, nullptr, nullptr, {} },
        SearchCase { "AcrossAnEmptyNote", "lunch food", {}, nullptr, nullptr, nullptr, nullptr, {} },
        SearchCase { "InTheCategory", "food", {}, nullptr, nullptr, nullptr, nullptr, strings({ "Lunch" }) },
        SearchCase { "FromNameIntoNote", "dinner with", {}, nullptr, nullptr, nullptr, nullptr,
            strings({ "Dinner" }) },
        SearchCase { "InThePerson", "ben", {}, nullptr, nullptr, nullptr, nullptr, strings({ "Dinner" }) },
        SearchCase { "InTheTransferTarget", "savings", {}, nullptr, nullptr, nullptr, nullptr,
            strings({ "Move to savings" }) },
        SearchCase { "Everything", "a", {}, nullptr, nullptr, nullptr, nullptr, everything },
        SearchCase { "Expenses", "a", expense, nullptr, nullptr, nullptr, nullptr,
            strings({ "Café au lait", "Lunch", "Rent", "Dinner", "Odd" }) },
        SearchCase { "BookedOnAnAccount", "a", {}, "Bank", nullptr, nullptr, nullptr,
            strings({ "Café au lait", "Lunch", "Rent", "Salary", "Move to savings" }) },
        SearchCase { "TransfersIntoAnAccountDoNotCount", "a", {}, "Savings", nullptr, nullptr, nullptr, {} },
        SearchCase { "MadeForTheUser", "a", {}, nullptr, "self", nullptr, nullptr,
            strings({ "Café au lait", "Lunch", "Salary", "Move to savings", "Odd" }) },
        SearchCase { "MadeForAnna", "a", {}, nullptr, "Anna", nullptr, nullptr, strings({ "Rent" }) },
        SearchCase {
            "ExactAmount", "a", {}, nullptr, nullptr, "12.50", "12.50", strings({ "Lunch", "Dinner" }) },
        SearchCase { "AtLeast", "a", {}, nullptr, nullptr, "200", nullptr,
            strings({ "Rent", "Salary", "Move to savings" }) },
        SearchCase { "AtMost", "a", {}, nullptr, nullptr, nullptr, "7", strings({ "Café au lait", "Odd" }) }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A ledger of a few hundred transactions drawn from a seed: names and notes with and without diacritics,
// transfers, people, dates shared by several and made in no order. Every search gives what a plain reading of
// the rules gives: each transaction's joined text folded and searched, the filters applied, the list's order.
struct LedgerSearch {
    const char *name;
    const char *query;
    std::optional<TransactionKind> kind = std::nullopt;
    // Index into the fixture's accounts, counted from 0, with -1 for no filter. The person below
    // is counted from 1 instead, because 0 is taken by the user's own.
    int account = -1;
    // -1 anyone, 0 the user's own, n the n-th person.
    int person = -1;
    const char *minAmount = nullptr;
    const char *maxAmount = nullptr;
};

// Compares the two searches on a ledger too large to list by hand. No expected results are stored,
// so words, accounts or people can be added here without touching the cases.
class SearchOverALedger : public StoreFixture, public ::testing::WithParamInterface<LedgerSearch>
{
protected:
    void SetUp() override
    {
        // The words cover accents, letters that fold to two (ß to ss), the Greek final sigma and a
        // character that takes two UTF-16 units, so folding may change a text's length.
        store = open();
        const QStringList words
            = u"Coffee Bakery Café Crêpes Brötchen Smørrebrød Taxi Lunch ΌΣΟΣ Straße Rent 🐟 Fish"_qs.split(
                u' ');
        for (const char *name : { "Bank", "Cash", "Savings, joint" })
            accounts.append(store->addAccount(QString::fromUtf8(name), 0, std::nullopt));
        for (const char *name : { "Anna", "Zoë" })
            people.append(store->addPerson(QString::fromUtf8(name)));
        // A fixed seed with this engine yields the same numbers everywhere, and taking the
        // remainder avoids the standard distributions, whose results differ between libraries.
        std::mt19937 random(20240315);
        // Gives 0 up to count - 1. The count must not be zero, as it is the divisor.
        const auto pick = [&](qsizetype count) { return qsizetype(random() % quint32(count)); };
        for (int i = 0; i < 300; ++i) {
            const auto kind = static_cast<TransactionKind>(pick(3));
            const QString name = words[pick(words.size())] + u' ' + words[pick(words.size())];
            const QString note = pick(3) == 0 ? u"paid with "_qs + words[pick(words.size())] : QString();
            // Amounts run from 1.50 to 40.50, and the dates from three months of four days each,
            // so 300 transactions share 12 instants and the order among equal dates is tested too.
            // The compiler may run the pick calls among these arguments in any order, so no test
            // should expect a particular transaction here.
            store->addTransaction(name, dec(QByteArray::number(1 + pick(40)).append(".50").constData()), kind,
                note, utc(2024, 1 + int(pick(3)), 1 + int(pick(4))),
                kind == TransactionKind::transfer ? nullptr
                                                  : store->categories()[pick(store->categories().size())],
                pick(8) == 0 ? nullptr : accounts[pick(accounts.size())],
                kind == TransactionKind::transfer ? accounts[pick(accounts.size())] : nullptr,
                pick(3) == 0 ? people[pick(people.size())] : nullptr);
        }
    }

    // The search the route would ask for, and what the plain reading finds for it.
    QList<TransactionRecord *> searched(const QString &query, const LedgerSearch &c, bool plainly) const
    {
        // Person 2 becomes people[1], which is Zoë; 0 and -1 never reach the list.
        const PersonFilter person = c.person < 0 ? PersonFilter::all()
            : c.person == 0                      ? PersonFilter::selfOnly()
                                                 : PersonFilter::person(people[c.person - 1]);
        const auto amount = [](const char *text) { return text ? std::optional(dec(text)) : std::nullopt; };
        AccountRecord *account = c.account >= 0 ? accounts[c.account] : nullptr;
        // The plain reading is built anew for each call, so it starts from the store as it is
        // after the latest change. Both sides get the same converted filters and can differ only
        // in how they search.
        return plainly
            ? PlainReading(*store).search(
                query, c.kind, account, person, amount(c.minAmount), amount(c.maxAmount))
            : store->search(query, c.kind, account, person, amount(c.minAmount), amount(c.maxAmount));
    }

    std::unique_ptr<ExpenseStore> store;
    QList<AccountRecord *> accounts;
    QList<PersonRecord *> people;
};

TEST_P(SearchOverALedger, FindsWhatThePlainReadingFinds)
{
    const LedgerSearch &c = GetParam();
    const QString query = QString::fromUtf8(c.query);
    // The lists hold record pointers, so this demands the same records in the same order, not
    // merely equal names.
    EXPECT_EQ(searched(query, c, false), searched(query, c, true));
    // After the linked names change, and a transaction with them.
    ASSERT_TRUE(store->update(accounts[0], u"Cash box"_qs, 0, std::nullopt));
    store->addTransaction(u"Crêpe stand"_qs, 5, TransactionKind::expense, u"with Anna"_qs, utc(2024, 2, 2),
        nullptr, accounts[1], nullptr, people[0]);
    EXPECT_EQ(searched(query, c, false), searched(query, c, true));
}

// The queries fit the generated data. With amounts of the form n.50, the range 10.5 to 20.50 has
// transactions at both of its ends to include. "fish food" needs a note ending in Fish followed by
// a category beginning with Food. "xyzzy" occurs nowhere and checks the empty result.
INSTANTIATE_TEST_SUITE_P(Store, SearchOverALedger,
    ::testing::Values(LedgerSearch { "aWordOfTheNames", "bakery" }, LedgerSearch { "aSingleLetter", "e" },
        LedgerSearch { "withoutDiacritics", "crepes" }, LedgerSearch { "inCapitals", "SMØRREBRØD" },
        LedgerSearch { "foldedBeyondOneLetter", "strasse" }, LedgerSearch { "greekFinalSigma", "όσος" },
        LedgerSearch { "beyondTheBasicPlane", "🐟 fish" }, LedgerSearch { "aNote", "paid with" },
        LedgerSearch { "fromTheNameIntoTheNote", "e paid" }, LedgerSearch { "anAccountName", "cash" },
        LedgerSearch { "aNameWithAComma", "s, j" }, LedgerSearch { "aPerson", "zoe" },
        LedgerSearch { "aCategory", "dining" }, LedgerSearch { "fromTheNoteIntoTheCategory", "fish food" },
        LedgerSearch { "expenses", "a", TransactionKind::expense },
        LedgerSearch { "transfersOffOneAccount", "a", TransactionKind::transfer, 2 },
        LedgerSearch { "theUsersOwn", "o", std::nullopt, -1, 0 },
        LedgerSearch { "forOnePerson", "e", std::nullopt, 1, 2 },
        LedgerSearch { "anAmountRange", "a", std::nullopt, -1, -1, "10.5", "20.50" },
        LedgerSearch { "filteredAcrossFields", "ch c", TransactionKind::income, -1, -1, "3" },
        LedgerSearch { "nothing", "xyzzy" }, LedgerSearch { "blank", " \t" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A ledger of many thousand transactions, searched after each kind of change: what a search reads is made
// again only where the change lies, and must still give what the plain reading gives.
class SearchAcrossChanges : public StoreFixture
{
protected:
    void SetUp() override
    {
        // Written in one save, as a ledger of years would be found at start-up.
        QString error;
        // The ledger is written through the model context and not through the store, which makes a
        // single save of 9,000 rows possible.
        auto context = ModelContext::open(storePath(), std::chrono::milliseconds(200), &error);
        ASSERT_TRUE(context) << error.toStdString();
        const QStringList words = u"Coffee Bakery Café Crêpes Taxi Lunch Rent Fish"_qs.split(u' ');
        QList<CategoryRecord *> categories;
        // insert takes over the record and hands back a plain pointer, which the transactions
        // below use as their link.
        for (const char *name : { "Food", "Travel", "Home" })
            categories.append(
                context->insert(std::make_unique<CategoryRecord>(QString::fromUtf8(name), u"tag"_qs, false)));
        QList<AccountRecord *> accounts;
        for (const char *name : { "Bank", "Cash" })
            accounts.append(context->insert(
                std::make_unique<AccountRecord>(QString::fromUtf8(name), 0, std::nullopt, utc(2020, 1, 1))));
        PersonRecord *anna = context->insert(std::make_unique<PersonRecord>(u"Anna"_qs, utc(2020, 1, 1)));
        std::mt19937 random(7);
        const auto pick = [&](qsizetype count) { return qsizetype(random() % quint32(count)); };
        // The instants are 12 months of 28 days, 336 in all, which puts about 27 transactions on
        // each. The number at the end of each name lets the query "1 paid" match across the name
        // and the note, as in "Taxi 41" with "paid with Lunch".
        for (int i = 0; i < 9'000; ++i) {
            const auto kind = static_cast<TransactionKind>(pick(3));
            context->insert(std::make_unique<TransactionRecord>(
                words[pick(words.size())] + u' ' + QString::number(pick(50)),
                dec(QByteArray::number(1 + pick(90)).constData()), kind,
                pick(4) == 0 ? u"paid with "_qs + words[pick(words.size())] : QString(),
                // Few instants, many transactions on each: their order is the order they were made in.
                utc(2023, 1 + int(pick(12)), 1 + int(pick(28))), categories[pick(categories.size())],
                accounts[pick(accounts.size())], kind == TransactionKind::transfer ? accounts[0] : nullptr,
                nullptr, pick(5) == 0 ? anna : nullptr));
        }
        ASSERT_TRUE(context->save(&error)) << error.toStdString();
        // Closes the writing context before the store opens the same file. The record pointers
        // collected above belong to it and are not used after this.
        context.reset();
        store = open();
        // Makes sure the store read the whole ledger, since the tests below index far into the
        // list.
        ASSERT_EQ(store->transactions().size(), 9'000);
    }

    // For a few queries with and without filters, and for each of `names` too.
    void expectPlainResults(const char *step, const QStringList &names = {}) const
    {
        // The checks run in a helper called many times, so the step is attached to each failure to
        // tell which change caused it.
        SCOPED_TRACE(step);
        // Created after the change under test, and shared by the comparisons of this one step.
        const PlainReading plainly(*store);
        // Names that a change removed matter as much as new ones: a search for an old name must no
        // longer return the renamed or deleted record.
        for (const QString &name : names)
            EXPECT_EQ(
                store->search(name, {}, nullptr, {}, {}, {}), plainly.search(name, {}, nullptr, {}, {}, {}))
                << name.toStdString();
        // Looked up on each call by position, so the filter still means the same account after a
        // test has renamed it.
        AccountRecord *cash = store->accounts().at(1);
        const PersonFilter anna = PersonFilter::person(store->people().at(0));
        for (const char *query : { "coffee", "e", "paid with", "cash", "1 paid" }) {
            const QString text = QString::fromUtf8(query);
            EXPECT_EQ(
                store->search(text, {}, nullptr, {}, {}, {}), plainly.search(text, {}, nullptr, {}, {}, {}))
                << query;
            // Text, kind, account and amount range together, so that a match has to pass each
            // filter and not just one.
            EXPECT_EQ(store->search(text, TransactionKind::expense, cash, {}, dec("10"), dec("60")),
                plainly.search(text, TransactionKind::expense, cash, {}, dec("10"), dec("60")))
                << query;
            EXPECT_EQ(store->search(text, {}, nullptr, anna, {}, {}),
                plainly.search(text, {}, nullptr, anna, {}, {}))
                << query;
        }
    }

    // Counts from the newest transaction in the list as it stands now. Adding, removing or
    // redating a record can shift the places, so the same number may mean another record after a
    // change.
    TransactionRecord *at(qsizetype place) const { return store->transactions().at(place); }

    std::unique_ptr<ExpenseStore> store;
};

// The steps build on each other and run a full comparison after each, so a failure points to the
// kind of change just made. Reordering them changes which records the later places refer to.
TEST_F(SearchAcrossChanges, FindsWhatThePlainReadingFindsAfterEachChange)
{
    expectPlainResults("opened");
    // Taking the date of an existing entry puts the new one in the middle of the list, among
    // others of the same instant, instead of at its top.
    store->addTransaction(u"Coffee beans"_qs, 12, TransactionKind::expense, {}, at(4'500)->date(),
        store->categories().at(0), store->accounts().at(1), nullptr, nullptr);
    expectPlainResults("one added among the others");
    ASSERT_TRUE(store->remove(at(3'000)));
    expectPlainResults("one deleted");
    // Changing the date moves the record to another place in the list, unlike the edits further
    // down, which leave it where it is.
    at(8'000)->setDate(utc(2023, 2, 3));
    ASSERT_TRUE(store->persistChanges());
    expectPlainResults("one moved to another day");
    // Six records next to each other each get a different field changed, and one save covers them.
    // None of these fields decides the order, so places 100 to 105 stay put in between.
    at(100)->setName(u"Crêpe stand"_qs);
    at(101)->setNote(u"paid with cash"_qs);
    // Has more digits than a double can hold; as a double it would become exactly 30.
    at(102)->setAmount(dec("30.000000000000000000001"));
    at(103)->setKindValue(TransactionKind::income);
    at(104)->setPerson(store->people().at(0));
    at(105)->setAccount(store->accounts().at(1));
    ASSERT_TRUE(store->persistChanges());
    expectPlainResults("fields changed in place");
    // One changed account alters the searchable text of the many transactions linked to it, while
    // the transactions themselves stay unedited.
    ASSERT_TRUE(store->update(store->accounts().at(1), u"Wallet"_qs, 0, std::nullopt));
    expectPlainResults("an account renamed");
    ASSERT_TRUE(store->clearMonth(utc(2023, 5, 10)).has_value());
    expectPlainResults("a month cleared");
    // The days go round from 1 to 28, so each day of July gets three or four of the hundred. With
    // entries up to December in the ledger, they land in the middle of the list and not at its
    // end.
    for (int i = 0; i < 100; ++i)
        store->addTransaction(u"Taxi home"_qs, 9, TransactionKind::expense, {}, utc(2023, 7, 1 + i % 28),
            nullptr, store->accounts().at(0), nullptr, nullptr);
    expectPlainResults("many added");
}

// Made a slice at a time; a record changed before it is done is searched as it is now.
TEST_F(SearchAcrossChanges, IsMadeASliceAtATime)
{
    // Changed before any of the index is made, and not followed by persistChanges, so searches
    // have to see the record's present value and not the saved one.
    at(10)->setName(u"Coffee to go"_qs);
    // Returns true once nothing is left to make. A budget of zero still has to get some work done
    // on each call, or the loop below would not end.
    EXPECT_FALSE(store->prepareSearchIndex(std::chrono::nanoseconds(0)));
    EXPECT_FALSE(store->prepareSearchIndex(std::chrono::nanoseconds(0)));
    // This edit comes when the index is partly made. It must be found whether or not the first two
    // slices had already reached the record.
    at(5'000)->setNote(u"paid with coffee"_qs);
    int slices = 1;
    while (!store->prepareSearchIndex(std::chrono::nanoseconds(0)))
        ++slices;
    // slices ends up as the number of calls the loop made, including the last one that returned
    // true. More than two means the work was spread out and not finished in one go.
    EXPECT_GT(slices, 2);
    expectPlainResults("made in slices");
    // A finished index stays finished: with no change in between, even a budget of zero reports
    // that it is ready.
    EXPECT_TRUE(store->prepareSearchIndex(std::chrono::nanoseconds(0))) << "nothing changed since";
}

// Adds (most at the top of the list, where new entries go), renames, amount edits and deletes (many of the
// entries just added), each followed by a slice or two of making what a search reads: after every few, a
// search gives what the plain reading gives, for the names before and after too.
TEST_F(SearchAcrossChanges, FindsWhatThePlainReadingFindsWhateverChangesWhileItIsMade)
{
    expectPlainResults("opened");
    std::mt19937 random(34);
    const auto pick = [&](qsizetype count) { return qsizetype(random() % quint32(count)); };
    const QStringList words = u"Coffee Bakery Café Crêpes Taxi Lunch Rent Fish"_qs.split(u' ');
    QList<TransactionRecord *> added;
    // Twenty rounds of four changes. The comparison comes after the fourth, so several changes of
    // different kinds can be waiting when a search is made.
    for (int step = 0; step < 20; ++step) {
        QStringList names;
        for (int change = 0; change < 4; ++change) {
            // Drawn for all four kinds of change, though an addition uses it just for its date and
            // a deletion may replace it.
            TransactionRecord *picked = at(pick(store->transactions().size()));
            switch (pick(4)) {
            case 0:
                // One time in four the new entry takes an existing date and lands among others.
                // Otherwise it is dated January 2024, later than the 2023 entries the fixture
                // wrote, and goes near the top.
                added.append(
                    store->addTransaction(words[pick(words.size())] + u" added "_qs + QString::number(step),
                        dec(QByteArray::number(1 + pick(90)).constData()), TransactionKind::expense, {},
                        pick(4) == 0 ? picked->date() : utc(2024, 1, 1 + int(pick(28))),
                        store->categories().at(0), store->accounts().at(1), nullptr, nullptr));
                break;
            case 1:
                // Both names are kept for the comparison: the old one should no longer find this
                // record, and the new one should.
                names.append(picked->name());
                picked->setName(words[pick(words.size())] + u" renamed "_qs + QString::number(step));
                names.append(picked->name());
                ASSERT_TRUE(store->persistChanges());
                break;
            case 2:
                picked->setAmount(dec(QByteArray::number(1 + pick(90)).constData()));
                ASSERT_TRUE(store->persistChanges());
                break;
            default:
                // With something added so far, three deletions in four pick from it, which takes
                // away records the index may have just taken in or not yet reached.
                if (!added.isEmpty() && pick(4) != 0)
                    picked = added.at(pick(added.size()));
                // Has to come before the record is removed, and also covers a record picked from
                // the whole list that happens to be in added. A pointer left behind could be
                // picked again after its record is gone. The name is read first for the same
                // reason.
                added.removeOne(picked);
                names.append(picked->name());
                ASSERT_TRUE(store->remove(picked));
                break;
            }
            // One to three slices with a tiny budget, so the next change usually meets the index
            // at a different stage. The return value is ignored because being finished or not is
            // equally fine here.
            for (qsizetype slices = 1 + pick(3); slices > 0; --slices)
                store->prepareSearchIndex(std::chrono::nanoseconds(1));
        }
        const std::string trace = "step " + std::to_string(step);
        // Now and then what searches read is let go of, and made again from the start.
        if (step % 5 == 4)
            store->releaseSearchIndex();
        // After steps 4, 9, 14 and 19 the index has just been released, so these comparisons cover
        // a search that starts without one.
        expectPlainResults(trace.c_str(), names);
    }
}

TEST_F(StoreFixture, SearchSeesRenamedLinks)
{
    const auto store = open();
    AccountRecord *wallet = store->addAccount(QStringLiteral("Wallet"), 0, std::nullopt);
    store->addTransaction(QStringLiteral("Bus"), 2, TransactionKind::expense, {}, utc(2024, 3, 1), nullptr,
        wallet, nullptr, nullptr);
    // Searching before the rename matters: it gives the store the chance to remember "wallet",
    // which the rename must then undo.
    EXPECT_EQ(store->search(QStringLiteral("wallet"), {}, nullptr, {}, {}, {}).size(), 1);
    store->update(wallet, QStringLiteral("Purse"), 0, std::nullopt);
    EXPECT_TRUE(store->search(QStringLiteral("wallet"), {}, nullptr, {}, {}, {}).isEmpty());
    EXPECT_EQ(store->search(QStringLiteral("purse"), {}, nullptr, {}, {}, {}).size(), 1);
}

// Equal names are kept once and what a search found in a text is remembered for that search only: a
// changed name, note or kind is searched as it is now, for one word and across fields alike.
TEST_F(StoreFixture, SearchSeesChangedTextsOfTransactionsSharingThem)
{
    const auto store = open();
    AccountRecord *wallet = store->addAccount(QStringLiteral("Wallet"), 0, std::nullopt);
    // Both transactions get the same name, note and account and differ only in their day, so their
    // texts are equal.
    const auto add = [&](int day) {
        return store->addTransaction(QStringLiteral("Bus"), 2, TransactionKind::expense,
            QStringLiteral("ticket"), utc(2024, 3, day), nullptr, wallet, nullptr, nullptr);
    };
    TransactionRecord *first = add(1);
    add(2);
    const auto found = [&](const char *query) {
        return names(store->search(QString::fromUtf8(query), {}, nullptr, {}, {}, {}));
    };
    // Matches across name, note and account. The missing category leaves no gap in the joined
    // text, unlike an empty note.
    EXPECT_EQ(found("bus ticket wallet"), strings({ "Bus", "Bus" }));
    // Just one of the two is changed. The searches below check both directions: the first is found
    // by its new texts, and the second keeps the old ones.
    first->setName(QStringLiteral("Tram"));
    first->setNote(QStringLiteral("Zoë"));
    ASSERT_TRUE(store->persistChanges());
    EXPECT_EQ(found("bus"), strings({ "Bus" }));
    EXPECT_EQ(found("tram zoe wallet"), strings({ "Tram" }));
    EXPECT_EQ(found("ZOE"), strings({ "Tram" }));
    EXPECT_EQ(found("ticket"), strings({ "Bus" }));
    // An unknown kind text is kept as it was given, while its value reads as an expense. Setting
    // the value afterwards replaces the text as well.
    first->setKind(QStringLiteral("refund"));
    EXPECT_EQ(first->kind(), QStringLiteral("refund"));
    EXPECT_EQ(first->kindValue(), TransactionKind::expense);
    first->setKindValue(TransactionKind::income);
    EXPECT_EQ(first->kind(), QStringLiteral("income"));
    EXPECT_EQ(first->kindValue(), TransactionKind::income);
}

TEST_F(StoreFixture, BalanceCountsIncomesExpensesAndTransfersBothWays)
{
    // The two accounts have different currencies, yet amounts are counted as they stand: a
    // transfer of 30 takes 30 from bank and brings 30 to other.
    const auto store = open();
    AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 100, std::nullopt);
    AccountRecord *other = store->addAccount(QStringLiteral("Other"), 0, QStringLiteral("EUR"));
    const auto add = [&](int amount, TransactionKind kind, AccountRecord *account, AccountRecord *target) {
        return store->addTransaction(
            QStringLiteral("x"), amount, kind, {}, utc(2024, 3, 1), nullptr, account, target, nullptr);
    };
    add(50, TransactionKind::income, bank, nullptr);
    add(20, TransactionKind::expense, bank, nullptr);
    add(30, TransactionKind::transfer, bank, other);
    add(10, TransactionKind::transfer, other, bank);
    add(99, TransactionKind::income, other, bank); // not a transfer: nothing arrives
    // 100 + 50 - 20 - 30 + 10 = 110. The opening balance is included, and the 99 counts for other
    // alone.
    EXPECT_EQ(store->balance(bank), 110);
    TransactionRecord *refund = add(5, TransactionKind::income, bank, nullptr);
    EXPECT_EQ(store->balance(bank), 115);
    refund->setKind(QStringLiteral("refund"));
    // As an unknown kind the 5 now counts as an expense: 110 - 5 = 105. No save comes in between,
    // so the balance follows the change itself.
    EXPECT_EQ(store->balance(bank), 105);
    // 0 + 30 - 10 + 99 = 119.
    EXPECT_EQ(store->balance(other), 119);
    // A balance once asked for follows every later change.
    refund->setAmount(7);
    ASSERT_TRUE(store->persistChanges());
    // The refund is now 7, so 110 - 7 = 103. Raising the opening balance by 100 then gives 203,
    // and removing the refund gives its 7 back, 210.
    EXPECT_EQ(store->balance(bank), 103);
    ASSERT_TRUE(store->update(bank, QStringLiteral("Bank"), 200, std::nullopt));
    EXPECT_EQ(store->balance(bank), 203);
    ASSERT_TRUE(store->remove(refund));
    EXPECT_EQ(store->balance(bank), 210);
    refund = add(1, TransactionKind::expense, other, nullptr);
    EXPECT_EQ(store->balance(other), 118);
    // Moving a transaction has to correct two balances: other gets its 1 back and returns to 119,
    // and bank drops from 210 to 209.
    refund->setAccount(bank);
    EXPECT_EQ(store->balance(other), 119);
    EXPECT_EQ(store->balance(bank), 209);
}

TEST_F(StoreFixture, BalanceCurrenciesCountAnAccountWithoutACodeAsTheFallback)
{
    const auto store = open();
    // The fallback stands in for an account's missing code, so without accounts it adds nothing.
    EXPECT_TRUE(store->balanceCurrencies(QStringLiteral("USD")).isEmpty());
    store->addAccount(QStringLiteral("A"), 0, std::nullopt);
    // A null string as the code is treated like no code at all, so A and B together count as one
    // currency.
    store->addAccount(QStringLiteral("B"), 0, QString());
    EXPECT_EQ(store->balanceCurrencies(QStringLiteral("USD")), QSet<QString> { QStringLiteral("USD") });
    EXPECT_FALSE(store->speaksMultipleCurrencies(QStringLiteral("USD")));
    store->addAccount(QStringLiteral("C"), 0, QStringLiteral("EUR"));
    EXPECT_EQ(store->balanceCurrencies(QStringLiteral("USD")),
        (QSet<QString> { QStringLiteral("USD"), QStringLiteral("EUR") }));
    // Without a fallback, accounts lacking a code are still counted, under a null string.
    EXPECT_EQ(store->balanceCurrencies(std::nullopt), (QSet<QString> { QString(), QStringLiteral("EUR") }));
    EXPECT_TRUE(store->speaksMultipleCurrencies(QStringLiteral("USD")));
    // With EUR as the fallback, A and B fall together with C, leaving a single currency.
    EXPECT_FALSE(store->speaksMultipleCurrencies(QStringLiteral("EUR")));
}

// A start, a step in days and the expected end. The time of day, 9:00 in each row, must survive
// the move.
struct MoveCase {
    const char *name;
    QDateTime from;
    int days;
    QDateTime selected;
    TravelDirection direction;
};

class Navigation : public StoreFixture, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(Navigation, MovingTheSelectionBringsItsMonthIntoView)
{
    const auto store = open();
    store->select(GetParam().from);
    // Takes the displayed month three months away first, so the check below passes only if moving
    // the selection brings it back.
    store->moveDisplayedMonth(3);
    store->moveSelection(GetParam().days);
    EXPECT_EQ(store->selectedDay(), GetParam().selected);
    // The displayed month is held as the selected instant itself and not as the first of its
    // month.
    EXPECT_EQ(store->displayedMonth(), GetParam().selected);
    EXPECT_EQ(store->lastSelectionDirection(), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Store, Navigation,
    ::testing::Values(MoveCase { "BackIntoALeapFebruary", utc(2024, 3, 1, 9), -1, utc(2024, 2, 29, 9),
                          TravelDirection::backward },
        MoveCase {
            "ForwardIntoFebruary", utc(2024, 1, 31, 9), 1, utc(2024, 2, 1, 9), TravelDirection::forward },
        MoveCase {
            "AWeekIntoTheNextYear", utc(2023, 12, 28, 9), 7, utc(2024, 1, 4, 9), TravelDirection::forward },
        MoveCase { "AWeekBackIntoTheLastYear", utc(2024, 1, 4, 9), -7, utc(2023, 12, 28, 9),
            TravelDirection::backward }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(StoreFixture, SelectingADayNotifiesOnlyOfRealChanges)
{
    const auto store = open();
    QSignalSpy days(store.get(), &ExpenseStore::selectedDayChanged);
    QSignalSpy months(store.get(), &ExpenseStore::displayedMonthChanged);
    QSignalSpy directions(store.get(), &ExpenseStore::lastSelectionDirectionChanged);

    // A new store from this fixture already has this day selected, so selecting it again must not
    // emit any signal. The counts below start from zero because of it.
    store->select(utc(2024, 3, 15));
    EXPECT_EQ(days.size() + months.size() + directions.size(), 0);

    store->select(utc(2024, 3, 10));
    EXPECT_EQ(store->lastSelectionDirection(), TravelDirection::backward);
    EXPECT_EQ(directions.size(), 1);
    // The same day at another hour counts as a new selection and is notified, but the direction
    // goes by the day and stays backward, without a third kind of signal.
    store->select(utc(2024, 3, 10, 18));
    EXPECT_EQ(store->lastSelectionDirection(), TravelDirection::backward);
    EXPECT_EQ(store->selectedDay(), utc(2024, 3, 10, 18));
    EXPECT_EQ(days.size(), 2);
    EXPECT_EQ(months.size(), 2);
    EXPECT_EQ(directions.size(), 1);
    // Moves on to the next day although the clock time may be earlier than 18:00, so it must read
    // as forward.
    store->select(utc(2024, 3, 11));
    EXPECT_EQ(store->lastSelectionDirection(), TravelDirection::forward);
}

TEST_F(StoreFixture, MovingTheDisplayedMonthKeepsTheSelectionAndClampsTheDay)
{
    const auto store = open();
    store->select(utc(2024, 3, 31, 8));
    // February 2024 has 29 days, so the 31st becomes the 29th. The next step starts from that and
    // gives 29 January, not the 31st again; thirteen months on, February 2025 cuts it to the 28th.
    store->moveDisplayedMonth(-1);
    EXPECT_EQ(store->displayedMonth(), utc(2024, 2, 29, 8));
    store->moveDisplayedMonth(-1);
    EXPECT_EQ(store->displayedMonth(), utc(2024, 1, 29, 8));
    store->moveDisplayedMonth(13);
    EXPECT_EQ(store->displayedMonth(), utc(2025, 2, 28, 8));
    EXPECT_EQ(store->selectedDay(), utc(2024, 3, 31, 8));
    // Forward comes from selecting 31 March after the initial 15 March. Browsing backwards through
    // the months leaves it alone.
    EXPECT_EQ(store->lastSelectionDirection(), TravelDirection::forward);
}

} // namespace

namespace {

// Each account's, category's, person's and rule's linked transactions by row, sorted; their order carries no
// meaning.
QStringList linkedRows(const ExpenseStore &store)
{
    // Rows identify the same transaction in two stores, whose record pointers differ. They are
    // sorted as numbers before becoming text, since as text 10 would come before 9.
    const auto rows = [](const QList<TransactionRecord *> &items) {
        QList<qint64> result;
        for (const TransactionRecord *t : items)
            result.append(t->persistentModelID().row);
        std::sort(result.begin(), result.end());
        QStringList texts;
        for (const qint64 row : result)
            texts << QString::number(row);
        return texts.join(QLatin1Char(','));
    };
    QStringList lines;
    // The balance is part of the line, so a link that was restored but not counted would show as a
    // difference.
    for (const AccountRecord *a : store.accounts())
        lines << a->name() + u' ' + rows(a->transactions()) + u' ' + rows(a->incomingTransfers()) + u' '
                + store.balance(a).toString();
    for (const CategoryRecord *c : store.categories())
        lines << c->name() + u' ' + rows(c->transactions());
    for (const PersonRecord *p : store.people())
        lines << p->name() + u' ' + rows(p->transactions());
    for (const RecurringRule *r : store.recurringRules())
        lines << r->name() + u' ' + rows(r->transactions());
    return lines;
}

} // namespace

// A reopened ledger lists its transactions in the same order (newest first, among equal dates the later made
// first) and links them as before, with gaps left by deleted rows.
TEST_F(StoreFixture, AReopenedLedgerListsAndLinksEverythingAsBefore)
{
    {
        const auto store = open();
        AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 100, std::nullopt);
        AccountRecord *cash = store->addAccount(QStringLiteral("Cash"), 5, QStringLiteral("EUR"));
        PersonRecord *anna = store->addPerson(QStringLiteral("Anna"));
        RecurringRule *rent = store->addRecurringRule(QStringLiteral("Rent"), 900, TransactionKind::expense,
            {}, RecurringFrequency::monthly, 1, utc(2024, 1, 1), category(*store, "Rent & Home"), bank,
            utc(2024, 3, 15));
        const QList<CategoryRecord *> categories = store->categories();
        std::mt19937 random(11);
        QList<TransactionRecord *> made;
        for (int i = 0; i < 300; ++i) {
            // Only transfers get a target below, and only the other kinds get a category.
            const auto kind = static_cast<TransactionKind>(random() % 3);
            // Few distinct instants, so that many share one; some a millisecond before 1970.
            const QDateTime when = random() % 10 == 0 ? QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)
                                                      : utc(2024, 1 + random() % 3, 1 + random() % 5);
            TransactionRecord *t = store->addTransaction(QStringLiteral("T%1").arg(i), Decimal(i) / 4, kind,
                i % 7 == 0 ? QStringLiteral("note %1").arg(i % 3) : QString(), when,
                kind == TransactionKind::transfer ? nullptr : categories[random() % categories.size()],
                random() % 2 ? bank : cash, kind == TransactionKind::transfer ? cash : nullptr,
                random() % 4 == 0 ? anna : nullptr);
            // The remainder by 28 keeps the day between 1 and 28, which is valid in February.
            if (i % 11 == 0) {
                t->setRule(rent);
                t->setOccurrenceDay(QDate(2024, 2, 1 + i % 28));
            }
            made.append(t);
        }
        ASSERT_TRUE(store->persistChanges());
        // Removes every fifth of the 300, leaving 60 holes in the rows. The removed pointers stay
        // in made but are not used again.
        for (int i = 0; i < made.size(); i += 5)
            ASSERT_TRUE(store->remove(made[i]));
        // Described before the second store opens the same file, so both descriptions refer to the
        // state after the deletions.
        const QStringList before = describe(*store);
        const QStringList linksBefore = linkedRows(*store);
        const auto reopened = open();
        EXPECT_EQ(describe(*reopened), before);
        EXPECT_EQ(linkedRows(*reopened), linksBefore);
    }
    // A ledger whose rows were nearly all deleted still opens to what is left.
    {
        const auto store = open();
        // A copy of the list, so its indexes stay valid while the store's own list shrinks. The
        // newest transaction, at 0, is the one that is kept.
        const QList<TransactionRecord *> all = store->transactions();
        for (qsizetype i = 1; i < all.size(); ++i)
            ASSERT_TRUE(store->remove(all[i]));
        EXPECT_EQ(reloaded(), describe(*store));
        EXPECT_EQ(linkedRows(*open()), linkedRows(*store));
    }
}
