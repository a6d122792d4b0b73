/*
 * Builds a whole tracker over files in a temporary folder, with helpers that fill its ledger and
 * make it fail on purpose. The accessors chain: tracker() calls store() and preferences(), and
 * each object is made on its first call and then kept for the rest of the test. Store and tracker
 * share one fixed clock, so dates don't depend on the day of the run. The record helpers write
 * straight to the store, so a test calls settle() before it looks at what the tracker made of the
 * change.
 */
#pragma once

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "MoneyFormat.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"
#include "SQLiteDatabase.h"
#include "TransactionRecord.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// The text has to be a valid decimal with a point, because value() is taken with no check before
// it.
inline Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// A ledger in a store file of its own, preferences in a file of their own, a clock held at noon on Friday
// 15 March 2024 (UTC), and the tracker over them in an en_US locale, built on first use.
class TrackerFixture : public ::testing::Test
{
protected:
    // The hidden-amounts switch belongs to no fixture object, so it is reset on both sides of a
    // test to keep one test's setting out of the next.
    void SetUp() override { MoneyFormat::setAmountsHidden(false); }
    void TearDown() override { MoneyFormat::setAmountsHidden(false); }

    ExpenseStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<ExpenseStore>(storeOptions());
        return *m_store;
    }

    // The ledger's file as a store opens it now.
    ExpenseStore::Options storeOptions() const
    {
        // Built afresh on each call, so a test can open a second store on the same file with the
        // same clock and locale.
        ExpenseStore::Options options;
        options.now = m_clock.now();
        options.clock = m_clock;
        options.calendar = Calendar(QTimeZone::utc());
        options.storeURL = storePath();
        options.dataHome = m_folder.filePath(QStringLiteral("data"));
        options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        return options;
    }

    PreferencesStore &preferences()
    {
        if (!m_preferences) {
            m_defaults
                = std::make_unique<UserDefaults>(m_folder.filePath(QStringLiteral("preferences.json")));
            m_preferences = std::make_unique<PreferencesStore>(*m_defaults);
            m_preferences->setCurrencyCode(QStringLiteral("USD"));
        }
        return *m_preferences;
    }

    ExpenseTracker &tracker()
    {
        if (!m_tracker) {
            ExpenseTracker::Options options;
            options.clock = m_clock;
            options.locale = Locale(QStringLiteral("en_US"));
            m_tracker = std::make_unique<ExpenseTracker>(store(), preferences(), options);
        }
        return *m_tracker;
    }

    // Makes the store file refuse a kind of change, as a full disk would, until the guard goes.
    class Refusal
    {
    public:
        // The event is an SQL verb such as INSERT, pasted into the statement as it stands. The
        // table must already exist in the file, and since the trigger's name is fixed, two
        // refusals can't be in force on one file at once.
        Refusal(const QString &storePath, const char *event, const char *table = "TransactionRecord")
        {
            QString error;
            m_db = SQLiteDatabase::open(storePath, SQLiteDatabase::Mode::readWrite, &error);
            const QByteArray sql = QByteArray("CREATE TRIGGER refuse BEFORE ") + event + " ON " + table
                + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
            EXPECT_TRUE(m_db.exec(sql.constData(), &error)) << error.toStdString();
        }
        // The trigger is part of the file's schema and would outlive this connection, so it has to
        // be dropped explicitly.
        ~Refusal() { m_db.exec("DROP TRIGGER refuse"); }

    private:
        SQLiteDatabase m_db;
    };

    QString storePath() const { return m_folder.filePath(QStringLiteral("Pennyloft.store")); }

    // Lets the tracker hear of what changed in the ledger.
    void settle() { QCoreApplication::processEvents(); }

    AccountRecord *account(
        const char *name, std::optional<QString> code = std::nullopt, const char *balance = "0")
    {
        return store().addAccount(QString::fromUtf8(name), dec(balance), code);
    }

    CategoryRecord *category(const char *name)
    {
        for (CategoryRecord *category : store().categories()) {
            if (category->name() == QString::fromUtf8(name))
                return category;
        }
        return nullptr;
    }

    // The optional arguments come in a different order here than in addTransaction(), which takes
    // category, account, target, person.
    TransactionRecord *add(const char *name, const char *amount, TransactionKind kind, const QDateTime &date,
        AccountRecord *account = nullptr, PersonRecord *person = nullptr, AccountRecord *target = nullptr,
        CategoryRecord *category = nullptr)
    {
        return store().addTransaction(
            QString::fromUtf8(name), dec(amount), kind, {}, date, category, account, target, person);
    }

    // Members are destroyed from the last up: the tracker goes before the preferences and store it
    // was built on, and the folder goes after everything that has files in it. Keep this order.
    Clock m_clock = Clock::fixed(utc(2024, 3, 15));
    QTemporaryDir m_folder;
    std::unique_ptr<ExpenseStore> m_store;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<ExpenseTracker> m_tracker;
};
