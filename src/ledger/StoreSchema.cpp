/*
 * Holds the table layout twice, as the script that makes a new file and as a list of columns with
 * the version each arrived in, and derives the rest from the list. The SELECT, INSERT, UPDATE and
 * DELETE texts of each record type are put together once per schema version and then handed out by
 * reference. A new file goes through create and an older one through upgrade. Reads can also run
 * on a file not yet upgraded, while the writing statements name the columns of the current
 * version.
 */
#include "StoreSchema.h"

#include "SQLiteDatabase.h"

#include <QList>

#include <algorithm>
#include <array>

namespace {

// Column names here have to match the lists in table(), since the generated statements refer to
// them by name, and the user_version at the end has to equal StoreSchema::version. A later column
// therefore needs a line here for new files and an entry with its version there for old ones.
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
    category INTEGER REFERENCES CategoryRecord (id) ON DELETE SET NULL,
    createdMonth TEXT, -- the ISO first day of the month its current period began in; NULL before version 2
    earlierPeriods TEXT, -- the periods a currency change ended, oldest first, each "<first month>,<code>,<limit>"
                         -- (an empty month or code when there is none), joined by ";"; NULL when none
    appCurrency TEXT -- for a budget without a code of its own, the app currency it counts in since createdMonth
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
PRAGMA user_version = 3;
)sql";

// The constructor is implicit so that a bare name in table() becomes a column of version 1; only
// later columns spell out a version and a declaration.
struct Column {
    Column(const char *columnName, int sinceVersion = 1, const char *columnDeclaration = nullptr)
        : name(columnName)
        , since(sinceVersion)
        , declaration(columnDeclaration)
    { }
    const char *name;
    // The schema version that added it, and its declaration for adding it to a file from before.
    int since;
    // Needed whenever `since` is above 1, because upgrade pastes it into ALTER TABLE; null for the
    // columns of version 1.
    const char *declaration;
};

struct Table {
    const char *name;
    QList<Column> columns;
};

// The entries stand in the order of RecordType's values, because the value is used as the index.
// The order of the columns inside an entry fixes both the parameter numbers and the positions in a
// selected row, so moving one shifts what callers bind and read.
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
        { "BudgetRecord",
            { "monthlyLimit", "carriesOver", "currencyCode", "category", { "createdMonth", 2, "TEXT" },
                { "earlierPeriods", 3, "TEXT" }, { "appCurrency", 3, "TEXT" } } },
        { "PersonRecord", { "name", "createdAt" } },
    } };
    return tables[static_cast<size_t>(type)];
}

struct Statements {
    QByteArray select, selectRange, insert, update, remove;
};

// The statements of one type over a file at `fileVersion`: a column added since reads as NULL.
Statements makeStatements(RecordType type, int fileVersion)
{
    const Table &t = table(type);
    QByteArray columns = "id";
    QByteArray selected = "id";
    QByteArray parameters = "?1";
    QByteArray assignments;
    for (qsizetype c = 0; c < t.columns.size(); ++c) {
        const QByteArray column = t.columns[c].name;
        // Parameter 1 is the id, so the first field gets ?2. For PersonRecord this ends as INSERT
        // INTO PersonRecord (id, name, createdAt) VALUES (?1, ?2, ?3).
        const QByteArray parameter = '?' + QByteArray::number(c + 2);
        columns += ", " + column;
        // The placeholder keeps later fields at their positions. Over a file at version 2,
        // createdMonth is read as it is (2 > 2 is false), while earlierPeriods becomes "NULL AS
        // earlierPeriods".
        selected += ", " + (t.columns[c].since > fileVersion ? "NULL AS " + column : column);
        parameters += ", " + parameter;
        assignments += (c == 0 ? "" : ", ") + column + " = " + parameter;
    }
    const QByteArray name = t.name;
    return {
        "SELECT " + selected + " FROM " + name + " ORDER BY id",
        "SELECT " + selected + " FROM " + name + " WHERE id BETWEEN ?1 AND ?2 ORDER BY id",
        "INSERT INTO " + name + " (" + columns + ") VALUES (" + parameters + ")",
        "UPDATE " + name + " SET " + assignments + " WHERE id = ?1",
        "DELETE FROM " + name + " WHERE id = ?1",
    };
}

// Made once for every version from 1 to this release's.
const Statements &statements(RecordType type, int fileVersion = StoreSchema::version)
{
    // A static filled on first use and not changed afterwards, so the references given out stay
    // valid while the program runs.
    static const auto all = [] {
        std::array<std::array<Statements, 6>, StoreSchema::version> result;
        for (int v = 1; v <= StoreSchema::version; ++v) {
            for (int i = 0; i < 6; ++i)
                result[static_cast<size_t>(v - 1)][static_cast<size_t>(i)]
                    = makeStatements(static_cast<RecordType>(i), v);
        }
        return result;
    }();
    // A version outside the range takes the nearest set: 0 gets the statements of version 1, and 7
    // those of version 3.
    const int v = std::clamp(fileVersion, 1, StoreSchema::version);
    return all[static_cast<size_t>(v - 1)][static_cast<size_t>(type)];
}

} // namespace

namespace StoreSchema {

bool create(SQLiteDatabase &database, QString *error)
{
    // IMMEDIATE takes the write lock at the start, so another writer is met here, before any table
    // is made.
    if (!database.exec("BEGIN IMMEDIATE", error))
        return false;
    if (!database.exec(ddl, error)) {
        // Run without the error argument, so that the message of the failed script is what the
        // caller gets.
        database.exec("ROLLBACK");
        return false;
    }
    return database.exec("COMMIT", error);
}

// Gathers the missing columns of all six tables into one script. From version 2 it adds
// earlierPeriods and appCurrency to BudgetRecord, sets user_version to 3 and commits.
// `fromVersion` has to be at least 1, as the columns of version 1 carry no declaration to add them
// with.
bool upgrade(SQLiteDatabase &database, int fromVersion, QString *error)
{
    // A file from a newer release also ends here: it is left as it is and keeps its higher number.
    if (fromVersion >= version)
        return true;
    QByteArray sql = "BEGIN IMMEDIATE;";
    for (int i = 0; i < 6; ++i) {
        const Table &t = table(static_cast<RecordType>(i));
        for (const Column &column : t.columns) {
            if (column.since > fromVersion)
                sql += QByteArray(" ALTER TABLE ") + t.name + " ADD COLUMN " + column.name + ' '
                    + column.declaration + ';';
        }
    }
    sql += " PRAGMA user_version = " + QByteArray::number(version) + "; COMMIT;";
    if (database.exec(sql.constData(), error))
        return true;
    // A script that fails partway can leave its transaction open; rolling back takes away the
    // columns already added, and the file keeps its old version number.
    database.exec("ROLLBACK");
    return false;
}

const char *tableName(RecordType type)
{
    return table(type).name;
}

const char *columnName(RecordType type, int selectColumn)
{
    const QList<Column> &columns = table(type).columns;
    // value() gives the "?" column for a position outside the list. The returned pointer outlives
    // that temporary, since it points to a string literal.
    return selectColumn == 0 ? "id" : columns.value(selectColumn - 1, Column("?")).name;
}

const QByteArray &selectSQL(RecordType type, int fileVersion)
{
    return statements(type, fileVersion).select;
}

const QByteArray &selectRangeSQL(RecordType type, int fileVersion)
{
    return statements(type, fileVersion).selectRange;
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
