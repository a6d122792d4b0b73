/*
 * Works out the dashboard of the displayed month, for one account or all, as a State of finished
 * texts and a flat list of rows. Once start has connected the ledger, currency and amount-hiding
 * signals, each of them arms a zero-length timer that ends in refresh; picking an account calls
 * refresh directly. refresh narrows the month's records to the scope, groups them by account, then
 * feeds the same grouping to figures and to DashboardRows, so that group headings and rows agree.
 * Amounts are summed as they stand, so each total depends on the currency checks in figures.
 */
#include "DashboardModel.h"

#include "AccountRecord.h"
#include "CalendarGrid.h"
#include "CategoryRecord.h"
#include "CountedNoun.h"
#include "CurrencyRules.h"
#include "ExpenseStore.h"
#include "KeptFigures.h"
#include "MoneyFormat.h"
#include "Percentage.h"
#include "PreferencesStore.h"
#include "TransactionRecord.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace {

bool isIncome(const TransactionRecord &transaction)
{
    return transaction.kindValue() == TransactionKind::income;
}

// A stored kind the ledger does not know reads as an expense.
bool isExpense(const TransactionRecord &transaction)
{
    return transaction.kindValue() == TransactionKind::expense;
}

// Where the account went to or came from counts: a transfer into the picked account is part of its month.
QList<TransactionRecord *> inScope(
    const QList<TransactionRecord *> &transactions, const AccountRecord *account)
{
    // No account means every account, so nothing is filtered out.
    if (!account)
        return transactions;
    QList<TransactionRecord *> scoped;
    for (TransactionRecord *transaction : transactions) {
        // One test for both ends, so a transfer is listed once whichever end the account is.
        if (transaction->account() == account || transaction->transferTarget() == account)
            scoped.append(transaction);
    }
    return scoped;
}

struct Totals {
    Decimal income;
    Decimal spent;
    int expenses = 0;
};

// Transfers count in neither sum: an income of 100, expenses of 30 and 20 and a transfer of 50
// give 100, 50 and 2 expenses. Currencies aren't looked at, so the sums mean something only when
// the income and expenses share one; figures writes "Mixed" in their place when the scope has
// several.
Totals totalsOf(const QList<TransactionRecord *> &transactions)
{
    Totals totals;
    for (const TransactionRecord *transaction : transactions) {
        if (isIncome(*transaction)) {
            totals.income += transaction->amount();
        } else if (isExpense(*transaction)) {
            totals.spent += transaction->amount();
            ++totals.expenses;
        }
    }
    return totals;
}

const QString mixedText = QStringLiteral("Mixed");
const QString minusSign = QString(QChar(0x2212));

} // namespace

DashboardRows::DashboardRows(const Locale &locale, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_rows(locale)
{
    // An identity proxy keeps row numbers equal on both sides, which is why record and m_groups
    // can take the view's row as it is.
    setSourceModel(&m_rows);
}

QVariant DashboardRows::data(const QModelIndex &index, int role) const
{
    if (role == groupRole) {
        // The list is flat, so an index with a parent, or one from another model, gets no value.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        // A text: the view heads the rows by it.
        return QString::number(m_groups.value(index.row()));
    }
    return QIdentityProxyModel::data(index, role);
}

QHash<int, QByteArray> DashboardRows::roleNames() const
{
    QHash<int, QByteArray> names = m_rows.roleNames();
    // groupRole is the number right after dateLabelRole. A source role with the same number would
    // be replaced here and never reached in data.
    names.insert(groupRole, "group");
    return names;
}

// Both lists must have the same length: entry n belongs to group number groups[n]. The rows are
// replaced before the groups, so a view that reads during the first step may still get an old
// group, or 0 past the end of the old list; the dataChanged below makes it read again.
void DashboardRows::setEntries(const QList<TransactionListModel::Entry> &entries, const QList<int> &groups)
{
    m_rows.setEntries(entries);
    if (groups == m_groups)
        return;
    m_groups = groups;
    // The same records may fall into other groups, as when one moved to another account.
    if (!m_groups.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_groups.size()) - 1, 0), { groupRole });
}

DashboardModel::DashboardModel(QObject *parent)
    : QObject(parent)
    , m_rows(Locale::current())
{
    m_refreshTimer.setSingleShot(true);
    // Zero milliseconds fires once control is back in the event loop, after the whole burst of
    // changes that armed it.
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &DashboardModel::refresh);
}

DashboardModel::DashboardModel(ExpenseTracker &tracker, QObject *parent)
    : QObject(parent)
    , m_tracker(&tracker)
    , m_rows(tracker.options().locale)
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &DashboardModel::refresh);
    // The tracker must already be started, since start does nothing otherwise.
    start();
}

DashboardModel::~DashboardModel() = default;

void DashboardModel::setTracker(ExpenseTracker *tracker)
{
    // Once started, the signals and the date label are bound to the first tracker, so another one
    // is refused.
    if (m_started || m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

void DashboardModel::componentComplete()
{
    // QML calls this after the initial property values are set, so a tracker given in the markup
    // is there by now.
    start();
}

void DashboardModel::start()
{
    if (m_started || !m_tracker || !m_tracker->isStarted())
        return;
    // Set before the refresh below, which returns at once while this is false; it also keeps a
    // second start from connecting everything twice.
    m_started = true;
    ExpenseStore *store = m_tracker->store();
    const auto schedule = [this] { scheduleRefresh(); };
    for (auto signal : { &ExpenseStore::transactionsChanged, &ExpenseStore::accountsChanged,
             &ExpenseStore::categoriesChanged, &ExpenseStore::budgetsChanged,
             &ExpenseStore::displayedMonthChanged })
        connect(store, signal, this, schedule);
    connect(store, &ExpenseStore::recordChanged, this, schedule);
    // This and the next signal alter no record, but the amounts in the state are finished texts
    // and have to be written again.
    connect(m_tracker->preferences(), &PreferencesStore::currencyCodeChanged, this, schedule);
    connect(&MoneyFormat::instance(), &MoneyFormat::amountsHiddenChanged, this, schedule);
    // The lambda holds its own QPointer, which turns null with the tracker: a row that comes into
    // view after that gets an empty date instead of touching a dead object.
    m_rows.setDateLabel([tracker = m_tracker](const QDateTime &date) {
        return tracker ? tracker->dateLabels().shortDate(date) : QString();
    });
    refresh();
}

void DashboardModel::scheduleRefresh()
{
    // An armed timer already covers this change: fifty signals in one turn make one refresh.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

// The pick is checked on each call rather than cleared on deletion, so the scope falls back to all
// accounts once the ledger no longer lists the account. Read the account through here, not from
// m_pickedAccount.
AccountRecord *DashboardModel::effectiveAccount() const
{
    // Compared by identity first: a deleted account is never touched.
    if (!m_tracker || !m_tracker->store() || !m_tracker->store()->accounts().contains(m_pickedAccount))
        return nullptr;
    return m_pickedAccount;
}

void DashboardModel::pickAccount(int entry)
{
    if (!m_started || !m_tracker->store())
        return;
    const QList<AccountRecord *> &accounts = m_tracker->store()->accounts();
    // Entry 0 is "All accounts", so entry 2 is accounts.at(1). Entry 0 gives −1 and, like a number
    // past the end, picks no account.
    const int account = entry - 1;
    m_pickedAccount = account >= 0 && account < accounts.size() ? accounts.at(account) : nullptr;
    refresh();
}

void DashboardModel::selectRow(int row)
{
    if (m_tracker)
        m_tracker->selectDayOf(m_rows.record(row));
}

void DashboardModel::editRow(int row)
{
    if (m_tracker)
        m_tracker->edit(m_rows.record(row));
}

void DashboardModel::removeRow(int row)
{
    if (!m_tracker)
        return;
    // An empty text means success and so clears an earlier failure. The rows aren't touched here:
    // they follow from the ledger's own signals.
    const QString failure = m_tracker->remove(m_rows.record(row));
    if (failure == m_saveError)
        return;
    m_saveError = failure;
    emit changed();
}

std::optional<DashboardModel::Insight> DashboardModel::insight(const QString &label) const
{
    for (const Insight &insight : m_state.insights) {
        // Matches the label as displayed, so rewording one in figures breaks the lookups that use
        // it. figures adds each label at most once.
        if (insight.label == label)
            return insight;
    }
    return std::nullopt;
}

QVariantList DashboardModel::insightMaps() const
{
    QVariantList maps;
    for (const Insight &insight : m_state.insights) {
        // QML finds these values by key, so a key renamed here reads as undefined there, with no
        // error when compiling.
        maps.append(QVariantMap {
            { QStringLiteral("symbol"), insight.symbol },
            { QStringLiteral("tint"), insight.tint },
            { QStringLiteral("hue"), insight.hue },
            { QStringLiteral("label"), insight.label },
            { QStringLiteral("value"), insight.value },
            { QStringLiteral("name"), insight.name },
        });
    }
    return maps;
}

QVariantList DashboardModel::groupMaps() const
{
    QVariantList maps;
    for (const Group &group : m_state.groups) {
        maps.append(QVariantMap {
            { QStringLiteral("name"), group.name },
            { QStringLiteral("hasAccount"), group.hasAccount },
            { QStringLiteral("summary"), group.summary },
        });
    }
    return maps;
}

void DashboardModel::refresh()
{
    if (!m_started || !m_tracker || !m_tracker->store() || !m_tracker->preferences())
        return;
    // This run takes in whatever armed the timer, so a pending one would only repeat it.
    m_refreshTimer.stop();

    const ExpenseStore &store = *m_tracker->store();
    AccountRecord *account = effectiveAccount();
    const QList<TransactionRecord *> scoped
        = inScope(store.transactionsInMonth(store.displayedMonth()), account);
    const Grouped grouped = groupedByAccount(scoped, account);
    // The account is part of the key, because the same ledger gives other figures for another
    // account.
    State state = KeptFigures::of(*m_tracker).figures(std::pair(FiguresBasis::of(*m_tracker), account), [&] {
        return figures(scoped, grouped, account);
    });

    // The rows are made anew each time: a screen keeps none once it is left. Their dates are written as
    // they come into view.
    QList<TransactionListModel::Entry> entries;
    // Runs parallel to entries. The number is a position in grouped, and figures adds one Group
    // for each element in that same order, so it also finds the row's heading in the groups
    // property.
    QList<int> entryGroups;
    entries.reserve(scoped.size());
    entryGroups.reserve(scoped.size());
    const CurrencyRules rules = currencyRules();
    for (qsizetype group = 0; group < grouped.size(); ++group) {
        for (TransactionRecord *transaction : grouped.at(group).second) {
            entries.append({ transaction, rules.rowCurrency(*transaction), std::nullopt, {} });
            entryGroups.append(int(group));
        }
    }
    // Comes before the comparison, because a record can change in a way its row shows and no
    // figure does. It also means the rows are in place when changed is emitted.
    m_rows.setEntries(entries, entryGroups);
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit changed();
}

// Reads the store and the preferences without checking them; refresh has done so before it gets
// here.
CurrencyRules DashboardModel::currencyRules() const
{
    return CurrencyRules(*m_tracker->store(), m_tracker->preferences()->currencyCode(), nullptr, std::nullopt,
        m_tracker->options().locale);
}

DashboardModel::Grouped DashboardModel::groupedByAccount(
    const QList<TransactionRecord *> &scoped, AccountRecord *account) const
{
    // The picked account's whole scope, or each account's own records in the store's order and the records
    // without an account last. A transfer is listed under the account it left.
    Grouped grouped;
    // A transfer from A to B stands under A when all accounts are shown, but under B when B is
    // picked, though its account is still A.
    if (account) {
        // An empty scope gives no group at all rather than a heading over nothing.
        if (!scoped.isEmpty())
            grouped.append({ account, scoped });
        return grouped;
    }
    QHash<AccountRecord *, QList<TransactionRecord *>> byAccount;
    for (TransactionRecord *transaction : scoped)
        byAccount[transaction->account()].append(transaction);
    // A QHash has no order of its own, so the store's list sets the order of the groups, and
    // accounts without records drop out. Within a group the records keep the order of the scope.
    for (AccountRecord *each : m_tracker->store()->accounts()) {
        if (byAccount.contains(each))
            grouped.append({ each, byAccount.value(each) });
    }
    if (byAccount.contains(nullptr))
        grouped.append({ nullptr, byAccount.value(nullptr) });
    return grouped;
}

DashboardModel::State DashboardModel::figures(
    const QList<TransactionRecord *> &scoped, const Grouped &grouped, AccountRecord *account) const
{
    const ExpenseStore &store = *m_tracker->store();
    const Locale &locale = m_tracker->options().locale;
    const Calendar &calendar = store.calendar();
    const CurrencyRules rules = currencyRules();
    const QDateTime month = store.displayedMonth();
    const auto format = [&](const Decimal &amount, const QString &code) {
        return MoneyFormat::string(amount, code, locale);
    };

    State state;
    state.title = u"Dashboard · " + CalendarGrid::monthTitle(month, calendar, m_tracker->calendarSymbols());
    state.accountPicked = account != nullptr;
    state.accountLabel = account ? account->name() : QStringLiteral("All accounts");
    state.accountHue = account ? int(account->hue()) : -1;
    // The position in this list is what pickAccount takes, so this entry must stay first and the
    // accounts must follow in the store's order. It is a plain text, the others are maps.
    state.accountChoices.append(QStringLiteral("All accounts"));
    for (const AccountRecord *choice : store.accounts()) {
        state.accountChoices.append(QVariantMap {
            { QStringLiteral("title"), choice->name() }, { QStringLiteral("hue"), int(choice->hue()) } });
    }

    // Every record counts in its account's currency, an account without a code of its own (or none) in the
    // app currency; a scope of one currency speaks it, a mixed one the figures' currency.
    QSet<QString> codes;
    // Transfers count here too, so a transfer in a second currency is enough to make the scope
    // mixed.
    for (const TransactionRecord *transaction : scoped)
        codes.insert(rules.dayCurrencyCode(*transaction));
    const bool mixed = codes.size() >= 2;
    // One code is used as it is. With none (an empty scope) or several, the picked account's
    // currency is taken, or without a pick the currency for totals.
    const QString currency = codes.size() == 1 ? *codes.cbegin()
        : account                              ? rules.accountCurrencyCode(account)
                                               : rules.totalsCurrency();

    const Totals totals = totalsOf(scoped);
    state.transactionsText = QString::number(scoped.size());
    state.incomeText = mixed ? mixedText : format(totals.income, currency);
    state.spentText = mixed ? mixedText : format(totals.spent, currency);
    state.spentTinted = mixed || !totals.spent.isZero();
    // The average is over expenses only: 90 spent in 3 expenses and 2 transfers gives 30. Without
    // an expense a dash stands in, which also avoids dividing by zero.
    if (mixed)
        state.averageText = mixedText;
    else if (totals.expenses == 0)
        state.averageText = QStringLiteral("—");
    else
        state.averageText = format(totals.spent / Decimal(totals.expenses), currency);

    // A scope with records gets at least the busiest day, so showsInsights can go by whether the
    // list is empty. The budgets insight is left out with the others when there are none.
    if (!scoped.isEmpty()) {
        // Busiest day: the first day met with the most records wins.
        QHash<QDate, int> perDay;
        // Keeps the days in the order they were met, which the hash doesn't; the tie rule needs
        // it.
        QList<QDate> days;
        for (const TransactionRecord *transaction : scoped) {
            const QDate day = calendar.dateOf(transaction->date());
            int &count = perDay[day];
            if (count++ == 0)
                days.append(day);
        }
        QDate busiest;
        int busiestCount = 0;
        for (const QDate day : std::as_const(days)) {
            // Strictly more, so with 3 entries on each of two days the one met first stays.
            if (perDay.value(day) > busiestCount) {
                busiest = day;
                busiestCount = perDay.value(day);
            }
        }
        state.insights.append(
            { QStringLiteral("calendar"), QStringLiteral("blue"), -1, QStringLiteral("Busiest day"),
                m_tracker->dateLabels().shortDate(calendar.startOfDay(busiest)) + u" · "
                    + CountedNoun::text(busiestCount, QStringLiteral("entry"), QStringLiteral("entries")) });

        // Top category: spending by category and currency; a mixed scope ranks only its figures' currency.
        struct Bucket {
            CategoryRecord *category;
            QString code;
            Decimal amount;
        };
        QList<Bucket> buckets;
        // Holds positions rather than pointers, because appending to buckets may move its
        // elements.
        QHash<std::pair<CategoryRecord *, QString>, qsizetype> bucketOf;
        for (const TransactionRecord *transaction : scoped) {
            if (!isExpense(*transaction))
                continue;
            const QString code = rules.dayCurrencyCode(*transaction);
            // Nothing is converted, so only like amounts are ranked: with figures in USD, 40 USD
            // for food wins over 90 EUR for travel. Without an expense in that currency the
            // insight is left out.
            if (mixed && code != currency)
                continue;
            const auto key = std::pair(transaction->category(), code);
            const auto found = bucketOf.constFind(key);
            if (found == bucketOf.cend()) {
                // The size before the append is the position the new bucket is about to get.
                bucketOf.insert(key, buckets.size());
                buckets.append({ transaction->category(), code, transaction->amount() });
            } else {
                buckets[*found].amount += transaction->amount();
            }
        }
        const Bucket *top = nullptr;
        for (const Bucket &bucket : std::as_const(buckets)) {
            if (!top || bucket.amount > top->amount)
                top = &bucket;
        }
        // Expenses that add up to nothing name no top category.
        if (top && top->amount > Decimal()) {
            const CategoryRecord *category = top->category;
            const QString name = category ? category->name() : QStringLiteral("Uncategorised");
            state.insights.append({ category ? category->symbol() : QStringLiteral("tag"),
                QStringLiteral("hue"), int(category ? category->hue() : CategoryHue::gray),
                QStringLiteral("Top category"), name + u" · " + format(top->amount, top->code), name });
        }

        // Vs last month and the savings rate compare amounts of one currency only.
        if (!mixed) {
            const QDateTime previousMonth = calendar.addingMonths(month, -1).value_or(month);
            Decimal previous;
            for (const TransactionRecord *transaction :
                inScope(store.transactionsInMonth(previousMonth), account)) {
                // This month has one currency, but last month may have had more; its expenses in
                // other codes are left out of the comparison.
                if (isExpense(*transaction) && rules.dayCurrencyCode(*transaction) == currency)
                    previous += transaction->amount();
            }
            QString change;
            // Guards the division. 120 after 100 gives "▲ 20% more", 75 after 100 gives "▼ 25%
            // less", and an equal month reads "▲ 0% more". When no whole percentage can be given,
            // it says "far more".
            if (previous > Decimal()) {
                const std::optional<qint64> percent
                    = Percentage::rounded((totals.spent - previous) / previous);
                if (!percent)
                    change = QStringLiteral("▲ far more");
                else if (*percent >= 0)
                    change = u"▲ " + QString::number(*percent) + u"% more";
                else
                    change = u"▼ " + QString::number(-*percent) + u"% less";
            } else {
                // With no spending last month there is no share to work out, so the text only
                // tells whether this month has any.
                change = totals.spent > Decimal() ? QStringLiteral("nothing last month")
                                                  : QStringLiteral("no spending");
            }
            state.insights.append({ QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("blue"), -1,
                QStringLiteral("Vs last month"), change });

            // Guards the division: 1000 earned and 750 spent is 25 %, while 1500 spent is −50 %.
            if (totals.income > Decimal()) {
                const std::optional<qint64> rate
                    = Percentage::rounded((totals.income - totals.spent) / totals.income);
                // Rates too large to tell anything are dropped: 1 earned and 50 spent would read
                // −4900 %.
                if (rate && *rate >= -999 && *rate <= 999) {
                    state.insights.append({ QStringLiteral("piggybank"), QStringLiteral("green"), -1,
                        QStringLiteral("Savings rate"), QString::number(*rate) + u"% of income" });
                }
            }
        }

        // Budgets at or beyond 80 % of their limit; with a limit of 0 or less, any spending counts.
        if (!store.budgets().isEmpty()) {
            // The ledger's one test, as the calendar's dot and the budgets overview take it: each budget in
            // its own code.
            const int atLimit = store.budgetsAtOrBeyond(
                ExpenseStore::budgetWarningShare(), month, rules.resolvedAppCurrency());
            if (atLimit > 0) {
                state.insights.append({ QStringLiteral("exclamationmark.circle"), QStringLiteral("amber"), -1,
                    QStringLiteral("Budgets"),
                    QString::number(atLimit) + u" of " + QString::number(store.budgets().size())
                        + u" at the limit" });
            }
        }
    }

    for (const auto &[groupAccount, records] : grouped) {
        const Totals groupTotals = totalsOf(records);
        const QString code = rules.accountCurrencyCode(groupAccount);
        // Spending takes precedence: a group with 500 earned and 20 spent shows only −20. A group
        // of nothing but transfers shows + and a zero amount.
        const QString total = groupTotals.spent > Decimal()
            ? QString(minusSign + format(groupTotals.spent, code))
            : QString(u'+' + format(groupTotals.income, code));
        state.groups.append({ groupAccount ? groupAccount->name() : QStringLiteral("No account"),
            groupAccount != nullptr, int(records.size()),
            CountedNoun::text(records.size(), QStringLiteral("entry"), QStringLiteral("entries")) + u" · "
                + total });
    }
    const QString count = QString::number(scoped.size());
    if (account)
        state.listHeaderLead = u"This month · " + account->name();
    // With an account the full header has to begin with the lead, as in "This month · Cash" and
    // "This month · Cash · 12", because the view shortens the lead and keeps the rest.
    state.listHeader = account ? QString(state.listHeaderLead + u" · " + count)
                               : QString(u"This month by account · " + count);
    if (scoped.isEmpty()) {
        state.emptyText = account ? QString(u"No transactions for " + account->name() + u" this month")
                                  : QStringLiteral("No transactions this month");
    }
    return state;
}
