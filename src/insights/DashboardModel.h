#pragma once

#include "ExpenseTracker.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The dashboard of the displayed month. Main thread only.
class DashboardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)

public:
    explicit DashboardModel(QObject *parent = nullptr);

    ExpenseTracker *tracker() const { return m_tracker; }
    void setTracker(ExpenseTracker *tracker);

signals:
    void trackerChanged();

private:
    QPointer<ExpenseTracker> m_tracker;
};
