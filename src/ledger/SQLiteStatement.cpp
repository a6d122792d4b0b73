/*
 * Runs a prepared statement that it owns and finalizes. Parameters are bound first, then each step
 * that yields a row makes its columns readable, and a reset is needed before binding for another
 * run.
 */
#include "SQLiteStatement.h"

#include <sqlite3.h>

#include <utility>

SQLiteStatement::SQLiteStatement(SQLiteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{ }

SQLiteStatement &SQLiteStatement::operator=(SQLiteStatement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SQLiteStatement::~SQLiteStatement()
{
    sqlite3_finalize(m_statement);
}

void SQLiteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

void SQLiteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SQLiteStatement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, since `utf8` is destroyed when
    // this returns.
    sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void SQLiteStatement::bind(int index, const std::optional<QString> &text)
{
    if (text)
        bind(index, *text);
    else
        bindNull(index);
}

void SQLiteStatement::bindRowID(int index, qint64 rowID)
{
    if (rowID == 0)
        bindNull(index);
    else
        bind(index, rowID);
}

SQLiteStatement::Step SQLiteStatement::step()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::row;
    case SQLITE_DONE:
        return Step::done;
    // A lock held by another connection ends up here too; the database's isBusy() tells it from
    // other errors.
    default:
        return Step::failed;
    }
}

void SQLiteStatement::reset()
{
    sqlite3_reset(m_statement);
    // Resetting alone keeps the old values, which would carry over into any parameter not bound
    // again.
    sqlite3_clear_bindings(m_statement);
}

bool SQLiteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool SQLiteStatement::isInteger(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

qint64 SQLiteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QByteArrayView SQLiteStatement::utf8(int column) const
{
    // The text is asked for before its length because this call may convert the value: an integer
    // 42 becomes "42", and the length is then 2. NULL gives a null pointer and length 0.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

QString SQLiteStatement::text(int column) const
{
    return QString::fromUtf8(utf8(column));
}

std::optional<QString> SQLiteStatement::optionalText(int column) const
{
    // text() gives an empty string for NULL as well, so the type is checked first, before reading
    // can convert the value.
    if (isNull(column))
        return std::nullopt;
    return text(column);
}
