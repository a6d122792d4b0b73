#pragma once

#include "SQLiteStatement.h"

#include <QString>

#include <chrono>

struct sqlite3;

// One connection to an SQLite database, closed when it goes.
class SQLiteDatabase
{
public:
    // `unchanging` reads a file that nobody writes meanwhile: read-only, taking no locks and making none of
    // the companion files SQLite keeps beside a file it reads (a write-ahead log and its index).
    // `unshared` reads a file and its write-ahead log that no other program has open: read-only, taking no
    // locks and keeping the log's index in the connection's own memory, so that nothing is made beside them.
    enum class Mode { readOnly, unchanging, unshared, readWrite, readWriteCreate };

    SQLiteDatabase() = default;
    SQLiteDatabase(SQLiteDatabase &&other) noexcept;
    SQLiteDatabase &operator=(SQLiteDatabase &&other) noexcept;
    ~SQLiteDatabase();

    // An invalid database, with the reason in `error`, when the file cannot be opened.
    static SQLiteDatabase open(const QString &path, Mode mode, QString *error);
    // A private database that lives in memory only.
    static SQLiteDatabase openInMemory(QString *error);

    bool isValid() const { return m_db != nullptr; }
    // Whether writes are refused: opened read-only, or a file that may only be read.
    bool isReadOnly() const;
    void close();

    // How long a statement waits for another connection's lock before it fails.
    void setBusyTimeout(std::chrono::milliseconds timeout);

    // Runs one or more statements that return no rows.
    bool exec(const char *sql, QString *error = nullptr);
    // An invalid statement, with the reason in `error`, when the SQL does not compile.
    SQLiteStatement prepare(const char *sql, QString *error = nullptr);
    // The first column of the first row; none when there is none or the query fails.
    std::optional<QString> queryText(const char *sql, QString *error = nullptr);

    QString lastError() const;
    // Whether the last statement failed on another connection's lock.
    bool isBusy() const;

private:
    sqlite3 *m_db = nullptr;
};
