#pragma once

#include "SQLiteDatabase.h"

#include <QString>

#include <sqlite3.h>

#include <cstring>
#include <utility>

// Another program that starts reading the store file in the instant after an erase of everything has waited
// for the readers before it, as an `sqlite3` shell's `BEGIN; SELECT …` typed just then: it reads the file as
// it was before the erase until it finishes, so the erase cannot rebuild the file without what it deleted.
// It arrives at the next erase made while it lives by a connection opened after it was made.
class ReaderAfterTheWait
{
public:
    explicit ReaderAfterTheWait(const QString &path)
        : m_path(path)
    {
        static const bool watching = [] {
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
            return true;
        }();
        Q_UNUSED(watching);
        s_waiting = this;
    }
    ~ReaderAfterTheWait()
    {
        if (s_waiting == this)
            s_waiting = nullptr;
    }
    ReaderAfterTheWait(const ReaderAfterTheWait &) = delete;
    ReaderAfterTheWait &operator=(const ReaderAfterTheWait &) = delete;

    bool arrived() const { return m_db.isValid(); }
    // Done reading; its connection stays open, idle.
    void finish() { m_db.exec("COMMIT"); }
    // Closes its connection, after the store's when the store has gone: SQLite then writes the journal back.
    void leave() { m_db.close(); }

private:
    static int watch(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &onStatement, nullptr);
        return SQLITE_OK;
    }

    // An erase turns the foreign keys off right after its wait, before it deletes.
    static int onStatement(unsigned, void *, void *statement, void *)
    {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        constexpr char erasing[] = "PRAGMA foreign_keys = OFF";
        if (s_waiting && sql && std::strncmp(sql, erasing, sizeof erasing - 1) == 0)
            std::exchange(s_waiting, nullptr)->arrive();
        return 0;
    }

    void arrive()
    {
        QString error;
        m_db = SQLiteDatabase::open(m_path, SQLiteDatabase::Mode::readWrite, &error);
        if (!m_db.exec("BEGIN", &error) || !m_db.queryText("SELECT max(name) FROM sqlite_master", &error))
            m_db.close();
    }

    static inline ReaderAfterTheWait *s_waiting = nullptr;
    QString m_path;
    SQLiteDatabase m_db;
};
