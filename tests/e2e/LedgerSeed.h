#pragma once

#include "AppProcess.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "SQLiteDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

// A ledger written before the app's first launch, in the store file the app opens.
inline ExpenseStore::Options seededStoreOptions(const DesktopSession &session)
{
    QDir().mkpath(QFileInfo(session.storeFile()).path());
    ExpenseStore::Options options;
    options.storeURL = session.storeFile();
    options.dataHome = session.dataHome();
    return options;
}

inline Decimal amount(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

inline CategoryRecord *categoryNamed(const ExpenseStore &store, const QString &name)
{
    for (CategoryRecord *category : store.categories()) {
        if (category->name() == name)
            return category;
    }
    return nullptr;
}

// What the app's store file holds now: the first column of each row of `sql`, as text.
inline QStringList storedRows(const DesktopSession &session, const char *sql)
{
    QString error;
    SQLiteDatabase db = SQLiteDatabase::open(session.storeFile(), SQLiteDatabase::Mode::readOnly, &error);
    EXPECT_TRUE(db.isValid()) << error.toStdString();
    if (!db.isValid())
        return {};
    // The running app may be writing.
    db.setBusyTimeout(std::chrono::seconds(5));
    SQLiteStatement rows = db.prepare(sql, &error);
    EXPECT_TRUE(rows.isValid()) << error.toStdString();
    QStringList lines;
    while (rows.isValid() && rows.step() == SQLiteStatement::Step::row)
        lines.append(rows.text(0));
    return lines;
}
