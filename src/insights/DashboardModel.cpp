#include "DashboardModel.h"

DashboardModel::DashboardModel(QObject *parent)
    : QObject(parent)
{
}

void DashboardModel::setTracker(ExpenseTracker *tracker)
{
    if (m_tracker == tracker)
        return;
    m_tracker = tracker;
    emit trackerChanged();
}
