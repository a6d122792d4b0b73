#pragma once

#include "PersistentIdentifier.h"

#include <QByteArray>
#include <QString>

class SQLiteDatabase;

// The layout of the store file: one table per record type, named after it, with one column per field under
// the field's name. Amounts are canonical decimal text, instants integer milliseconds since the epoch (UTC),
// calendar days ISO dates; links are row ids with the delete rule "set null".
namespace StoreSchema {

// Kept in PRAGMA user_version; 1 is the schema 1.0.0, 2 keeps the month a budget was made in, 3 the currency
// and limit of each of its months before a change of currency. A file with a higher number comes from a newer
// release.
constexpr int version = 3;

// A table apart from the records whose one row says that an erase of everything has yet to rebuild the file
// without what it erased, which its free pages still hold. The erase that owes the rebuild makes it, in the
// transaction that deletes, and the rebuild drops it: a file without it is as every release of this version
// writes it, and one with it still opens in a release that does not know it.
inline constexpr char unfinishedEraseTable[] = "UnfinishedErase";

// The record types in the order they are written: every link points to a type written before it.
constexpr RecordType insertOrder[] = { RecordType::category, RecordType::account, RecordType::person,
    RecordType::recurringRule, RecordType::budget, RecordType::transaction };

// Creates the tables in an empty database and stamps the version, in one transaction.
bool create(SQLiteDatabase &database, QString *error);
// Adds what a file written at an older version lacks and stamps this version, in one transaction; what the
// file holds keeps its meaning (an added column starts out NULL).
bool upgrade(SQLiteDatabase &database, int fromVersion, QString *error);

const char *tableName(RecordType type);
// The name of a column of selectSQL's rows (0 is the id).
const char *columnName(RecordType type, int selectColumn);
// The statements of one type. Parameter 1 is the row id, 2 onwards the fields in declaration order;
// a select gives the row id in column 0 and the fields from column 1 on. A select over a file of an older
// version gives NULL for the fields it lacks.
const QByteArray &selectSQL(RecordType type, int fileVersion = version);
// The same rows with ids from ?1 to ?2.
const QByteArray &selectRangeSQL(RecordType type, int fileVersion = version);
const QByteArray &insertSQL(RecordType type);
const QByteArray &updateSQL(RecordType type);
const QByteArray &deleteSQL(RecordType type);

} // namespace StoreSchema
