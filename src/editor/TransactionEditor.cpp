/*
 * Backs the transaction form: it reads and writes the tracker's draft, explains what the draft
 * still lacks, and saves or deletes the record through the store. It starts once it has a tracker
 * with a store and preferences, either from the constructor or when QML completes the component.
 * From then on, changes in the store, the watched preferences or the draft lead to refresh(),
 * which updates the choosers and then emits changed(). A replaced draft starts the form over.
 * m_finished marks a form that has been saved or deleted, so that a second press does nothing
 * until startOver clears it.
 */
#include "TransactionEditor.h"

#include "AccountRecord.h"
#include "ArmedDelete.h"
#include "CategoryRecord.h"
#include "CurrencyRules.h"
#include "DateLabels.h"
#include "EditorChoosers.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "MoneyFormat.h"
#include "PreferencesStore.h"
#include "TransactionDraft.h"
#include "TransactionRecord.h"

#include <algorithm>

namespace {

// Gives a key such as 2024-03-09; an invalid date gives an empty string.
QString dayKeyOf(QDate day)
{
    return day.toString(Qt::ISODate);
}

} // namespace

TransactionEditor::TransactionEditor(QObject *parent)
    : QObject(parent)
    , m_choosers(new EditorChoosers(*this))
    , m_delete(new ArmedDelete(this))
{
    connect(m_delete, &ArmedDelete::armedChanged, this, &TransactionEditor::deleteArmedChanged);
}

// Starts at once, as an editor made from C++ does not go through QML's componentComplete.
TransactionEditor::TransactionEditor(ExpenseTracker &tracker, QObject *parent)
    : TransactionEditor(parent)
{
    m_tracker = &tracker;
    start();
}

TransactionEditor::~TransactionEditor() = default;

// Once started the tracker is fixed, because the signal connections made in start() belong to its
// store and preferences.
void TransactionEditor::setTracker(ExpenseTracker *tracker)
{
    if (m_started || m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

void TransactionEditor::componentComplete()
{
    start();
}

void TransactionEditor::start()
{
    // Does nothing while any part is missing, and a second call has no effect, so the signals are
    // connected once.
    if (m_started || !m_tracker || !m_tracker->store() || !m_tracker->preferences())
        return;
    // Must be set before startOver, whose refresh returns early while started() is false.
    m_started = true;
    const auto follow = [this] { refresh(); };
    ExpenseStore *ledger = m_tracker->store();
    for (auto signal : { &ExpenseStore::accountsChanged, &ExpenseStore::categoriesChanged,
             &ExpenseStore::peopleChanged, &ExpenseStore::transactionsChanged })
        connect(ledger, signal, this, follow);
    connect(ledger, &ExpenseStore::recordChanged, this, follow);
    for (auto signal :
        { &PreferencesStore::currencyCodeChanged, &PreferencesStore::multiCurrencyEnabledChanged })
        connect(m_tracker->preferences(), signal, this, follow);
    // The editor can outlive a draft: when the tracker swaps it, the form returns to its opening
    // state.
    connect(m_tracker, &ExpenseTracker::draftReplaced, this, &TransactionEditor::startOver);
    startOver();
}

// Drops what belonged to the previous draft (the finished mark, the save error, an armed delete,
// the typed chooser rows) before refresh shows the new one.
void TransactionEditor::startOver()
{
    m_finished = false;
    m_saveError.clear();
    m_delete->disarm();
    m_choosers->reset();
    refresh();
}

void TransactionEditor::refresh()
{
    if (!started())
        return;
    // The choosers come first, so that whoever reacts to changed() finds chips that already match
    // the draft.
    m_choosers->refresh();
    emit changed();
}

// This and the two accessors below dereference the tracker unchecked; call them once started() is
// true.
TransactionDraft &TransactionEditor::draft() const
{
    return m_tracker->draft();
}

ExpenseStore &TransactionEditor::store() const
{
    return *m_tracker->store();
}

PreferencesStore &TransactionEditor::preferences() const
{
    return *m_tracker->preferences();
}

QString TransactionEditor::appCurrency() const
{
    return CurrencyRules::appCurrency(store(), preferences().currencyCode(), m_tracker->options().locale);
}

bool TransactionEditor::started() const
{
    // The tracker and its ledger may go first when the window closes.
    return m_started && m_tracker && m_tracker->store() && m_tracker->preferences();
}

bool TransactionEditor::isEditing() const
{
    return started() && draft().editsStoredRecord();
}

QString TransactionEditor::title() const
{
    return isEditing() ? QStringLiteral("Edit transaction") : QStringLiteral("New transaction");
}

QString TransactionEditor::saveTitle() const
{
    return isEditing() ? QStringLiteral("Save") : QStringLiteral("Add");
}

// The shared setter for the amount, name and note, given the draft's getter and setter as member
// pointers. Text equal to the draft's is ignored, so a field writing back what it was just shown
// does not cause another refresh.
void TransactionEditor::editText(QString (TransactionDraft::*get)() const,
    void (TransactionDraft::*set)(const QString &), const QString &text)
{
    if (!started() || (draft().*get)() == text)
        return;
    (draft().*set)(text);
    refresh();
}

TransactionKind TransactionEditor::kind() const
{
    return started() ? draft().kind() : TransactionKind::expense;
}

void TransactionEditor::chooseKind(TransactionKind kind)
{
    if (!started())
        return;
    TransactionDraft &edited = draft();
    edited.setKind(kind);
    const CategoryRecord *category = edited.category();
    const bool incomeSide = kind == TransactionKind::income;
    // A transfer leaves the category in the draft, and save() leaves it out of the record. An
    // expense category thus survives going to transfer and back to expense, but is cleared on
    // going to income, where its chip would not be shown.
    if (kind != TransactionKind::transfer && (!category || category->isIncome() != incomeSide))
        edited.setCategory(nullptr);
    // A person goes with expenses alone, so switching to income or transfer loses the choice, and
    // it does not return with the expense kind.
    if (kind != TransactionKind::expense)
        edited.setPerson(nullptr);
    refresh();
}

void TransactionEditor::chooseKind(const QString &kind)
{
    // A name that matches no kind is ignored and the draft keeps the one it has.
    if (const std::optional<TransactionKind> chosen = transactionKindFromRawName(kind))
        chooseKind(*chosen);
}

QString TransactionEditor::amountText() const
{
    return started() ? draft().amountText() : QString();
}

void TransactionEditor::setAmountText(const QString &text)
{
    editText(&TransactionDraft::amountText, &TransactionDraft::setAmountText, text);
}

bool TransactionEditor::amountIsInvalid() const
{
    // An empty field is not called invalid, so a fresh form shows no warning; validationHint asks
    // for the amount instead. Typed text is invalid when it does not parse or when it parses to
    // zero or less.
    if (!started() || draft().amountText().isEmpty())
        return false;
    const std::optional<Decimal> amount = draft().parsedAmount();
    return !amount || !(*amount > Decimal());
}

QString TransactionEditor::amountCaption() const
{
    if (amountIsInvalid())
        return QStringLiteral("Enter an amount, like 12.50");
    switch (kind()) {
    case TransactionKind::expense:
        return QStringLiteral("Money going out");
    case TransactionKind::income:
        return QStringLiteral("Money coming in");
    case TransactionKind::transfer:
        return QStringLiteral("Money moving between your accounts");
    }
    return {};
}

QString TransactionEditor::currencyCode() const
{
    if (!started())
        return {};
    const QString app = appCurrency();
    const AccountRecord *account = draft().account();
    // The account's own code counts when it has one and the store speaks several currencies;
    // otherwise the amount is shown in the app currency.
    if (account && account->currencyCode() && store().speaksMultipleCurrencies(app))
        return *account->currencyCode();
    return app;
}

QString TransactionEditor::currencySymbol() const
{
    return MoneyFormat::currencySymbol(currencyCode()).value_or(QString());
}

QString TransactionEditor::amountMeasureText() const
{
    const QString text = amountText();
    // An empty amount is measured as a single 0, so the field keeps a width for it.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

void TransactionEditor::setAmountWidth(qreal width)
{
    if (qFuzzyCompare(m_amountWidth, width))
        return;
    m_amountWidth = width;
    emit amountWidthChanged();
}

qreal TransactionEditor::measuredAmountWidth(qreal textWidth)
{
    // Adds 8 to the text's width and keeps the result within 48 and 220: a width of 30 gives 48,
    // 100 gives 108 and 300 gives 220.
    return std::clamp(textWidth + 8, qreal(48), qreal(220));
}

QString TransactionEditor::name() const
{
    return started() ? draft().name() : QString();
}

void TransactionEditor::setName(const QString &name)
{
    editText(&TransactionDraft::name, &TransactionDraft::setName, name);
}

QString TransactionEditor::note() const
{
    return started() ? draft().note() : QString();
}

void TransactionEditor::setNote(const QString &note)
{
    editText(&TransactionDraft::note, &TransactionDraft::setNote, note);
}

QString TransactionEditor::dateText() const
{
    return started() ? m_tracker->dateLabels().mediumDate(draft().date()) : QString();
}

QString TransactionEditor::weekdayName() const
{
    return started() ? m_tracker->dateLabels().weekdayName(draft().date()) : QString();
}

QString TransactionEditor::dayKey() const
{
    // The draft holds a moment in time; the store's calendar decides which day that is, so the key
    // follows its time zone and not the system's.
    return started() ? dayKeyOf(store().calendar().dateOf(draft().date())) : QString();
}

QString TransactionEditor::todayKey() const
{
    return started() ? dayKeyOf(store().calendar().dateOf(m_tracker->options().clock.now())) : QString();
}

int TransactionEditor::dateYear() const
{
    return started() ? store().calendar().dateOf(draft().date()).year() : 0;
}

int TransactionEditor::dateMonth() const
{
    return started() ? store().calendar().dateOf(draft().date()).month() : 0;
}

QLocale TransactionEditor::locale() const
{
    // Needs no started editor: without a tracker it falls back to the current locale.
    return (m_tracker ? m_tracker->options().locale : Locale::current()).qtLocale(Locale::Category::Time);
}

void TransactionEditor::chooseDay(int year, int month, int day)
{
    // A day that does not exist, such as 31 April, makes an invalid date and is ignored.
    const QDate chosen(year, month, day);
    if (!started() || !chosen.isValid())
        return;
    const QTimeZone zone = store().calendar().timeZone();
    // Changes the day and keeps the time of day as read in the calendar's zone, then stores UTC.
    // In a zone two hours ahead, a draft at 14:30 on the 10th moved to the 12th is stored as 12:30
    // UTC on the 12th.
    const QTime timeOfDay = draft().date().toTimeZone(zone).time();
    draft().setDate(QDateTime(chosen, timeOfDay, zone).toUTC());
    refresh();
}

void TransactionEditor::moveDay(int days)
{
    if (!started())
        return;
    // Counts in calendar days, so it crosses months by itself: one day back from 1 March 2024 is
    // 29 February. chooseDay then keeps the time of day and refreshes.
    const QDate day = store().calendar().dateOf(draft().date()).addDays(days);
    chooseDay(day.year(), day.month(), day.day());
}

QString TransactionEditor::monthTitle(int year, int month) const
{
    // The month is checked through its first day, so a month number outside 1 to 12 gives an empty
    // title.
    const QDate first(year, month, 1);
    if (!started() || !first.isValid())
        return {};
    return m_tracker->dateLabels().monthAndYear(store().calendar().startOfDay(first));
}

QString TransactionEditor::accountSectionTitle() const
{
    return kind() == TransactionKind::transfer ? QStringLiteral("From") : QStringLiteral("Account");
}

bool TransactionEditor::isValid() const
{
    return started() && draft().isValid(appCurrency());
}

// Lists what keeps the draft from being saved. firstMissing names one part at a time, so the
// checks run on a copy whose earlier parts are filled in, leaving the real draft untouched. A
// draft lacking just its name and account gives "Still needs a name, an account."
QString TransactionEditor::validationHint() const
{
    if (!started())
        return {};
    using Missing = TransactionDraft::Missing;
    const QString app = appCurrency();
    // Each part is asked of the draft's own rule, with what comes before it taken as given.
    TransactionDraft probe = draft();
    QStringList missing;
    if (probe.firstMissing(app) == Missing::name)
        missing.append(QStringLiteral("a name"));
    // Filled in whether or not it was missing, so the next call can get past the name and report
    // on the amount.
    probe.setName(QStringLiteral("name"));
    if (probe.firstMissing(app) == Missing::amount)
        missing.append(QStringLiteral("an amount"));
    probe.setAmountText(QStringLiteral("1"));
    // Nothing missing is mapped to the name case, which adds nothing, since the name has been
    // dealt with above.
    switch (probe.firstMissing(app).value_or(Missing::name)) {
    case Missing::account:
        missing.append(QStringLiteral("an account"));
        break;
    case Missing::toAccount:
        missing.append(QStringLiteral("a different to-account"));
        break;
    case Missing::toAccountInSameCurrency:
        missing.append(QStringLiteral("a to-account in the same currency"));
        break;
    case Missing::name:
    case Missing::amount:
        break;
    }
    if (missing.isEmpty())
        return {};
    return u"Still needs " + missing.join(QStringLiteral(", ")) + u'.';
}

// Also called by the choosers after an add, so one error line serves all saves. A success clears
// it, and an unchanged message emits nothing.
void TransactionEditor::noteSave(bool succeeded)
{
    const QString message = succeeded ? QString() : store().saveFailureMessage();
    if (message == m_saveError)
        return;
    m_saveError = message;
    emit changed();
}

bool TransactionEditor::save()
{
    // Keeps a second press from adding the transaction again after a successful save.
    if (m_finished)
        return false;
    if (draft().editedRecordIsGone()) {
        // Deleted meanwhile (another route, a rule, a cleared month): nothing is left to save onto.
        m_finished = true;
        close();
        return false;
    }
    if (!isValid())
        return false;
    TransactionDraft &edited = draft();
    // Dereferenced without a check of its own, relying on isValid() having just accepted the
    // draft.
    const Decimal amount = *edited.parsedAmount();
    AccountRecord *account = edited.account();
    const QString name = edited.name().trimmed();
    const QString note = edited.note().trimmed();
    const TransactionKind kind = edited.kind();
    // The draft may still hold choices from another kind: chooseKind keeps the category on a
    // transfer and leaves the to-account when moving away from one. Parts that do not fit the kind
    // are dropped here, so they do not reach the record.
    CategoryRecord *category = kind == TransactionKind::transfer ? nullptr : edited.category();
    AccountRecord *target = kind == TransactionKind::transfer ? edited.toAccount() : nullptr;
    PersonRecord *person = kind == TransactionKind::expense ? edited.person() : nullptr;

    bool saved = false;
    // A draft with a record behind it updates that record in place and persists; one without adds
    // a new transaction, where a null result means failure.
    if (TransactionRecord *record = edited.editingRecord()) {
        // The rule that made the record stays linked.
        record->setName(name);
        record->setAmount(amount);
        record->setKindValue(kind);
        record->setNote(note);
        record->setDate(edited.date());
        record->setCategory(category);
        record->setAccount(account);
        record->setTransferTarget(target);
        record->setPerson(person);
        saved = store().persistChanges();
    } else {
        saved = store().addTransaction(
                    name, amount, kind, note, edited.date(), category, account, target, person)
            != nullptr;
    }
    // On failure the form stays open with its message and m_finished stays false, so save can be
    // pressed again.
    noteSave(saved);
    if (!saved)
        return false;
    m_finished = true;
    store().select(edited.date());
    close();
    return true;
}

void TransactionEditor::close()
{
    if (m_tracker)
        m_tracker->close();
}

bool TransactionEditor::deleteArmed() const
{
    return m_delete->armed();
}

QString TransactionEditor::deleteHelp() const
{
    return deleteArmed() ? QStringLiteral("Tap again to delete") : QStringLiteral("Delete this transaction");
}

// The first press arms the delete and returns; a second one while armed carries it out. The
// started and finished checks come before press(), so a finished form cannot be armed. A draft
// with no stored record behind it is closed without touching the store.
void TransactionEditor::pressDelete()
{
    if (!started() || m_finished || !m_delete->press())
        return;
    // A success leaves the form as it was, a failed save's line included, until it is gone.
    if (TransactionRecord *record = draft().editingRecord(); record && !store().remove(record)) {
        noteSave(false);
        // After a failed removal, deleting takes two presses again.
        m_delete->disarm();
        return;
    }
    m_finished = true;
    close();
}
