#include "ManagementScreen.h"

#include "ExpenseStore.h"
#include "PreferencesStore.h"

ManagementScreen::ManagementScreen(QObject *parent)
    : QObject(parent)
{ }

ManagementScreen::ManagementScreen(ExpenseTracker &tracker, QObject *parent)
    : ManagementScreen(parent)
{
    m_tracker = &tracker;
    start();
}

ManagementScreen::~ManagementScreen() = default;

void ManagementScreen::setTracker(ExpenseTracker *tracker)
{
    if (m_started || m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}

void ManagementScreen::componentComplete()
{
    start();
}

void ManagementScreen::start()
{
    if (m_started || !m_tracker || !m_tracker->store() || !m_tracker->preferences())
        return;
    m_started = true;
}

bool ManagementScreen::started() const
{
    // The tracker and its ledger may go first when the window closes.
    return m_started && m_tracker && m_tracker->store() && m_tracker->preferences();
}

ExpenseStore &ManagementScreen::store() const
{
    return *m_tracker->store();
}

PreferencesStore &ManagementScreen::preferences() const
{
    return *m_tracker->preferences();
}

void ManagementScreen::close()
{
    if (m_tracker)
        m_tracker->close();
}
