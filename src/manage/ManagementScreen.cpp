/*
 * Feeds the screen's lists and forms from the ledger and turns button presses back into store
 * calls. Nothing is read or changed until start() finds a tracker with its store and preferences;
 * from then on their signals run refresh(), which has the view read the getters again. Rows carry
 * a numeric key instead of a pointer, and the overloads taking a key look the record up afresh
 * before handing it to the overload that does the work. A change goes to the store, its outcome
 * becomes the section's message through noteSave(), and changed() is emitted last.
 */
#include "ManagementScreen.h"

#include "AccountRecord.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "CurrencyRules.h"
#include "DataBlock.h"
#include "DefaultCategories.h"
#include "ExpenseStore.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"

#include <QTimer>
#include <QVariantMap>

namespace {

// What the store trims from a name: a name of nothing else makes no record.
bool hasName(const QString &name)
{
    // Trimming serves this test alone; the store is given the text as typed.
    return !name.trimmed().isEmpty();
}

// The noun comes with its verb where a sentence needs one, so both agree with the number: 1 gives
// "1 budget is", while 0 and 2 give "0 budgets are" and "2 budgets are".
QString counted(qsizetype count, const QString &one, const QString &many)
{
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

ManagementScreen::ManagementScreen(QObject *parent)
    : ManagementScreen(Options {}, parent)
{ }

ManagementScreen::ManagementScreen(ExpenseTracker &tracker, Options options, QObject *parent)
    : ManagementScreen(std::move(options), parent)
{
    // The delegated constructor has already built m_data, which start() needs because its first
    // pass emits a signal on it.
    m_tracker = &tracker;
    start();
}

// Members are initialised in the order the header declares them, so m_options is filled before the
// two helpers read it. They must read m_options and not the parameter, which has been moved from
// by then.
ManagementScreen::ManagementScreen(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_data(new DataBlock(*this, m_options.chooseExportFile, this))
    , m_categoryDelete(m_options.schedule ? new ArmedDelete(m_options.schedule, this) : new ArmedDelete(this))
{
    // The armed state can also end by a timer, with no call into this class, so the signal is
    // passed on for armedCategoryKey and armedCategoryDetail to be read again.
    connect(m_categoryDelete, &ArmedDelete::armedChanged, this, &ManagementScreen::changed);
    // With this as the timer's context, a pending scroll is dropped if the screen is destroyed
    // before the delay has passed.
    connect(m_data, &DataBlock::confirmationRequested, this, [this] {
        // The card is laid out first; each request scrolls once.
        QTimer::singleShot(confirmationScrollDelay, this, &ManagementScreen::scrollToConfirmation);
    });
}

ManagementScreen::~ManagementScreen() = default;

void ManagementScreen::setTracker(ExpenseTracker *tracker)
{
    // Once started, the tracker is fixed: start() has tied the screen to that tracker's store and
    // preferences, and nothing here unties it. A later call is ignored without a signal.
    if (m_started || m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

void ManagementScreen::componentComplete()
{
    // QML calls this after the initial properties are set, so the tracker given in the markup is
    // there by now. For a screen already started by its constructor the call does nothing.
    start();
}

void ManagementScreen::start()
{
    // The m_started test keeps the signals from being connected twice. Leaving early for a missing
    // store or preferences does not set the flag, so a later call can still succeed.
    if (m_started || !m_tracker || !m_tracker->store() || !m_tracker->preferences())
        return;
    // Set before the first follow() below, because the row getters ask started() and would answer
    // that first refresh with empty lists.
    m_started = true;
    // The data block has its own changed signal, which refresh() does not emit, so it is told
    // separately.
    const auto follow = [this] {
        refresh();
        emit m_data->changed();
    };
    ExpenseStore *ledger = m_tracker->store();
    // A braced list needs elements of one type, so only signals with the same parameters can stand
    // in it together; one that differs needs a connect of its own.
    for (auto signal : { &ExpenseStore::accountsChanged, &ExpenseStore::categoriesChanged,
             &ExpenseStore::peopleChanged, &ExpenseStore::transactionsChanged, &ExpenseStore::budgetsChanged,
             &ExpenseStore::recurringRulesChanged, &ExpenseStore::displayedMonthChanged })
        connect(ledger, signal, this, follow);
    connect(ledger, &ExpenseStore::recordChanged, this, follow);
    for (auto signal :
        { &PreferencesStore::currencyCodeChanged, &PreferencesStore::multiCurrencyEnabledChanged })
        connect(m_tracker->preferences(), signal, this, follow);
    // Rows hold balances already formatted as text, so a switch in whether amounts are hidden has
    // to build them again. The connection ends with the screen, since this is its context.
    connect(&MoneyFormat::instance(), &MoneyFormat::amountsHiddenChanged, this, follow);
    // Bindings read before this point got empty values; this first pass makes them read again.
    follow();
}

// The flag alone is not enough: m_tracker is a QPointer and turns null when the tracker is
// destroyed, so the answer can go from true back to false.
bool ManagementScreen::started() const
{
    // The tracker and its ledger may go first when the window closes.
    return m_started && m_tracker && m_tracker->store() && m_tracker->preferences();
}

// Call only while started() is true, as the pointers are dereferenced unchecked. The same goes for
// preferences(), and locale() needs at least the tracker.
ExpenseStore &ManagementScreen::store() const
{
    return *m_tracker->store();
}

PreferencesStore &ManagementScreen::preferences() const
{
    return *m_tracker->preferences();
}

const Locale &ManagementScreen::locale() const
{
    return m_tracker->options().locale;
}

void ManagementScreen::close()
{
    // Asks for the tracker alone and not for started(), so Back also works while the store or
    // preferences are absent.
    if (m_tracker)
        m_tracker->close();
}

// Nothing is cached here: the row getters build their lists on every read, so each rowsChanged
// costs a full rebuild of the lists the view is bound to.
void ManagementScreen::refresh()
{
    emit rowsChanged();
    emit changed();
}

void ManagementScreen::setText(QString &field, const QString &text)
{
    // A text field that writes its own value back ends here; without the test, each write would
    // signal a change and could set off the next write.
    if (field == text)
        return;
    field = text;
    emit changed();
}

// Only the row number is compared, so a key has meaning just within the list it came from. A
// record deleted since the row was drawn gives null, which the callers pass on to their pointer
// overloads.
template<class T> T *ManagementScreen::recordWithKey(const QList<T *> &records, qint64 key) const
{
    for (T *record : records)
        if (record->persistentModelID().row == key)
            return record;
    return nullptr;
}

// Shared by accounts and people, so both types need name() and transactions(). After a failed
// remove the record is tested again before its transactions are read, because a pointer to a
// record that has gone must not be followed.
template<class T> void ManagementScreen::removeRefusable(T *record, QString &blocked, QString &saveError)
{
    if (!started() || !heldRecord(record))
        return;
    // Copied first, since the record may not be readable once remove() has run.
    const QString name = record->name();
    const bool deleted = store().remove(record);
    // The store refuses while transactions hold on to the record; any other failure is the save's.
    if (!deleted && heldRecord(record) && !record->transactions().isEmpty()) {
        // The save error has to go, because accountMessage() and personMessage() show it ahead of
        // a refusal and it would hide this one. An account "Cash" with one transaction ends here
        // with blocked set to "Cash".
        blocked = name;
        saveError.clear();
    } else {
        saveError = noteSave(deleted);
    }
    emit changed();
}

// Only makes the text; each caller stores it in its own section's field, which keeps a failure
// among accounts from showing under people or categories.
QString ManagementScreen::noteSave(bool succeeded) const
{
    return succeeded ? QString() : store().saveFailureMessage();
}

// Currencies

QString ManagementScreen::resolvedAppCurrency() const
{
    return started() ? MoneyFormat::resolvedCurrencyCode(preferences().currencyCode(), locale()) : QString();
}

bool ManagementScreen::speaksMultiple() const
{
    return started() && m_tracker->currencyRules().speaksMultiple();
}

bool ManagementScreen::multiCurrencyEnabled() const
{
    return started() && preferences().multiCurrencyEnabled();
}

QString ManagementScreen::appCurrencyChoice() const
{
    return QStringLiteral("Same as app setting (") + resolvedAppCurrency() + u')';
}

QStringList ManagementScreen::currencyCodes() const
{
    return MoneyFormat::commonCurrencyCodes();
}

QStringList ManagementScreen::currencyMenuTitles() const
{
    return started() ? MoneyFormat::currencyMenuLabels(resolvedAppCurrency(), locale()) : QStringList();
}

QString ManagementScreen::currencyLabel(const QString &code) const
{
    // An empty code stands for "no currency of its own" in the account forms too, where it is
    // saved as no code at all.
    if (code.isEmpty())
        return appCurrencyChoice();
    // Before the start there is no tracker to take a locale from, so the overload without one is
    // used.
    return started() ? MoneyFormat::currencyLabel(code, locale()) : MoneyFormat::currencyLabel(code);
}

// Accounts

QVariantList ManagementScreen::accountRows() const
{
    QVariantList rows;
    if (!started())
        return rows;
    // Taken once ahead of the loop, so that all rows are judged by the same rules.
    const CurrencyRules rules = m_tracker->currencyRules();
    for (const AccountRecord *account : store().accounts()) {
        const Decimal balance = store().balance(account);
        // Amounts are shown in the currency they are in: the account's own while several are in play, else
        // the one every account counts in.
        const QString code = rules.accountCurrencyCode(account);
        // The sign is sent apart from the formatted balance, so the view need not read it out of
        // text; the zero test keeps a zero with a minus sign from counting as negative. The tag
        // stays empty for an account without a code even when several currencies are in play:
        // beside one tagged "USD", such an account shows none.
        rows.append(QVariantMap {
            { QStringLiteral("key"), account->persistentModelID().row },
            { QStringLiteral("name"), account->name() },
            { QStringLiteral("hue"), int(account->hue()) },
            { QStringLiteral("balance"), MoneyFormat::string(balance, code, locale()) },
            { QStringLiteral("negative"), balance.isNegative() && !balance.isZero() },
            { QStringLiteral("currencyTag"),
                rules.speaksMultiple() ? account->currencyCode().value_or(QString()) : QString() },
        });
    }
    return rows;
}

bool ManagementScreen::canAddAccount() const
{
    return started() && hasName(m_newAccountName);
}

void ManagementScreen::addAccount()
{
    if (!canAddAccount())
        return;
    // Text that does not parse does not stop the add; the account then starts with a default
    // Decimal. Only the name is required.
    const Decimal balance = MoneyFormat::parse(m_newAccountBalanceText).value_or(Decimal());
    std::optional<QString> code;
    // The setting is asked again at this point, so a currency picked before multi-currency was
    // switched off is not saved with the account.
    if (preferences().multiCurrencyEnabled() && !m_newAccountCurrency.isEmpty())
        code = m_newAccountCurrency;
    const bool added = store().addAccount(m_newAccountName, balance, code) != nullptr;
    m_accountSaveError = noteSave(added);
    // After a failure the fields keep their text, so the user can try again without retyping.
    if (added) {
        m_newAccountName.clear();
        m_newAccountBalanceText.clear();
        m_newAccountCurrency.clear();
    }
    emit changed();
}

void ManagementScreen::startEditing(qint64 key)
{
    // The test must come first, because building the argument already calls store(). The other
    // overloads that take a key do the same.
    if (started())
        startEditing(recordWithKey(store().accounts(), key));
}

void ManagementScreen::startEditing(AccountRecord *account)
{
    if (!started() || !heldRecord(account))
        return;
    // From here the form works on copies, and the record stays untouched until saveAccount().
    m_editingAccount = account;
    m_editAccountName = account->name();
    // This is the starting balance, not the current one the row shows, and it is a bare number
    // instead of formatted money, so that saveAccount() can parse it back.
    m_editAccountBalanceText = account->startingBalance().toString();
    m_editAccountCurrency = account->currencyCode().value_or(QString());
    emit changed();
}

AccountRecord *ManagementScreen::editingAccount() const
{
    // m_editingAccount is not reset when its account is deleted elsewhere, so it may point at a
    // record that has gone. Use this getter instead of following the member directly.
    return heldRecord(m_editingAccount);
}

qint64 ManagementScreen::editingAccountKey() const
{
    const AccountRecord *account = editingAccount();
    return account ? account->persistentModelID().row : 0;
}

bool ManagementScreen::canSaveAccount() const
{
    return isEditingAccount() && hasName(m_editAccountName);
}

QString ManagementScreen::editCurrencyNote() const
{
    const AccountRecord *account = editingAccount();
    if (!account || multiCurrencyEnabled() || !account->currencyCode())
        return {};
    return QStringLiteral("Currency: ") + *account->currencyCode()
        + QStringLiteral(" · multi-currency is off in Settings");
}

void ManagementScreen::saveAccount()
{
    AccountRecord *account = editingAccount();
    if (!account || !canSaveAccount())
        return;
    // A balance that does not read as a number keeps the old one.
    const Decimal balance = MoneyFormat::parse(m_editAccountBalanceText).value_or(account->startingBalance());
    // With multi-currency off the account keeps its code whatever the edit field holds: one in
    // "EUR" stays in "EUR" when just its name is changed. With it on, an empty choice takes the
    // code away.
    std::optional<QString> code = account->currencyCode();
    if (preferences().multiCurrencyEnabled())
        code = m_editAccountCurrency.isEmpty() ? std::nullopt : std::optional<QString>(m_editAccountCurrency);
    const bool saved = store().update(account, m_editAccountName, balance, code);
    m_accountSaveError = noteSave(saved);
    // A failed save leaves the form open with its text, next to the error.
    if (saved)
        m_editingAccount = nullptr;
    emit changed();
}

void ManagementScreen::cancelEditing()
{
    // Tests the raw pointer and not editingAccount(), so a form whose account has since been
    // deleted is also let go.
    if (!m_editingAccount)
        return;
    m_editingAccount = nullptr;
    emit changed();
}

void ManagementScreen::deleteAccount(qint64 key)
{
    if (started())
        deleteAccount(recordWithKey(store().accounts(), key));
}

void ManagementScreen::deleteAccount(AccountRecord *account)
{
    // An open edit form on this account needs no closing here: once the record is gone,
    // editingAccount() answers null.
    removeRefusable(account, m_accountDeleteBlocked, m_accountSaveError);
}

QString ManagementScreen::accountMessage() const
{
    if (!m_accountSaveError.isEmpty())
        return m_accountSaveError;
    // The name was copied when the delete was refused, so the sentence is made without touching
    // the record.
    if (m_accountDeleteBlocked.isEmpty())
        return {};
    return u'"' + m_accountDeleteBlocked
        + QStringLiteral("\" still has transactions, so it stays. Its history lives there.");
}

// People

QVariantList ManagementScreen::personRows() const
{
    QVariantList rows;
    if (!started())
        return rows;
    // The count is sent as a finished phrase, not as a number.
    for (const PersonRecord *person : store().people())
        rows.append(QVariantMap {
            { QStringLiteral("key"), person->persistentModelID().row },
            { QStringLiteral("name"), person->name() },
            { QStringLiteral("hue"), int(person->hue()) },
            { QStringLiteral("count"), expenseCount(person->transactions().size()) },
        });
    return rows;
}

QString ManagementScreen::expenseCount(qsizetype count)
{
    return counted(count, QStringLiteral("expense"), QStringLiteral("expenses"));
}

bool ManagementScreen::canAddPerson() const
{
    return started() && hasName(m_newPersonName);
}

void ManagementScreen::addPerson()
{
    if (!canAddPerson())
        return;
    const bool added = store().addPerson(m_newPersonName) != nullptr;
    m_personSaveError = noteSave(added);
    // The name is cleared only once the person exists; a refused save leaves it in the field.
    if (added)
        m_newPersonName.clear();
    emit changed();
}

void ManagementScreen::deletePerson(qint64 key)
{
    if (started())
        deletePerson(recordWithKey(store().people(), key));
}

void ManagementScreen::deletePerson(PersonRecord *person)
{
    removeRefusable(person, m_personDeleteBlocked, m_personSaveError);
}

QString ManagementScreen::personMessage() const
{
    if (!m_personSaveError.isEmpty())
        return m_personSaveError;
    if (m_personDeleteBlocked.isEmpty())
        return {};
    return u'"' + m_personDeleteBlocked
        + QStringLiteral(
            "\" has transactions, so it stays — deleting them would relabel that spending as yours.");
}

// Categories

QVariantList ManagementScreen::categoryRows() const
{
    QVariantList rows;
    if (!started())
        return rows;
    for (const CategoryRecord *category : store().categories())
        rows.append(QVariantMap {
            { QStringLiteral("key"), category->persistentModelID().row },
            { QStringLiteral("name"), category->name() },
            { QStringLiteral("symbol"), category->symbol() },
            { QStringLiteral("hue"), int(category->hue()) },
            { QStringLiteral("isIncome"), category->isIncome() },
            { QStringLiteral("badge"),
                category->isIncome() ? QStringLiteral("Income") : QStringLiteral("Expense") },
        });
    return rows;
}

void ManagementScreen::setNewCategoryIsIncome(bool income)
{
    if (m_newCategoryIsIncome == income)
        return;
    m_newCategoryIsIncome = income;
    emit changed();
}

QStringList ManagementScreen::pickerSymbols() const
{
    return DefaultCategories::pickerSymbols();
}

QStringList ManagementScreen::pickerSymbolTitles() const
{
    return DefaultCategories::pickerSymbolTitles();
}

bool ManagementScreen::canAddCategory() const
{
    return started() && hasName(m_newCategoryName);
}

void ManagementScreen::addCategory()
{
    if (!canAddCategory())
        return;
    const bool added
        = store().addCategory(m_newCategoryName, m_newCategorySymbol, m_newCategoryIsIncome) != nullptr;
    m_categoryMessage = noteSave(added);
    // The symbol and the kind stay for the next one.
    if (added)
        m_newCategoryName.clear();
    emit changed();
}

void ManagementScreen::pressCategoryDelete(qint64 key)
{
    if (started())
        pressCategoryDelete(recordWithKey(store().categories(), key));
}

void ManagementScreen::pressCategoryDelete(CategoryRecord *category)
{
    if (!started() || !heldRecord(category))
        return;
    // Another category's armed delete gives way: this press arms this one.
    if (armedCategory() != category)
        m_categoryDelete->disarm();
    // Set before press(), whose armedChanged signal makes the view read armedCategoryKey() at
    // once; set later, that read would find the previous category. Pressing A, then B, then B
    // again arms A, moves to B and deletes B, because the disarm above makes B's first press count
    // as a first one.
    m_armedCategory = category;
    if (!m_categoryDelete->press())
        return;
    // Disarmed ahead of the removal, so that ledger signals raised by it find no armed category
    // when the view reads again.
    m_categoryDelete->disarm();
    // There is no refusal branch as for accounts and people: transactions do not keep a category
    // in place, so the message is either a save failure or empty.
    m_categoryMessage = noteSave(store().remove(category));
    emit changed();
}

CategoryRecord *ManagementScreen::armedCategory() const
{
    // The pointer stays set after a disarm, so armed() has to decide first; the pointer alone
    // would name a category that is no longer armed.
    return m_categoryDelete->armed() ? heldRecord(m_armedCategory) : nullptr;
}

qint64 ManagementScreen::armedCategoryKey() const
{
    const CategoryRecord *category = armedCategory();
    return category ? category->persistentModelID().row : 0;
}

QString ManagementScreen::categoryDeleteDetail(const CategoryRecord *category) const
{
    // No armed category arrives here as null and gives an empty text.
    if (!started() || !category)
        return {};
    qsizetype budgets = 0;
    // The comparison adds 1 for a match and 0 otherwise, so this counts the budgets set on this
    // category.
    for (const BudgetRecord *budget : store().budgets())
        budgets += budget->category() == category;
    const qsizetype transactions = category->transactions().size();
    // One transaction and two budgets read "1 transaction loses this category; 2 budgets are
    // deleted." Nothing is changed here; the text only tells what a second press would do.
    return counted(transactions, QStringLiteral("transaction loses"), QStringLiteral("transactions lose"))
        + QStringLiteral(" this category; ")
        + counted(budgets, QStringLiteral("budget is"), QStringLiteral("budgets are"))
        + QStringLiteral(" deleted.");
}
