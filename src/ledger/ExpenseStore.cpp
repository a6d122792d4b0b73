#include "ExpenseStore.h"

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "DefaultCategories.h"
#include "LocalizedStandardOrder.h"
#include "Log.h"
#include "ModelContext.h"
#include "PersonRecord.h"
#include "RecurringRule.h"
#include "SearchFolding.h"
#include "SearchIndex.h"
#include "StoreAdoption.h"
#include "StoreLocations.h"
#include "TransactionRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

// The most occurrences of one rule a pass of the rules makes: a weekly rule's 19 years, a monthly one's 83.
constexpr qsizetype occurrencesPerPass = 1'000;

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
        qCCritical(Log::app(), "The data file is read-only, so no change will be saved: %s",
            qUtf8Printable(*target));
        m_dataFileWarning = QStringLiteral("Your data file is read-only — changes won't be saved.");
        // Where it is, for whoever mends its permissions.
        m_dataFileProblem = QDir::toNativeSeparators(QFileInfo(*target).absoluteFilePath());
    }
}

void ExpenseStore::fallBackToMemory(const QString &reason, const QString &path)
{
    qCCritical(Log::app(), "Can't open the data file, keeping records in memory only: %s%s%s",
        qUtf8Printable(path), path.isEmpty() ? "" : ": ", qUtf8Printable(reason));
    m_dataFileWarning = unopenableFileWarning();
    m_dataFileProblem = reason;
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
    const bool saved = m_context->save(&error);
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
    QList<QDate> days = rule->suppressedDates().value_or(QList<QDate>());
    days.append(day);
    rule->setSuppressedDates(days);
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
    const QDate today = m_calendar.dateOf(m_clock.now());
    budget->setCreatedMonth(QDate(today.year(), today.month(), 1));
    return save() ? budget : nullptr;
}

bool ExpenseStore::updateMonthlyLimit(BudgetRecord *budget, const Decimal &monthlyLimit)
{
    if (!owns(budget))
        return false;
    budget->setMonthlyLimit(monthlyLimit);
    return save();
}

bool ExpenseStore::updateCurrencyCode(BudgetRecord *budget, const std::optional<QString> &currencyCode)
{
    if (!owns(budget))
        return false;
    budget->setCurrencyCode(codeOrNone(currencyCode));
    return save();
}

bool ExpenseStore::updateCarriesOver(BudgetRecord *budget, bool carriesOver)
{
    if (!owns(budget))
        return false;
    budget->setCarriesOver(carriesOver);
    return save();
}

bool ExpenseStore::update(
    BudgetRecord *budget, const Decimal &monthlyLimit, const std::optional<QString> &currencyCode)
{
    if (!owns(budget))
        return false;
    budget->setMonthlyLimit(monthlyLimit);
    budget->setCurrencyCode(codeOrNone(currencyCode));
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
        settleDaysBefore(rule, asOf);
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
        settleDaysBefore(rule, asOf);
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
    const Batch batch(*this);
    const auto removeAll = [this](const auto &records) {
        for (Record *record : records)
            m_context->remove(record);
    };
    removeAll(m_context->records<TransactionRecord>());
    removeAll(m_context->records<RecurringRule>());
    removeAll(m_context->records<BudgetRecord>());
    removeAll(m_context->records<AccountRecord>());
    removeAll(m_context->records<PersonRecord>());
    removeAll(m_context->records<CategoryRecord>());
    const bool erased = save();
    const bool seeded = seedDefaultCategoriesIfNeeded();
    refresh();
    return erased && seeded;
}

// Recurring rules

QDate ExpenseStore::ruleStartDay(const RecurringRule *rule) const
{
    // A start date is the start of its day in the time zone the rule was made in, and every time zone lies
    // between UTC−12 and UTC+14. Read in a zone further west it falls late on the day before, which would
    // start a rule made on a 1st a whole month early: the day meant is the one whose midnight some time zone
    // puts at that instant.
    const QDateTime start = rule->startDate();
    const QDate day = m_calendar.dateOf(start);
    if (start == m_calendar.startOfDay(day))
        return day;
    constexpr qint64 hour = 3'600'000;
    const auto someZonesMidnight = [&start](QDate candidate) {
        const qint64 offset = start.msecsTo(QDateTime(candidate, QTime(0, 0), Qt::UTC));
        return offset >= -12 * hour && offset <= 14 * hour;
    };
    if (!someZonesMidnight(day) && someZonesMidnight(day.addDays(1)))
        return day.addDays(1);
    return day;
}

QList<QDate> ExpenseStore::occurrenceDays(const RecurringRule *rule, QDate upTo) const
{
    QList<QDate> days;
    const QDate startDay = ruleStartDay(rule);
    if (!startDay.isValid() || !upTo.isValid())
        return days;
    // Occurrences begin with the start month, also on its days before the start date.
    const QDate first(startDay.year(), startDay.month(), 1);
    if (first > upTo)
        return days;

    if (rule->frequencyValue() == RecurringFrequency::weekly) {
        // Numbered from Sunday (1) whatever weekday the user's locale starts its weeks on.
        const int weekday = anchorWithin(RecurringFrequency::weekly, rule->anchor());
        for (QDate day = first.addDays((weekday - Calendar::weekday(first) + 7) % 7);
             day.isValid() && day <= upTo; day = day.addDays(7))
            days.append(day);
        return days;
    }

    const int step = rule->frequencyValue() == RecurringFrequency::quarterly ? 3 : 1;
    const int anchorDay = anchorWithin(rule->frequencyValue(), rule->anchor());
    // The cursor stays on the 1st, so a short month never pulls later occurrences earlier.
    for (QDate month = first; month.isValid() && month <= upTo; month = month.addMonths(step)) {
        const QDate day(month.year(), month.month(), std::min(anchorDay, month.daysInMonth()));
        if (day.isValid() && day >= first && day <= upTo)
            days.append(day);
    }
    return days;
}

QList<QDate> ExpenseStore::openDays(const RecurringRule *rule, QDate upTo) const
{
    QList<QDate> open;
    const QList<QDate> due = occurrenceDays(rule, upTo);
    if (due.isEmpty())
        return open;

    // Days are compared as calendar dates, so neither a transaction moved within or off its day nor a
    // change of time zone makes an occurrence twice or brings back a deleted one. One flag per day of the due
    // range: a rule's transactions are marked in one pass, however many there are.
    const qint64 first = due.front().toJulianDay();
    std::vector<bool> done(static_cast<size_t>(due.back().toJulianDay() - first + 1));
    const auto markDone = [&](QDate day) {
        const qint64 offset = day.isValid() ? day.toJulianDay() - first : -1;
        if (offset >= 0 && offset < static_cast<qint64>(done.size()))
            done[static_cast<size_t>(offset)] = true;
    };
    for (const QDate day : rule->suppressedDates().value_or(QList<QDate>()))
        markDone(day);
    for (const TransactionRecord *transaction : rule->transactions())
        markDone(transaction->occurrenceDay());
    // The days the rule's transactions fall on cost a time-zone lookup each, so they are found only for
    // the days still open.
    std::vector<qint64> dates;
    for (const QDate day : due) {
        if (done[static_cast<size_t>(day.toJulianDay() - first)])
            continue;
        const QDateTime start = m_calendar.startOfDay(day);
        const QDateTime end = m_calendar.startOfDay(day.addDays(1));
        if (!start.isValid())
            continue;
        if (dates.empty() && !rule->transactions().isEmpty()) {
            for (const TransactionRecord *transaction : rule->transactions())
                dates.push_back(transaction->dateMSecsSinceEpoch());
            std::sort(dates.begin(), dates.end());
        }
        const auto holding = std::lower_bound(dates.begin(), dates.end(), start.toMSecsSinceEpoch());
        if (holding != dates.end() && end.isValid() && *holding < end.toMSecsSinceEpoch())
            continue;
        open.append(day);
    }
    return open;
}

void ExpenseStore::settleDaysBefore(RecurringRule *rule, const QDateTime &asOf)
{
    // A new schedule or a resume applies from the day it was made on: the days before it count as done, so
    // past months are neither doubled nor back-filled.
    suppressDays(rule, openDays(rule, m_calendar.dateOf(asOf).addDays(-1)));
}

void ExpenseStore::suppressDays(RecurringRule *rule, const QList<QDate> &done)
{
    if (done.isEmpty())
        return;
    QList<QDate> days = rule->suppressedDates().value_or(QList<QDate>());
    days.append(done);
    rule->setSuppressedDates(days);
}

void ExpenseStore::materializeRecurringRules(const QDateTime &asOf)
{
    const QDate upTo = m_calendar.dateOf(asOf);
    bool made = false;
    for (RecurringRule *rule : m_recurringRules) {
        if (!owns(rule) || !rule->isActive() || !rule->account())
            continue;
        QList<QDate> open = openDays(rule, upTo);
        if (open.size() > occurrencesPerPass) {
            // No rule made on a screen owes this many at once: its start date was written far in the past by
            // hand. The latest are made; the days before them count as done, so no later pass makes them.
            const qsizetype skipped = open.size() - occurrencesPerPass;
            qCWarning(Log::app(),
                "Recurring rule %lld had %lld occurrences due: made the latest %lld and counted the %lld "
                "before %s as done",
                rule->persistentModelID().row, static_cast<long long>(open.size()),
                static_cast<long long>(occurrencesPerPass), static_cast<long long>(skipped),
                qUtf8Printable(open.at(skipped).toString(Qt::ISODate)));
            suppressDays(rule, open.first(skipped));
            open.remove(0, skipped);
            made = true;
        }
        for (const QDate day : std::as_const(open)) {
            auto occurrence = std::make_unique<TransactionRecord>(rule->name(), rule->amount(),
                rule->kindValue(), rule->note(), m_calendar.startOfDay(day), rule->category(),
                rule->account(), nullptr, rule, nullptr);
            occurrence->setOccurrenceDay(day);
            m_context->insert(std::move(occurrence));
            made = true;
        }
    }
    if (made)
        save();
}

// Budgets and report series

namespace {

// The code a transaction counts in: its account's own, else the app currency, else the empty code.
QString spendingCurrency(const TransactionRecord *transaction, const std::optional<QString> &appCurrency)
{
    if (const AccountRecord *account = transaction->account()) {
        if (auto code = account->currencyCode())
            return *std::move(code);
    }
    return appCurrency.value_or(QString());
}

bool inCurrency(const TransactionRecord *transaction, const std::optional<QString> &currency,
    const std::optional<QString> &appCurrency)
{
    return !currency || spendingCurrency(transaction, appCurrency) == *currency;
}

// None without an app currency.
std::optional<QString> budgetCurrency(const BudgetRecord *budget, const std::optional<QString> &appCurrency)
{
    if (!appCurrency)
        return std::nullopt;
    return budget->currencyCode().value_or(*appCurrency);
}

bool isExpense(const TransactionRecord *transaction)
{
    return transaction->kindValue() == TransactionKind::expense;
}

bool isIncome(const TransactionRecord *transaction)
{
    return transaction->kindValue() == TransactionKind::income;
}

template<class Slice> void sortLargestFirst(QList<Slice> &slices)
{
    std::stable_sort(
        slices.begin(), slices.end(), [](const Slice &a, const Slice &b) { return a.amount > b.amount; });
}

QString categorySliceID(const CategoryRecord *category, const std::optional<QString> &currencyCode)
{
    const QString record = category ? QString::number(reinterpret_cast<quintptr>(category), 16)
                                    : QStringLiteral("uncategorized");
    return record + QLatin1Char('|') + currencyCode.value_or(QString());
}

// Stands for the user in the slice without a person.
const char selfIdentity = 0;

} // namespace

QString ExpenseStore::CategorySlice::id() const
{
    return categorySliceID(category, currencyCode);
}

QString ExpenseStore::CategoryComparison::id() const
{
    return categorySliceID(category, currencyCode);
}

quintptr ExpenseStore::PersonSlice::id() const
{
    return person ? reinterpret_cast<quintptr>(person) : reinterpret_cast<quintptr>(&selfIdentity);
}

QString ExpenseStore::PersonSlice::name() const
{
    return person ? person->name() : QStringLiteral("Self");
}

std::optional<QString> ExpenseStore::sharedAccountCurrency() const
{
    std::optional<QString> shared;
    for (const AccountRecord *account : m_accounts) {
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
    if (!budget || !budget->category())
        return {};
    const std::optional<QString> app = countingCurrency(appCurrency);
    const QString currency = budget->currencyCode().value_or(app.value_or(QString()));
    Decimal total;
    // The category first: it rules out nearly every transaction at the cost of a comparison.
    for (const TransactionRecord *transaction : transactionsInMonth(month)) {
        if (transaction->category() == budget->category() && isExpense(transaction)
            && spendingCurrency(transaction, app) == currency)
            total += transaction->amount();
    }
    return total;
}

Decimal ExpenseStore::effectiveLimit(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    if (!budget)
        return {};
    const Decimal limit = budget->monthlyLimit();
    if (!budget->carriesOver())
        return limit;
    // The month before the budget was made left nothing unspent: it had no budget.
    const QDate day = m_calendar.dateOf(month);
    const QDate made = budget->createdMonth();
    if (made.isValid() && day.isValid() && QDate(day.year(), day.month(), 1) <= made)
        return limit;
    const std::optional<QDateTime> previous = m_calendar.addingMonths(month, -1);
    if (!previous)
        return limit;
    // Measured against the previous month's plain limit, so carry-over never piles up beyond one month.
    const Decimal leftover = limit - spent(budget, *previous, appCurrency);
    return leftover > Decimal() ? limit + leftover : limit;
}

ExpenseStore::BudgetStanding ExpenseStore::standing(
    const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    BudgetStanding standing;
    standing.spent = spent(budget, month, appCurrency);
    standing.limit = effectiveLimit(budget, month, appCurrency);
    if (standing.limit > Decimal()) {
        standing.fraction = standing.spent / standing.limit;
        standing.beyond = standing.spent > standing.limit;
    } else {
        // No share of nothing can be taken: such a limit is passed by the first amount spent.
        standing.beyond = standing.spent > Decimal();
        standing.fraction = standing.beyond ? Decimal(1) : Decimal();
    }
    return standing;
}

Decimal ExpenseStore::budgetWarningShare()
{
    static const Decimal share = *Decimal::fromString(u"0.8");
    return share;
}

int ExpenseStore::budgetsAtOrBeyond(
    const Decimal &share, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return int(std::count_if(m_budgets.cbegin(), m_budgets.cend(), [&](const BudgetRecord *budget) {
        return standing(budget, month, appCurrency).isAtOrBeyond(share);
    }));
}

bool ExpenseStore::anyBudgetAtOrBeyond(
    const Decimal &share, const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    return std::any_of(m_budgets.cbegin(), m_budgets.cend(),
        [&](const BudgetRecord *budget) { return standing(budget, month, appCurrency).isAtOrBeyond(share); });
}

bool ExpenseStore::hasBudget(const CategoryRecord *category, const std::optional<QString> &currencyCode,
    const std::optional<QString> &appCurrency) const
{
    const std::optional<QString> app = countingCurrency(appCurrency);
    const std::optional<QString> wanted = currencyCode ? currencyCode : app;
    return std::any_of(m_budgets.cbegin(), m_budgets.cend(), [&](const BudgetRecord *budget) {
        return budget->category() == category && budgetCurrency(budget, app) == wanted;
    });
}

QList<ExpenseStore::MonthlyTotal> ExpenseStore::monthlyTotals(const QDateTime &endingAt, int count,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    QList<MonthlyTotal> totals;
    const std::optional<QString> app = countingCurrency(appCurrency);
    for (int k = count - 1; k >= 0; --k) {
        const std::optional<QDateTime> date = m_calendar.addingMonths(endingAt, -k);
        if (!date)
            continue;
        const auto interval = m_calendar.monthInterval(*date);
        MonthlyTotal total { interval ? interval->first : *date, {}, {} };
        for (const TransactionRecord *transaction : transactionsInMonth(*date)) {
            if (!inCurrency(transaction, currency, app))
                continue;
            if (isIncome(transaction))
                total.income += transaction->amount();
            else if (isExpense(transaction))
                total.expense += transaction->amount();
        }
        totals.append(total);
    }
    return totals;
}

QList<ExpenseStore::BalancePoint> ExpenseStore::balanceTrend(const QDateTime &endingAt, int count,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    if (count < 1)
        return {};
    const std::optional<QString> app = countingCurrency(appCurrency);
    // Every account counts from the start, whenever it was made.
    Decimal opening;
    for (const AccountRecord *account : m_accounts) {
        if (!currency || account->currencyCode().value_or(app.value_or(QString())) == *currency)
            opening += account->startingBalance();
    }

    QList<std::pair<QDateTime, QDateTime>> months;
    for (int k = count - 1; k >= 0; --k) {
        const std::optional<QDateTime> date = m_calendar.addingMonths(endingAt, -k);
        if (const auto interval = date ? m_calendar.monthInterval(*date) : std::nullopt)
            months.append(*interval);
    }
    if (months.isEmpty())
        return {};

    // One pass, in the order the records lie in memory: each transaction is added to the first month whose
    // end it precedes, and the months are then summed up in order.
    std::vector<qint64> ends;
    for (const auto &month : months)
        ends.push_back(month.second.toMSecsSinceEpoch());
    std::vector<Decimal> changes(ends.size());
    m_context->forEach<TransactionRecord>([&](const TransactionRecord *transaction) {
        const qint64 date = transaction->dateMSecsSinceEpoch();
        if (date >= ends.back() || transaction->kindValue() == TransactionKind::transfer
            || !inCurrency(transaction, currency, app))
            return;
        const size_t month
            = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), date) - ends.begin());
        if (isIncome(transaction))
            changes[month] += transaction->amount();
        else
            changes[month] -= transaction->amount();
    });
    QList<BalancePoint> points;
    Decimal balance = opening;
    for (qsizetype i = 0; i < months.size(); ++i) {
        balance += changes[static_cast<size_t>(i)];
        points.append({ months[i].first, balance });
    }
    return points;
}

std::optional<Decimal> ExpenseStore::savingsRate(const QDateTime &month,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    const std::optional<QString> app = countingCurrency(appCurrency);
    Decimal income;
    Decimal expense;
    for (const TransactionRecord *transaction : transactionsInMonth(month)) {
        if (!inCurrency(transaction, currency, app))
            continue;
        if (isIncome(transaction))
            income += transaction->amount();
        else if (isExpense(transaction))
            expense += transaction->amount();
    }
    if (!(income > Decimal()))
        return std::nullopt;
    return (income - expense) / income * Decimal(100);
}

QList<ExpenseStore::CategorySlice> ExpenseStore::spendingByCategory(
    const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    // Without an app currency, grouped by the account's own code as stored; with one, by the code each
    // transaction counts in, so an account coded in the app currency and one without a code share a slice.
    const std::optional<QString> app = countingCurrency(appCurrency);
    QList<CategorySlice> slices;
    QHash<CategorySlice, qsizetype> positions;
    for (const TransactionRecord *transaction : transactionsInMonth(month)) {
        if (!isExpense(transaction))
            continue;
        const AccountRecord *account = transaction->account();
        CategorySlice key { transaction->category(),
            app ? std::optional(spendingCurrency(transaction, app))
                : (account ? account->currencyCode() : std::nullopt),
            {} };
        const auto found = positions.constFind(key);
        if (found != positions.constEnd()) {
            slices[*found].amount += transaction->amount();
        } else {
            key.amount = transaction->amount();
            positions.insert(key, slices.size());
            slices.append(key);
        }
    }
    sortLargestFirst(slices);
    return slices;
}

QList<ExpenseStore::CategoryComparison> ExpenseStore::spendingComparedToPreviousMonth(
    const QDateTime &month, const std::optional<QString> &appCurrency) const
{
    QHash<CategorySlice, Decimal> previous;
    if (const std::optional<QDateTime> before = m_calendar.addingMonths(month, -1)) {
        for (const CategorySlice &slice : spendingByCategory(*before, appCurrency))
            previous.insert(slice, slice.amount);
    }
    QList<CategoryComparison> comparisons;
    for (const CategorySlice &slice : spendingByCategory(month, appCurrency))
        comparisons.append(
            { slice.category, slice.currencyCode, slice.amount, previous.value(slice, Decimal()) });
    return comparisons;
}

QList<ExpenseStore::PersonSlice> ExpenseStore::spendingByPerson(const QDateTime &month,
    const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const
{
    const std::optional<QString> app = countingCurrency(appCurrency);
    QList<PersonSlice> slices;
    QHash<const PersonRecord *, qsizetype> positions;
    for (const TransactionRecord *transaction : transactionsInMonth(month)) {
        if (!isExpense(transaction) || !inCurrency(transaction, currency, app))
            continue;
        const auto found = positions.constFind(transaction->person());
        if (found != positions.constEnd()) {
            slices[*found].amount += transaction->amount();
        } else {
            positions.insert(transaction->person(), slices.size());
            slices.append({ transaction->person(), transaction->amount() });
        }
    }
    sortLargestFirst(slices);
    return slices;
}

// CSV export

namespace {

// Quoted when it holds a comma, a double quote, a line feed or a carriage return (a lone CR breaks rows in
// common readers); nothing else is escaped or trimmed.
void appendCSVField(std::string &text, std::string_view field, std::string_view prefix = {})
{
    static constexpr auto quoted = [] {
        std::array<bool, 256> table {};
        for (const char c : { ',', '"', '\n', '\r' })
            table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    // A table, not find_first_of: a million names and notes are looked through.
    if (std::none_of(
            field.cbegin(), field.cend(), [](char c) { return quoted[static_cast<unsigned char>(c)]; })) {
        text += prefix;
        text += field;
        return;
    }
    text += '"';
    text += prefix;
    for (size_t from = 0;;) {
        const size_t quote = field.find('"', from);
        text += field.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from);
        if (quote == std::string_view::npos)
            break;
        text += '"';
        from = quote + 1;
    }
    text += '"';
}

// A text cell that a spreadsheet would run as a formula gets a leading apostrophe, which shows it as text.
void appendCSVTextField(std::string &text, std::string_view field)
{
    static constexpr std::string_view formulaStarts("=+-@\t\r");
    const bool formula = !field.empty() && formulaStarts.find(field.front()) != std::string_view::npos;
    appendCSVField(text, field, formula ? std::string_view("'") : std::string_view());
}

std::string_view kindCell(TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::income:
        return "income";
    case TransactionKind::transfer:
        return "transfer";
    case TransactionKind::expense:
        break;
    }
    return "expense";
}

// A linked record's cell, made once for all the lines that name it.
template<class T> class CSVCells
{
public:
    explicit CSVCells(std::function<QString(const T *)> text)
        : m_text(std::move(text))
    { }

    const std::string &of(const T *record)
    {
        // The cells met last by the record's address first: each line asks five times.
        auto &[known, cell] = m_recent[(reinterpret_cast<quintptr>(record) >> 4) % m_recent.size()];
        if (cell && known == record)
            return *cell;
        auto made = m_cells.find(record);
        if (made == m_cells.end()) {
            std::string text;
            appendCSVTextField(text, m_text(record).toStdString());
            made = m_cells.emplace(record, std::move(text)).first;
        }
        known = record;
        cell = &made->second;
        return made->second;
    }

private:
    std::function<QString(const T *)> m_text;
    std::unordered_map<const T *, std::string> m_cells;
    std::array<std::pair<const T *, const std::string *>, 64> m_recent {};
};

} // namespace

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
    QSaveFile file(path);
    // Unbuffered, so that every piece reaches the file system and a refusal (a full disk) is seen at its
    // write: the last piece left in Qt's buffer would be written by the commit, which does not notice it
    // failing and would put a cut-off file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // The pieces are written on a thread of their own while the next ones are made: the disk and the making
    // take about as long each. A few wait at the most; the first write refused stops the making.
    std::mutex mutex;
    std::condition_variable turned;
    std::deque<std::string> waiting;
    bool made = false;
    bool refused = false;
    std::thread writer([&] {
        constexpr size_t startEvery = 8 * 1024 * 1024;
        size_t written = 0;
        size_t started = 0;
        for (;;) {
            std::unique_lock lock(mutex);
            turned.wait(lock, [&] { return !waiting.empty() || made; });
            if (waiting.empty())
                return;
            const std::string piece = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            turned.notify_all();
            // The file system is asked to start writing what it holds now and then, so that the commit's
            // wait for the disk at the end is short.
            written += piece.size();
            if (written - started >= startEvery) {
                sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
                started = written;
            }
            // A write cut short is tried again for the rest, which then fails with the reason.
            for (size_t done = 0; done < piece.size();) {
                const qint64 wrote = file.write(piece.data() + done, qint64(piece.size() - done));
                if (wrote <= 0) {
                    lock.lock();
                    refused = true;
                    lock.unlock();
                    turned.notify_all();
                    return;
                }
                done += size_t(wrote);
            }
        }
    });
    const bool handedOver = exportCSV(fallbackCurrency, [&](QByteArrayView bytes) {
        std::unique_lock lock(mutex);
        turned.wait(lock, [&] { return waiting.size() < 4 || refused; });
        if (refused)
            return false;
        waiting.emplace_back(bytes.data(), size_t(bytes.size()));
        lock.unlock();
        turned.notify_all();
        return true;
    });
    {
        const std::lock_guard lock(mutex);
        made = true;
    }
    turned.notify_all();
    writer.join();
    if (!handedOver || refused) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return {};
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

    const QString fallback = sharedAccountCurrency().value_or(fallbackCurrency.value_or(QString()));
    // A code comes from a file too, which could have been edited by hand.
    CSVCells<AccountRecord> currencies([&fallback](const AccountRecord *account) {
        return account ? account->currencyCode().value_or(fallback) : fallback;
    });
    CSVCells<AccountRecord> accounts(
        [](const AccountRecord *account) { return account ? account->name() : QString(); });
    CSVCells<CategoryRecord> categories(
        [](const CategoryRecord *category) { return category ? category->name() : QString(); });
    CSVCells<PersonRecord> people(
        [](const PersonRecord *person) { return person ? person->name() : QString(); });
    constexpr size_t pieceSize = 64 * 1024;
    std::string text("Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note");
    text.reserve(pieceSize + 4096);

    // The day is looked up in the time zone once per day, not once per transaction.
    qint64 dayStart = 0;
    qint64 dayEnd = 0;
    std::string dayText;
    for (size_t at = 0; at < ordered.size(); ++at) {
        TransactionRecord::prefetchAhead(ordered.data(), at, ordered.size());
        const TransactionRecord *t = ordered[at];
        const qint64 date = t->dateMSecsSinceEpoch();
        if (date < dayStart || date >= dayEnd) {
            const QDate day = m_calendar.dateOf(QDateTime::fromMSecsSinceEpoch(date, Qt::UTC));
            const QDateTime start = m_calendar.startOfDay(day);
            const QDateTime end = m_calendar.startOfDay(day.addDays(1));
            dayText.clear();
            appendCSVField(dayText, day.toString(Qt::ISODate).toStdString());
            dayStart = start.isValid() ? start.toMSecsSinceEpoch() : date;
            dayEnd = end.isValid() ? end.toMSecsSinceEpoch() : date;
        }
        const AccountRecord *account = t->account();
        text += '\n';
        text += dayText;
        text += ',';
        text += kindCell(t->kindValue());
        text += ',';
        appendCSVTextField(text, t->nameUtf8());
        text += ',';
        text += t->amount().toICUString();
        text += ',';
        text += currencies.of(account);
        text += ',';
        text += categories.of(t->category());
        text += ',';
        text += people.of(t->person());
        text += ',';
        text += accounts.of(account);
        text += ',';
        text += accounts.of(t->transferTarget());
        text += ',';
        appendCSVTextField(text, t->noteUtf8());
        if (text.size() >= pieceSize) {
            if (!write(QByteArrayView(text.data(), qsizetype(text.size()))))
                return false;
            text.clear();
        }
    }
    return text.empty() || write(QByteArrayView(text.data(), qsizetype(text.size())));
}
