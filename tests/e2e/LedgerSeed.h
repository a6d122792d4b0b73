#pragma once

#include "AppProcess.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"

#include <QDir>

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
