/*
 * Turns bursts of change signals into one rebuild: a signal starts a zero-interval single-shot
 * timer, its timeout runs refresh(), and that calls the subclass's build(). The tracker has to be
 * set before start(), which connects the signals once and then builds straight away.
 */
#include "InsightModel.h"

#include "ExpenseStore.h"
#include "MoneyFormat.h"
#include "PreferencesStore.h"

InsightModel::InsightModel(QObject *parent)
    : QObject(parent)
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &InsightModel::refresh);
}

InsightModel::~InsightModel() = default;

void InsightModel::setTracker(ExpenseTracker *tracker)
{
    if (m_started || m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

void InsightModel::componentComplete()
{
    start();
}

void InsightModel::start()
{
    // With the tracker, store or preferences absent, m_started stays false, so a later call can
    // still start the model.
    if (m_started || !m_tracker || !m_tracker->store() || !m_tracker->preferences())
        return;
    m_started = true;
    const auto schedule = [this] {
        if (!m_refreshTimer.isActive())
            m_refreshTimer.start();
    };
    ExpenseStore *ledger = m_tracker->store();
    for (auto signal : { &ExpenseStore::transactionsChanged, &ExpenseStore::accountsChanged,
             &ExpenseStore::categoriesChanged, &ExpenseStore::peopleChanged, &ExpenseStore::budgetsChanged,
             &ExpenseStore::displayedMonthChanged })
        connect(ledger, signal, this, schedule);
    connect(ledger, &ExpenseStore::recordChanged, this, schedule);
    connect(m_tracker->preferences(), &PreferencesStore::currencyCodeChanged, this, schedule);
    connect(&MoneyFormat::instance(), &MoneyFormat::amountsHiddenChanged, this, schedule);
    refresh();
}

bool InsightModel::started() const
{
    return m_started && m_tracker && m_tracker->store() && m_tracker->preferences();
}

void InsightModel::refresh()
{
    if (!started())
        return;
    // A direct call takes over a pending rebuild, so the same changes aren't built twice.
    m_refreshTimer.stop();
    build();
}
