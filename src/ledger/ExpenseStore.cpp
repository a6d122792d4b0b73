#include "ExpenseStore.h"

#include "AccountRecord.h"
#include "BudgetFigures.h"
#include "BudgetRecord.h"
#include "CSVExport.h"
#include "CSVFileWriter.h"
#include "CategoryRecord.h"
#include "DefaultCategories.h"
#include "LocalizedStandardOrder.h"
#include "Log.h"
#include "ModelContext.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "RecurringSchedule.h"
#include "ReportSeries.h"
#include "SearchFolding.h"
#include "SearchIndex.h"
#include "StoreAdoption.h"
#include "StoreLocations.h"
#include "TransactionRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace {

// Up to this many changed transactions the list is patched in place; beyond it, it is sorted anew.
constexpr size_t patchLimit = 64;

std::optional<QString> codeOrNone(const std::optional<QString> &code)
{
    if (!code || code->isEmpty())
        return std::nullopt;
    return code;
}

qint64 rowOf(const Record *record)
{
    return record->persistentModelID().row;
}

// The transactions' order: newest first, and among equal dates the later made first.
bool listedBefore(qint64 dateA, qint64 rowA, qint64 dateB, qint64 rowB)
{
    return dateA != dateB ? dateA > dateB : rowA > rowB;
}

struct ListEntry {
    quint64 key;
    TransactionRecord *transaction;
};

// Ascending keys for descending dates.
quint64 newestFirstKey(qint64 date)
{
    return ~(static_cast<quint64>(date) ^ (quint64(1) << 63));
}

// A stable radix sort by key, a byte at a time: linear in the number of entries, where a comparison sort of a
// large ledger at every start would take several times as long.
void sortByKey(std::vector<ListEntry> &entries)
{
    std::vector<ListEntry> buffer(entries.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 256> counts {};
        for (const ListEntry &entry : entries)
            ++counts[(entry.key >> shift) & 0xff];
        // Every key has the same byte here: nothing moves.
        if (std::find(counts.begin(), counts.end(), entries.size()) != counts.end())
            continue;
        size_t start = 0;
        for (size_t &count : counts)
            start += std::exchange(count, start);
        for (const ListEntry &entry : entries)
            buffer[counts[(entry.key >> shift) & 0xff]++] = entry;
        entries.swap(buffer);
    }
}

// The same records in the same order. (Qt 6.4's own comparison hands memcmp a null pointer for an empty
// list that never held anything.)
template<class T> bool sameRecords(const QList<T *> &a, const QList<T *> &b)
{
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
}

template<class T> void sortByCreation(QList<T *> &records)
{
    // The records come in row order, which breaks ties.
    std::stable_sort(records.begin(), records.end(),
        [](const T *a, const T *b) { return a->createdAtMSecsSinceEpoch() < b->createdAtMSecsSinceEpoch(); });
}

template<class T> void sortByName(QList<T *> &records, const LocalizedStandardOrder &order)
{
    std::stable_sort(records.begin(), records.end(),
        [&order](const T *a, const T *b) { return order.compare(a->name(), b->name()) < 0; });
}

} // namespace

ExpenseStore::ExpenseStore()
    : ExpenseStore(Options {})
{ }

ExpenseStore::ExpenseStore(Options options, QObject *parent)
    : QObject(parent)
    , m_calendar(options.calendar)
    , m_clock(options.clock)
    , m_order(std::make_unique<LocalizedStandardOrder>(options.locale))
{
    m_searchIndexer = std::make_unique<SearchIndexer>();
    const QDateTime now = options.now.value_or(m_clock.now());
    m_displayedMonth = now;
    m_selectedDay = now;
    openContext(options);
    m_context->setChangeObserver([this](Record *record) {
        m_balances.clear();
        if (record)
            m_searchIndexer->recordChanged(record);
        ++m_revision;
        if (m_batchDepth > 0)
            m_changedInBatch = true;
        else
            emit recordChanged(record);
    });
    seedDefaultCategoriesIfNeeded();
    refresh();
    materializeRecurringRules(now);
    // What an erase left in the file (the opening could not remove it: another program read the file) goes
    // as soon as the file lets it, not only when the app quits. The store may be made on a thread without an
    // event loop and moved to the one it serves: the timer starts from that thread's loop, not from here.
    m_eraseRetry = new QTimer(this);
    m_eraseRetry->setInterval(std::chrono::seconds(2));
    connect(m_eraseRetry, &QTimer::timeout, this, &ExpenseStore::finishErase);
    if (erasedDataRemains())
        QMetaObject::invokeMethod(m_eraseRetry, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

ExpenseStore::~ExpenseStore() = default;

const QHash<QString, QString> &ExpenseStore::retiredSymbols()
{
    static const QHash<QString, QString> symbols {
        { QStringLiteral("autorenew"), QStringLiteral("arrow.triangle.2.circlepath") },
    };
    return symbols;
}

ExpenseStore::StoreFileSummary ExpenseStore::storeFileSummary(const QString &dataHome)
{
    const std::optional<QString> location = StoreLocations(dataHome).privateStoreURL();
    if (!location)
        return {};
    const QFileInfo file(*location);
    if (!file.exists())
        return { file.absoluteFilePath(), std::nullopt };
    return { file.absoluteFilePath(), file.size() };
}

QString ExpenseStore::unopenableFileWarning()
{
    return QStringLiteral("Can't open your data file — changes won't be saved.");
}

void ExpenseStore::openContext(const Options &options)
{
    if (options.inMemory) {
        QString error;
        m_context = ModelContext::inMemory(&error);
        if (!m_context)
            qFatal("An in-memory container always opens");
        return;
    }
    const StoreLocations locations(options.dataHome);
    const std::optional<QString> target = options.storeURL ? options.storeURL : locations.privateStoreURL();
    if (!target) {
        fallBackToMemory(QStringLiteral("There is no data folder."));
        return;
    }
    // A caller that names its own file gets no adoption unless it names the older stores too.
    const bool defaultLocations = !options.storeURL;
    const std::optional<QString> previous = options.previousStoreURL
        ? options.previousStoreURL
        : (defaultLocations ? locations.previousPrivateStoreURL() : std::nullopt);
    const std::optional<QString> legacy = options.legacyStoreURL
        ? options.legacyStoreURL
        : (defaultLocations ? locations.legacyStoreURL() : std::nullopt);
    StoreAdoption::removeStaleStagingFiles(*target);
    StoreAdoption::adoptLegacyStore(previous, *target, options.lockTimeout);
    StoreAdoption::adoptLegacyStore(legacy, *target, options.lockTimeout);

    QString error;
    m_context = ModelContext::open(*target, options.lockTimeout, &error);
    if (!m_context) {
        fallBackToMemory(error, *target);
    } else if (m_context->isReadOnly()) {
        // Everything reads; no change would save. Said at once rather than at the first failed save.
        // Where it is, or which file beside it keeps it so, for whoever mends the permissions.
        const QString reason = m_context->readOnlyReason();
        m_dataFileProblem
            = reason.isEmpty() ? QDir::toNativeSeparators(QFileInfo(*target).absoluteFilePath()) : reason;
        qCCritical(Log::app(), "The data file is read-only, so no change will be saved: %s",
            qUtf8Printable(m_dataFileProblem));
        m_dataFileWarning = QStringLiteral("Your data file is read-only — changes won't be saved.");
    }
}

void ExpenseStore::fallBackToMemory(const QString &reason, const QString &path)
{
    qCCritical(Log::app(), "Can't open the data file, keeping records in memory only: %s%s%s",
        qUtf8Printable(path), path.isEmpty() ? "" : ": ", qUtf8Printable(reason));
    m_dataFileWarning = unopenableFileWarning();
    m_dataFileProblem = reason;
    m_fileUnopenable = true;
    QString error;
    m_context = ModelContext::inMemory(&error);
    if (!m_context)
        qFatal("An in-memory container always opens");
}

bool ExpenseStore::seedDefaultCategoriesIfNeeded()
{
    const QList<CategoryRecord *> existing = m_context->records<CategoryRecord>();
    if (!existing.isEmpty()) {
        repairRetiredSymbols(existing);
        return true;
    }
    for (const DefaultCategories::Row &row : DefaultCategories::all())
        m_context->insert(std::make_unique<CategoryRecord>(row.name, row.symbol, row.isIncome));
    QString error;
    if (m_context->save(&error))
        return true;
    qCCritical(Log::app(), "Adding the default categories failed: %s", qUtf8Printable(error));
    return false;
}

void ExpenseStore::repairRetiredSymbols(const QList<CategoryRecord *> &categories)
{
    bool repaired = false;
    for (CategoryRecord *category : categories) {
        const auto replacement = retiredSymbols().constFind(category->symbol());
        if (replacement != retiredSymbols().constEnd()) {
            category->setSymbol(*replacement);
            repaired = true;
        }
    }
    QString error;
    if (repaired && !m_context->save(&error))
        qCCritical(Log::app(), "Repairing category symbols failed: %s", qUtf8Printable(error));
}

bool ExpenseStore::save()
{
    QString error;
    const bool saved = settle(m_context->save(&error), error);
    // A save succeeds once the file is free again: what an erase left can go with it.
    if (saved && erasedDataRemains())
        finishErase();
    return saved;
}

bool ExpenseStore::settle(bool saved, const QString &error)
{
    if (saved) {
        m_lastSaveError.clear();
    } else {
        m_lastSaveError = error;
        qCCritical(Log::app(), "Saving failed: %s", qUtf8Printable(error));
    }
    refresh();
    if (!saved)
        emit saveFailed(error);
    return saved;
}

QString ExpenseStore::saveFailureMessage() const
{
    return m_lastSaveError.isEmpty() ? QString() : u"Couldn't save: " + m_lastSaveError;
}

void ExpenseStore::refresh()
{
    m_balances.clear();
    auto accounts = m_context->records<AccountRecord>();
    sortByCreation(accounts);
    auto categories = m_context->records<CategoryRecord>();
    sortByName(categories, *m_order);
    auto rules = m_context->records<RecurringRule>();
    sortByName(rules, *m_order);
    auto budgets = m_context->records<BudgetRecord>();
    auto people = m_context->records<PersonRecord>();
    sortByCreation(people);

    // Every list is up to date before anybody hears of one.
    const auto replace = [](auto &list, auto &fresh) {
        if (sameRecords(list, fresh))
            return false;
        list = std::move(fresh);
        return true;
    };
    const quint64 revisionBefore = m_revision;
    const bool accountsDiffer = replace(m_accounts, accounts);
    const bool categoriesDiffer = replace(m_categories, categories);
    const bool rulesDiffer = replace(m_recurringRules, rules);
    const bool budgetsDiffer = replace(m_budgets, budgets);
    const bool peopleDiffer = replace(m_people, people);
    const QList<TransactionRecord *> transactionsBefore = m_transactions;
    refreshTransactions();
    const bool transactionsDiffer = !sameRecords(transactionsBefore, m_transactions);
    if (transactionsDiffer || accountsDiffer || categoriesDiffer || rulesDiffer || budgetsDiffer
        || peopleDiffer)
        m_revision = revisionBefore + 1;

    if (transactionsDiffer)
        emit transactionsChanged();
    if (accountsDiffer)
        emit accountsChanged();
    if (categoriesDiffer)
        emit categoriesChanged();
    if (rulesDiffer)
        emit recurringRulesChanged();
    if (budgetsDiffer)
        emit budgetsChanged();
    if (peopleDiffer)
        emit peopleChanged();
}

void ExpenseStore::refreshTransactions()
{
    const std::vector<TransactionRecord *> touched = m_context->takeTouchedTransactions();
    if (touched.empty() && m_transactionsListed)
        return;

    // The first index at or after which (date, row) belongs.
    const auto position = [this](qint64 date, qint64 row) {
        qsizetype low = 0;
        qsizetype high = m_transactions.size();
        while (low < high) {
            const qsizetype middle = (low + high) / 2;
            const TransactionRecord *listed = m_transactions[middle];
            if (listedBefore(listed->m_listedDate, rowOf(listed), date, row))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    // Only removals, of a part of the list (a cleared month): each is found by its place and the list closes
    // up in one pass, with no sort.
    const bool removalsOnly = m_transactionsListed && touched.size() > patchLimit
        && touched.size() <= static_cast<size_t>(m_transactions.size() / 8)
        && std::none_of(touched.begin(), touched.end(),
            [](const TransactionRecord *transaction) { return transaction->isManaged(); });
    if (removalsOnly) {
        std::vector<qsizetype> places;
        places.reserve(touched.size());
        for (TransactionRecord *transaction : touched) {
            if (!transaction->m_listed)
                continue;
            places.push_back(position(transaction->m_listedDate, rowOf(transaction)));
            Q_ASSERT(m_transactions.at(places.back()) == transaction);
            transaction->m_listed = false;
        }
        std::sort(places.begin(), places.end());
        QList<TransactionRecord *> kept;
        kept.reserve(m_transactions.size() - static_cast<qsizetype>(places.size()));
        auto from = m_transactions.cbegin();
        for (const qsizetype place : places) {
            std::copy(from, m_transactions.cbegin() + place, std::back_inserter(kept));
            from = m_transactions.cbegin() + place + 1;
        }
        std::copy(from, m_transactions.cend(), std::back_inserter(kept));
        m_transactions = std::move(kept);
        return;
    }

    if (touched.size() > patchLimit || !m_transactionsListed) {
        m_transactionsListed = true;
        for (TransactionRecord *transaction : touched)
            transaction->m_listed = false;
        // The context keeps its records in the order their rows were made; read backwards they are in the
        // list's order among equal dates, which the sort by date keeps.
        std::vector<ListEntry> entries;
        entries.reserve(static_cast<size_t>(m_context->transactionCount()));
        // Each record is visited once, in memory order; the sorted list is made without visiting them again.
        m_context->forEachBackwards<TransactionRecord>([&](TransactionRecord *transaction) {
            Q_ASSERT(entries.empty() || rowOf(entries.back().transaction) > rowOf(transaction));
            const qint64 date = transaction->dateMSecsSinceEpoch();
            entries.push_back({ newestFirstKey(date), transaction });
            transaction->m_listed = true;
            transaction->m_listedDate = date;
        });
        sortByKey(entries);
        QList<TransactionRecord *> list;
        list.reserve(static_cast<qsizetype>(entries.size()));
        for (const ListEntry &entry : entries)
            list.append(entry.transaction);
        m_transactions = std::move(list);
        return;
    }

    for (TransactionRecord *transaction : touched) {
        if (!transaction->m_listed)
            continue;
        const qsizetype at = position(transaction->m_listedDate, rowOf(transaction));
        Q_ASSERT(m_transactions.at(at) == transaction);
        m_transactions.remove(at);
        transaction->m_listed = false;
    }
    for (TransactionRecord *transaction : touched) {
        if (!transaction->isManaged())
            continue;
        const qint64 date = transaction->dateMSecsSinceEpoch();
        const qsizetype at = position(date, rowOf(transaction));
        m_transactions.insert(at, transaction);
        transaction->m_listed = true;
        transaction->m_listedDate = date;
    }
}

// Queries

bool ExpenseStore::listsBefore(const TransactionRecord &a, const TransactionRecord &b)
{
    return listedBefore(a.m_listedDate, rowOf(&a), b.m_listedDate, rowOf(&b));
}

QList<TransactionRecord *> ExpenseStore::transactions(const QDateTime &from, const QDateTime &to) const
{
    const qint64 start = from.toMSecsSinceEpoch();
    const qint64 end = to.toMSecsSinceEpoch();
    // Newest first: the range begins at the first date listed before `end` and stops at the first before
    // `start`.
    const auto first = std::partition_point(m_transactions.cbegin(), m_transactions.cend(),
        [end](const TransactionRecord *transaction) { return transaction->m_listedDate >= end; });
    const auto last = std::partition_point(first, m_transactions.cend(),
        [start](const TransactionRecord *transaction) { return transaction->m_listedDate >= start; });
    QList<TransactionRecord *> result;
    result.reserve(last - first);
    for (auto it = first; it != last; ++it) {
        TransactionRecord *transaction = *it;
        // A date written since the last save has not moved the record in the list yet.
        const qint64 date = transaction->dateMSecsSinceEpoch();
        if (date >= start && date < end)
            result.append(transaction);
    }
    return result;
}

QList<TransactionRecord *> ExpenseStore::transactionsOn(const QDateTime &day) const
{
    const QDate date = m_calendar.dateOf(day);
    const QDateTime start = m_calendar.startOfDay(date);
    const QDateTime end = m_calendar.startOfDay(date.addDays(1));
    if (!start.isValid() || !end.isValid())
        return {};
    return transactions(start, end);
}

QList<TransactionRecord *> ExpenseStore::transactionsInMonth(const QDateTime &month) const
{
    const auto interval = m_calendar.monthInterval(month);
    if (!interval)
        return {};
    return transactions(interval->first, interval->second);
}

bool ExpenseStore::prepareSearchIndex(std::chrono::nanoseconds budget) const
{
    return m_searchIndexer->index(m_transactions, m_revision, budget) != nullptr;
}

void ExpenseStore::releaseSearchIndex() const
{
    m_searchIndexer->release();
}

QList<TransactionRecord *> ExpenseStore::search(const QString &query, std::optional<TransactionKind> kind,
    const AccountRecord *account, const PersonFilter &person, const std::optional<Decimal> &minAmount,
    const std::optional<Decimal> &maxAmount) const
{
    return prepareSearch(query, kind, account, person, minAmount, maxAmount)({});
}

ExpenseStore::PreparedSearch ExpenseStore::prepareSearch(const QString &query,
    std::optional<TransactionKind> kind, const AccountRecord *account, const PersonFilter &person,
    const std::optional<Decimal> &minAmount, const std::optional<Decimal> &maxAmount) const
{
    const QString trimmed = trimmedText(query);
    if (trimmed.isEmpty())
        return [](const std::function<bool()> &) { return QList<TransactionRecord *>(); };
    const std::shared_ptr<const SearchIndex> index
        = m_searchIndexer->index(m_transactions, m_revision, std::nullopt);
    return [index, needle = SearchFolding::fold(trimmed),
               filters = SearchIndex::Filters { kind, account, person, minAmount, maxAmount }](
               const std::function<bool()> &abandoned) { return index->find(needle, filters, abandoned); };
}

Decimal ExpenseStore::balance(const AccountRecord *account) const
{
    if (!account)
        return {};
    // Kept until any record changes or a save reloads the lists: the panel asks for every account's balance
    // whenever it redraws its month, and each is a pass over the account's transactions.
    const auto known = m_balances.constFind(account);
    if (known != m_balances.cend())
        return *known;
    Decimal balance = account->startingBalance();
    for (const TransactionRecord *transaction : account->transactions()) {
        if (transaction->kindValue() == TransactionKind::income)
            balance += transaction->amount();
        else
            balance -= transaction->amount();
    }
    for (const TransactionRecord *transaction : account->incomingTransfers()) {
        if (transaction->kindValue() == TransactionKind::transfer)
            balance += transaction->amount();
    }
    m_balances.insert(account, balance);
    return balance;
}

QSet<QString> ExpenseStore::balanceCurrencies(const std::optional<QString> &fallback) const
{
    QSet<QString> codes;
    for (const AccountRecord *account : m_accounts)
        codes.insert(account->currencyCode().value_or(fallback.value_or(QString())));
    return codes;
}

bool ExpenseStore::speaksMultipleCurrencies(const QString &appCurrency) const
{
    return balanceCurrencies(appCurrency).size() >= 2;
}

// Navigation

void ExpenseStore::select(const QDateTime &day)
{
    const QDate newDay = m_calendar.dateOf(day);
    const QDate oldDay = m_calendar.dateOf(m_selectedDay);
    if (newDay < oldDay)
        setLastSelectionDirection(TravelDirection::backward);
    else if (newDay > oldDay)
        setLastSelectionDirection(TravelDirection::forward);
    setSelectedDay(day);
    setDisplayedMonth(day);
}

void ExpenseStore::moveSelection(int byDays)
{
    if (const auto day = m_calendar.addingDays(m_selectedDay, byDays))
        select(*day);
}

void ExpenseStore::moveDisplayedMonth(int byMonths)
{
    if (const auto month = m_calendar.addingMonths(m_displayedMonth, byMonths))
        setDisplayedMonth(*month);
}

void ExpenseStore::setDisplayedMonth(const QDateTime &month)
{
    const bool changed = m_displayedMonth != month;
    m_displayedMonth = month;
    if (changed)
        emit displayedMonthChanged();
}

void ExpenseStore::setSelectedDay(const QDateTime &day)
{
    const bool changed = m_selectedDay != day;
    m_selectedDay = day;
    if (changed)
        emit selectedDayChanged();
}

void ExpenseStore::setLastSelectionDirection(TravelDirection direction)
{
    if (m_lastSelectionDirection == direction)
        return;
    m_lastSelectionDirection = direction;
    emit lastSelectionDirectionChanged();
}

// Changes

bool ExpenseStore::owns(const Record *record) const
{
    return m_context->contains(record);
}

bool ExpenseStore::persistChanges()
{
    return save();
}

TransactionRecord *ExpenseStore::addTransaction(const QString &name, const Decimal &amount,
    TransactionKind kind, const QString &note, const QDateTime &date, CategoryRecord *category,
    AccountRecord *account, AccountRecord *transferTarget, PersonRecord *person)
{
    // Only an expense is for somebody.
    auto *transaction = m_context->insert(
        std::make_unique<TransactionRecord>(trimmedText(name), amount, kind, trimmedText(note), date,
            category, account, transferTarget, nullptr, kind == TransactionKind::expense ? person : nullptr));
    return save() ? transaction : nullptr;
}

void ExpenseStore::suppressOccurrence(TransactionRecord *transaction)
{
    RecurringRule *rule = transaction->rule();
    if (!rule)
        return;
    const QDate day = transaction->occurrenceDay().isValid() ? transaction->occurrenceDay()
                                                             : m_calendar.dateOf(transaction->date());
    RecurringSchedule::suppressDays(rule, { day });
}

bool ExpenseStore::remove(TransactionRecord *transaction)
{
    if (!owns(transaction))
        return false;
    suppressOccurrence(transaction);
    m_context->remove(transaction);
    return save();
}

AccountRecord *ExpenseStore::addAccount(
    const QString &name, const Decimal &startingBalance, const std::optional<QString> &currencyCode)
{
    auto *account = m_context->insert(std::make_unique<AccountRecord>(
        trimmedText(name), startingBalance, codeOrNone(currencyCode), m_clock.now()));
    markAppCurrencyMoves();
    return save() ? account : nullptr;
}

bool ExpenseStore::update(AccountRecord *account, const QString &name, const Decimal &startingBalance,
    const std::optional<QString> &currencyCode)
{
    if (!owns(account))
        return false;
    account->setName(trimmedText(name));
    account->setStartingBalance(startingBalance);
    account->setCurrencyCode(codeOrNone(currencyCode));
    markAppCurrencyMoves();
    return save();
}

bool ExpenseStore::keepsHistory(const AccountRecord *account)
{
    // A transfer arriving is part of its history too: deleted, the transfer would lose its target and its
    // amount would drop out of every total.
    return !account->transactions().isEmpty() || !account->incomingTransfers().isEmpty();
}

bool ExpenseStore::keepsHistory(const PersonRecord *person)
{
    return !person->transactions().isEmpty();
}

bool ExpenseStore::remove(AccountRecord *account)
{
    if (!owns(account) || keepsHistory(account))
        return false;
    m_context->remove(account);
    markAppCurrencyMoves();
    return save();
}

CategoryRecord *ExpenseStore::addCategory(const QString &name, const QString &symbol, bool isIncome)
{
    auto *category = m_context->insert(std::make_unique<CategoryRecord>(trimmedText(name), symbol, isIncome));
    return save() ? category : nullptr;
}

bool ExpenseStore::remove(CategoryRecord *category)
{
    if (!owns(category))
        return false;
    for (BudgetRecord *budget : m_context->records<BudgetRecord>()) {
        if (budget->category() == category)
            m_context->remove(budget);
    }
    m_context->remove(category);
    return save();
}

PersonRecord *ExpenseStore::addPerson(const QString &name)
{
    auto *person = m_context->insert(std::make_unique<PersonRecord>(trimmedText(name), m_clock.now()));
    return save() ? person : nullptr;
}

bool ExpenseStore::remove(PersonRecord *person)
{
    if (!owns(person) || keepsHistory(person))
        return false;
    m_context->remove(person);
    return save();
}

BudgetRecord *ExpenseStore::addBudget(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
    const std::optional<QString> &currencyCode)
{
    auto *budget = m_context->insert(
        std::make_unique<BudgetRecord>(category, monthlyLimit, carriesOver, currencyCode));
    budget->setCreatedMonth(thisMonth());
    if (!budget->currencyCode())
        budget->setAppCurrency(countingCurrency(m_appCurrency));
    return save() ? budget : nullptr;
}

QDate ExpenseStore::thisMonth() const
{
    const QDate today = m_calendar.dateOf(m_clock.now());
    return QDate(today.year(), today.month(), 1);
}

void ExpenseStore::changeCurrency(BudgetRecord *budget, const std::optional<QString> &currencyCode,
    const std::optional<QString> &appCurrency)
{
    const std::optional<QString> code = codeOrNone(currencyCode);
    const std::optional<QString> app = countingCurrency(appCurrency);
    const auto counted
        = [&app](const std::optional<QString> &c) { return c.value_or(app.value_or(QString())); };
    // Amounts are never converted, so what the old currency left unspent cannot carry into the new one: the
    // budget starts anew this month, as if made in it (never earlier than it was made). The months before
    // keep the currency and limit they had.
    if (counted(code) != counted(budget->currencyCode()))
        budget->startAnew(thisMonth());
    if (code != budget->currencyCode())
        budget->setAppCurrency(code ? std::nullopt : app);
    budget->setCurrencyCode(code);
}

void ExpenseStore::followAppCurrency(const QString &appCurrency)
{
    m_appCurrency = appCurrency;
    // A file only read is shown as it stands.
    if (m_context->isReadOnly() || !markAppCurrencyMoves())
        return;
    save();
}

bool ExpenseStore::markAppCurrencyMoves()
{
    if (!m_appCurrency)
        return false;
    // The accounts as they are about to be saved, not as last listed.
    const std::optional<QString> app
        = sharedCurrency(m_context->records<AccountRecord>()).value_or(*m_appCurrency);
    bool marked = false;
    for (BudgetRecord *budget : m_context->records<BudgetRecord>()) {
        if (budget->currencyCode() || budget->appCurrency() == app)
            continue;
        // One whose currency is not known yet (stored before it was kept) takes this one as it stands.
        if (budget->appCurrency())
            budget->startAnew(thisMonth());
        budget->setAppCurrency(app);
        marked = true;
    }
    return marked;
}

bool ExpenseStore::updateMonthlyLimit(BudgetRecord *budget, const Decimal &monthlyLimit)
{
    if (!owns(budget))
        return false;
    budget->setMonthlyLimit(monthlyLimit);
    return save();
}

bool ExpenseStore::updateCurrencyCode(BudgetRecord *budget, const std::optional<QString> &currencyCode,
    const std::optional<QString> &appCurrency)
{
    if (!owns(budget))
        return false;
    changeCurrency(budget, currencyCode, appCurrency);
    return save();
}

bool ExpenseStore::updateCarriesOver(BudgetRecord *budget, bool carriesOver)
{
    if (!owns(budget))
        return false;
    budget->setCarriesOver(carriesOver);
    return save();
}

bool ExpenseStore::update(BudgetRecord *budget, const Decimal &monthlyLimit,
    const std::optional<QString> &currencyCode, const std::optional<QString> &appCurrency)
{
    if (!owns(budget))
        return false;
    // The period a change of currency ends keeps the limit it had.
    changeCurrency(budget, currencyCode, appCurrency);
    budget->setMonthlyLimit(monthlyLimit);
    return save();
}

bool ExpenseStore::remove(BudgetRecord *budget)
{
    if (!owns(budget))
        return false;
    m_context->remove(budget);
    return save();
}

RecurringRule *ExpenseStore::addRecurringRule(const QString &name, const Decimal &amount,
    TransactionKind kind, const QString &note, RecurringFrequency frequency, int anchor,
    const QDateTime &startDate, CategoryRecord *category, AccountRecord *account, const QDateTime &asOf)
{
    auto *rule = m_context->insert(std::make_unique<RecurringRule>(trimmedText(name), amount, kind,
        trimmedText(note), frequency, anchor, m_calendar.startOfDay(startDate), category, account));
    if (!save())
        return nullptr;
    materializeRecurringRules(asOf);
    return rule;
}

bool ExpenseStore::update(RecurringRule *rule, const QString &name, const Decimal &amount,
    TransactionKind kind, const QString &note, RecurringFrequency frequency, int anchor,
    CategoryRecord *category, AccountRecord *account, const QDateTime &asOf)
{
    if (!owns(rule))
        return false;
    // The start date and the pause stay; past occurrences keep what they were made with. The anchor is kept
    // in the frequency's range, so a form shows what is stored.
    const int newAnchor = anchorWithin(frequency, anchor);
    const bool rescheduled = rule->frequencyValue() != frequency
        || anchorWithin(rule->frequencyValue(), rule->anchor()) != newAnchor;
    // Without an account the rule made nothing, and those days stay as they were.
    const bool regainsAccount = !rule->account() && account;
    rule->setName(trimmedText(name));
    rule->setAmount(amount);
    rule->setKindValue(kind);
    rule->setNote(trimmedText(note));
    rule->setFrequencyValue(frequency);
    rule->setAnchor(newAnchor);
    rule->setCategory(category);
    rule->setAccount(account);
    if (rescheduled || regainsAccount)
        RecurringSchedule(m_calendar).settleDaysBefore(rule, asOf);
    if (!save())
        return false;
    materializeRecurringRules(asOf);
    return true;
}

bool ExpenseStore::setRecurringRule(RecurringRule *rule, bool active, const QDateTime &asOf)
{
    if (!owns(rule))
        return false;
    const bool resumed = active && !rule->isActive();
    rule->setIsActive(active);
    if (resumed)
        RecurringSchedule(m_calendar).settleDaysBefore(rule, asOf);
    if (!save())
        return false;
    if (active)
        materializeRecurringRules(asOf);
    return true;
}

bool ExpenseStore::remove(RecurringRule *rule)
{
    if (!owns(rule))
        return false;
    m_context->remove(rule);
    return save();
}

// Writes made together, saved and reloaded, then announced with one recordChanged(): announced one by one,
// each of thousands would have every screen work out what it shows again.
class ExpenseStore::Batch
{
public:
    explicit Batch(ExpenseStore &store)
        : m_store(store)
    {
        ++m_store.m_batchDepth;
    }
    ~Batch()
    {
        if (--m_store.m_batchDepth == 0 && std::exchange(m_store.m_changedInBatch, false))
            emit m_store.recordChanged(nullptr);
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    ExpenseStore &m_store;
};

std::optional<int> ExpenseStore::clearMonth(const QDateTime &month)
{
    const Batch batch(*this);
    const QList<TransactionRecord *> cleared = transactionsInMonth(month);
    for (TransactionRecord *transaction : cleared) {
        suppressOccurrence(transaction);
        m_context->remove(transaction);
    }
    if (!save())
        return std::nullopt;
    return static_cast<int>(cleared.size());
}

bool ExpenseStore::clearAllData()
{
    // The records shown would go and come back at the next start.
    if (!eraseRefusal().isEmpty())
        return false;
    const Batch batch(*this);
    QString error;
    const bool erased = m_context->eraseAll(&error);
    if (erased) {
        // The list is made again from what the store holds: nothing. The index starts afresh too, for it
        // knows the erased transactions by their addresses, which new ones may take once they are freed.
        m_transactionsListed = false;
        m_searchIndexer = std::make_unique<SearchIndexer>();
    }
    settle(erased, error);
    // Defaults that cannot be saved now (a full disk) are put back at the next start; what was erased stays
    // erased, and is said to be.
    seedDefaultCategoriesIfNeeded();
    refresh();
    if (erased) {
        emit transactionsErased();
        m_context->releaseErasedTransactions();
        if (erasedDataRemains())
            m_eraseRetry->start();
    }
    return erased;
}

QString ExpenseStore::erasedDataLeft() const
{
    return m_context->erasedDataLeft();
}

bool ExpenseStore::erasedDataHeldByAnotherProgram() const
{
    return m_context->erasedDataHeldByAnotherProgram();
}

QString ExpenseStore::erasedCopyLeft() const
{
    return m_context->erasedCopyLeft();
}

bool ExpenseStore::erasedDataRemains() const
{
    return !erasedDataLeft().isEmpty() || !erasedCopyLeft().isEmpty();
}

QString ExpenseStore::eraseRefusal() const
{
    QString why;
    if (m_fileUnopenable)
        why = QStringLiteral("it couldn't be opened");
    else if (m_context->isReadOnly())
        why = QStringLiteral("it can't be written");
    else
        return {};
    QString problem = m_dataFileProblem;
    if (problem.endsWith(u'.'))
        problem.chop(1);
    return u"Nothing was erased from your data file: " + why
        + (problem.isEmpty() ? QString() : u" (" + problem + u')') + u'.';
}

void ExpenseStore::finishErase()
{
    const bool dataWasLeft = !erasedDataLeft().isEmpty();
    const bool copyWasLeft = !erasedCopyLeft().isEmpty();
    if (m_context->finishErase())
        m_eraseRetry->stop();
    if (dataWasLeft != !erasedDataLeft().isEmpty() || copyWasLeft != !erasedCopyLeft().isEmpty())
        emit erasedDataLeftChanged();
}

// Recurring rules

void ExpenseStore::materializeRecurringRules(const QDateTime &asOf)
{
    const RecurringSchedule schedule(m_calendar);
    const QDate upTo = m_calendar.dateOf(asOf);
    bool made = false;
    for (RecurringRule *rule : m_recurringRules) {
        if (!owns(rule) || !rule->isActive() || !rule->account())
            continue;
        for (const QDate day : schedule.owedDays(rule, upTo)) {
            m_context->insert(schedule.occurrence(rule, day));
            made = true;
        }
    }
    if (made)
        save();
}

// Budgets and report series

std::optional<QString> ExpenseStore::sharedAccountCurrency() const
{
    return sharedCurrency(m_accounts);
}

std::optional<QString> ExpenseStore::sharedCurrency(const QList<AccountRecord *> &accounts)
{
    std::optional<QString> shared;
    for (const AccountRecord *account : accounts) {
        const std::optional<QString> code = account->currencyCode();
        if (!code || code->isEmpty() || (shared && *shared != *code))
            return std::nullopt;
        shared = code;
    }
    return shared;
}

std::optional<QString> ExpenseStore::countingCurrency(const std::optional<QString> &appCurrency) const
{
    if (!appCurrency)
        return std::nullopt;
    return sharedAccountCurrency().value_or(*appCurrency);
}

Decimal ExpenseStore::spent(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return BudgetFigures(*this).spent(budget, month, countingCurrency(appCurrency));
}

Decimal ExpenseStore::effectiveLimit(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return BudgetFigures(*this).effectiveLimit(budget, month, countingCurrency(appCurrency));
}

ExpenseStore::BudgetStanding ExpenseStore::standing(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return BudgetFigures(*this).standing(budget, month, countingCurrency(appCurrency));
}

Decimal ExpenseStore::budgetWarningShare()
{
    return BudgetFigures::warningShare();
}

int ExpenseStore::budgetsAtOrBeyond(
    const Decimal &share, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return BudgetFigures(*this).budgetsAtOrBeyond(share, month, countingCurrency(appCurrency));
}

bool ExpenseStore::anyBudgetAtOrBeyond(
    const Decimal &share, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return BudgetFigures(*this).anyBudgetAtOrBeyond(share, month, countingCurrency(appCurrency));
}

bool ExpenseStore::hasBudget(const CategoryRecord *category, const std::optional<QString> &currencyCode,
    const std::optional<QString> &appCurrency) const
{
    return BudgetFigures(*this).hasBudget(category, currencyCode, countingCurrency(appCurrency));
}

QList<ExpenseStore::MonthlyTotal> ExpenseStore::monthlyTotals(const QDateTime &endingAt, int count,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    return ReportSeries(*this, *m_context)
        .monthlyTotals(endingAt, count, currency, countingCurrency(appCurrency));
}

QList<ExpenseStore::BalancePoint> ExpenseStore::balanceTrend(const QDateTime &endingAt, int count,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    return ReportSeries(*this, *m_context)
        .balanceTrend(endingAt, count, currency, countingCurrency(appCurrency));
}

std::optional<Decimal> ExpenseStore::savingsRate(const QDateTime &month,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    return ReportSeries(*this, *m_context).savingsRate(month, currency, countingCurrency(appCurrency));
}

QList<ExpenseStore::CategorySlice> ExpenseStore::spendingByCategory(
    const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return ReportSeries(*this, *m_context).spendingByCategory(month, countingCurrency(appCurrency));
}

QList<ExpenseStore::CategoryComparison> ExpenseStore::spendingComparedToPreviousMonth(
    const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return ReportSeries(*this, *m_context)
        .spendingComparedToPreviousMonth(month, countingCurrency(appCurrency));
}

QList<ExpenseStore::PersonSlice> ExpenseStore::spendingByPerson(const QDateTime &month,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    return ReportSeries(*this, *m_context).spendingByPerson(month, currency, countingCurrency(appCurrency));
}

// CSV export

QString ExpenseStore::exportCSV(const std::optional<QString> &fallbackCurrency) const
{
    QByteArray text;
    exportCSV(fallbackCurrency, [&text](QByteArrayView piece) {
        text += piece;
        return true;
    });
    return QString::fromUtf8(text);
}

QString ExpenseStore::exportCSVFile(const QString &path, const std::optional<QString> &fallbackCurrency) const
{
    return CSVFileWriter(path).write(
        [&](const std::function<bool(QByteArrayView)> &write) { return exportCSV(fallbackCurrency, write); });
}

bool ExpenseStore::exportCSV(
    const std::optional<QString> &fallbackCurrency, const std::function<bool(QByteArrayView)> &write) const
{
    // Oldest first; the same instant keeps the order the records were made in. With every change saved, that
    // is the list's order read backwards; otherwise the records are sorted by their dates as they are now.
    std::vector<const TransactionRecord *> ordered;
    if (m_transactionsListed && !m_context->hasChanges()) {
        ordered.assign(m_transactions.crbegin(), m_transactions.crend());
    } else {
        // Sorted by the dates as read in the records' own order, so that the sort does not visit them.
        std::vector<std::pair<qint64, const TransactionRecord *>> dated;
        dated.reserve(static_cast<size_t>(m_context->transactionCount()));
        m_context->forEach<TransactionRecord>([&dated](const TransactionRecord *transaction) {
            dated.emplace_back(transaction->dateMSecsSinceEpoch(), transaction);
        });
        std::stable_sort(
            dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        ordered.reserve(dated.size());
        for (const auto &entry : dated)
            ordered.push_back(entry.second);
    }

    return CSVExport(m_calendar, sharedAccountCurrency().value_or(fallbackCurrency.value_or(QString())))
        .write(ordered, write);
}
