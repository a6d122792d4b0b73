/*
 * Lists one day's transactions and derives the heading, totals and empty text around them. The
 * tracker builds a section for each newly selected day and calls refresh(), which filters the
 * day's records, fills the row model and gathers the rest in a State that is compared with the
 * last one. User actions go back to the tracker, with row numbers resolved through the model as
 * last filled. The delete error is held outside State, so a refresh leaves it standing.
 */
#include "DaySection.h"

#include "AccountRecord.h"
#include "CurrencyRules.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "PersonFilterMenu.h"
#include "TransactionRecord.h"

namespace {

// The sum of the transactions of one kind that count in the currency, when two or more do.
QString dayTotal(const QList<TransactionRecord *> &listed, TransactionKind kind, const QString &sign,
    const QString &currency, const CurrencyRules &rules, const Locale &locale)
{
    // Counts just the matching records: expenses of 12 and 8 in the currency give the sign and 20,
    // but with one of them in another currency the count is 1 and the total stays empty.
    int count = 0;
    Decimal sum;
    for (const TransactionRecord *transaction : listed) {
        if (transaction->kindValue() == kind && rules.dayCurrencyCode(*transaction) == currency) {
            ++count;
            sum += transaction->amount();
        }
    }
    return count >= 2 ? sign + MoneyFormat::string(sum, currency, locale) : QString();
}

} // namespace

// The section must be a direct child of the tracker, which finds its sections that way to empty
// their rows when transactions are erased, including one still sliding off screen.
DaySection::DaySection(ExpenseTracker &tracker, const QDateTime &day)
    : QObject(&tracker)
    , m_tracker(tracker)
    , m_day(day)
    , m_transactions(tracker.options().locale)
{ }

void DaySection::pickPersonFilter(int entry)
{
    if (const ExpenseStore *store = m_tracker.store())
        m_tracker.setPersonFilter(PersonFilterMenu::filterAt(*store, entry));
}

void DaySection::add()
{
    m_tracker.addOnSelectedDay();
}

void DaySection::addAccount()
{
    m_tracker.openManageForNewAccount();
}

void DaySection::edit(int row)
{
    m_tracker.edit(m_transactions.record(row));
}

void DaySection::remove(int row)
{
    // An empty result replaces an earlier message, so the error disappears after the next delete
    // that reports no failure.
    const QString failure = m_tracker.remove(m_transactions.record(row));
    if (failure == m_saveError)
        return;
    m_saveError = failure;
    emit changed();
}

bool DaySection::inScope(const TransactionRecord &transaction, const AccountRecord *picked)
{
    // Without a picked account everything is in scope. A transfer belongs to both its accounts, so
    // it is listed whichever of the two is picked.
    return !picked || transaction.account() == picked || transaction.transferTarget() == picked;
}

std::optional<TransactionRowContent::TransferDirection> DaySection::transferMarker(
    const TransactionRecord &transaction, const AccountRecord *picked)
{
    if (!picked || transaction.kindValue() != TransactionKind::transfer)
        return std::nullopt;
    // refresh() asks this after inScope() has passed, so a transfer whose target is not the picked
    // account must have left from it.
    return transaction.transferTarget() == picked ? TransactionRowContent::TransferDirection::in
                                                  : TransactionRowContent::TransferDirection::out;
}

void DaySection::refresh(const CurrencyRules &rules)
{
    const ExpenseStore &store = *m_tracker.store();
    const Locale &locale = m_tracker.options().locale;
    const AccountRecord *picked = rules.effectiveSummaryAccount();
    const PersonFilter filter = heldPersonFilter(m_tracker.personFilter());

    const QList<TransactionRecord *> day = store.transactionsOn(m_day);
    QList<TransactionRecord *> listed;
    QList<TransactionListModel::Entry> entries;
    for (TransactionRecord *transaction : day) {
        if (!filter.includes(*transaction) || !inScope(*transaction, picked))
            continue;
        listed.append(transaction);
        entries.append(
            { transaction, rules.rowCurrency(*transaction), transferMarker(*transaction, picked), {} });
    }

    State state;
    state.title = m_tracker.dateLabels().dayTitle(m_day);
    state.personFilterLabel = m_tracker.personFilterLabel();
    state.personFilterActive = filter.filterCase() != PersonFilter::Case::all;
    state.personNames = PersonFilterMenu::personNames(store);
    const QString currency = rules.spokenCurrency();
    state.expenseTotal
        = dayTotal(listed, TransactionKind::expense, QString(QChar(0x2212)), currency, rules, locale);
    state.incomeTotal
        = dayTotal(listed, TransactionKind::income, QStringLiteral("+"), currency, rules, locale);
    if (store.accounts().isEmpty())
        state.body = Body::noAccounts;
    else
        state.body = listed.isEmpty() ? Body::nothingListed : Body::list;
    // This tests the unfiltered day, so a day whose transactions are all hidden is not called
    // empty. With account "Cash" picked and a filter labelled "Ana", the text is "Nothing for Cash
    // · Ana this day".
    if (day.isEmpty()) {
        state.emptyText = QStringLiteral("No transactions");
    } else {
        QStringList scope;
        if (picked)
            scope.append(picked->name());
        if (state.personFilterActive)
            scope.append(state.personFilterLabel);
        state.emptyText = u"Nothing for " + scope.join(u" · ") + u" this day";
    }

    // The rows are set before the comparison because State does not cover them: a new amount on a
    // day's single expense leaves State equal, yet the row must follow. It also means the rows are
    // in place when changed() is emitted.
    m_transactions.setEntries(entries);
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}
