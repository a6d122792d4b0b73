#pragma once

#include <QString>

// The files SQLite keeps beside a store file in write-ahead-log mode: the log ("-wal") and its index
// ("-shm"). SQLite makes them with the store file's permissions, so an opening of a file that was read-only
// could leave them read-only; a log or index that cannot be written fails every later save of the store,
// though the store file itself may be written again.
namespace StoreSideFiles {

// The log's header; a log no longer than it holds no transaction.
constexpr qint64 logHeaderSize = 32;

QString logPath(const QString &storePath);
QString indexPath(const QString &storePath);

// Whether a log beside the store holds anything to read.
bool hasLoggedTransactions(const QString &storePath);

// Whether another program's connection uses the log through the index beside the store.
bool isIndexInUse(const QString &storePath);

// Removes every copy of the log that a repair killed before the copy took the log's place left beside the
// store, known by the name only a repair gives; every other file stays. Why one stays, or empty.
QString removeRepairCopies(const QString &storePath);

// Makes the side files of a store file that may be written writable again, while no other program uses the
// store: the index goes (SQLite makes it anew from the log), the log is replaced by a writable copy of itself
// (an empty one goes), and what a repair killed while copying the log left goes. Why they stay unwritable
// when they do, or the store's folder may only be read; empty when every side file may be written.
QString release(const QString &storePath);

} // namespace StoreSideFiles
