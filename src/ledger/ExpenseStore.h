#pragma once

#include "Calendar.h"
#include "Clock.h"
#include "Decimal.h"
#include "PersonFilter.h"
#include "Record.h"
#include "RecurringFrequency.h"
#include "TransactionKind.h"
#include "TravelDirection.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class AccountRecord;
class BudgetRecord;
class CategoryRecord;
class LocalizedStandardOrder;
class ModelContext;
class PersonRecord;
class RecurringRule;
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

    // The lists, in their orders: accounts and people oldest first, categories and rules by name in the
    // localized standard order, budgets as stored, transactions newest first.
    const QList<AccountRecord *> &accounts() const { return m_accounts; }
    const QList<CategoryRecord *> &categories() const { return m_categories; }
    const QList<RecurringRule *> &recurringRules() const { return m_recurringRules; }
    const QList<BudgetRecord *> &budgets() const { return m_budgets; }
    const QList<PersonRecord *> &people() const { return m_people; }
    const QList<TransactionRecord *> &transactions() const { return m_transactions; }

    // An instant inside the month the calendar shows.
    QDateTime displayedMonth() const { return m_displayedMonth; }
    // An instant inside the selected day, as it was selected.
    QDateTime selectedDay() const { return m_selectedDay; }
    TravelDirection lastSelectionDirection() const { return m_lastSelectionDirection; }
    const Calendar &calendar() const { return m_calendar; }

    // Set for the whole run when the store file could not be opened and the records live in memory only.
    QString dataFileWarning() const { return m_dataFileWarning; }
    // Why the last save failed; empty after a save that succeeded.
    QString lastSaveError() const { return m_lastSaveError; }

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
    // Refused (false, nothing changed) while transactions are booked on the account.
    bool remove(AccountRecord *account);
    CategoryRecord *addCategory(const QString &name, const QString &symbol, bool isIncome);
    // Deletes the category's budgets with it.
    bool remove(CategoryRecord *category);
    PersonRecord *addPerson(const QString &name);
    // Refused (false, nothing changed) while a transaction is made for the person.
    bool remove(PersonRecord *person);
    BudgetRecord *addBudget(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
        const std::optional<QString> &currencyCode);
    bool updateMonthlyLimit(BudgetRecord *budget, const Decimal &monthlyLimit);
    bool updateCurrencyCode(BudgetRecord *budget, const std::optional<QString> &currencyCode);
    bool updateCarriesOver(BudgetRecord *budget, bool carriesOver);
    bool remove(BudgetRecord *budget);
    RecurringRule *addRecurringRule(const QString &name, const Decimal &amount, TransactionKind kind,
        const QString &note, RecurringFrequency frequency, int anchor, const QDateTime &startDate,
        CategoryRecord *category, AccountRecord *account, const QDateTime &asOf);
    bool update(RecurringRule *rule, const QString &name, const Decimal &amount, TransactionKind kind,
        const QString &note, RecurringFrequency frequency, int anchor, CategoryRecord *category,
        AccountRecord *account, const QDateTime &asOf);
    bool setRecurringRule(RecurringRule *rule, bool active, const QDateTime &asOf);
    bool remove(RecurringRule *rule);
    // Deletes the month's transactions, keeping rule-made days from being made again; the number deleted.
    std::optional<int> clearMonth(const QDateTime &month);
    // Deletes every record, then puts the default categories back.
    bool clearAllData();

    // Makes the transactions that active rules owe up to the day of asOf.
    void materializeRecurringRules(const QDateTime &asOf);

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
    // A field of the record was written, or a failed save put it back.
    void recordChanged(Record *record);
    void saveFailed(const QString &error);

private:
    void openContext(const Options &options);
    void fallBackToMemory(const QString &reason);
    bool seedDefaultCategoriesIfNeeded();
    void repairRetiredSymbols(const QList<CategoryRecord *> &categories);
    void refresh();
    void refreshTransactions();
    QList<TransactionRecord *> transactions(const QDateTime &from, const QDateTime &to) const;
    bool owns(const Record *record) const;
    void suppressOccurrence(TransactionRecord *transaction);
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
    // The transactions' dates, beside them, for finding a range without visiting every record.
    std::vector<qint64> m_transactionDates;
    bool m_transactionsListed = false;

    QDateTime m_displayedMonth;
    QDateTime m_selectedDay;
    TravelDirection m_lastSelectionDirection = TravelDirection::forward;

    QString m_dataFileWarning;
    QString m_lastSaveError;
};
