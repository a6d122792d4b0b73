/*
 * Builds what the ledger tests share: short makers of dates, amounts and lists, a text dump of a
 * whole store, writers of store files in earlier schemas, and a fixture that opens ExpenseStore on
 * a file in a temporary folder. Each open() makes a new store from options(), so stores hand their
 * data on through that file. The options take now from m_clock when they are built, so a test that
 * needs another day sets the clock before opening. describe() makes two stores comparable line by
 * line, and reloaded() applies it to a fresh one. Two guards capture log messages or hold the
 * file's write lock for as long as they live.
 */
#pragma once

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "SQLiteDatabase.h"
#include "TransactionRecord.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A date that does not exist, such as 30 February, gives an invalid QDateTime and no error.
inline QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// The text must be a valid number, since the result is unwrapped without a check. Starting from
// text keeps an amount such as 120.50 from passing through a double.
inline Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

inline QStringList strings(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

// Text that is not an ISO date gives a null QDate, so a mistyped day shows up only in what is done
// with it.
inline QDate iso(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The days the rule's transactions were made for, ascending, each checked to be stamped at the start of its
// day.
inline QStringList madeDays(const RecurringRule *rule, const Calendar &calendar)
{
    QList<QDate> days;
    for (const TransactionRecord *made : rule->transactions()) {
        // An EXPECT, so a wrong time stamp fails the test but the full list of days is still
        // returned for the caller's own comparison.
        EXPECT_EQ(made->date(), calendar.startOfDay(made->occurrenceDay()))
            << made->occurrenceDay().toString(Qt::ISODate).toStdString();
        days.append(made->occurrenceDay());
    }
    // Sorted as dates, so expected lists do not depend on the order in which the rule keeps its
    // transactions.
    std::sort(days.begin(), days.end());
    QStringList result;
    for (const QDate day : days)
        result.append(day.toString(Qt::ISODate));
    return result;
}

// Keeps the given order and any duplicates, so comparing the result checks the sorting as well as
// the content.
inline QStringList names(const QList<TransactionRecord *> &transactions)
{
    QStringList result;
    for (const TransactionRecord *transaction : transactions)
        result.append(transaction->name());
    return result;
}

template<class T> QStringList namesOf(const QList<T *> &records)
{
    QStringList result;
    for (const T *record : records)
        result.append(record->name());
    return result;
}

// A file that is missing or cannot be read gives the same empty array as an empty file.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every list of a store, one line per record with every field and link, in the list's order.
inline QStringList describe(const ExpenseStore &store)
{
    // Links are written as the row number of the linked record, or "-" for none. Unlike pointers,
    // rows can be compared between stores, and unlike names they tell apart two records that are
    // called the same.
    const auto row = [](const Record *record) {
        return record ? QString::number(record->persistentModelID().row) : QStringLiteral("-");
    };
    QStringList lines;
    // Each arg() call fills the lowest markers still open: the first takes %1 to %5, the date %6
    // and the last %7 to %12. Adding a field therefore means renumbering the markers and keeping
    // the calls in step.
    for (const TransactionRecord *t : store.transactions())
        lines << QStringLiteral("T%1 %2|%3|%4|%5|%6 c%7 a%8 t%9 r%10 p%11 o%12")
                     .arg(row(t), t->name(), t->amount().toString(), t->kind(), t->note())
                     .arg(t->date().toMSecsSinceEpoch())
                     .arg(row(t->category()), row(t->account()), row(t->transferTarget()), row(t->rule()),
                         row(t->person()), t->occurrenceDay().toString(Qt::ISODate));
    // "(none)" stands for a currency that is not set, which keeps it distinct from an empty code.
    for (const AccountRecord *a : store.accounts())
        lines << QStringLiteral("A%1 %2|%3|%4|%5")
                     .arg(row(a), a->name(), a->startingBalance().toString(),
                         a->currencyCode().value_or(QStringLiteral("(none)")))
                     .arg(a->createdAt().toMSecsSinceEpoch());
    for (const CategoryRecord *c : store.categories())
        lines << QStringLiteral("C%1 %2|%3|%4").arg(row(c), c->name(), c->symbol()).arg(c->isIncome());
    for (const RecurringRule *r : store.recurringRules()) {
        QStringList days;
        // A missing list of suppressed days and an empty one give the same text, so a comparison
        // does not tell them apart.
        for (const QDate day : r->suppressedDates().value_or(QList<QDate>()))
            days << day.toString(Qt::ISODate);
        lines << QStringLiteral("R%1 %2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(row(r), r->name(), r->amount().toString(), r->kind(), r->note(), r->frequency())
                     .arg(r->anchor())
                     .arg(r->startDate().toMSecsSinceEpoch())
                     .arg(days.join(QLatin1Char(',')))
                + QStringLiteral(" %1 c%2 a%3").arg(r->isActive()).arg(row(r->category()), row(r->account()));
    }
    for (const BudgetRecord *b : store.budgets()) {
        QStringList periods;
        // One period reads as its first day, currency and limit, for example "2024-01-01,USD,100",
        // with nothing between the commas if it has no currency. Periods are joined by semicolons.
        for (const BudgetRecord::Period &period : b->earlierPeriods())
            periods << period.from.toString(Qt::ISODate) + u',' + period.currencyCode.value_or(QString())
                    + u',' + period.monthlyLimit.toString();
        lines << QStringLiteral("B%1 %2|%3|%4 c%5 e%6 $%7 m%8")
                     .arg(row(b), b->monthlyLimit().toString())
                     .arg(b->carriesOver())
                     .arg(b->currencyCode().value_or(QStringLiteral("(none)")), row(b->category()),
                         periods.join(u';'), b->appCurrency().value_or(QStringLiteral("(none)")),
                         b->createdMonth().toString(Qt::ISODate));
    }
    for (const PersonRecord *p : store.people())
        lines << QStringLiteral("P%1 %2|%3").arg(row(p), p->name()).arg(p->createdAt().toMSecsSinceEpoch());
    return lines;
}

// Creates at `path` a store file as the first schema's release did, from its own statements
// (fixtures/schema-1.sql).
inline testing::AssertionResult writeFirstSchemaFile(const QString &path)
{
    // The build must define the folder macro as a string literal, because it is joined to the file
    // name at compile time.
    QFile statements(QStringLiteral(PENNYLOFT_LEDGER_FIXTURES "/schema-1.sql"));
    if (!statements.open(QIODevice::ReadOnly))
        return testing::AssertionFailure() << "cannot read " << statements.fileName().toStdString();
    QString error;
    // This mode creates the file, so it need not exist beforehand. The statements are then run in
    // a single call.
    SQLiteDatabase db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWriteCreate, &error);
    if (!db.isValid() || !db.exec(statements.readAll().constData(), &error))
        return testing::AssertionFailure() << error.toStdString();
    return testing::AssertionSuccess();
}

// Copies into the store file at `path` the rows of the one at `from`, only the columns `path`'s tables have:
// what a later schema added stays behind.
inline testing::AssertionResult copyRows(const QString &from, const QString &path)
{
    QString error;
    SQLiteDatabase db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
    QString quoted = from;
    // The path goes into an SQL string, where a single quote has to be doubled: a folder named
    // it's is written it''s.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!db.isValid()
        || !db.exec(
            QStringLiteral("ATTACH DATABASE '%1' AS source").arg(quoted).toUtf8().constData(), &error))
        return testing::AssertionFailure() << error.toStdString();
    // Each table with its columns, in the order the tables were made.
    SQLiteStatement tables
        = db.prepare("SELECT t.name, group_concat(c.name, ', ') FROM main.sqlite_master t, "
                     "pragma_table_info(t.name, 'main') c WHERE t.type = 'table' "
                     "GROUP BY t.name ORDER BY t.rowid",
            &error);
    // All the names are read before the first INSERT, so the query has run to its end by the time
    // the tables change.
    QList<std::pair<QString, QString>> copies;
    while (tables.isValid() && tables.step() == SQLiteStatement::Step::row)
        copies.append({ tables.text(0), tables.text(1) });
    // Covers both a query that could not be prepared and a file without tables; in the second case
    // the error text may be empty.
    if (copies.isEmpty())
        return testing::AssertionFailure() << "no tables: " << error.toStdString();
    for (const auto &[table, columns] : copies) {
        // The same column list stands on both sides, so values are matched by name and not by
        // position. A column that the source lacks makes the statement fail. No transaction is
        // begun here, so tables copied before a failure stay filled.
        const QString copy
            = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM source.%1").arg(table, columns);
        if (!db.exec(copy.toUtf8().constData(), &error))
            return testing::AssertionFailure() << table.toStdString() << ": " << error.toStdString();
    }
    return testing::AssertionSuccess();
}

// A store file in a fresh temporary folder, a clock held at noon on 15 March 2024 (UTC) and the
// en_US order of names.
class StoreFixture : public ::testing::Test
{
protected:
    QString storePath() const { return m_folder.filePath(QStringLiteral("Pennyloft.store")); }
    QString folderPath(const QString &name) const { return m_folder.filePath(name); }

    ExpenseStore::Options options() const
    {
        ExpenseStore::Options result;
        result.now = m_clock.now();
        result.clock = m_clock;
        // A fixed time zone, so that days begin at the same moment on every machine.
        result.calendar = Calendar(QTimeZone::utc());
        result.storeURL = storePath();
        // Kept inside the temporary folder, so that a test does not work on the data of whoever
        // runs it.
        result.dataHome = m_folder.filePath(QStringLiteral("data"));
        result.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Short, so that a save blocked by WriteLock fails soon instead of holding up the test.
        result.lockTimeout = std::chrono::milliseconds(200);
        return result;
    }

    // Every call gives a separate store on the same file, and the caller decides how long it
    // lives.
    std::unique_ptr<ExpenseStore> open() const { return std::make_unique<ExpenseStore>(options()); }

    // A ledger of a few hundred transactions in three currencies and three budgets made in January 2024, the
    // dining one moved from USD to EUR on 15 March, written as the second schema's release wrote it: without
    // what its months before the move counted in. The clock is left at 15 March.
    void writeSecondSchemaLedger()
    {
        // Set before opening, so that the budgets below are made in January.
        m_clock.set(utc(2024, 1, 10));
        {
            const auto store = open();
            AccountRecord *current
                = store->addAccount(QStringLiteral("Everyday current account at the Cooperative Bank"),
                    dec("2400.50"), std::nullopt);
            AccountRecord *euros
                = store->addAccount(QStringLiteral("Travel card for the summer abroad in Portugal"),
                    dec("800"), QStringLiteral("EUR"));
            AccountRecord *dollars
                = store->addAccount(QStringLiteral("Dollar account kept from the year in Boston, MA"),
                    dec("1250.25"), QStringLiteral("USD"));
            // Nothing here adds categories: the three looked up by name must be among those a new
            // store starts with. A name not found gives null, which the ASSERT below catches.
            const QList<CategoryRecord *> categories = store->categories();
            const auto category = [&](const char *name) {
                const auto found = std::find_if(categories.begin(), categories.end(),
                    [name](const CategoryRecord *c) { return c->name() == QLatin1String(name); });
                return found == categories.end() ? nullptr : *found;
            };
            CategoryRecord *groceries = category("Groceries");
            CategoryRecord *transport = category("Transport");
            CategoryRecord *dining = category("Food & Dining");
            ASSERT_TRUE(groceries && transport && dining);
            store->addBudget(groceries, 300, true, std::nullopt);
            store->addBudget(transport, dec("120.50"), true, QStringLiteral("EUR"));
            BudgetRecord *eatingOut = store->addBudget(dining, 100, true, QStringLiteral("USD"));
            const QList<AccountRecord *> accounts { current, euros, dollars };
            const QList<CategoryRecord *> spentOn { groceries, transport, dining };
            // i / 90 puts 90 transactions into each month from January to April, on days 1 to 23
            // and at hours 8 to 19. For i = 100 that is 3 February at 12:00, an amount of 9 / 4 =
            // 2.25, the transport category and the current account. Taking i % 3 for the category
            // and (i / 3) % 3 for the account goes through all nine pairs in every nine rows.
            for (int i = 0; i < 360; ++i) {
                const QDateTime day = utc(2024, 1 + i / 90, 1 + (i % 90) / 4, 8 + i % 12);
                store->addTransaction(
                    QStringLiteral("Weekly shop and a coffee at the market hall on the square, no. %1")
                        .arg(i),
                    Decimal(i % 23 + 1) / Decimal(4), TransactionKind::expense, {}, day, spentOn[i % 3],
                    accounts[(i / 3) % 3], nullptr, nullptr);
            }
            // Moved before the currency is changed, so that January and February count as months
            // before the move.
            m_clock.set(utc(2024, 3, 15));
            ASSERT_TRUE(store->updateCurrencyCode(eatingOut, QStringLiteral("EUR"), QStringLiteral("USD")));
        }
        QString error;
        // The store's block has ended, so the file is altered with no store open on it.
        SQLiteDatabase db = SQLiteDatabase::open(storePath(), SQLiteDatabase::Mode::readWrite, &error);
        // Dropping the two columns and setting the version back to 2 belong together: the next
        // opening has to find a file whose version and columns both say second schema.
        ASSERT_TRUE(db.exec("ALTER TABLE BudgetRecord DROP COLUMN earlierPeriods; "
                            "ALTER TABLE BudgetRecord DROP COLUMN appCurrency; PRAGMA user_version = 2",
            &error))
            << error.toStdString();
    }

    // Each budget's months from January to May as the app shows them with USD for its currency, "<category>
    // <month>: <spent> of <limit> <code>".
    static QStringList budgetFigures(const ExpenseStore &store)
    {
        QStringList lines;
        for (const BudgetRecord *budget : store.budgets()) {
            for (int month = 1; month <= 5; ++month) {
                // The currency passed here is also the one printed when a standing names none, so
                // such a line reads as USD.
                const ExpenseStore::BudgetStanding standing
                    = store.standing(budget, utc(2024, month, 15), QStringLiteral("USD"));
                lines << QStringLiteral("%1 %2: %3 of %4 %5")
                             .arg(budget->category() ? budget->category()->name() : QString())
                             .arg(month)
                             .arg(standing.spent.toString(), standing.limit.toString(),
                                 standing.currencyCode.value_or(QStringLiteral("USD")));
            }
        }
        return lines;
    }

    // What a second store reading the same file now finds.
    QStringList reloaded() const { return describe(*open()); }

    // Fixed until a test calls set(), so no result depends on the real date.
    Clock m_clock = Clock::fixed(utc(2024, 3, 15));
    // Deleted with its contents when the fixture is destroyed. GoogleTest builds a fixture for
    // each test, so every test starts without a store file.
    QTemporaryDir m_folder;
};

// Collects what is logged while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The list is shared by all captures, so starting one drops what an earlier one collected.
        s_messages.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts back the handler found at construction, so captures that overlap must end in the
    // reverse order of their start.
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    QStringList messages(QtMsgType type) const
    {
        QStringList result;
        for (const auto &[messageType, text] : s_messages) {
            if (messageType == type)
                result.append(text);
        }
        return result;
    }

private:
    // Static because Qt takes a plain function pointer, which is also why the messages are kept in
    // a static list. Messages are not passed on to the previous handler, so they do not appear in
    // the test's output.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        s_messages.append({ type, message });
    }

    static inline QList<std::pair<QtMsgType, QString>> s_messages;
    QtMessageHandler m_previous = nullptr;
};

// Another program holding the store file's write lock, so that every save fails while it lives.
class WriteLock
{
public:
    explicit WriteLock(const QString &path)
    {
        QString error;
        m_db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, &error);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write. Other connections can still read the file.
        EXPECT_TRUE(m_db.exec("BEGIN IMMEDIATE", &error)) << error.toStdString();
    }
    // Nothing was written under the lock, so rolling back only releases it and leaves the file as
    // it was.
    ~WriteLock() { m_db.exec("ROLLBACK"); }

private:
    // The lock belongs to this connection, so it has to stay open for as long as saves should
    // fail.
    SQLiteDatabase m_db;
};
