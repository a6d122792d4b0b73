/*
 * Turns a ledger shape into records and sends them to one of two sinks: one inserts them into a
 * model context, the other collects them as HomeBank XML. `generate` makes all the draws from one
 * seeded random engine, so both outputs are fed by the same sequence. It hands over categories,
 * accounts and people before the rules, budgets and transactions that refer to them by position,
 * and the sinks rely on that order when they look a position up. `write` fills the store in a
 * forked child, and `writeAndOpen` then opens the finished file in the calling process.
 */
#include "LedgerGenerator.h"

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "DefaultCategories.h"
#include "ExpenseStore.h"
#include "ModelContext.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "TransactionRecord.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList &words()
{
    // Split once, on first use. Each piece of the literal but the last must end in a space, or two
    // words would run together. The 57 words give 57 * 57 = 3249 names of two words, and the last
    // four bring in letters outside ASCII.
    static const QStringList list = QStringLiteral(
        "Coffee Bakery Market Pharmacy Cinema Taxi Train Bus Fuel Parking Lunch Dinner Breakfast Pizza Sushi "
        "Books Music Games Gym Yoga Doctor Dentist Rent Water Power Phone Internet Insurance Gift Flowers "
        "Hardware Garden Pets Vet Shoes Jacket Laptop Repair Laundry Haircut Hotel Flight Museum Concert "
        "Stationery Printer Charity Tax Fee Interest Salary Bonus Refund Café Crêpes Brötchen Smørrebrød")
                                        .split(QLatin1Char(' '));
    return list;
}

// Lower-case words people put around a shop's name: with `words()` they give several million names of
// three to five words, so at a million transactions most names are still met once.
const QStringList &fillers()
{
    static const QStringList list = QStringLiteral(
        "at for with from the new old big little corner street station downtown north south east west "
        "weekly monthly extra small large morning evening late early shared office home kids family "
        "birthday weekend holiday trip online store shop cash card split back return deposit")
                                        .split(QLatin1Char(' '));
    return list;
}

// The records of a generated ledger, in the order they are made; later ones name earlier ones by their
// position among those of their kind.
class LedgerSink
{
public:
    struct Transaction {
        QString name;
        Decimal amount;
        // Has no default, so it must be set before the record is read; `generate` does so first.
        TransactionKind kind;
        QString note;
        QDateTime date;
        // Positions count from 0 in the order of the sink calls for that kind, and -1 means none.
        // A transfer has a target and no category; the other kinds have a category and no target.
        qsizetype category = -1;
        qsizetype account = -1;
        qsizetype target = -1;
        qsizetype person = -1;
        qsizetype rule = -1;
    };

    virtual ~LedgerSink() = default;
    virtual void category(const QString &name, const QString &symbol, bool isIncome) = 0;
    virtual void account(const QString &name, const Decimal &startingBalance,
        const std::optional<QString> &currencyCode, const QDateTime &createdAt)
        = 0;
    virtual void person(const QString &name, const QDateTime &createdAt) = 0;
    virtual void rule(const QString &name, const Decimal &amount, TransactionKind kind,
        RecurringFrequency frequency, int anchor, const QDateTime &startDate, qsizetype category,
        qsizetype account)
        = 0;
    virtual void budget(qsizetype category, const Decimal &monthlyLimit, bool carriesOver) = 0;
    virtual void transaction(const Transaction &transaction) = 0;
};

// Draws the ledger's records from the shape's seed.
void generate(const LedgerShape &shape, LedgerSink &sink)
{
    // Every draw below advances this one engine, so adding, removing or moving a draw changes all
    // the records after it, even for the same seed.
    std::mt19937 random(shape.seed);
    // Both bounds of the distribution are inclusive, hence `count - 1`: `pick(100)` gives 0 to 99.
    // The count must be at least 1, so a shape with transactions also needs accounts, people and
    // rules.
    const auto pick = [&random](qsizetype count) {
        return static_cast<qsizetype>(std::uniform_int_distribution<qsizetype>(0, count - 1)(random));
    };
    const qint64 endMs = shape.end.toMSecsSinceEpoch();
    const qint64 startMs = shape.end.addYears(-shape.years).toMSecsSinceEpoch();

    // Positions of the categories by kind, so that a draw from one list can't give an expense an
    // income category or the reverse.
    QList<qsizetype> expenses;
    QList<qsizetype> incomes;
    qsizetype categories = 0;
    for (const DefaultCategories::Row &row : DefaultCategories::all()) {
        sink.category(row.name, row.symbol, row.isIncome);
        (row.isIncome ? incomes : expenses).append(categories++);
    }
    // The defaults are all kept even when the shape asks for fewer categories. Otherwise numbering
    // goes on after them: with 43 defaults the first one added here is "Category 44", at position
    // 43. The added ones are all expense categories.
    for (qsizetype i = DefaultCategories::all().size(); i < shape.categories; ++i) {
        sink.category(QStringLiteral("Category %1").arg(i + 1), QStringLiteral("tag"), false);
        expenses.append(categories++);
    }

    // Every fourth account (i = 3, 7, ...) is in euros and the others carry no currency code. The
    // creation times lie one second apart, so sorting by them gives the order of creation.
    for (int i = 0; i < shape.accounts; ++i)
        sink.account(QStringLiteral("Account %1").arg(i + 1), Decimal(1000 * (i + 1)),
            i % 4 == 3 ? std::optional(QStringLiteral("EUR")) : std::nullopt,
            QDateTime::fromMSecsSinceEpoch(startMs + i * 1000, Qt::UTC));

    for (int i = 0; i < shape.people; ++i)
        sink.person(QStringLiteral("Person %1").arg(i + 1),
            QDateTime::fromMSecsSinceEpoch(startMs + i * 1000, Qt::UTC));

    for (int i = 0; i < shape.rules; ++i) {
        // Cycles through the enum values 0, 1 and 2, so the cast needs those three to exist.
        const auto frequency = static_cast<RecurringFrequency>(i % 3);
        const qsizetype account = pick(shape.accounts);
        const qsizetype category = expenses[pick(expenses.size())];
        const QString name = QStringLiteral("Rule %1 %2").arg(i + 1).arg(words()[pick(words().size())]);
        // The anchor runs from 1 to 7 for a weekly rule and from 1 to 28 for the others, a range
        // of days that every month has. For i = 30 that is 1 + 30 % 7 = 3 or 1 + 30 % 28 = 3; for
        // i = 10 it is 4 or 11.
        sink.rule(name, Decimal(10 + i), i % 5 == 0 ? TransactionKind::income : TransactionKind::expense,
            frequency, frequency == RecurringFrequency::weekly ? 1 + i % 7 : 1 + i % 28,
            QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC), category, account);
    }
    // Takes the expense categories in turn and starts over when there are more budgets than
    // categories, so a category can then be given a second one.
    for (int i = 0; i < shape.budgets; ++i)
        sink.budget(expenses[i % expenses.size()], Decimal(100 + 10 * i), i % 2 == 0);

    // The bounds are inclusive, so the last possible moment is one millisecond before the end.
    // With the default shape the dates run from the start of 2015 to the end of 2024, in UTC.
    std::uniform_int_distribution<qint64> when(startMs, endMs - 1);
    // Amounts from 1.00 to 500.00, drawn as whole cents: 12345 becomes 123.45. They are never zero
    // or negative, so the direction of the money comes from the kind alone.
    std::uniform_int_distribution<int> cents(100, 50000);
    for (int i = 0; i < shape.transactions; ++i) {
        LedgerSink::Transaction transaction;
        const int roll = static_cast<int>(pick(100));
        // Rolls 0 to 69 are expenses, 70 to 89 incomes and 90 to 99 transfers: 70, 20 and 10 in a
        // hundred.
        transaction.kind = roll < 70 ? TransactionKind::expense
            : roll < 90              ? TransactionKind::income
                                     : TransactionKind::transfer;
        transaction.account = pick(shape.accounts);
        if (transaction.kind == TransactionKind::transfer)
            transaction.target = pick(shape.accounts);
        else
            transaction.category = transaction.kind == TransactionKind::income
                ? incomes[pick(incomes.size())]
                : expenses[pick(expenses.size())];
        // The kind is tested first, so only expenses use up this draw; about one in five of them
        // gets a person.
        if (transaction.kind == TransactionKind::expense && pick(5) == 0)
            transaction.person = pick(shape.people);
        // Each call draws again, so the words within a name are independent and may repeat.
        const auto word = [&] { return words()[pick(words().size())]; };
        const auto filler = [&] { return fillers()[pick(fillers().size())]; };
        if (shape.texts == LedgerShape::Texts::repeated) {
            transaction.name = word() + QLatin1Char(' ') + word();
            if (pick(10) < 3)
                transaction.note = QStringLiteral("paid with %1").arg(word());
        } else {
            // Three words to begin with. Half of the names grow to five words, and a third of the
            // other half get a number from 0 to 999, which leaves about one in three as three
            // plain words.
            transaction.name = word() + QLatin1Char(' ') + filler() + QLatin1Char(' ') + word();
            if (pick(2) == 0)
                transaction.name += QLatin1Char(' ') + filler() + QLatin1Char(' ') + word();
            else if (pick(3) == 0)
                transaction.name += QStringLiteral(" #%1").arg(pick(1000));
            if (pick(10) < 3)
                transaction.note
                    = QStringLiteral("%1 %2 %3, %4 %5")
                          .arg(filler(), word().toLower(), filler(), word(), QString::number(pick(100'000)));
        }
        transaction.date = QDateTime::fromMSecsSinceEpoch(when(random), Qt::UTC);
        transaction.amount = Decimal(cents(random)) / Decimal(100);
        // About one in twenty incomes and expenses is tied to a rule; a transfer never is, and
        // uses no draw here.
        if (transaction.kind != TransactionKind::transfer && pick(20) == 0)
            transaction.rule = pick(shape.rules);
        sink.transaction(transaction);
    }
}

// Puts the records in a store.
class StoreSink final : public LedgerSink
{
public:
    explicit StoreSink(ModelContext &context)
        : m_context(context)
    { }

    void category(const QString &name, const QString &symbol, bool isIncome) override
    {
        // The context is handed the record and the list keeps the pointer that `insert` returns.
        // Appending once for each call is what makes a list index equal to the position `generate`
        // uses.
        m_categories.append(m_context.insert(std::make_unique<CategoryRecord>(name, symbol, isIncome)));
    }
    void account(const QString &name, const Decimal &startingBalance,
        const std::optional<QString> &currencyCode, const QDateTime &createdAt) override
    {
        m_accounts.append(m_context.insert(
            std::make_unique<AccountRecord>(name, startingBalance, currencyCode, createdAt)));
    }
    void person(const QString &name, const QDateTime &createdAt) override
    {
        m_people.append(m_context.insert(std::make_unique<PersonRecord>(name, createdAt)));
    }
    void rule(const QString &name, const Decimal &amount, TransactionKind kind, RecurringFrequency frequency,
        int anchor, const QDateTime &startDate, qsizetype category, qsizetype account) override
    {
        // The category and the account are looked up by position, so both must have been inserted
        // before the rule.
        m_rules.append(m_context.insert(std::make_unique<RecurringRule>(name, amount, kind, QString(),
            frequency, anchor, startDate, m_categories[category], m_accounts[account])));
    }
    void budget(qsizetype category, const Decimal &monthlyLimit, bool carriesOver) override
    {
        // Nothing refers to a budget by position, so the returned pointer isn't kept.
        m_context.insert(
            std::make_unique<BudgetRecord>(m_categories[category], monthlyLimit, carriesOver, std::nullopt));
    }
    void transaction(const Transaction &t) override
    {
        // A position of -1 becomes a null pointer. The account has no such test because `generate`
        // gives every transaction one.
        auto *record = m_context.insert(std::make_unique<TransactionRecord>(t.name, t.amount, t.kind, t.note,
            t.date, t.category < 0 ? nullptr : m_categories[t.category], m_accounts[t.account],
            t.target < 0 ? nullptr : m_accounts[t.target], nullptr,
            t.person < 0 ? nullptr : m_people[t.person]));
        // The rule and the day it stands for are set together. `generate` makes its dates in UTC,
        // so this is the UTC day.
        if (t.rule >= 0) {
            record->setRule(m_rules[t.rule]);
            record->setOccurrenceDay(t.date.date());
        }
    }

private:
    // Must outlive the sink; the lists below hold plain pointers and free nothing.
    ModelContext &m_context;
    QList<CategoryRecord *> m_categories;
    QList<AccountRecord *> m_accounts;
    QList<PersonRecord *> m_people;
    QList<RecurringRule *> m_rules;
};

// Writes the records as a HomeBank file, in the elements and attributes HomeBank writes in its own (it saves
// such a file back as it was, in another order): currencies, accounts, payees and categories, then the
// operations by date, each dated by its day number counted from 1 January of the year 1 (day 1). A
// transaction's name becomes its memo and its note its info, the people become payees and a budget its
// category's monthly amount; a transfer is an operation in each account, the two paired by a shared key.
// HomeBank's scheduled operations are not the rules made here: the rules' transactions are written, the
// rules are not.
class HomeBankSink final : public LedgerSink
{
public:
    void category(const QString &name, const QString &, bool isIncome) override
    {
        m_categories.append({ name, isIncome, std::nullopt });
    }
    void account(const QString &name, const Decimal &startingBalance,
        const std::optional<QString> &currencyCode, const QDateTime &) override
    {
        // Only the presence of a code is kept. That is enough because the one code `generate`
        // passes is EUR; another currency would need its own `<cur>` element and key.
        m_accounts.append({ name, startingBalance, currencyCode.has_value() });
    }
    void person(const QString &name, const QDateTime &) override { m_payees.append(name); }
    void rule(const QString &, const Decimal &, TransactionKind, RecurringFrequency, int, const QDateTime &,
        qsizetype, qsizetype) override
    { }
    void budget(qsizetype category, const Decimal &monthlyLimit, bool) override
    {
        // The category must already have been added. A second budget for the same category
        // replaces the first.
        m_categories[category].budget = monthlyLimit;
    }
    void transaction(const Transaction &t) override
    {
        // The day is taken in this machine's time zone, so a transaction shortly before midnight
        // UTC can fall on the next day east of it. For 1 January 2025 the Julian day 2460677 gives
        // 2460677 - 1721425 = 739252.
        const int day = static_cast<int>(t.date.toLocalTime().date().toJulianDay() - dayZero);
        const QByteArray amount = t.amount.toString().toLatin1();
        QByteArray texts = attribute("wording", escaped(t.name));
        if (!t.note.isEmpty())
            texts += attribute("info", escaped(t.note));
        if (t.kind == TransactionKind::transfer) {
            // Incremented once for each transfer and written in both operations, which is what
            // pairs them; the first key is 1.
            const QByteArray pair = attribute("kxfer", QByteArray::number(++m_transfers));
            // The money leaves the source account here and arrives in the target below, each
            // operation naming the other's account. The arriving one adds the 2 that incomes also
            // carry, so its flags are 8 + 2 = 10.
            add(day,
                operation(day, '-' + amount, t.account) + attribute("dst_account", key(t.target))
                    + attribute("flags", "8") + texts + pair);
            add(day,
                operation(day, amount, t.target) + attribute("dst_account", key(t.account))
                    + attribute("flags", "10") + texts + pair);
            // A transfer has no category, so it must not reach the code below, which writes one.
            return;
        }
        const bool income = t.kind == TransactionKind::income;
        QByteArray line = operation(day, income ? amount : '-' + amount, t.account);
        if (income)
            line += attribute("flags", "2");
        if (t.person >= 0)
            line += attribute("payee", key(t.person));
        add(day, line + attribute("category", key(t.category)) + texts);
    }

    bool write(const QString &path, QString *error)
    {
        QFile file(path);
        // `NewOnly` makes the open fail when the file exists, so an existing file is left as it
        // was.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *error = file.errorString();
            return false;
        }
        // The XML line names no encoding, which means UTF-8, so all text has to be written as
        // such. The accounts below refer to these two currencies by their keys 1 and 2.
        QByteArray head = "<?xml version=\"1.0\"?>\n<homebank v=\"1.4\" d=\"050602\">\n"
                          "<properties title=\"Generated ledger\" curr=\"1\"/>\n"
                          "<cur key=\"1\" flags=\"0\" iso=\"USD\" name=\"US Dollar\" symb=\"$\" syprf=\"1\" "
                          "dchar=\".\" gchar=\",\" frac=\"2\" rate=\"0\" mdate=\"0\"/>\n"
                          "<cur key=\"2\" flags=\"0\" iso=\"EUR\" name=\"Euro\" symb=\"€\" syprf=\"0\" "
                          "dchar=\",\" gchar=\" \" frac=\"2\" rate=\"0.92\" mdate=\"0\"/>\n";
        // The keys come from the list positions, as they do in the operations, so these lists must
        // not be reordered or filtered before writing.
        for (qsizetype i = 0; i < m_accounts.size(); ++i) {
            const Account &account = m_accounts[i];
            head += "<account" + attribute("key", key(i)) + attribute("pos", key(i)) + attribute("type", "1")
                + attribute("curr", account.inEuros ? "2" : "1") + attribute("name", escaped(account.name))
                + attribute("initial", account.startingBalance.toString().toLatin1()) + "/>\n";
        }
        for (qsizetype i = 0; i < m_payees.size(); ++i)
            head += "<pay" + attribute("key", key(i)) + attribute("name", escaped(m_payees[i])) + "/>\n";
        for (qsizetype i = 0; i < m_categories.size(); ++i) {
            const Category &category = m_categories[i];
            head += "<cat" + attribute("key", key(i));
            // 2 stands for an income category and 8 for one with a budget; the attribute is left
            // out when neither applies.
            if (const int flags = (category.isIncome ? 2 : 0) | (category.budget ? 8 : 0))
                head += attribute("flags", QByteArray::number(flags));
            head += attribute("name", escaped(category.name));
            // A budget is kept as the month's amount, spending below zero.
            if (category.budget)
                head += attribute(
                    "b0", (category.isIncome ? "" : "-") + category.budget->toString().toLatin1());
            head += "/>\n";
        }
        file.write(head);
        // The sort is stable, so operations of one day stay in the order they were made and the
        // two halves of a transfer stay next to each other, the source first.
        std::stable_sort(m_operations.begin(), m_operations.end(),
            [](const Operation &a, const Operation &b) { return a.day < b.day; });
        for (const Operation &operation : m_operations)
            file.write(operation.line);
        file.write("</homebank>\n");
        // `QFile` buffers what is written, so a failure such as a full disk may not show before
        // the flush.
        if (!file.flush()) {
            *error = file.errorString();
            return false;
        }
        return true;
    }

private:
    struct Category {
        QString name;
        bool isIncome;
        std::optional<Decimal> budget;
    };
    struct Account {
        QString name;
        Decimal startingBalance;
        bool inEuros;
    };
    struct Operation {
        int day;
        QByteArray line;
    };

    // The Julian day before HomeBank's day 1.
    static constexpr qint64 dayZero = 1721425;

    // Keys start at 1: position 0 has key 1.
    static QByteArray key(qsizetype index) { return QByteArray::number(index + 1); }
    // Replaces `<`, `>`, `&` and the double quote, so that any name can stand inside a quoted
    // attribute.
    static QByteArray escaped(const QString &text) { return text.toHtmlEscaped().toUtf8(); }
    // Starts with a space so that calls can be chained: `key` and 3 give ` key="3"`. The value
    // goes in as it is, so free text must pass through `escaped` first.
    static QByteArray attribute(const char *name, const QByteArray &value)
    {
        return ' ' + QByteArray(name) + "=\"" + value + '"';
    }
    // Leaves the element open for further attributes; `add` closes it.
    static QByteArray operation(int day, const QByteArray &amount, qsizetype account)
    {
        return "<ope" + attribute("date", QByteArray::number(day)) + attribute("amount", amount)
            + attribute("account", key(account));
    }
    void add(int day, const QByteArray &line) { m_operations.push_back({ day, line + "/>\n" }); }

    QList<Category> m_categories;
    QList<Account> m_accounts;
    QStringList m_payees;
    std::vector<Operation> m_operations;
    int m_transfers = 0;
};

} // namespace

namespace LedgerGenerator {

namespace {

bool writeHere(const QString &path, const LedgerShape &shape, QString *error)
{
    auto context = ModelContext::open(path, std::chrono::milliseconds(3000), error);
    if (!context)
        return false;
    StoreSink sink(*context);
    generate(shape, sink);
    // The checkpoint is tried only after a successful save. The context is destroyed on return,
    // which matters because the child then leaves through `_exit`, where no destructors run.
    return context->save(error) && context->checkpoint(error);
}

} // namespace

const char *textsName(LedgerShape::Texts texts)
{
    return texts == LedgerShape::Texts::distinct ? "distinct" : "repeated";
}

std::optional<LedgerShape::Texts> textsNamed(const QString &name)
{
    // Compares with what `textsName` returns, so the spellings live in one place. A new value has
    // to be added to this list and to that function.
    for (const auto texts : { LedgerShape::Texts::repeated, LedgerShape::Texts::distinct }) {
        if (name == QLatin1String(textsName(texts)))
            return texts;
    }
    return std::nullopt;
}

bool writeHomeBank(const QString &path, const LedgerShape &shape, QString *error)
{
    HomeBankSink sink;
    // The whole ledger is held in memory first; the path isn't touched until `write`, so an
    // existing file is reported only after the records are made.
    generate(shape, sink);
    return sink.write(path, error);
}

bool write(const QString &path, const LedgerShape &shape, QString *error)
{
    // Written by a child process: the records made here would otherwise be freed into this process's slab
    // and handed out again, in the order they were freed, to the store the benchmark then opens, which a
    // user's fresh start never sees. The benchmarks have no threads of their own yet, so forking is sound.
    std::fflush(nullptr);
    // The flush has to come before this: the child inherits a copy of any unwritten output and
    // would print it a second time with its own flush.
    const pid_t child = fork();
    if (child < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // The child's memory is its own, so the reason can't reach the caller's `error`. It goes
        // to standard error, and the parent learns only the exit status.
        QString failure;
        const bool written = writeHere(path, shape, &failure);
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        std::fflush(nullptr);
        // Skips the exit handlers and static destructors inherited from the parent, which are the
        // parent's to run. It doesn't flush the streams either, hence the flush above.
        _exit(written ? 0 : 1);
    }
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so it is taken up again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal hasn't exited in this sense and counts as a failure too.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    *error = QStringLiteral("the writing process failed");
    return false;
}

std::unique_ptr<ExpenseStore> writeAndOpen(
    const QString &path, const LedgerShape &shape, const QDateTime &now, const QTimeZone &zone)
{
    QString error;
    if (!write(path, shape, &error)) {
        std::fprintf(stderr, "Could not generate the ledger: %s\n", qPrintable(error));
        std::exit(1);
    }
    ExpenseStore::Options options;
    options.storeURL = path;
    // The moment is the caller's choice and may differ from the shape's end, where the
    // transactions stop.
    options.now = now;
    options.calendar = Calendar(zone);
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return std::make_unique<ExpenseStore>(options);
}

} // namespace LedgerGenerator
