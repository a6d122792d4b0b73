#include "ExpenseTracker.h"

#include "AppBus.h"
#include "CalendarGrid.h"
#include "CalendarRoute.h"
#include "DaySection.h"
#include "ExpenseStore.h"
#include "HeldRecords.h"
#include "Log.h"
#include "MoneyFormat.h"
#include "MonthSummary.h"
#include "PersonFilterMenu.h"
#include "PreferencesStore.h"
#include "SearchRoute.h"
#include "TransactionRecord.h"

#include <QMetaEnum>
#include <QTimer>

#include <chrono>
#include <utility>

namespace {

// How long a replaced day section stays, for the view that slides it away.
constexpr std::chrono::seconds leavingSectionLifetime { 2 };

} // namespace

ExpenseTracker::ExpenseTracker(QObject *parent)
    : ExpenseTracker(Options {}, parent)
{ }

ExpenseTracker::ExpenseTracker(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_symbols(CalendarSymbols::of(m_options.locale))
    , m_draft(TransactionDraft::empty(m_options.clock.now(), nullptr))
    , m_calendarRoute(new CalendarRoute(*this))
    , m_monthSummary(new MonthSummary(*this))
    , m_searchRoute(new SearchRoute(*this))
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ExpenseTracker::bringUpToDate);
    m_midnightTimer.setSingleShot(true);
    connect(&m_midnightTimer, &QTimer::timeout, this, &ExpenseTracker::noticeDayChange);
}

ExpenseTracker::ExpenseTracker(
    ExpenseStore &store, PreferencesStore &preferences, Options options, QObject *parent)
    : ExpenseTracker(std::move(options), parent)
{
    m_store = &store;
    m_preferences = &preferences;
    start();
}

ExpenseTracker::~ExpenseTracker() = default;

QString ExpenseTracker::routeName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Route>().valueToKey(int(m_route)));
}

void ExpenseTracker::setStore(ExpenseStore *store)
{
    if (m_started || m_store == store)
        return;
    m_store = store;
    emit storeChanged();
}

void ExpenseTracker::setPreferences(PreferencesStore *preferences)
{
    if (m_started || m_preferences == preferences)
        return;
    m_preferences = preferences;
    emit preferencesChanged();
}

void ExpenseTracker::componentComplete()
{
    start();
}

void ExpenseTracker::start()
{
    if (m_started || !m_store || !m_preferences)
        return;
    m_started = true;
    m_dateLabels = std::make_unique<DateLabels>(m_store->calendar().timeZone(), m_options.locale);

    const auto schedule = [this] { scheduleRefresh(); };
    for (auto signal : { &ExpenseStore::transactionsChanged, &ExpenseStore::accountsChanged,
             &ExpenseStore::categoriesChanged, &ExpenseStore::peopleChanged, &ExpenseStore::budgetsChanged })
        connect(m_store, signal, this, schedule);
    for (auto signal : { &ExpenseStore::displayedMonthChanged, &ExpenseStore::selectedDayChanged,
             &ExpenseStore::lastSelectionDirectionChanged })
        connect(m_store, signal, this, [this] { scheduleNavigationRefresh(); });
    connect(m_store, &ExpenseStore::recordChanged, this, schedule);
    connect(m_store, &ExpenseStore::transactionsErased, this, &ExpenseTracker::letGoOfErasedTransactions);
    for (auto signal : { &PreferencesStore::currencyCodeChanged,
             &PreferencesStore::multiCurrencyEnabledChanged, &PreferencesStore::showAmountsChanged })
        connect(m_preferences, signal, this, schedule);
    connect(m_preferences, &PreferencesStore::currencyCodeChanged, this, &ExpenseTracker::followAppCurrency);
    connect(&MoneyFormat::instance(), &MoneyFormat::amountsHiddenChanged, this, schedule);
    connect(&AppBus::instance(), &AppBus::panelShown, this, &ExpenseTracker::panelShown);
    connect(&AppBus::instance(), &AppBus::quickAddExpense, this, &ExpenseTracker::quickAddExpense);

    m_today = m_store->calendar().dateOf(m_options.clock.now());
    armMidnightTimer();

    followAppCurrency();
    // The calendar comes on screen for the first time.
    materializeDueRules();
    refresh();
}

void ExpenseTracker::armMidnightTimer()
{
    const QDateTime now = m_options.clock.now();
    const Calendar &calendar = m_store->calendar();
    const QDateTime nextDay = calendar.startOfDay(calendar.dateOf(now).addDays(1));
    // A little after the day begins, so the new day is surely today when the timer fires.
    constexpr qint64 margin = 500;
    m_midnightTimer.start(std::chrono::milliseconds(std::max<qint64>(now.msecsTo(nextDay), 0) + margin));
}

void ExpenseTracker::noticeDayChange()
{
    if (!m_started || !m_store)
        return;
    const QDateTime now = m_options.clock.now();
    const QDate today = m_store->calendar().dateOf(now);
    if (today != m_today) {
        const QDate previous = std::exchange(m_today, today);
        if (m_store->calendar().dateOf(m_store->selectedDay()) == previous)
            m_store->select(now);
        materializeDueRules();
        scheduleRefresh();
    }
    armMidnightTimer();
}

void ExpenseTracker::scheduleRefresh()
{
    m_ledgerChanged = true;
    scheduleNavigationRefresh();
}

void ExpenseTracker::scheduleNavigationRefresh()
{
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void ExpenseTracker::refresh()
{
    m_ledgerChanged = true;
    bringUpToDate();
}

void ExpenseTracker::bringUpToDate()
{
    if (!m_started || !m_store || !m_preferences)
        return;
    m_refreshTimer.stop();
    const bool ledgerChanged = std::exchange(m_ledgerChanged, false);

    bool newDay = false;
    if (!m_daySection || m_daySection->day() != m_store->selectedDay()) {
        if (m_daySection)
            QTimer::singleShot(leavingSectionLifetime, m_daySection.data(), &QObject::deleteLater);
        m_daySection = new DaySection(*this, m_store->selectedDay());
        newDay = true;
    }
    const QDateTime month = m_store->displayedMonth();
    const bool monthMoved = month != m_refreshedMonth;
    m_refreshedMonth = month;

    const CurrencyRules rules = currencyRules();
    m_calendarRoute->refresh(rules, ledgerChanged);
    // The view reads the slide's side from the calendar, so it is told once the calendar is current. It gets
    // the new section still empty: a list filled before its scroll bar exists flashes the bar.
    if (newDay)
        emit daySectionChanged();
    if (ledgerChanged || newDay)
        m_daySection->refresh(rules);
    if (ledgerChanged || monthMoved)
        m_monthSummary->refresh(rules);
    // The search runs only while its route shows, and lets go of its results when the route is left.
    if (std::exchange(m_searchTurned, false) || ledgerChanged)
        m_searchRoute->refresh(rules);

    const QString title = titleFor(m_route);
    if (title != m_routeTitle) {
        m_routeTitle = title;
        emit routeTitleChanged();
    }
}

void ExpenseTracker::letGoOfErasedTransactions()
{
    m_draft.letGoOfDeletedRecord();
    // Emptied at once, then listed anew by the refresh: a search on a thread of its own would list later, and
    // a day section leaving the screen is not listed again.
    for (DaySection *section : findChildren<DaySection *>(Qt::FindDirectChildrenOnly))
        section->transactions()->setEntries({});
    m_searchRoute->results()->setEntries({});
    refresh();
}

CurrencyRules ExpenseTracker::currencyRules() const
{
    return CurrencyRules(*m_store, m_preferences->currencyCode(), m_monthSummary->summaryAccount(),
        m_monthSummary->summaryCurrency(), m_options.locale);
}

void ExpenseTracker::setPersonFilter(const PersonFilter &filter)
{
    if (m_personFilter == filter)
        return;
    m_personFilter = filter;
    refresh();
}

QString ExpenseTracker::personFilterLabel() const
{
    return PersonFilterMenu::title(m_personFilter, QStringLiteral("All"));
}

void ExpenseTracker::setRoute(Route route)
{
    if (m_route == route)
        return;
    m_searchTurned = m_searchTurned || m_route == Route::search || route == Route::search;
    m_route = route;
    m_manageOpensOnNewAccount = m_manageOpensOnNewAccount && route == Route::manage;
    qCDebug(Log::app, "Route %s", qUtf8Printable(routeName()));
    emit routeChanged();
    if (route == Route::calendar)
        materializeDueRules();
    // Only what changed is counted again (the rules just made, say): a route of its own changes no figure.
    bringUpToDate();
}

void ExpenseTracker::followAppCurrency()
{
    if (m_store && m_preferences)
        m_store->followAppCurrency(
            MoneyFormat::resolvedCurrencyCode(m_preferences->currencyCode(), m_options.locale));
}

void ExpenseTracker::materializeDueRules()
{
    if (m_store)
        m_store->materializeRecurringRules(m_options.clock.now());
}

void ExpenseTracker::replaceDraft(const TransactionDraft &draft)
{
    m_draft = draft;
    emit draftReplaced();
    // An editor already open starts over on the new draft, so its title may change too. The ledger did not
    // change: nothing is counted again.
    bringUpToDate();
}

void ExpenseTracker::escape()
{
    if (m_route != Route::calendar)
        setRoute(Route::calendar);
    else
        AppBus::instance().postDismissPanel();
}

bool ExpenseTracker::arrowKey(int key)
{
    if (m_route != Route::calendar || !m_store)
        return false;
    int days = 0;
    switch (key) {
    case Qt::Key_Left:
        days = -1;
        break;
    case Qt::Key_Right:
        days = 1;
        break;
    case Qt::Key_Up:
        days = -7;
        break;
    case Qt::Key_Down:
        days = 7;
        break;
    default:
        return false;
    }
    m_store->moveSelection(days);
    return true;
}

void ExpenseTracker::close()
{
    setRoute(Route::calendar);
}

void ExpenseTracker::openSearch()
{
    // Search always opens on an empty query; the filters stay as they were left.
    m_searchRoute->clear();
    setRoute(Route::search);
}

void ExpenseTracker::openDashboard()
{
    setRoute(Route::dashboard);
}

void ExpenseTracker::openBudgets()
{
    setRoute(Route::budgets);
}

void ExpenseTracker::openReports()
{
    setRoute(Route::reports);
}

void ExpenseTracker::openManage()
{
    m_manageOpensOnNewAccount = false;
    setRoute(Route::manage);
}

void ExpenseTracker::openManageForNewAccount()
{
    m_manageOpensOnNewAccount = true;
    setRoute(Route::manage);
}

void ExpenseTracker::addOnSelectedDay()
{
    if (!m_store)
        return;
    replaceDraft(TransactionDraft::empty(
        m_store->selectedDay(), m_store->accounts().isEmpty() ? nullptr : m_store->accounts().first()));
    setRoute(Route::editor);
}

void ExpenseTracker::edit(TransactionRecord *transaction)
{
    if (!heldRecord(transaction))
        return;
    replaceDraft(TransactionDraft::editing(*transaction));
    setRoute(Route::editor);
}

QString ExpenseTracker::remove(TransactionRecord *transaction)
{
    if (!m_store || !heldRecord(transaction) || m_store->remove(transaction))
        return {};
    return m_store->saveFailureMessage();
}

void ExpenseTracker::selectDayOf(TransactionRecord *transaction)
{
    if (!transaction || !m_store)
        return;
    m_store->select(transaction->date());
    setRoute(Route::calendar);
}

void ExpenseTracker::panelShown()
{
    // Rules due since the panel was last shown are made even when the calendar never left the screen.
    if (m_route != Route::calendar)
        setRoute(Route::calendar);
    else
        materializeDueRules();
    // Today may have moved on while the panel was hidden: the marker follows, the selection stays where it
    // was left (the header then offers the way back to today).
    if (m_store) {
        m_today = m_store->calendar().dateOf(m_options.clock.now());
        armMidnightTimer();
    }
    scheduleRefresh();
}

void ExpenseTracker::quickAddExpense()
{
    if (!m_store)
        return;
    replaceDraft(TransactionDraft::empty(
        m_options.clock.now(), m_store->accounts().isEmpty() ? nullptr : m_store->accounts().first()));
    setRoute(Route::editor);
}

QString ExpenseTracker::titleFor(Route route) const
{
    const auto ofMonth = [this](const QString &screen) -> QString {
        return screen + u" · "
            + CalendarGrid::monthTitle(m_store->displayedMonth(), m_store->calendar(), m_symbols);
    };
    switch (route) {
    case Route::editor:
        return m_draft.editsStoredRecord() ? QStringLiteral("Edit transaction")
                                           : QStringLiteral("New transaction");
    case Route::manage:
        return QStringLiteral("Accounts & Categories");
    case Route::budgets:
        return ofMonth(QStringLiteral("Budgets"));
    case Route::reports:
        return ofMonth(QStringLiteral("Reports"));
    case Route::dashboard:
        return ofMonth(QStringLiteral("Dashboard"));
    case Route::calendar:
    case Route::search:
        break;
    }
    return {};
}
