#include "ModelContext.h"

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "FreedMemory.h"
#include "Log.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "StoreSchema.h"
#include "StoreSideFiles.h"
#include "TransactionRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <future>
#include <iterator>
#include <limits>
#include <utility>

namespace {

size_t index(RecordType type)
{
    return static_cast<size_t>(type);
}

QString dayText(QDate day)
{
    return day.toString(Qt::ISODate);
}

// Reads the fields of one row; `failed` names the first value that could not be read.
class RowReader
{
public:
    RowReader(const SQLiteStatement &row, const std::array<QHash<qint64, Record *>, 6> &byRow)
        : m_row(row)
        , m_byRow(byRow)
    { }

    QString text(int column) { return m_row.text(column); }
    std::string_view utf8(int column)
    {
        const QByteArrayView bytes = m_row.utf8(column);
        return { bytes.data(), static_cast<size_t>(bytes.size()) };
    }
    std::optional<QString> optionalText(int column) { return m_row.optionalText(column); }
    bool boolean(int column) { return integer(column) != 0; }

    qint64 integer(int column)
    {
        if (!m_row.isInteger(column))
            fail(column);
        return m_row.int64(column);
    }

    // Milliseconds since the epoch within the calendar's years 1 to 9999, as the store's days are: an instant
    // outside them is no date a person wrote, and counting days from it would never end.
    qint64 instantMSecs(int column)
    {
        constexpr qint64 earliest = -62'135'596'800'000; // 0001-01-01T00:00:00Z
        constexpr qint64 latest = 253'402'300'799'999; // 9999-12-31T23:59:59.999Z
        const qint64 value = integer(column);
        if (value < earliest || value > latest)
            fail(column);
        return std::clamp(value, earliest, latest);
    }

    QDateTime instant(int column) { return QDateTime::fromMSecsSinceEpoch(instantMSecs(column), Qt::UTC); }

    Decimal decimal(int column)
    {
        // Amounts are ASCII and nearly always short: parse those without a heap copy. Any amount the store
        // writes reads back, however long its text (a large or tiny value is written out in full).
        const QByteArrayView bytes = m_row.utf8(column);
        std::optional<Decimal> value;
        if (bytes.size() <= 64) {
            char16_t buffer[64];
            for (qsizetype i = 0; i < bytes.size(); ++i)
                buffer[i] = static_cast<unsigned char>(bytes[i]);
            value = Decimal::fromString(QStringView(buffer, bytes.size()));
        } else {
            value = Decimal::fromString(QString::fromLatin1(bytes));
        }
        if (!value)
            fail(column);
        return value.value_or(Decimal());
    }

    QDate day(int column)
    {
        if (m_row.isNull(column))
            return {};
        const QDate value = QDate::fromString(m_row.text(column), Qt::ISODate);
        if (!value.isValid())
            fail(column);
        return value;
    }

    std::optional<QList<QDate>> days(int column)
    {
        if (m_row.isNull(column))
            return std::nullopt;
        QList<QDate> result;
        const QString joined = m_row.text(column);
        for (const QString &part : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QDate value = QDate::fromString(part, Qt::ISODate);
            if (!value.isValid())
                fail(column);
            result.append(value);
        }
        return result;
    }

    // A budget's earlier periods, as bindFields writes them.
    QList<BudgetRecord::Period> periods(int column)
    {
        QList<BudgetRecord::Period> result;
        if (m_row.isNull(column))
            return result;
        for (const QString &entry : m_row.text(column).split(QLatin1Char(';'))) {
            const QStringList fields = entry.split(QLatin1Char(','));
            const QDate from = QDate::fromString(fields.value(0), Qt::ISODate);
            const std::optional<Decimal> limit = Decimal::fromString(fields.value(2));
            if (fields.size() != 3 || (!from.isValid() && !fields[0].isEmpty()) || !limit) {
                fail(column);
                return {};
            }
            result.append({ from, fields[1].isEmpty() ? std::nullopt : std::optional(fields[1]), *limit });
        }
        return result;
    }

    // The record a link column names; none for NULL (read as row 0, which the store never uses) or for a
    // row that does not exist.
    template<class T> T *link(int column)
    {
        const qint64 row = m_row.int64(column);
        return row == 0 ? nullptr : static_cast<T *>(m_byRow[index(T::staticRecordType)].value(row));
    }

    int failedColumn() const { return m_failedColumn; }

private:
    void fail(int column)
    {
        if (m_failedColumn < 0)
            m_failedColumn = column;
    }

    const SQLiteStatement &m_row;
    const std::array<QHash<qint64, Record *>, 6> &m_byRow;
    int m_failedColumn = -1;
};

std::unique_ptr<Record> makeRecord(RecordType type, RowReader &row)
{
    switch (type) {
    case RecordType::category:
        return std::make_unique<CategoryRecord>(row.text(1), row.text(2), row.boolean(3));
    case RecordType::account:
        return std::make_unique<AccountRecord>(
            row.text(1), row.decimal(2), row.optionalText(3), row.instant(4));
    case RecordType::person:
        return std::make_unique<PersonRecord>(row.text(1), row.instant(2));
    case RecordType::recurringRule: {
        auto rule = std::make_unique<RecurringRule>(row.text(1), row.decimal(2), TransactionKind::expense,
            row.text(4), RecurringFrequency::monthly, static_cast<int>(row.integer(6)), row.instant(7),
            row.link<CategoryRecord>(10), row.link<AccountRecord>(11));
        rule->setKind(row.text(3));
        rule->setFrequency(row.text(5));
        rule->setSuppressedDates(row.days(8));
        rule->setIsActive(row.boolean(9));
        return rule;
    }
    case RecordType::budget: {
        auto budget = std::make_unique<BudgetRecord>(
            row.link<CategoryRecord>(4), row.decimal(1), row.boolean(2), row.optionalText(3));
        budget->setCreatedMonth(row.day(5));
        budget->setEarlierPeriods(row.periods(6));
        budget->setAppCurrency(row.optionalText(7));
        return budget;
    }
    case RecordType::transaction:
        // The texts come once the batch of rows they are read in has been looked up (readRows).
        return std::make_unique<TransactionRecord>(SharedText(), row.decimal(2), SharedText(), SharedText(),
            row.instantMSecs(5), row.link<CategoryRecord>(6), row.link<AccountRecord>(7),
            row.link<AccountRecord>(8), row.link<RecurringRule>(9), row.link<PersonRecord>(10), row.day(11));
    }
    return nullptr;
}

// A value for each list that the transactions of a part of a ledger enter: the lists are few and one is
// looked up for every link of every transaction, so they are found by their address in a small table of their
// own.
template<class Value> class ListMap
{
public:
    Value &operator[](TransactionList *list)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        size_t i = slotOf(list, m_slots.size());
        while (m_slots[i].first && m_slots[i].first != list)
            i = (i + 1) & (m_slots.size() - 1);
        if (!m_slots[i].first) {
            m_slots[i] = { list, Value() };
            ++m_count;
        }
        return m_slots[i].second;
    }

    // A list the table holds.
    const Value &at(const TransactionList *list) const
    {
        size_t i = slotOf(list, m_slots.size());
        while (m_slots[i].first != list)
            i = (i + 1) & (m_slots.size() - 1);
        return m_slots[i].second;
    }

    template<class Visit> void forEach(Visit visit)
    {
        for (auto &[list, value] : m_slots) {
            if (list)
                visit(list, value);
        }
    }

private:
    static size_t slotOf(const TransactionList *list, size_t size)
    {
        return static_cast<size_t>((reinterpret_cast<quintptr>(list) >> 4) * 0x9E3779B97F4A7C15ULL)
            & (size - 1);
    }

    void grow()
    {
        std::vector<std::pair<TransactionList *, Value>> old(std::max<size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        for (const auto &slot : old) {
            if (!slot.first)
                continue;
            size_t i = slotOf(slot.first, m_slots.size());
            while (m_slots[i].first)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<std::pair<TransactionList *, Value>> m_slots;
    size_t m_count = 0;
};

// The row of a linked record, or 0 for none. A link to a record that is not in the store fails the save:
// the file would otherwise lose a link that memory keeps.
qint64 rowOfLink(const ModelContext &context, const Record *target, bool &valid)
{
    if (!target)
        return 0;
    if (!context.contains(target))
        valid = false;
    return target->persistentModelID().row;
}

bool bindFields(const ModelContext &context, SQLiteStatement &statement, const Record &record, QString *error)
{
    bool valid = true;
    bool readable = true;
    const auto linkRow
        = [&context, &valid](const Record *target) { return rowOfLink(context, target, valid); };
    // Only a finite amount has a text that reads back; an overflowed sum must never reach the file.
    const auto amountText = [&readable](const Decimal &amount) {
        readable = readable && amount.isFinite();
        return amount.toString();
    };
    switch (record.recordType()) {
    case RecordType::transaction: {
        const auto &t = static_cast<const TransactionRecord &>(record);
        statement.bind(2, t.name());
        statement.bind(3, amountText(t.amount()));
        statement.bind(4, t.kind());
        statement.bind(5, t.note());
        statement.bind(6, t.dateMSecsSinceEpoch());
        statement.bindRowID(7, linkRow(t.category()));
        statement.bindRowID(8, linkRow(t.account()));
        statement.bindRowID(9, linkRow(t.transferTarget()));
        statement.bindRowID(10, linkRow(t.rule()));
        statement.bindRowID(11, linkRow(t.person()));
        if (t.occurrenceDay().isValid())
            statement.bind(12, dayText(t.occurrenceDay()));
        break;
    }
    case RecordType::account: {
        const auto &a = static_cast<const AccountRecord &>(record);
        statement.bind(2, a.name());
        statement.bind(3, amountText(a.startingBalance()));
        statement.bind(4, a.currencyCode());
        statement.bind(5, a.createdAtMSecsSinceEpoch());
        break;
    }
    case RecordType::category: {
        const auto &c = static_cast<const CategoryRecord &>(record);
        statement.bind(2, c.name());
        statement.bind(3, c.symbol());
        statement.bind(4, qint64(c.isIncome()));
        break;
    }
    case RecordType::recurringRule: {
        const auto &r = static_cast<const RecurringRule &>(record);
        statement.bind(2, r.name());
        statement.bind(3, amountText(r.amount()));
        statement.bind(4, r.kind());
        statement.bind(5, r.note());
        statement.bind(6, r.frequency());
        statement.bind(7, qint64(r.anchor()));
        statement.bind(8, r.startDate().toMSecsSinceEpoch());
        if (const auto days = r.suppressedDates()) {
            QStringList texts;
            texts.reserve(days->size());
            for (const QDate day : *days)
                texts.append(dayText(day));
            statement.bind(9, texts.join(QLatin1Char(',')));
        }
        statement.bind(10, qint64(r.isActive()));
        statement.bindRowID(11, linkRow(r.category()));
        statement.bindRowID(12, linkRow(r.account()));
        break;
    }
    case RecordType::budget: {
        const auto &b = static_cast<const BudgetRecord &>(record);
        statement.bind(2, amountText(b.monthlyLimit()));
        statement.bind(3, qint64(b.carriesOver()));
        statement.bind(4, b.currencyCode());
        statement.bindRowID(5, linkRow(b.category()));
        if (b.createdMonth().isValid())
            statement.bind(6, dayText(b.createdMonth()));
        if (const QList<BudgetRecord::Period> periods = b.earlierPeriods(); !periods.isEmpty()) {
            QStringList texts;
            for (const BudgetRecord::Period &period : periods)
                texts.append(QStringList { period.from.isValid() ? dayText(period.from) : QString(),
                    period.currencyCode.value_or(QString()), amountText(period.monthlyLimit) }
                                 .join(QLatin1Char(',')));
            statement.bind(7, texts.join(QLatin1Char(';')));
        }
        statement.bind(8, b.appCurrency());
        break;
    }
    case RecordType::person: {
        const auto &p = static_cast<const PersonRecord &>(record);
        statement.bind(2, p.name());
        statement.bind(3, p.createdAtMSecsSinceEpoch());
        break;
    }
    }
    if (!readable && error)
        *error = QStringLiteral("an amount is too large to be stored");
    else if (!valid && error)
        *error = QStringLiteral("a record links to one that is no longer in the store");
    return valid && readable;
}

// Why a file cannot be written or rebuilt now, while another program reads or writes it.
QString anotherProgram()
{
    return QStringLiteral("another program is using the file");
}

template<class Container> void releaseRoom(Container &container)
{
    Container().swap(container);
}

// Below this many rows, another reader costs more than it saves.
constexpr qint64 rowsWorthAReader = 10'000;
// More readers than this gain little: the records are attached and linked on one thread once all are read.
// (On fewer cores the readers take turns at a cost of a connection each, a millisecond or so.)
constexpr qint64 maxReaders = 4;

// A file kept in write-ahead-log mode (bytes 18 and 19 of its header are 2) whose log is gone holds all its
// rows itself, and no program writes it: one that did would have made the log. Reading it as it stands
// makes no log and no index beside it, which a refused file, or one that will not be written, must not gain.
// Beside a file that will not be written, a log and index another program uses are read as it writes them;
// otherwise a log that holds no transaction counts as none, and one that does is indexed in memory.
SQLiteDatabase::Mode readingMode(const QString &path, bool mayBeWritten)
{
    const bool hasLog = QFileInfo::exists(StoreSideFiles::logPath(path));
    if (hasLog && (mayBeWritten || StoreSideFiles::isIndexInUse(path)))
        return SQLiteDatabase::Mode::readOnly;
    if (StoreSideFiles::hasLoggedTransactions(path))
        return SQLiteDatabase::Mode::unshared;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SQLiteDatabase::Mode::readOnly;
    const QByteArray header = file.read(20);
    const bool logged
        = header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
    return logged ? SQLiteDatabase::Mode::unchanging : SQLiteDatabase::Mode::readOnly;
}

// A read-only connection for reading the file once; each page is read once, so a large cache would only hold
// on to memory.
SQLiteDatabase openReader(
    const QString &path, SQLiteDatabase::Mode mode, std::chrono::milliseconds lockTimeout, QString *error)
{
    SQLiteDatabase reader = SQLiteDatabase::open(path, mode, error);
    if (reader.isValid()) {
        reader.setBusyTimeout(lockTimeout);
        reader.exec("PRAGMA cache_size = -256");
    }
    return reader;
}

SQLiteStatement rangeOfTransactions(
    SQLiteDatabase &reader, int fileVersion, qint64 first, qint64 last, QString *error)
{
    SQLiteStatement rows = reader.prepare(
        StoreSchema::selectRangeSQL(RecordType::transaction, fileVersion).constData(), error);
    if (rows.isValid()) {
        rows.bind(1, first);
        rows.bind(2, last);
    }
    return rows;
}

} // namespace

ModelContext::~ModelContext()
{
    removeErasedData(!m_erasedDataLeft.isEmpty(), !m_erasedCopyLeft.isEmpty());
}

std::unique_ptr<ModelContext> ModelContext::inMemory(QString *error)
{
    std::unique_ptr<ModelContext> context(new ModelContext);
    context->m_db = SQLiteDatabase::openInMemory(error);
    if (!context->m_db.isValid() || !context->m_db.exec("PRAGMA foreign_keys = ON", error)
        || !StoreSchema::create(context->m_db, error))
        return nullptr;
    return context;
}

std::unique_ptr<ModelContext> ModelContext::open(
    const QString &path, std::chrono::milliseconds lockTimeout, QString *error)
{
    std::unique_ptr<ModelContext> context(new ModelContext);
    context->m_path = path;
    context->m_lockTimeout = lockTimeout;
    SQLiteDatabase &db = context->m_db;
    bool isNew = true;
    if (QFileInfo::exists(path)) {
        // SQLite opens the file for reading only when its permissions allow no more. Nothing is read through
        // this connection, and nothing is written, before the file has been checked and read.
        db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWrite, error);
        if (!db.isValid())
            return nullptr;
        const bool fileMayBeWritten = !db.isReadOnly();
        if (fileMayBeWritten)
            context->m_readOnlyReason = StoreSideFiles::release(path);
        const bool mayWrite = fileMayBeWritten && context->m_readOnlyReason.isEmpty();
        context->m_readingMode = readingMode(path, mayWrite);
        SQLiteDatabase reader = openReader(path, context->m_readingMode, lockTimeout, error);
        if (!reader.isValid())
            return nullptr;
        if (!context->read(reader, path, lockTimeout, &isNew, error))
            return nullptr;
        if (!mayWrite) {
            if (isNew) {
                *error = QStringLiteral("the file is empty and may only be read");
                return nullptr;
            }
            // Kept as the check read it: a file only read gains nothing beside it and keeps its schema.
            db = SQLiteDatabase::open(path, context->m_readingMode, error);
            if (!db.isValid())
                return nullptr;
            return context;
        }
    } else {
        db = SQLiteDatabase::open(path, SQLiteDatabase::Mode::readWriteCreate, error);
        if (!db.isValid())
            return nullptr;
    }
    db.setBusyTimeout(lockTimeout);
    if (!db.exec("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", error))
        return nullptr;
    const std::optional<QString> journal = db.queryText("PRAGMA journal_mode = WAL", error);
    if (journal != QStringLiteral("wal")) {
        if (journal && error)
            *error = QStringLiteral("the file cannot keep a write-ahead log");
        return nullptr;
    }
    if (isNew && !StoreSchema::create(db, error))
        return nullptr;
    // A file from an older release gets what this one stores beside the records it holds.
    if (!isNew && !StoreSchema::upgrade(db, context->m_fileVersion, error))
        return nullptr;
    if (!isNew) {
        context->clearUnfinishedEraseName();
        context->finishAnUnfinishedErase();
    }
    return context;
}

void ModelContext::clearUnfinishedEraseName()
{
    // Names are the same whatever their case. Tables, views and indexes share one set of names.
    const QByteArray name = StoreSchema::unfinishedEraseTable;
    const auto named = [](const QByteArray &candidate) {
        return QByteArray("SELECT type, name, sql FROM sqlite_master WHERE name = '" + candidate
            + "' COLLATE NOCASE AND type IN ('table', 'view', 'index')");
    };
    SQLiteStatement found = m_db.prepare(named(name).constData());
    if (!found.isValid() || found.step() != SQLiteStatement::Step::row)
        return;
    const QString type = found.text(0);
    const QByteArray foundName = found.utf8(1).toByteArray();
    const QByteArray quoted = '"' + QByteArray(foundName).replace('"', "\"\"") + '"';
    const QString definition = found.text(2);
    found = {};
    QByteArray sql;
    if (type == u"table"_qs) {
        const QByteArray columns = "SELECT group_concat(name || ' ' || type || ' ' || pk, ', ') FROM "
                                   "pragma_table_info('"
            + QByteArray(foundName).replace('\'', "''") + "')";
        if (m_db.queryText(columns.constData()) == u"id INTEGER 1"_qs)
            return;
        // Rows someone keeps there stay, under a name that is free.
        const QByteArray rows = "SELECT EXISTS (SELECT 1 FROM " + quoted + ")";
        if (m_db.queryText(rows.constData()) == u"0"_qs) {
            sql = "DROP TABLE " + quoted;
        } else {
            QByteArray kept = name + "Kept";
            for (int n = 2; m_db.queryText(named(kept).constData()); ++n)
                kept = name + "Kept" + QByteArray::number(n);
            sql = "ALTER TABLE " + quoted + " RENAME TO " + kept;
        }
    } else {
        // Neither a view nor an index holds a row of its own.
        sql = "DROP " + type.toLatin1().toUpper() + ' ' + quoted;
    }
    QString failure;
    if (m_db.exec(QByteArray("BEGIN IMMEDIATE; " + sql + "; COMMIT").constData(), &failure)) {
        qCWarning(Log::app(),
            "Cleared the name %s, under which an erase records its rebuild, of a %s Pennyloft did not make: "
            "%s (it was: %s)",
            name.constData(), qUtf8Printable(type), sql.constData(), qUtf8Printable(definition));
    } else {
        m_db.exec("ROLLBACK");
        qCWarning(Log::app(), "Could not clear the name %s of a %s Pennyloft did not make: %s",
            name.constData(), qUtf8Printable(type), qUtf8Printable(failure));
    }
}

void ModelContext::finishAnUnfinishedErase()
{
    // The erase recorded the rebuild it owes. An earlier release's erase recorded nothing: what it could not
    // rebuild left the file mostly free pages, or larger than what it holds (when only the journal holds it
    // rebuilt).
    const auto number
        = [this](const char *sql) { return m_db.queryText(sql).value_or(u"0"_qs).toLongLong(); };
    const qint64 pages = number("PRAGMA page_count");
    if (!owesRebuild() && 2 * number("PRAGMA freelist_count") <= pages
        && QFileInfo(m_path).size() <= pages * number("PRAGMA page_size"))
        return;
    QString failure;
    if (compact(&failure)) {
        qCInfo(Log::app(), "Compacted the data file an erase left unfinished");
    } else {
        qCWarning(Log::app(), "The data file an erase left unfinished could not be compacted: %s",
            qUtf8Printable(failure));
        m_erasedDataLeft = failure;
        m_erasedDataHeld = failure == anotherProgram();
    }
}

bool ModelContext::read(SQLiteDatabase &reader, const QString &path, std::chrono::milliseconds lockTimeout,
    bool *isEmpty, QString *error)
{
    const std::optional<QString> versionText = reader.queryText("PRAGMA user_version", error);
    if (!versionText)
        return false;
    const int fileVersion = versionText->toInt();
    if (fileVersion > StoreSchema::version) {
        *error = QStringLiteral("the file comes from a newer release, with schema %1").arg(fileVersion);
        return false;
    }
    if (fileVersion == 0) {
        const std::optional<QString> tables = reader.queryText("SELECT count(*) FROM sqlite_master", error);
        if (!tables)
            return false;
        if (*tables != QStringLiteral("0")) {
            *error = QStringLiteral("the file is not a Pennyloft store");
            return false;
        }
        *isEmpty = true;
        return true;
    }
    *isEmpty = false;
    m_fileVersion = fileVersion;
    // The integrity check reads every page once more: a connection of its own does it while the rows are
    // read, and the rows count only when it passes.
    auto integrity = std::async(std::launch::async, [path, mode = m_readingMode, lockTimeout] {
        QString failure;
        SQLiteDatabase checker = openReader(path, mode, lockTimeout, &failure);
        std::optional<QString> result;
        if (checker.isValid())
            result = checker.queryText("PRAGMA quick_check(1)", &failure);
        return std::pair { result, failure };
    });
    const bool rowsRead = readAll(reader, path, lockTimeout, error);
    const auto [result, failure] = integrity.get();
    if (!result) {
        *error = failure;
        return false;
    }
    if (*result != QStringLiteral("ok")) {
        *error = QStringLiteral("the file is damaged: %1").arg(*result);
        return false;
    }
    return rowsRead;
}

bool ModelContext::readAll(
    SQLiteDatabase &reader, const QString &path, std::chrono::milliseconds lockTimeout, QString *error)
{
    // One read transaction, so every table is read as of the same moment.
    if (!reader.exec("BEGIN", error))
        return false;
    RowIndex byRow;
    for (const RecordType type : StoreSchema::insertOrder) {
        if (type == RecordType::transaction)
            continue;
        SQLiteStatement rows = reader.prepare(StoreSchema::selectSQL(type, m_fileVersion).constData(), error);
        Records records;
        if (!rows.isValid() || !readRows(rows, reader, type, byRow, records, error))
            return false;
        own(type, std::move(records), true);
    }

    // The transactions, by far the most rows, are read in parts of their ids at once, one connection and
    // thread for each part but the first, which this reader takes. Each bound alone is a step down the
    // table's tree; asked for together they would cost a scan.
    qint64 first = 0;
    qint64 last = 0;
    {
        SQLiteStatement bounds = reader.prepare(
            "SELECT (SELECT min(id) FROM TransactionRecord), (SELECT max(id) FROM TransactionRecord)", error);
        if (!bounds.isValid())
            return false;
        if (bounds.step() != SQLiteStatement::Step::row) {
            *error = reader.lastError();
            return false;
        }
        first = bounds.int64(0);
        last = bounds.int64(1);
    }
    // Ids may lie anywhere in SQLite's 64-bit range: the parts are cut in unsigned steps, which cannot
    // overflow.
    const quint64 widthLess1 = static_cast<quint64>(last) - static_cast<quint64>(first);
    const auto parts = static_cast<qint64>(
        std::min<quint64>(widthLess1 / rowsWorthAReader + 1, static_cast<quint64>(maxReaders)));
    const quint64 step = widthLess1 / static_cast<quint64>(parts) + 1;
    const auto lowestOf = [&](qint64 part) {
        return static_cast<qint64>(static_cast<quint64>(first) + step * static_cast<quint64>(part));
    };
    const auto highestOf = [&](qint64 part) { return part == parts - 1 ? last : lowestOf(part + 1) - 1; };
    std::vector<Records> read(static_cast<size_t>(parts));
    // Ids are nearly always dense: each part makes room for its width, which costs nothing it does not fill.
    for (qint64 part = 0; part < parts; ++part) {
        const quint64 width
            = static_cast<quint64>(highestOf(part)) - static_cast<quint64>(lowestOf(part)) + 1;
        read[static_cast<size_t>(part)].reserve(std::min<quint64>(width, 1 << 24));
    }
    // Where each part's transactions go in the lists they enter; first, how many do.
    std::vector<ListMap<qsizetype>> places(static_cast<size_t>(parts));
    const auto countLists = [](const Records &transactions) {
        ListMap<qsizetype> counts;
        for (const auto &record : transactions) {
            static_cast<const TransactionRecord *>(record.get())
                ->forEachInverse(
                    [&counts](TransactionRecord::Link, TransactionList *list) { ++counts[list]; });
        }
        return counts;
    };
    std::vector<QString> partErrors(static_cast<size_t>(parts));
    std::vector<std::future<bool>> others;
    for (qint64 part = 1; part < parts; ++part) {
        others.push_back(std::async(std::launch::async, [&, part] {
            QString *partError = &partErrors[static_cast<size_t>(part)];
            SQLiteDatabase other = openReader(path, m_readingMode, lockTimeout, partError);
            if (!other.isValid() || !other.exec("BEGIN", partError))
                return false;
            SQLiteStatement rows
                = rangeOfTransactions(other, m_fileVersion, lowestOf(part), highestOf(part), partError);
            if (!rows.isValid()
                || !readRows(
                    rows, other, RecordType::transaction, byRow, read[static_cast<size_t>(part)], partError))
                return false;
            places[static_cast<size_t>(part)] = countLists(read[static_cast<size_t>(part)]);
            return true;
        }));
    }
    SQLiteStatement rows = rangeOfTransactions(reader, m_fileVersion, first, highestOf(0), error);
    bool allRead
        = rows.isValid() && readRows(rows, reader, RecordType::transaction, byRow, read.front(), error);
    if (allRead)
        places.front() = countLists(read.front());
    for (size_t part = 1; part < static_cast<size_t>(parts); ++part) {
        if (!others[part - 1].get() && allRead) {
            *error = partErrors[part];
            allRead = false;
        }
    }
    if (!allRead)
        return false;
    reader.exec("COMMIT");

    // The transactions enter the lists of the records they link to at places counted for them: each list is
    // made at its final size at once (grown an entry at a time it would keep up to twice the room it needs),
    // and the parts, one after another in each list, enter their places at once.
    ListMap<qsizetype> sizes;
    for (ListMap<qsizetype> &part : places) {
        part.forEach([&sizes](TransactionList *list, qsizetype &count) {
            qsizetype &size = sizes[list];
            size += std::exchange(count, size);
        });
    }
    ListMap<TransactionRecord **> lists;
    sizes.forEach([&lists](TransactionList *list, qsizetype size) {
        lists[list] = TransactionRecord::makeRoom(*list, size);
    });
    const auto enterLists = [&lists](const Records &transactions, ListMap<qsizetype> &at) {
        for (const auto &record : transactions) {
            auto *transaction = static_cast<TransactionRecord *>(record.get());
            transaction->forEachInverse([&](TransactionRecord::Link link, TransactionList *list) {
                transaction->enterAt(link, lists.at(list), at[list]++);
            });
        }
    };
    others.clear();
    for (size_t part = 1; part < static_cast<size_t>(parts); ++part) {
        others.push_back(std::async(std::launch::async, [&, part] {
            enterLists(read[part], places[part]);
            return true;
        }));
    }
    enterLists(read.front(), places.front());
    for (auto &other : others)
        other.get();

    size_t count = 0;
    for (const auto &part : read)
        count += part.size();
    m_owned[index(RecordType::transaction)].reserve(count);
    for (Records &part : read)
        own(RecordType::transaction, std::move(part), false);
    return true;
}

bool ModelContext::readRows(SQLiteStatement &rows, const SQLiteDatabase &reader, RecordType type,
    RowIndex &byRow, Records &records, QString *error)
{
    const auto stored = [this](Record *record, qint64 rowID) {
        record->m_context = this;
        record->m_rowID = rowID;
        record->m_state = Record::State::managed;
        record->m_stored = true;
    };
    // Only the types that others link to need finding by row.
    const bool keepRows = type != RecordType::transaction && type != RecordType::budget;
    // A transaction's texts are looked up together with those of the rows around it, then given to it: a
    // ledger whose names are typed by hand waits on memory for each new one, and the waits of a batch
    // overlap. Enough rows that they do, few enough that the batch stays in the cache.
    constexpr size_t batchRows = 32;
    struct Texts {
        TransactionRecord *record;
        size_t name;
        size_t kind;
        size_t note;
    };
    std::array<Texts, batchRows> batch;
    size_t batched = 0;
    SharedText::Batch texts;
    const auto giveTexts = [&] {
        texts.intern();
        for (size_t i = 0; i < batched; ++i)
            batch[i].record->setStoredTexts(
                texts.take(batch[i].name), texts.take(batch[i].kind), texts.take(batch[i].note));
        batched = 0;
        texts.clear();
    };
    for (;;) {
        switch (rows.step()) {
        case SQLiteStatement::Step::done:
            giveTexts();
            return true;
        case SQLiteStatement::Step::failed:
            *error = reader.lastError();
            return false;
        case SQLiteStatement::Step::row:
            break;
        }
        const qint64 rowID = rows.int64(0);
        RowReader row(rows, byRow);
        std::unique_ptr<Record> record = makeRecord(type, row);
        if (row.failedColumn() >= 0) {
            // Precise enough to find and mend the value by hand.
            const int column = row.failedColumn();
            const QString value = rows.isNull(column) ? QStringLiteral("NULL") : rows.text(column);
            *error = QStringLiteral("%1 %2 holds an unreadable %3: \"%4\"")
                         .arg(QLatin1String(StoreSchema::tableName(type)))
                         .arg(rowID)
                         .arg(QLatin1String(StoreSchema::columnName(type, column)),
                             value.size() > 40 ? value.left(40) + u'\u2026' : value);
            return false;
        }
        stored(record.get(), rowID);
        if (type == RecordType::transaction) {
            batch[batched++] = { static_cast<TransactionRecord *>(record.get()), texts.add(row.utf8(1)),
                texts.add(row.utf8(3)), texts.add(row.utf8(4)) };
        }
        if (keepRows)
            byRow[index(type)].insert(rowID, record.get());
        records.push_back(std::move(record));
        if (batched == batchRows)
            giveTexts();
    }
}

void ModelContext::own(RecordType type, Records records, bool link)
{
    if (records.empty())
        return;
    if (link) {
        for (const auto &record : records)
            record->linkInverses();
    }
    // A row at the very last id leaves the next one at that id; a new record then takes a free one.
    const qint64 last = records.back()->m_rowID;
    qint64 &next = m_nextRowID[index(type)];
    next = std::max(next, last == std::numeric_limits<qint64>::max() ? last : last + 1);
    auto &owned = m_owned[index(type)];
    owned.insert(
        owned.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
}

qint64 ModelContext::freeRowID(RecordType type)
{
    qint64 &next = m_nextRowID[index(type)];
    if (next < std::numeric_limits<qint64>::max())
        return next++;
    // The ids have run up to the end of the range (a file whose rows someone numbered there): the lowest
    // positive id no record of the type holds, deleted ones included, since their rows may still be saved.
    std::vector<qint64> taken;
    taken.reserve(m_owned[index(type)].size());
    for (const auto &record : m_owned[index(type)])
        taken.push_back(record->m_rowID);
    std::sort(taken.begin(), taken.end());
    qint64 candidate = 1;
    for (const qint64 id : taken) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

void ModelContext::adopt(std::unique_ptr<Record> record)
{
    Record *raw = record.get();
    Q_ASSERT(raw->m_state == Record::State::detached);
    raw->m_context = this;
    raw->m_rowID = freeRowID(raw->recordType());
    raw->m_state = Record::State::managed;
    raw->m_stored = false;
    raw->linkInverses();
    m_inserted.push_back(raw);
    touch(raw);
    auto &owned = m_owned[index(raw->recordType())];
    if (owned.empty() || owned.back()->m_rowID < raw->m_rowID) {
        owned.push_back(std::move(record));
        return;
    }
    // A free id below the end of the range: the records stay in the order of their ids.
    const auto at = std::lower_bound(owned.begin(), owned.end(), raw->m_rowID,
        [](const std::unique_ptr<Record> &held, qint64 id) { return held->m_rowID < id; });
    owned.insert(at, std::move(record));
}

void ModelContext::remove(Record *record)
{
    if (!record || record->m_context != this || !record->isManaged())
        return;
    recordWillChange(record);
    applyDeleteRules(record);
    record->clearLinks();
    record->m_state = Record::State::deleted;
    if (m_observer)
        m_observer(record);
}

void ModelContext::applyDeleteRules(Record *record)
{
    // Every link to the record is cleared through its field, so each change is recorded and announced.
    switch (record->recordType()) {
    case RecordType::account: {
        auto *account = static_cast<AccountRecord *>(record);
        for (TransactionRecord *transaction : QList(account->transactions()))
            transaction->setAccount(nullptr);
        for (TransactionRecord *transaction : QList(account->incomingTransfers()))
            transaction->setTransferTarget(nullptr);
        for (RecurringRule *rule : records<RecurringRule>()) {
            if (rule->account() == account)
                rule->setAccount(nullptr);
        }
        break;
    }
    case RecordType::category: {
        auto *category = static_cast<CategoryRecord *>(record);
        for (TransactionRecord *transaction : QList(category->transactions()))
            transaction->setCategory(nullptr);
        for (RecurringRule *rule : records<RecurringRule>()) {
            if (rule->category() == category)
                rule->setCategory(nullptr);
        }
        for (BudgetRecord *budget : records<BudgetRecord>()) {
            if (budget->category() == category)
                budget->setCategory(nullptr);
        }
        break;
    }
    case RecordType::person:
        for (TransactionRecord *transaction : QList(static_cast<PersonRecord *>(record)->transactions()))
            transaction->setPerson(nullptr);
        break;
    case RecordType::recurringRule:
        for (TransactionRecord *transaction : QList(static_cast<RecurringRule *>(record)->transactions()))
            transaction->setRule(nullptr);
        break;
    case RecordType::transaction:
    case RecordType::budget:
        break;
    }
}

void ModelContext::recordWillChange(Record *record)
{
    touch(record);
    // Records inserted since the last save have no stored values to return to.
    if (!record->m_stored || m_snapshots.contains(record))
        return;
    m_snapshots.emplace(record, record->snapshot());
    m_snapshotOrder.push_back(record);
}

void ModelContext::recordDidChange(Record *record)
{
    if (m_observer)
        m_observer(record);
}

void ModelContext::touch(Record *record)
{
    if (record->recordType() != RecordType::transaction)
        return;
    auto *transaction = static_cast<TransactionRecord *>(record);
    if (!transaction->m_touched) {
        transaction->m_touched = true;
        m_touched.push_back(transaction);
    }
}

std::vector<TransactionRecord *> ModelContext::takeTouchedTransactions()
{
    for (TransactionRecord *transaction : m_touched)
        transaction->m_touched = false;
    return std::exchange(m_touched, {});
}

bool ModelContext::save(QString *error)
{
    if (!hasChanges())
        return true;
    QString failure;
    bool saved = m_db.exec("BEGIN IMMEDIATE", &failure);
    if (saved)
        saved = write(&failure) && m_db.exec("COMMIT", &failure);
    if (!saved) {
        m_db.exec("ROLLBACK");
        rollBack();
        if (error)
            *error = failure;
        return false;
    }
    for (Record *record : m_inserted) {
        if (record->isManaged())
            record->m_stored = true;
    }
    m_inserted.clear();
    m_snapshots.clear();
    m_snapshotOrder.clear();
    return true;
}

bool ModelContext::eraseAll(QString *error)
{
    QString failure;
    if (!awaitReaders(&failure)) {
        if (error)
            *error = failure;
        return false;
    }
    // Without its foreign keys SQLite empties a table in one step rather than row by row; no link can be
    // left dangling, since every table is emptied. Nor are the freed pages overwritten one by one: the file
    // is rebuilt without them below. Both settings change only outside a transaction.
    // The rebuild it owes is recorded with the deletion: whatever stops it from being made, the next opening
    // makes it.
    const QByteArray unfinished = StoreSchema::unfinishedEraseTable;
    QByteArray sql = "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS " + unfinished
        + " (id INTEGER PRIMARY KEY); INSERT OR IGNORE INTO " + unfinished + " (id) VALUES (1);";
    for (auto type = std::rbegin(StoreSchema::insertOrder); type != std::rend(StoreSchema::insertOrder);
         ++type)
        sql += QByteArray(" DELETE FROM ") + StoreSchema::tableName(*type) + ';';
    sql += " COMMIT;";
    const QByteArray restore = "PRAGMA foreign_keys = ON; PRAGMA secure_delete = "
        + m_db.queryText("PRAGMA secure_delete").value_or(u"1"_qs).toLatin1();
    bool erased = m_db.exec("PRAGMA foreign_keys = OFF; PRAGMA secure_delete = OFF", &failure);
    if (erased && !m_db.exec(sql.constData(), &failure)) {
        m_db.exec("ROLLBACK");
        erased = false;
    }
    m_db.exec(restore.constData());
    if (!erased) {
        if (error)
            *error = failure;
        return false;
    }
    // The erase stands when the file cannot be rebuilt (a nearly full disk, a reader come meanwhile); it is
    // said to be unfinished, and finished as soon as it can be. A reader come once the wait was over is not
    // waited for again: the caller would hang for the whole lock time-out.
    m_db.setBusyTimeout(std::chrono::milliseconds(0));
    removeErasedData(true, true);
    m_db.setBusyTimeout(m_lockTimeout);

    // The transactions leave last made first, so that each leaves its links' lists at their ends.
    auto &transactions = m_owned[index(RecordType::transaction)];
    for (auto record = transactions.rbegin(); record != transactions.rend(); ++record) {
        (*record)->clearLinks();
        (*record)->m_state = Record::State::deleted;
    }
    for (const RecordType type : StoreSchema::insertOrder) {
        if (type == RecordType::transaction)
            continue;
        for (const auto &record : m_owned[index(type)]) {
            record->clearLinks();
            record->m_state = Record::State::deleted;
        }
    }
    std::move(transactions.begin(), transactions.end(), std::back_inserter(m_erased));
    // Emptied with their room: it was made for everything there was.
    releaseRoom(transactions);
    releaseRoom(m_inserted);
    releaseRoom(m_snapshotOrder);
    releaseRoom(m_snapshots);
    releaseRoom(m_touched);
    if (m_observer)
        m_observer(nullptr);
    return true;
}

void ModelContext::releaseErasedTransactions()
{
    // Freed on a thread of their own: nothing reaches them any more. Their blocks go with their last record;
    // what the allocator still holds of the rest goes too.
    auto erased = std::make_shared<Records>(std::exchange(m_erased, {}));
    FreedMemory::freeAndGiveBack([erased] { releaseRoom(*erased); });
}

bool ModelContext::write(QString *error)
{
    for (const RecordType type : StoreSchema::insertOrder) {
        for (Record *record : m_inserted) {
            if (record->recordType() == type && record->isManaged()
                && !run(StoreSchema::insertSQL(type), m_insertStatements, record, true, error))
                return false;
        }
    }
    for (Record *record : m_snapshotOrder) {
        if (record->isManaged()
            && !run(StoreSchema::updateSQL(record->recordType()), m_updateStatements, record, true, error))
            return false;
    }
    for (auto type = std::rbegin(StoreSchema::insertOrder); type != std::rend(StoreSchema::insertOrder);
         ++type) {
        for (Record *record : m_snapshotOrder) {
            if (record->recordType() == *type && record->isDeleted()
                && !run(StoreSchema::deleteSQL(*type), m_deleteStatements, record, false, error))
                return false;
        }
    }
    return true;
}

bool ModelContext::run(const QByteArray &sql, std::array<SQLiteStatement, 6> &cache, Record *record,
    bool withFields, QString *error)
{
    SQLiteStatement &statement = cache[index(record->recordType())];
    if (!statement.isValid()) {
        statement = m_db.prepare(sql.constData(), error);
        if (!statement.isValid())
            return false;
    }
    statement.bind(1, record->m_rowID);
    bool done = !withFields || bindFields(*this, statement, *record, error);
    if (done) {
        done = statement.step() == SQLiteStatement::Step::done;
        if (!done && error)
            *error = m_db.lastError();
    }
    statement.reset();
    return done;
}

void ModelContext::rollBack()
{
    // Take every touched record out of the inverse lists, put the stored fields back, then link again,
    // so the lists end up exactly as they were at the last save.
    for (Record *record : m_inserted)
        record->unlinkInverses();
    for (Record *record : m_snapshotOrder)
        record->unlinkInverses();
    for (Record *record : m_inserted) {
        record->clearLinks();
        record->m_state = Record::State::deleted;
    }
    for (Record *record : m_snapshotOrder) {
        record->restore(*m_snapshots.at(record));
        record->m_state = Record::State::managed;
    }
    for (Record *record : m_snapshotOrder)
        record->linkInverses();

    std::vector<Record *> changed = std::exchange(m_inserted, {});
    changed.insert(changed.end(), m_snapshotOrder.begin(), m_snapshotOrder.end());
    m_snapshots.clear();
    m_snapshotOrder.clear();
    for (Record *record : changed) {
        touch(record);
        if (m_observer)
            m_observer(record);
    }
}

bool ModelContext::awaitReaders(QString *error)
{
    // A program reading the file keeps the state it reads in the file until it is done, erased or not. Only
    // a checkpoint of a change waits for every such reader (one of the file as last checkpointed reads
    // nothing of an empty journal): the schema version is written again as it is, and checkpointed.
    if (!m_db.exec("BEGIN IMMEDIATE", error))
        return false;
    const std::optional<QString> version = m_db.queryText("PRAGMA user_version", error);
    if (!version
        || !m_db.exec(
            QByteArray("PRAGMA user_version = " + version->toLatin1() + "; COMMIT").constData(), error)) {
        m_db.exec("ROLLBACK");
        return false;
    }
    return checkpoint(error);
}

bool ModelContext::removeErasedData(bool rebuild, bool copies)
{
    // A copy of the journal holds what the file held when it was made.
    // Retried every little while: a failure is logged when it is new.
    if (copies) {
        const QString before = std::exchange(
            m_erasedCopyLeft, m_path.isEmpty() ? QString() : StoreSideFiles::removeRepairCopies(m_path));
        if (!m_erasedCopyLeft.isEmpty() && m_erasedCopyLeft != before)
            qCWarning(Log::app(), "A copy of the journal with erased data in it stays: %s",
                qUtf8Printable(m_erasedCopyLeft));
    }
    if (rebuild) {
        const bool wasLeft = !m_erasedDataLeft.isEmpty();
        QString failure;
        if (compact(&failure)) {
            if (wasLeft)
                qCInfo(Log::app(), "The erased data file was compacted");
        } else {
            if (failure != m_erasedDataLeft)
                qCWarning(
                    Log::app(), "The erased data file could not be compacted: %s", qUtf8Printable(failure));
            m_erasedDataLeft = failure;
            m_erasedDataHeld = failure == anotherProgram();
        }
    }
    return m_erasedDataLeft.isEmpty() && m_erasedCopyLeft.isEmpty();
}

bool ModelContext::finishErase()
{
    // Tried while the app runs: a program still reading the file is not waited for.
    m_db.setBusyTimeout(std::chrono::milliseconds(0));
    const bool finished = removeErasedData(!m_erasedDataLeft.isEmpty(), !m_erasedCopyLeft.isEmpty());
    m_db.setBusyTimeout(m_lockTimeout);
    return finished;
}

bool ModelContext::owesRebuild()
{
    const QByteArray table = StoreSchema::unfinishedEraseTable;
    const QByteArray made
        = "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '" + table + "')";
    const QByteArray recorded = "SELECT EXISTS (SELECT 1 FROM " + table + ")";
    return m_db.queryText(made.constData()) == u"1"_qs && m_db.queryText(recorded.constData()) == u"1"_qs;
}

bool ModelContext::compact(QString *error)
{
    // The journal is emptied first: on a nearly full disk its room is what the rebuilt file needs. The
    // rebuild is forgotten only once the file itself is rebuilt, not its journal alone.
    if (!checkpoint(error))
        return false;
    if (!m_db.exec("VACUUM", error)) {
        // Another program writing the file holds its lock.
        if (m_db.isBusy() && error)
            *error = anotherProgram();
        return false;
    }
    if (!checkpoint(error))
        return false;
    const QByteArray forget = QByteArray("DROP TABLE IF EXISTS ") + StoreSchema::unfinishedEraseTable;
    QString failure;
    if (!m_db.exec(forget.constData(), &failure) || !checkpoint(&failure))
        // Nothing erased is left; the next opening only rebuilds once more.
        qCWarning(Log::app(), "Could not record that the data file was rebuilt: %s", qUtf8Printable(failure));
    m_erasedDataLeft.clear();
    m_erasedDataHeld = false;
    return true;
}

bool ModelContext::checkpoint(QString *error)
{
    SQLiteStatement statement = m_db.prepare("PRAGMA wal_checkpoint(TRUNCATE)", error);
    if (!statement.isValid())
        return false;
    if (statement.step() != SQLiteStatement::Step::row) {
        if (error)
            *error = m_db.lastError();
        return false;
    }
    // The first column says whether the checkpoint was blocked before it finished.
    if (statement.int64(0) != 0) {
        if (error)
            *error = anotherProgram();
        return false;
    }
    return true;
}
