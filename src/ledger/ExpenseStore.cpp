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
#include "StoreAdoption.h"
#include "StoreLocations.h"
#include "TransactionRecord.h"

#include <QFileInfo>

#include <algorithm>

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
    const QDateTime now = options.now.value_or(m_clock.now());
    m_displayedMonth = now;
    m_selectedDay = now;
    openContext(options);
    m_context->setChangeObserver([this](Record *record) { emit recordChanged(record); });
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
        fallBackToMemory(QStringLiteral("there is no data folder"));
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
    StoreAdoption::adoptLegacyStore(previous, *target, options.lockTimeout);
    StoreAdoption::adoptLegacyStore(legacy, *target, options.lockTimeout);

    QString error;
    m_context = ModelContext::open(*target, options.lockTimeout, &error);
    if (!m_context)
        fallBackToMemory(QStringLiteral("%1: %2").arg(*target, error));
}

void ExpenseStore::fallBackToMemory(const QString &reason)
{
    qCCritical(
        Log::app(), "Can't open the data file, keeping records in memory only: %s", qUtf8Printable(reason));
    m_dataFileWarning = unopenableFileWarning();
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
    return m_context->save(&error);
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
    if (repaired)
        m_context->save(&error);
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

void ExpenseStore::refresh()
{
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
    const bool accountsDiffer = replace(m_accounts, accounts);
    const bool categoriesDiffer = replace(m_categories, categories);
    const bool rulesDiffer = replace(m_recurringRules, rules);
    const bool budgetsDiffer = replace(m_budgets, budgets);
    const bool peopleDiffer = replace(m_people, people);
    const QList<TransactionRecord *> transactionsBefore = m_transactions;
    refreshTransactions();

    if (!sameRecords(transactionsBefore, m_transactions))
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

    if (touched.size() > patchLimit || !m_transactionsListed) {
        m_transactionsListed = true;
        for (TransactionRecord *transaction : touched)
            transaction->m_listed = false;
        struct Entry {
            qint64 date;
            qint64 row;
            TransactionRecord *transaction;
        };
        const QList<TransactionRecord *> live = m_context->records<TransactionRecord>();
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(live.size()));
        for (TransactionRecord *transaction : live)
            entries.push_back({ transaction->dateMSecsSinceEpoch(), rowOf(transaction), transaction });
        std::sort(entries.begin(), entries.end(),
            [](const Entry &a, const Entry &b) { return listedBefore(a.date, a.row, b.date, b.row); });
        QList<TransactionRecord *> list;
        list.reserve(static_cast<qsizetype>(entries.size()));
        m_transactionDates.clear();
        m_transactionDates.reserve(entries.size());
        for (const Entry &entry : entries) {
            list.append(entry.transaction);
            m_transactionDates.push_back(entry.date);
            entry.transaction->m_listed = true;
            entry.transaction->m_listedDate = entry.date;
        }
        m_transactions = std::move(list);
        return;
    }

    // The first index at or after which (date, row) belongs.
    const auto position = [this](qint64 date, qint64 row) {
        qsizetype low = 0;
        qsizetype high = m_transactions.size();
        while (low < high) {
            const qsizetype middle = (low + high) / 2;
            if (listedBefore(m_transactionDates[static_cast<size_t>(middle)], rowOf(m_transactions[middle]),
                    date, row))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    for (TransactionRecord *transaction : touched) {
        if (!transaction->m_listed)
            continue;
        const qsizetype at = position(transaction->m_listedDate, rowOf(transaction));
        Q_ASSERT(m_transactions.at(at) == transaction);
        m_transactions.remove(at);
        m_transactionDates.erase(m_transactionDates.begin() + at);
        transaction->m_listed = false;
    }
    for (TransactionRecord *transaction : touched) {
        if (!transaction->isManaged())
            continue;
        const qint64 date = transaction->dateMSecsSinceEpoch();
        const qsizetype at = position(date, rowOf(transaction));
        m_transactions.insert(at, transaction);
        m_transactionDates.insert(m_transactionDates.begin() + at, date);
        transaction->m_listed = true;
        transaction->m_listedDate = date;
    }
}

// Queries

QList<TransactionRecord *> ExpenseStore::transactions(const QDateTime &from, const QDateTime &to) const
{
    const qint64 start = from.toMSecsSinceEpoch();
    const qint64 end = to.toMSecsSinceEpoch();
    // Newest first: the range begins at the first date before `end` and stops at the first before `start`.
    const auto first = std::partition_point(
        m_transactionDates.begin(), m_transactionDates.end(), [end](qint64 date) { return date >= end; });
    const auto last = std::partition_point(
        first, m_transactionDates.end(), [start](qint64 date) { return date >= start; });
    QList<TransactionRecord *> result;
    result.reserve(last - first);
    for (auto it = first; it != last; ++it) {
        TransactionRecord *transaction = m_transactions[it - m_transactionDates.begin()];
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

QList<TransactionRecord *> ExpenseStore::search(const QString &query, std::optional<TransactionKind> kind,
    const AccountRecord *account, const PersonFilter &person, const std::optional<Decimal> &minAmount,
    const std::optional<Decimal> &maxAmount) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::string needle = SearchFolding::fold(trimmed);
    // The records are visited in the order they were made, which is close to their order in memory, and the
    // matches are put in the list's order afterwards: far quicker than hopping through memory by date.
    std::vector<TransactionRecord *> found;
    m_context->forEach<TransactionRecord>([&](TransactionRecord *transaction) {
        if (!transaction->m_listed || transaction->searchText().find(needle) == std::string::npos)
            return;
        if (kind && transaction->kindValue() != *kind)
            return;
        if (account && transaction->account() != account)
            return;
        if (!person.includes(*transaction))
            return;
        if (minAmount && transaction->amount() < *minAmount)
            return;
        if (maxAmount && transaction->amount() > *maxAmount)
            return;
        found.push_back(transaction);
    });
    std::sort(found.begin(), found.end(), [](const TransactionRecord *a, const TransactionRecord *b) {
        return listedBefore(a->m_listedDate, rowOf(a), b->m_listedDate, rowOf(b));
    });
    return QList<TransactionRecord *>(found.begin(), found.end());
}

Decimal ExpenseStore::balance(const AccountRecord *account) const
{
    if (!account)
        return {};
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
        std::make_unique<TransactionRecord>(name.trimmed(), amount, kind, note.trimmed(), date, category,
            account, transferTarget, nullptr, kind == TransactionKind::expense ? person : nullptr));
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
        name.trimmed(), startingBalance, codeOrNone(currencyCode), m_clock.now()));
    return save() ? account : nullptr;
}

bool ExpenseStore::update(AccountRecord *account, const QString &name, const Decimal &startingBalance,
    const std::optional<QString> &currencyCode)
{
    if (!owns(account))
        return false;
    account->setName(name.trimmed());
    account->setStartingBalance(startingBalance);
    account->setCurrencyCode(codeOrNone(currencyCode));
    return save();
}

bool ExpenseStore::remove(AccountRecord *account)
{
    // Transfers it received do not hold it back: they stay on their source account.
    if (!owns(account) || !account->transactions().isEmpty())
        return false;
    m_context->remove(account);
    return save();
}

CategoryRecord *ExpenseStore::addCategory(const QString &name, const QString &symbol, bool isIncome)
{
    auto *category = m_context->insert(std::make_unique<CategoryRecord>(name.trimmed(), symbol, isIncome));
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
    auto *person = m_context->insert(std::make_unique<PersonRecord>(name.trimmed(), m_clock.now()));
    return save() ? person : nullptr;
}

bool ExpenseStore::remove(PersonRecord *person)
{
    if (!owns(person) || !person->transactions().isEmpty())
        return false;
    m_context->remove(person);
    return save();
}

BudgetRecord *ExpenseStore::addBudget(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
    const std::optional<QString> &currencyCode)
{
    auto *budget = m_context->insert(
        std::make_unique<BudgetRecord>(category, monthlyLimit, carriesOver, currencyCode));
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
    auto *rule = m_context->insert(std::make_unique<RecurringRule>(name.trimmed(), amount, kind,
        note.trimmed(), frequency, anchor, m_calendar.startOfDay(startDate), category, account));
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
    // The start date, the pause and the suppressed days stay; past occurrences keep what they were made with.
    rule->setName(name.trimmed());
    rule->setAmount(amount);
    rule->setKindValue(kind);
    rule->setNote(note.trimmed());
    rule->setFrequencyValue(frequency);
    rule->setAnchor(anchor);
    rule->setCategory(category);
    rule->setAccount(account);
    if (!save())
        return false;
    materializeRecurringRules(asOf);
    return true;
}

bool ExpenseStore::setRecurringRule(RecurringRule *rule, bool active, const QDateTime &asOf)
{
    if (!owns(rule))
        return false;
    rule->setIsActive(active);
    if (!save())
        return false;
    // A pause records nothing, so resuming makes every occurrence that fell due meanwhile.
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

std::optional<int> ExpenseStore::clearMonth(const QDateTime &month)
{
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

void ExpenseStore::materializeRecurringRules(const QDateTime &asOf)
{
    // Occurrences are not generated yet; every caller already passes the moment they are due by.
    Q_UNUSED(asOf);
}
