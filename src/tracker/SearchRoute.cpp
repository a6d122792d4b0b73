#include "SearchRoute.h"

#include "AccountRecord.h"
#include "CurrencyRules.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "FreedMemory.h"
#include "HeldRecords.h"
#include "Log.h"
#include "MoneyFormat.h"
#include "PersonFilterMenu.h"
#include "TransactionRecord.h"

namespace {

constexpr std::chrono::milliseconds sliceRest { 1 };

// How long what searches read is kept once the route is left: long enough for a search left for a moment
// (a result edited, the panel shown again), not for the whole run of an app that sits in the tray.
constexpr std::chrono::seconds indexKept { 10 };

QString capitalized(const QString &text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

} // namespace

SearchRoute::SearchRoute(ExpenseTracker &tracker)
    : QObject(&tracker)
    , m_tracker(tracker)
    , m_results(tracker.options().locale)
{
    m_results.setDateLabel(
        [&tracker](const QDateTime &date) { return tracker.dateLabels().shortDate(date); });
    // A search runs after the keys already waiting have been read: a query typed over before its search ran
    // is never searched for, and the panel keeps up with the typing however long one search takes.
    m_typed.setSingleShot(true);
    m_typed.setInterval(0);
    connect(&m_typed, &QTimer::timeout, this, [this] {
        if (m_tracker.isStarted())
            refresh(m_tracker.currencyRules());
    });
    m_pool.setMaxThreadCount(1);
    m_release.setSingleShot(true);
    m_release.setInterval(indexKept);
    connect(&m_release, &QTimer::timeout, this, [this] {
        m_searched = false;
        if (const ExpenseStore *store = m_tracker.store())
            store->releaseSearchIndex();
        FreedMemory::giveBack([] { qCDebug(Log::app, "Let go of the search index"); });
    });
}

SearchRoute::~SearchRoute()
{
    // The search still running gives up; none outlives the route.
    m_newest = ++m_generation;
    m_pool.waitForDone();
}

void SearchRoute::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    if (m_tracker.isStarted())
        m_typed.start(0);
    emit changed();
}

bool SearchRoute::queryBlank() const
{
    // The store's own trim: a query it would not search for shows the empty state, not "Nothing matches".
    return ExpenseStore::isBlank(m_searchText);
}

AccountRecord *SearchRoute::filterAccount() const
{
    return heldRecord(m_filterAccount);
}

PersonFilter SearchRoute::filterPerson() const
{
    return heldPersonFilter(m_filterPerson);
}

QString SearchRoute::kindTitle() const
{
    return m_filterKind ? capitalized(rawName(*m_filterKind)) : QStringLiteral("Any type");
}

QString SearchRoute::accountTitle() const
{
    const AccountRecord *account = filterAccount();
    return account ? account->name() : QStringLiteral("Any account");
}

QString SearchRoute::personTitle() const
{
    return PersonFilterMenu::title(m_filterPerson, QStringLiteral("Anyone"));
}

bool SearchRoute::personActive() const
{
    return filterPerson().filterCase() != PersonFilter::Case::all;
}

void SearchRoute::setMinText(const QString &text)
{
    if (m_minText == text)
        return;
    m_minText = text;
    filtersChanged();
}

void SearchRoute::setMaxText(const QString &text)
{
    if (m_maxText == text)
        return;
    m_maxText = text;
    filtersChanged();
}

QString SearchRoute::noMatchText() const
{
    if (queryBlank() || !m_missed)
        return {};
    return u"Nothing matches “" + *m_missed + u"”";
}

QString SearchRoute::searchingText() const
{
    if (!m_searching || queryBlank() || m_results.rowCount() > 0 || m_missed)
        return {};
    return QStringLiteral("Searching…");
}

void SearchRoute::pickKind(int entry)
{
    static const std::optional<TransactionKind> kinds[]
        = { std::nullopt, TransactionKind::expense, TransactionKind::income, TransactionKind::transfer };
    m_filterKind = entry >= 0 && entry < int(std::size(kinds)) ? kinds[entry] : std::nullopt;
    filtersChanged();
}

void SearchRoute::pickAccount(int entry)
{
    const ExpenseStore *store = m_tracker.store();
    if (!store)
        return;
    const int account = entry - 1;
    m_filterAccount
        = account >= 0 && account < store->accounts().size() ? store->accounts().at(account) : nullptr;
    filtersChanged();
}

void SearchRoute::pickPerson(int entry)
{
    if (const ExpenseStore *store = m_tracker.store()) {
        m_filterPerson = PersonFilterMenu::filterAt(*store, entry);
        filtersChanged();
    }
}

void SearchRoute::back()
{
    m_tracker.close();
}

void SearchRoute::edit(int row)
{
    m_tracker.edit(m_results.record(row));
}

void SearchRoute::remove(int row)
{
    const QString failure = m_tracker.remove(m_results.record(row));
    if (failure == m_saveError)
        return;
    m_saveError = failure;
    emit changed();
}

void SearchRoute::filtersChanged()
{
    // Only the results depend on the query and the filters.
    if (m_tracker.isStarted())
        refresh(m_tracker.currencyRules());
    emit changed();
}

void SearchRoute::refresh(const CurrencyRules &rules)
{
    m_typed.stop();
    const ExpenseStore &store = *m_tracker.store();
    const QString appCurrency = rules.resolvedAppCurrency();
    const QString symbolBefore = m_currencySymbol;
    const QStringList accountsBefore = m_accountNames;
    const QStringList peopleBefore = m_personNames;
    m_currencySymbol = MoneyFormat::currencySymbol(appCurrency).value_or(appCurrency);
    m_accountNames.clear();
    for (const AccountRecord *account : store.accounts())
        m_accountNames.append(account->name());
    m_personNames = PersonFilterMenu::personNames(store);
    // Titles of held records follow renames and deletions too.
    if (m_currencySymbol != symbolBefore || m_accountNames != accountsBefore || m_personNames != peopleBefore
        || m_filterAccount || m_filterPerson.personRecord())
        emit changed();

    const quint64 generation = ++m_generation;
    m_newest = generation;
    // Only the search route searches; elsewhere the results wait until it is shown again.
    const bool shown = m_tracker.route() == ExpenseTracker::Route::search;
    if (shown)
        m_release.stop();
    else if (m_searched && !m_release.isActive())
        m_release.start();
    if (!shown || queryBlank()) {
        list({}, rules, std::nullopt);
        return;
    }
    m_searched = true;
    const auto prepare = [&] {
        return store.prepareSearch(m_searchText, m_filterKind, filterAccount(), filterPerson(),
            MoneyFormat::parse(m_minText), MoneyFormat::parse(m_maxText));
    };
    if (store.searchedCount() < m_backgroundFrom) {
        list(prepare()({}), rules, m_searchText);
        return;
    }
    const QString searchingBefore = searchingText();
    m_searching = true;
    if (searchingText() != searchingBefore)
        emit changed();
    m_listedWith = rules;
    m_searchingFor = m_searchText;
    // What the search reads is made ready a slice at a time, the keys typed meanwhile read in between. The
    // thread rests a moment between slices, waiting for events as when idle, rather than going on at once.
    if (!store.prepareSearchIndex(m_indexSlice)) {
        m_typed.start(sliceRest);
        return;
    }
    ExpenseStore::PreparedSearch search = prepare();
    m_pool.start([this, search = std::move(search), generation, revision = store.revision()] {
        const auto outdated = [this, generation] { return m_newest != generation; };
        QList<TransactionRecord *> found = search(outdated);
        if (outdated())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, found = std::move(found), generation, revision]() mutable {
                if (generation != m_generation)
                    return;
                // The ledger changed since it was searched, and the matches may show what the change undid:
                // it is searched again (at the latest on the next turn, if the change's refresh is later).
                if (m_tracker.store()->revision() != revision) {
                    m_typed.start(0);
                    return;
                }
                list(std::move(found), *m_listedWith, m_searchingFor);
            },
            Qt::QueuedConnection);
    });
}

void SearchRoute::list(
    QList<TransactionRecord *> found, const CurrencyRules &rules, const std::optional<QString> &query)
{
    const QString noMatchBefore = noMatchText();
    const QString searchingBefore = searchingText();
    m_searching = false;
    m_missed = query && found.isEmpty() ? query : std::nullopt;
    m_results.setRecords(std::move(found), [rules](TransactionRecord *transaction) {
        return TransactionListModel::Entry { transaction, rules.rowCurrency(*transaction), std::nullopt, {} };
    });
    if (noMatchText() != noMatchBefore || searchingText() != searchingBefore)
        emit changed();
    emit listed();
}
