/*
 * Wraps SQLite connections in objects that can be moved, with one object at a time owning the
 * handle. Both ways of opening return an object with a null handle on failure, so a caller tests
 * that before running SQL. Running and compiling SQL report failure through the return value and
 * an optional error text, while the error and busy queries read what the latest call left on the
 * connection.
 */
#include "SQLiteDatabase.h"

#include <QUrl>

#include <sqlite3.h>

#include <utility>

SQLiteDatabase::SQLiteDatabase(SQLiteDatabase &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
{ }

SQLiteDatabase &SQLiteDatabase::operator=(SQLiteDatabase &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

SQLiteDatabase::~SQLiteDatabase()
{
    close();
}

SQLiteDatabase SQLiteDatabase::open(const QString &path, Mode mode, QString *error)
{
    // SQLite takes no mutex for this connection, so two threads must not use it or its statements
    // at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    QByteArray name = path.toUtf8();
    const char *vfs = nullptr;
    switch (mode) {
    case Mode::readOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::unshared:
        flags |= SQLITE_OPEN_READONLY;
        vfs = "unix-none";
        break;
    case Mode::unchanging:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        // Encoding keeps characters of the path from being read as URI syntax, and slashes stay as
        // they are: "/a b?.db" becomes "file:/a%20b%3F.db?immutable=1".
        name = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
        break;
    case Mode::readWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::readWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    SQLiteDatabase database;
    const int result = sqlite3_open_v2(name.constData(), &database.m_db, flags, vfs);
    if (result != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the fuller message and has to
        // be closed. It is null when SQLite could not allocate one, and then the result code
        // supplies the text.
        if (error)
            *error = database.m_db ? database.lastError() : QString::fromUtf8(sqlite3_errstr(result));
        database.close();
        return database;
    }
    sqlite3_extended_result_codes(database.m_db, 1);
    // Without locks the connection may hold the file exclusively, and so keeps the log's index in its own
    // memory rather than in a file beside it; closing leaves the log as it is rather than moving it into the
    // file.
    if (mode == Mode::unshared
        && (sqlite3_db_config(database.m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK
            || !database.exec("PRAGMA locking_mode = EXCLUSIVE", error)))
        database.close();
    return database;
}

bool SQLiteDatabase::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

SQLiteDatabase SQLiteDatabase::openInMemory(QString *error)
{
    SQLiteDatabase database;
    const int result = sqlite3_open_v2(":memory:", &database.m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errstr(result));
        database.close();
    }
    return database;
}

void SQLiteDatabase::close()
{
    // Every statement has been finalized by its owner; v2 closes lazily if one has not.
    sqlite3_close_v2(m_db);
    // Closing null does nothing, so close() may run again, as it does in the destructor after an
    // explicit close or a move.
    m_db = nullptr;
}

void SQLiteDatabase::setBusyTimeout(std::chrono::milliseconds timeout)
{
    sqlite3_busy_timeout(m_db, static_cast<int>(timeout.count()));
}

bool SQLiteDatabase::exec(const char *sql, QString *error)
{
    char *message = nullptr;
    const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK && error)
        *error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(result));
    // SQLite allocated the message, so it is freed here even when the caller wants no error; null
    // is accepted.
    sqlite3_free(message);
    return result == SQLITE_OK;
}

SQLiteStatement SQLiteDatabase::prepare(const char *sql, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        sqlite3_finalize(statement);
        return {};
    }
    // SQL that is empty or only a comment compiles to a null statement: the result is then invalid
    // though `error` is untouched.
    return SQLiteStatement(statement);
}

std::optional<QString> SQLiteDatabase::queryText(const char *sql, QString *error)
{
    SQLiteStatement statement = prepare(sql, error);
    if (!statement.isValid())
        return std::nullopt;
    switch (statement.step()) {
    case SQLiteStatement::Step::row:
        return statement.text(0);
    // No row leaves `error` untouched, which tells it apart from a failure.
    case SQLiteStatement::Step::done:
        return std::nullopt;
    case SQLiteStatement::Step::failed:
        break;
    }
    if (error)
        *error = lastError();
    return std::nullopt;
}

QString SQLiteDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

bool SQLiteDatabase::isBusy() const
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY.
    return m_db && (sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY;
}
