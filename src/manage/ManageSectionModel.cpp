/*
 * Gives a management section its link to the tracker and reloads it when the data behind it
 * changes. The view sets the tracker and then completes the component, while code can call
 * startWith(); both end in start(), which connects the ledger and preference signals to refresh()
 * and calls it once. The accessors for the store, currency rules, locale and clock dereference the
 * tracker unchecked, so started() has to hold first.
 */
#include "ManageSectionModel.h"

#include "MoneyFormat.h"
#include "PreferencesStore.h"

ManageSectionModel::ManageSectionModel(QObject *parent)
    : QObject(parent)
{ }

ManageSectionModel::~ManageSectionModel() = default;

void ManageSectionModel::setTracker(ExpenseTracker *tracker)
{
    // Fixed once started, because the connections are made to the old tracker's store and
    // preferences.
    if (m_started || m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

void ManageSectionModel::componentComplete()
{
    start();
}

void ManageSectionModel::startWith(ExpenseTracker &tracker)
{
    m_tracker = &tracker;
    start();
}

void ManageSectionModel::start()
{
    if (m_started || !m_tracker || !m_tracker->store() || !m_tracker->preferences())
        return;
    // Set before onStart() and refresh(), as a section's refresh() may return at once while
    // started() is false.
    m_started = true;
    onStart();
    const auto follow = [this] { refresh(); };
    ExpenseStore *ledger = m_tracker->store();
    for (auto signal : { &ExpenseStore::recurringRulesChanged, &ExpenseStore::budgetsChanged,
             &ExpenseStore::accountsChanged, &ExpenseStore::categoriesChanged })
        connect(ledger, signal, this, follow);
    connect(ledger, &ExpenseStore::recordChanged, this, follow);
    for (auto signal :
        { &PreferencesStore::currencyCodeChanged, &PreferencesStore::multiCurrencyEnabledChanged })
        connect(m_tracker->preferences(), signal, this, follow);
    refresh();
}

bool ManageSectionModel::started() const
{
    // The tracker and its ledger may go first when the window closes.
    return m_started && m_tracker && m_tracker->store() && m_tracker->preferences();
}

ExpenseStore &ManageSectionModel::store() const
{
    return *m_tracker->store();
}

CurrencyRules ManageSectionModel::currencyRules() const
{
    return m_tracker->currencyRules();
}

bool ManageSectionModel::speaksMultiple() const
{
    return started() && currencyRules().speaksMultiple();
}

const Locale &ManageSectionModel::locale() const
{
    return m_tracker->options().locale;
}

QDateTime ManageSectionModel::now() const
{
    return m_tracker->options().clock.now();
}

bool ManageSectionModel::noteSave(bool succeeded)
{
    const QString message = succeeded ? QString() : store().saveFailureMessage();
    if (message != m_message) {
        m_message = message;
        emit changed();
    }
    return succeeded;
}

std::optional<Decimal> ManageSectionModel::positiveAmount(const QString &text)
{
    const std::optional<Decimal> parsed = MoneyFormat::parse(text);
    // Zero and negative amounts count as no amount, just like text that does not parse: "0" and
    // "-5" both give none.
    return parsed && *parsed > Decimal() ? parsed : std::nullopt;
}
