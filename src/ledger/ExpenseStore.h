#pragma once

#include "Calendar.h"
#include "Clock.h"
#include "Decimal.h"
#include "PersonFilter.h"
#include "Record.h"
#include "RecurringFrequency.h"
#include "TransactionKind.h"
#include "TravelDirection.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AccountRecord;
class BudgetRecord;
class CategoryRecord;
class LocalizedStandardOrder;
class ModelContext;
class PersonRecord;
class QTimer;
class RecurringRule;
class SearchIndexer;
class TransactionRecord;

// The one owner of the ledger's records: it opens the store file (adopting an older store once), keeps the
// six record lists in their orders, answers every query and performs every change, each saved at once.
// Observers hear a list's signal when its records or their order changed, and recordChanged() on every
// write to a record's field. Main thread only.
class ExpenseStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime displayedMonth READ displayedMonth NOTIFY displayedMonthChanged)
    Q_PROPERTY(QDateTime selectedDay READ selectedDay NOTIFY selectedDayChanged)
    Q_PROPERTY(bool hasTransactions READ hasTransactions NOTIFY transactionsChanged)
    Q_PROPERTY(QString dataFileWarning READ dataFileWarning CONSTANT)
    Q_PROPERTY(QString dataFileProblem READ dataFileProblem CONSTANT)

public:
    struct Options {
        // Keep the records in memory only: no file is read or written.
        bool inMemory = false;
        // The moment of start-up: the displayed month and selected day, and how far rules are made.
        // None: the clock's now.
        std::optional<QDateTime> now;
        Calendar calendar = Calendar::current();
        // The store file; none for <data home>/<bundle id>/Pennyloft.store.
        std::optional<QString> storeURL;
        // Older stores to adopt while the store file does not exist. With a storeURL of its own, a caller
        // gets no adoption unless it names these too.
        std::optional<QString> legacyStoreURL;
        std::optional<QString> previousStoreURL;
        // The XDG data home the default locations are under; empty for the user's own.
        QString dataHome;
        Clock clock = Clock::system();
        // The locale whose order names are sorted in.
        QLocale locale;
        // How long another program may keep the file locked before it counts as unopenable.
        std::chrono::milliseconds lockTimeout { 3000 };
    };

    struct StoreFileSummary {
        QString path;
        std::optional<qint64> bytes;
    };

    // The report series. Amounts are never converted: each figure keeps currencies apart or counts one.
    struct MonthlyTotal {
        // The first instant of the month.
        QDateTime month;
        Decimal income;
        Decimal expense;
        QDateTime id() const { return month; }
    };
    struct BalancePoint {
        // The first instant of the month.
        QDateTime month;
        Decimal balance;
        QDateTime id() const { return month; }
    };
    // One category's spending in one currency.
    struct CategorySlice {
        CategoryRecord *category = nullptr;
        std::optional<QString> currencyCode;
        Decimal amount;
        // The category record's identity (or "uncategorized"), "|", the code: the same category in two
        // currencies gives two ids.
        QString id() const;
        // The very same category record and the same code; the amount takes no part.
        friend bool operator==(const CategorySlice &a, const CategorySlice &b)
        {
            return a.category == b.category && a.currencyCode == b.currencyCode;
        }
        friend size_t qHash(const CategorySlice &slice, size_t seed = 0) noexcept
        {
            return qHashMulti(
                seed, slice.category, slice.currencyCode.has_value(), slice.currencyCode.value_or(QString()));
        }
    };
    struct CategoryComparison {
        CategoryRecord *category = nullptr;
        std::optional<QString> currencyCode;
        // This month's spending and the month before's, in the same category and currency.
        Decimal amount;
        Decimal previousAmount;
        QString id() const;
    };
    struct PersonSlice {
        // None: spent on the user.
        PersonRecord *person = nullptr;
        Decimal amount;
        // The person record's identity; the slice without a person has one of its own.
        quintptr id() const;
        // The person's name, or "Self".
        QString name() const;
    };

    // The application's store: the user's own file under the current calendar and the system clock.
    ExpenseStore();
    explicit ExpenseStore(Options options, QObject *parent = nullptr);
    ~ExpenseStore() override;

    // Symbol names no longer in use, and what a category showing one gets instead.
    static const QHash<QString, QString> &retiredSymbols();
    // The default store file's path and size, for diagnostics; no size when it cannot be read, an empty path
    // when there is no data home.
    static StoreFileSummary storeFileSummary(const QString &dataHome = {});
    // What the panel shows while the store file could not be opened.
    static QString unopenableFileWarning();
    // The trim every name, note and search query gets: white space and line breaks around it go. A screen
    // enables its Add or Save for a name with the same trim, so no nameless record is ever made.
    static QString trimmedText(const QString &text) { return text.trimmed(); }
    static bool isBlank(const QString &text) { return trimmedText(text).isEmpty(); }

    // The lists, in their orders: accounts and people oldest first, categories and rules by name in the
    // localized standard order, budgets as stored, transactions newest first.
    const QList<AccountRecord *> &accounts() const { return m_accounts; }
    const QList<CategoryRecord *> &categories() const { return m_categories; }
    const QList<RecurringRule *> &recurringRules() const { return m_recurringRules; }
    const QList<BudgetRecord *> &budgets() const { return m_budgets; }
    const QList<PersonRecord *> &people() const { return m_people; }
    const QList<TransactionRecord *> &transactions() const { return m_transactions; }
    // Whether `a` comes before `b` in the transactions' list, and so in every search's matches.
    static bool listsBefore(const TransactionRecord &a, const TransactionRecord &b);

    // An instant inside the month the calendar shows.
    QDateTime displayedMonth() const { return m_displayedMonth; }
    // An instant inside the selected day, as it was selected.
    QDateTime selectedDay() const { return m_selectedDay; }
    TravelDirection lastSelectionDirection() const { return m_lastSelectionDirection; }
    const Calendar &calendar() const { return m_calendar; }

    // Set for the whole run when the store file could not be opened and the records live in memory only.
    // Moves on with every write to a record and every change of a list, so a view can tell whether what it
    // worked out from the records is still current.
    quint64 revision() const { return m_revision; }
    QString dataFileWarning() const { return m_dataFileWarning; }
    // Why the file could not be opened, precisely enough to mend it; empty while it is open.
    QString dataFileProblem() const { return m_dataFileProblem; }
    // Why the last save failed; empty after a save that succeeded.
    QString lastSaveError() const { return m_lastSaveError; }
    // "Couldn't save: <why>" after a failed save, for the screen that asked for it; empty after a success.
    QString saveFailureMessage() const;

    // Queries, over the lists in memory. Day and month ranges run from their first instant up to, not
    // including, the first instant of the next one.
    QList<TransactionRecord *> transactionsOn(const QDateTime &day) const;
    QList<TransactionRecord *> transactionsInMonth(const QDateTime &month) const;
    bool hasTransactions() const { return !m_transactions.isEmpty(); }
    // The transactions whose name, note and linked names contain the query (case and diacritics aside)
    // and that pass every given filter; a blank query finds nothing.
    QList<TransactionRecord *> search(const QString &query, std::optional<TransactionKind> kind,
        const AccountRecord *account, const PersonFilter &person, const std::optional<Decimal> &minAmount,
        const std::optional<Decimal> &maxAmount) const;
    // The same search, made ready to run now or later on any thread: it reads none of the records, only what
    // they were when it was made, and hands back their pointers. It gives up, finding nothing, once
    // `abandoned` says so. How many transactions it goes through is `searchedCount()`.
    using PreparedSearch = std::function<QList<TransactionRecord *>(const std::function<bool()> &abandoned)>;
    PreparedSearch prepareSearch(const QString &query, std::optional<TransactionKind> kind,
        const AccountRecord *account, const PersonFilter &person, const std::optional<Decimal> &minAmount,
        const std::optional<Decimal> &maxAmount) const;
    qsizetype searchedCount() const { return m_transactions.size(); }
    // Brings what a search reads up to date for at most `budget` of the main thread's time, so that a large
    // ledger changed or just opened is made ready a slice at a time; true once it is. A search prepared then
    // takes no more of the main thread: it folds the names and notes it reads itself, on its own thread.
    bool prepareSearchIndex(std::chrono::nanoseconds budget) const;
    // Lets go of what searches read, for a while without them: the next search makes it again.
    void releaseSearchIndex() const;
    // The account's all-time balance.
    Decimal balance(const AccountRecord *account) const;
    // Each account's currency, the fallback for an account without one (the empty text without a fallback).
    QSet<QString> balanceCurrencies(const std::optional<QString> &fallback) const;
    bool speaksMultipleCurrencies(const QString &appCurrency) const;

    // Navigation.
    void select(const QDateTime &day);
    void moveSelection(int byDays);
    void moveDisplayedMonth(int byMonths);

    // Changes. Each saves at once. A save that fails changes nothing, in the file or here: the records return
    // to what the file holds, lastSaveError() says why, and the operation answers false, none or nullptr.
    TransactionRecord *addTransaction(const QString &name, const Decimal &amount, TransactionKind kind,
        const QString &note, const QDateTime &date, CategoryRecord *category, AccountRecord *account,
        AccountRecord *transferTarget, PersonRecord *person);
    // Saves what callers set on records themselves.
    bool persistChanges();
    bool remove(TransactionRecord *transaction);
    AccountRecord *addAccount(
        const QString &name, const Decimal &startingBalance, const std::optional<QString> &currencyCode);
    bool update(AccountRecord *account, const QString &name, const Decimal &startingBalance,
        const std::optional<QString> &currencyCode);
    // Whether deleting the record would take history with it: transactions booked on the account or
    // arriving in it, transactions made for the person.
    static bool keepsHistory(const AccountRecord *account);
    static bool keepsHistory(const PersonRecord *person);
    // Refused (false, nothing changed) while the account keeps history.
    bool remove(AccountRecord *account);
    CategoryRecord *addCategory(const QString &name, const QString &symbol, bool isIncome);
    // Deletes the category's budgets with it.
    bool remove(CategoryRecord *category);
    PersonRecord *addPerson(const QString &name);
    // Refused (false, nothing changed) while the person keeps history.
    bool remove(PersonRecord *person);
    BudgetRecord *addBudget(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
        const std::optional<QString> &currencyCode);
    bool updateMonthlyLimit(BudgetRecord *budget, const Decimal &monthlyLimit);
    // A change of the currency the budget counts in (its code, else the app currency) starts it anew: the
    // month of the change counts as the month it was made, so nothing carries into it. The months before keep
    // the currency and limit they had.
    bool updateCurrencyCode(BudgetRecord *budget, const std::optional<QString> &currencyCode,
        const std::optional<QString> &appCurrency);
    bool updateCarriesOver(BudgetRecord *budget, bool carriesOver);
    // The app currency as the preference resolves it, told at start and whenever the preference changes. A
    // budget without a code of its own counts in it (or in the code every account shares, as the app does),
    // and starts anew in the month that currency moves, by the preference or by an account's code: nothing
    // unspent in the old one carries into the new. Saves only when a budget started anew; a file only read
    // is left as it is.
    void followAppCurrency(const QString &appCurrency);
    // The limit and the code together, in one save.
    bool update(BudgetRecord *budget, const Decimal &monthlyLimit, const std::optional<QString> &currencyCode,
        const std::optional<QString> &appCurrency);
    bool remove(BudgetRecord *budget);
    RecurringRule *addRecurringRule(const QString &name, const Decimal &amount, TransactionKind kind,
        const QString &note, RecurringFrequency frequency, int anchor, const QDateTime &startDate,
        CategoryRecord *category, AccountRecord *account, const QDateTime &asOf);
    // Rule edits never rewrite history: a changed frequency or anchor, an account given to a rule that had
    // none, and a resume make nothing for the days before asOf's day, which count as done. The anchor is
    // brought into the frequency's range.
    bool update(RecurringRule *rule, const QString &name, const Decimal &amount, TransactionKind kind,
        const QString &note, RecurringFrequency frequency, int anchor, CategoryRecord *category,
        AccountRecord *account, const QDateTime &asOf);
    bool setRecurringRule(RecurringRule *rule, bool active, const QDateTime &asOf);
    bool remove(RecurringRule *rule);
    // Deletes the month's transactions, keeping rule-made days from being made again; the number deleted.
    std::optional<int> clearMonth(const QDateTime &month);
    // Deletes every record, then puts the default categories back; true once everything is deleted. The
    // transactions are freed once transactionsErased() has been heard. Nothing is deleted, here or in the
    // file, while eraseRefusal() says why.
    bool clearAllData();
    // Why what the last erase deleted is still in the store file, to be removed as soon as the file lets it:
    // after the next save, every little while, when the store closes or when it is next opened; empty when
    // nothing of it is. erasedDataLeftChanged() says when it went.
    QString erasedDataLeft() const;
    // Whether what erasedDataLeft() says is another program using the file, which keeps what was erased there
    // until it lets go.
    bool erasedDataHeldByAnotherProgram() const;
    // Why a copy of the store's journal that a killed repair left beside the file, and that holds some of
    // what was erased, stays (it may not be removed); empty when none does. It goes as soon as it may,
    // whatever becomes of the file, and erasedDataLeftChanged() says when it went.
    QString erasedCopyLeft() const;
    // Why an erase would erase nothing from the store file, as the user reads it: the file could not be
    // opened, or may not be written. Empty when it may be erased.
    QString eraseRefusal() const;

    // Makes the transactions that active rules with an account owe up to the day of asOf, each once: a day is
    // done when it is suppressed, is the occurrence day of one of the rule's transactions or holds one.
    // Saves only when it made something.
    void materializeRecurringRules(const QDateTime &asOf);

    // The code every account carries of its own, when there are accounts and they all carry the same one: the
    // app currency wherever amounts are counted, whatever the preference says (amounts are never shown or
    // counted in a currency they are not in).
    std::optional<QString> sharedAccountCurrency() const;

    // How far a budget has come in a month, in its own code.
    struct BudgetStanding {
        // The code the month counts in (none: the app currency) and its limit before carry-over: those the
        // budget had in that month.
        std::optional<QString> currencyCode;
        Decimal monthlyLimit;
        Decimal spent;
        // The effective limit.
        Decimal limit;
        // spent ÷ limit for a limit above 0; for a limit of 0 or less, 1 once something was spent, else 0.
        Decimal fraction;
        // Spent beyond a limit above 0, or anything spent against a limit of 0 or less.
        bool beyond = false;
        // At or beyond that share of the limit: the one test of the calendar's dot, the dashboard's count
        // and the budgets overview's colours.
        bool isAtOrBeyond(const Decimal &share) const { return beyond || fraction >= share; }
    };

    // Budgets. A month is any instant in it. A budget counts only the spending in its own code: its own, else
    // the app currency, which an account without a code of its own counts in too (the empty code without an
    // app currency). Every currency in play keeps to itself.
    // The month's expenses in the budget's category and currency; 0 for a budget without a category.
    Decimal spent(
        const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const;
    // The limit the budget had in the month, plus what the previous month left of it when the budget carries
    // over; nothing carries into the month the budget was made in or changed its currency in (or one before).
    Decimal effectiveLimit(
        const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const;
    BudgetStanding standing(
        const BudgetRecord *budget, const QDateTime &month, const std::optional<QString> &appCurrency) const;
    // The share of its limit from which a budget needs attention: 0.8.
    static Decimal budgetWarningShare();
    // How many budgets, and whether any, have come to at least that share of their effective limit.
    int budgetsAtOrBeyond(
        const Decimal &share, const QDateTime &month, const std::optional<QString> &appCurrency) const;
    bool anyBudgetAtOrBeyond(
        const Decimal &share, const QDateTime &month, const std::optional<QString> &appCurrency) const;
    // Whether the category has a budget in the code (none: the app currency).
    bool hasBudget(const CategoryRecord *category, const std::optional<QString> &currencyCode,
        const std::optional<QString> &appCurrency) const;

    // Report series, oldest month first, ending with the given date's month; transfers never count. With a
    // currency, only the transactions that count in it (an account without a code counts in the app
    // currency, else in the empty code).
    QList<MonthlyTotal> monthlyTotals(const QDateTime &endingAt, int count,
        const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const;
    // The accounts' starting balances plus every income and minus every expense up to each month's end.
    QList<BalancePoint> balanceTrend(const QDateTime &endingAt, int count,
        const std::optional<QString> &currency, const std::optional<QString> &appCurrency) const;
    // (income − spending) ÷ income × 100, unrounded; none without income.
    std::optional<Decimal> savingsRate(const QDateTime &month, const std::optional<QString> &currency,
        const std::optional<QString> &appCurrency) const;
    // The month's spending by category and currency, largest first. Without an app currency the currency is
    // the account's own code as stored (none without one); with one, the code each transaction counts in.
    QList<CategorySlice> spendingByCategory(
        const QDateTime &month, const std::optional<QString> &appCurrency = std::nullopt) const;
    // The same slices, each beside the previous month's amount of its category and code.
    QList<CategoryComparison> spendingComparedToPreviousMonth(
        const QDateTime &month, const std::optional<QString> &appCurrency = std::nullopt) const;
    // The month's spending by the person it was for, largest first.
    QList<PersonSlice> spendingByPerson(const QDateTime &month, const std::optional<QString> &currency,
        const std::optional<QString> &appCurrency) const;

    // Every transaction as comma-separated text, oldest first, under the header line and without a line
    // feed after the last line. An account without a code of its own writes the fallback currency.
    QString exportCSV(const std::optional<QString> &fallbackCurrency) const;
    // The same text in UTF-8, in pieces of some tens of thousands of bytes that end where lines end, each
    // handed to `write` as soon as it is made, so that a large ledger is never held whole. Stops at the first
    // piece `write` refuses: false.
    bool exportCSV(const std::optional<QString> &fallbackCurrency,
        const std::function<bool(QByteArrayView)> &write) const;
    // The same text in UTF-8, put in place of the file at `path` once all of it was written; an earlier file
    // stays as it was when any of it fails; a path that names something other than a file (a device, a pipe,
    // a folder) is refused. The error, or empty.
    QString exportCSVFile(const QString &path, const std::optional<QString> &fallbackCurrency) const;

    // Saves every change and brings the lists up to date, after a failure too.
    bool save();

signals:
    void accountsChanged();
    void categoriesChanged();
    void recurringRulesChanged();
    void budgetsChanged();
    void peopleChanged();
    void transactionsChanged();
    void displayedMonthChanged();
    void selectedDayChanged();
    void lastSelectionDirectionChanged();
    // A field of the record was written, or a failed save put it back; no record when an operation that
    // writes many at once (clearing a month, erasing everything) has finished, saved and reloaded.
    void recordChanged(Record *record);
    void saveFailed(const QString &error);
    // Every transaction was erased, and each is freed as soon as this has been heard, the ones deleted before
    // too: whoever holds a transaction the store no longer lists lets go of it now.
    void transactionsErased();
    // Some or all of what the last erase left in the store file or beside it is gone: erasedDataLeft() or
    // erasedCopyLeft() is empty again.
    void erasedDataLeftChanged();

private:
    class Batch;

    void openContext(const Options &options);
    // Notes how a save went (and says so when it failed) and brings the lists up to date; whether it saved.
    bool settle(bool saved, const QString &error);
    void fallBackToMemory(const QString &reason, const QString &path = {});
    // Tries to remove what the last erase left in the file or beside it, while some is.
    void finishErase();
    bool erasedDataRemains() const;
    bool seedDefaultCategoriesIfNeeded();
    void repairRetiredSymbols(const QList<CategoryRecord *> &categories);
    void refresh();
    void refreshTransactions();
    QList<TransactionRecord *> transactions(const QDateTime &from, const QDateTime &to) const;
    bool owns(const Record *record) const;
    void suppressOccurrence(TransactionRecord *transaction);
    std::optional<QString> countingCurrency(const std::optional<QString> &appCurrency) const;
    // The first day of the month now falls in.
    QDate thisMonth() const;
    void changeCurrency(BudgetRecord *budget, const std::optional<QString> &currencyCode,
        const std::optional<QString> &appCurrency);
    // Starts anew the budgets without a code of their own whose counting currency has moved, unsaved; whether
    // any budget was written.
    bool markAppCurrencyMoves();
    static std::optional<QString> sharedCurrency(const QList<AccountRecord *> &accounts);
    void setDisplayedMonth(const QDateTime &month);
    void setSelectedDay(const QDateTime &day);
    void setLastSelectionDirection(TravelDirection direction);

    Calendar m_calendar;
    Clock m_clock;
    std::unique_ptr<LocalizedStandardOrder> m_order;
    std::unique_ptr<ModelContext> m_context;

    QList<AccountRecord *> m_accounts;
    QList<CategoryRecord *> m_categories;
    QList<RecurringRule *> m_recurringRules;
    QList<BudgetRecord *> m_budgets;
    QList<PersonRecord *> m_people;
    QList<TransactionRecord *> m_transactions;
    bool m_transactionsListed = false;

    // Balances asked for since the last change.
    mutable QHash<const AccountRecord *, Decimal> m_balances;
    quint64 m_revision = 0;
    // While above zero, record writes are counted, not announced (see Batch in the source).
    int m_batchDepth = 0;
    bool m_changedInBatch = false;
    // What a search reads, kept up to date as the transactions change.
    std::unique_ptr<SearchIndexer> m_searchIndexer;

    QDateTime m_displayedMonth;
    QDateTime m_selectedDay;
    TravelDirection m_lastSelectionDirection = TravelDirection::forward;

    // The app currency followAppCurrency() was last told; none before.
    std::optional<QString> m_appCurrency;

    QString m_dataFileWarning;
    QString m_dataFileProblem;
    // The records are in memory because the file could not be opened.
    bool m_fileUnopenable = false;
    // Tries again while an erase's data is left in the file.
    QTimer *m_eraseRetry = nullptr;
    QString m_lastSaveError;
};
