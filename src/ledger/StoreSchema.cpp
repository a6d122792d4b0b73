#include "StoreSchema.h"

#include "SQLiteDatabase.h"

#include <QList>

#include <array>

namespace {

constexpr auto ddl = R"sql(
CREATE TABLE CategoryRecord (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    symbol TEXT NOT NULL,
    isIncome INTEGER NOT NULL
);
CREATE TABLE AccountRecord (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    startingBalance TEXT NOT NULL,
    currencyCode TEXT,
    createdAt INTEGER NOT NULL
);
CREATE TABLE PersonRecord (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    createdAt INTEGER NOT NULL
);
CREATE TABLE RecurringRule (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    amount TEXT NOT NULL,
    kind TEXT NOT NULL,
    note TEXT NOT NULL,
    frequency TEXT NOT NULL,
    anchor INTEGER NOT NULL,
    startDate INTEGER NOT NULL,
    suppressedDates TEXT, -- ISO days joined by ","; NULL when absent, '' when empty
    isActive INTEGER NOT NULL,
    category INTEGER REFERENCES CategoryRecord (id) ON DELETE SET NULL,
    account INTEGER REFERENCES AccountRecord (id) ON DELETE SET NULL
);
CREATE TABLE BudgetRecord (
    id INTEGER PRIMARY KEY,
    monthlyLimit TEXT NOT NULL,
    carriesOver INTEGER NOT NULL DEFAULT 1,
    currencyCode TEXT,
    category INTEGER REFERENCES CategoryRecord (id) ON DELETE SET NULL
);
CREATE TABLE TransactionRecord (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    amount TEXT NOT NULL,
    kind TEXT NOT NULL,
    note TEXT NOT NULL,
    date INTEGER NOT NULL,
    category INTEGER REFERENCES CategoryRecord (id) ON DELETE SET NULL,
    account INTEGER REFERENCES AccountRecord (id) ON DELETE SET NULL,
    transferTarget INTEGER REFERENCES AccountRecord (id) ON DELETE SET NULL,
    rule INTEGER REFERENCES RecurringRule (id) ON DELETE SET NULL,
    person INTEGER REFERENCES PersonRecord (id) ON DELETE SET NULL,
    occurrenceDay TEXT -- the ISO day a rule made it for
);
-- No indexes on the links: every record is read whole at start, and an index would slow that check and every
-- save to spare the rare delete of an account, category, person or rule one scan of the transactions.
PRAGMA user_version = 1;
)sql";

struct Table {
    const char *name;
    QList<const char *> columns;
};

const Table &table(RecordType type)
{
    static const std::array<Table, 6> tables { {
        { "TransactionRecord",
            { "name", "amount", "kind", "note", "date", "category", "account", "transferTarget", "rule",
                "person", "occurrenceDay" } },
        { "AccountRecord", { "name", "startingBalance", "currencyCode", "createdAt" } },
        { "CategoryRecord", { "name", "symbol", "isIncome" } },
        { "RecurringRule",
            { "name", "amount", "kind", "note", "frequency", "anchor", "startDate", "suppressedDates",
                "isActive", "category", "account" } },
        { "BudgetRecord", { "monthlyLimit", "carriesOver", "currencyCode", "category" } },
        { "PersonRecord", { "name", "createdAt" } },
    } };
    return tables[static_cast<size_t>(type)];
}

struct Statements {
    QByteArray select, selectRange, insert, update, remove;
};

const Statements &statements(RecordType type)
{
    static const std::array<Statements, 6> all = [] {
        std::array<Statements, 6> result;
        for (int i = 0; i < 6; ++i) {
            const Table &t = table(static_cast<RecordType>(i));
            QByteArray columns = "id";
            QByteArray parameters = "?1";
            QByteArray assignments;
            for (qsizetype c = 0; c < t.columns.size(); ++c) {
                const QByteArray parameter = '?' + QByteArray::number(c + 2);
                columns += QByteArray(", ") + t.columns[c];
                parameters += ", " + parameter;
                assignments += QByteArray(c == 0 ? "" : ", ") + t.columns[c] + " = " + parameter;
            }
            const QByteArray name = t.name;
            result[static_cast<size_t>(i)] = {
                "SELECT " + columns + " FROM " + name + " ORDER BY id",
                "SELECT " + columns + " FROM " + name + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id",
                "INSERT INTO " + name + " (" + columns + ") VALUES (" + parameters + ")",
                "UPDATE " + name + " SET " + assignments + " WHERE id = ?1",
                "DELETE FROM " + name + " WHERE id = ?1",
            };
        }
        return result;
    }();
    return all[static_cast<size_t>(type)];
}

} // namespace

namespace StoreSchema {

bool create(SQLiteDatabase &database, QString *error)
{
    if (!database.exec("BEGIN IMMEDIATE", error))
        return false;
    if (!database.exec(ddl, error)) {
        database.exec("ROLLBACK");
        return false;
    }
    return database.exec("COMMIT", error);
}

const char *tableName(RecordType type)
{
    return table(type).name;
}

const char *columnName(RecordType type, int selectColumn)
{
    return selectColumn == 0 ? "id" : table(type).columns.value(selectColumn - 1, "?");
}

const QByteArray &selectSQL(RecordType type)
{
    return statements(type).select;
}

const QByteArray &selectRangeSQL(RecordType type)
{
    return statements(type).selectRange;
}

const QByteArray &insertSQL(RecordType type)
{
    return statements(type).insert;
}

const QByteArray &updateSQL(RecordType type)
{
    return statements(type).update;
}

const QByteArray &deleteSQL(RecordType type)
{
    return statements(type).remove;
}

} // namespace StoreSchema
