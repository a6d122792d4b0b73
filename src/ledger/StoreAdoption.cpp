/*
 * Brings the records of an existing store into a new file at a target path, leaving the source
 * file itself unopened. Data passes through three files: a snapshot of the source in a private
 * temporary folder, a staging file beside the target that receives a copy of the records, and the
 * target, which appears only by renaming the finished staging file. A failure on the way therefore
 * leaves no half-written target. A crash can leave a staging file behind, which a separate sweep
 * finds by the infix in its name.
 */
#include "StoreAdoption.h"

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "Log.h"
#include "ModelContext.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "TransactionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// Marks the file an adoption writes before it is renamed into place.
constexpr QLatin1StringView stagingInfix(".adopting-");

QString uuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Removing a file that does not exist merely returns false, so this can be called whichever of the
// three are present.
void removeWithCompanions(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

// Copies every record, carrying each link over through the records already copied; a link to a record
// that was not copied becomes none.
void copyRecords(const ModelContext &from, ModelContext &into)
{
    // Each map leads from an old record to its copy. Looking up a null link, or a record with no
    // copy, gives a null pointer, so the links below need no checks of their own.
    QHash<const Record *, CategoryRecord *> categories;
    QHash<const Record *, AccountRecord *> accounts;
    QHash<const Record *, PersonRecord *> people;
    QHash<const Record *, RecurringRule *> rules;

    for (const CategoryRecord *old : from.records<CategoryRecord>())
        categories.insert(
            old, into.insert(std::make_unique<CategoryRecord>(old->name(), old->symbol(), old->isIncome())));
    for (const AccountRecord *old : from.records<AccountRecord>())
        accounts.insert(old,
            into.insert(std::make_unique<AccountRecord>(
                old->name(), old->startingBalance(), old->currencyCode(), old->createdAt())));
    for (const PersonRecord *old : from.records<PersonRecord>())
        people.insert(old, into.insert(std::make_unique<PersonRecord>(old->name(), old->createdAt())));
    // Rules come after categories and accounts, whose maps must be full before a rule's links are
    // looked up.
    for (const RecurringRule *old : from.records<RecurringRule>()) {
        RecurringRule *rule
            = into.insert(std::make_unique<RecurringRule>(old->name(), old->amount(), old->kindValue(),
                old->note(), old->frequencyValue(), old->anchor(), old->startDate(), nullptr, nullptr));
        rule->setSuppressedDates(old->suppressedDates());
        rule->setIsActive(old->isActive());
        rule->setCategory(categories.value(old->category()));
        rule->setAccount(accounts.value(old->account()));
        rules.insert(old, rule);
    }
    for (const BudgetRecord *old : from.records<BudgetRecord>()) {
        // A budget whose category has no copy is left out, whereas a rule or transaction in the
        // same position is kept without the link.
        CategoryRecord *category = categories.value(old->category());
        if (!category)
            continue;
        BudgetRecord *budget = into.insert(std::make_unique<BudgetRecord>(
            category, old->monthlyLimit(), old->carriesOver(), old->currencyCode()));
        budget->setCreatedMonth(old->createdMonth());
        budget->setEarlierPeriods(old->earlierPeriods());
        budget->setAppCurrency(old->appCurrency());
    }
    // Transactions come last, since they link to accounts, categories, people and rules alike.
    for (const TransactionRecord *old : from.records<TransactionRecord>()) {
        TransactionRecord *transaction
            = into.insert(std::make_unique<TransactionRecord>(old->name(), old->amount(), old->kindValue(),
                old->note(), old->date(), nullptr, nullptr, nullptr, nullptr, nullptr));
        transaction->setCategory(categories.value(old->category()));
        transaction->setAccount(accounts.value(old->account()));
        transaction->setTransferTarget(accounts.value(old->transferTarget()));
        transaction->setRule(rules.value(old->rule()));
        transaction->setPerson(people.value(old->person()));
        transaction->setOccurrenceDay(old->occurrenceDay());
    }
}

} // namespace

namespace StoreAdoption {

// Returns true only when this call put the target in place; false covers both having nothing to
// adopt and a failed step.
bool adoptLegacyStore(
    const std::optional<QString> &source, const QString &target, std::chrono::milliseconds lockTimeout)
{
    if (!source || !QFileInfo::exists(*source) || QFileInfo::exists(target))
        return false;

    // A private folder (mode 0700) for the snapshot; removing it removes the snapshot, however this ends.
    QTemporaryDir privateFolder;
    if (!privateFolder.isValid())
        return false;
    const QString snapshot = privateFolder.filePath(
        QStringLiteral("pennyloft-legacy-snapshot-") + uuidText() + QStringLiteral(".store"));
    if (!QFile::copy(*source, snapshot))
        return false;
    const QString sourceJournal = *source + QStringLiteral("-wal");
    // The journal can hold changes not yet in the main file, so it goes along under the snapshot's
    // own name plus the suffix, where opening the snapshot looks for it.
    if (QFileInfo::exists(sourceJournal) && !QFile::copy(sourceJournal, snapshot + QStringLiteral("-wal")))
        return false;

    QString error;
    // Declared after the folder, so it is destroyed first and the snapshot is closed before its
    // folder is removed.
    const std::unique_ptr<ModelContext> from = ModelContext::open(snapshot, lockTimeout, &error);
    if (!from)
        return false;

    // Starting from the target's own path keeps the staging file in the same folder, so the final
    // step is a rename there.
    const QString staging = target + stagingInfix + uuidText();
    bool written = false;
    {
        const std::unique_ptr<ModelContext> into = ModelContext::open(staging, lockTimeout, &error);
        if (into) {
            copyRecords(*from, *into);
            written = into->save(&error) && into->checkpoint(&error);
        }
    }
    // Closed, so the file holds everything: a journal left behind would be lost by the rename.
    written = written && QFileInfo(staging + QStringLiteral("-wal")).size() == 0;
    // The rename does not overwrite: if a target has appeared meanwhile, it stays and the staging
    // file is dropped.
    if (!written || !QFile::rename(staging, target)) {
        removeWithCompanions(staging);
        return false;
    }
    // The staging name is gone after the rename, so this clears only companions still left beside
    // it.
    removeWithCompanions(staging);
    return true;
}

// Must not run during an adoption to the same target, whose staging file it would delete.
void removeStaleStagingFiles(const QString &target)
{
    // Only one instance runs per user, so a staging file found now was left by one that crashed.
    const QFileInfo targetInfo(target);
    const QDir folder = targetInfo.dir();
    // For a target named a.store the pattern is a.store.adopting-*, which also matches the -wal
    // and -shm companions.
    const QString pattern = targetInfo.fileName() + stagingInfix + u'*';
    for (const QString &name : folder.entryList({ pattern }, QDir::Files | QDir::Hidden | QDir::System)) {
        if (QFile::remove(folder.filePath(name)))
            qCWarning(Log::app(), "Removed a file left by an interrupted adoption: %s", qUtf8Printable(name));
    }
}

} // namespace StoreAdoption
