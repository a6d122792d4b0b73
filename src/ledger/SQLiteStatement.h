#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

struct sqlite3_stmt;

// One prepared statement, finalized when it goes. Parameters and columns count from 1 and 0, as in SQLite.
class SQLiteStatement
{
public:
    enum class Step { row, done, failed };

    SQLiteStatement() = default;
    explicit SQLiteStatement(sqlite3_stmt *statement)
        : m_statement(statement)
    { }
    SQLiteStatement(SQLiteStatement &&other) noexcept;
    SQLiteStatement &operator=(SQLiteStatement &&other) noexcept;
    ~SQLiteStatement();

    bool isValid() const { return m_statement != nullptr; }

    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, const QString &text);
    void bind(int index, const std::optional<QString> &text);
    // A row id, or NULL for zero.
    void bindRowID(int index, qint64 rowID);

    Step step();
    // Ready to run again, with its parameters cleared.
    void reset();

    bool isNull(int column) const;
    bool isInteger(int column) const;
    qint64 int64(int column) const;
    // The column's UTF-8 bytes, valid until the next step.
    QByteArrayView utf8(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;

private:
    sqlite3_stmt *m_statement = nullptr;
};
