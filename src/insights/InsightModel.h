#pragma once

#include "ExpenseTracker.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The view-model of an insight screen over the tracker's ledger. Nothing is kept between builds: while its
// screen shows it follows the ledger, the currency preference and whether amounts are hidden, and builds its
// figures again once the changes of one turn of the event loop are in. Main thread only.
class InsightModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)

public:
    ~InsightModel() override;

    ExpenseTracker *tracker() const { return m_tracker; }
    // Taken only before the model starts.
    void setTracker(ExpenseTracker *tracker);

    // Builds every figure now rather than on the next turn of the event loop.
    void refresh();

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void trackerChanged();

protected:
    explicit InsightModel(QObject *parent);
    // Follows the tracker's ledger from now on and builds the figures; a model made in C++ calls it once its
    // tracker is set.
    void start();
    // The tracker and its ledger are there: they may go first when the window closes.
    bool started() const;
    virtual void build() = 0;

private:
    QPointer<ExpenseTracker> m_tracker;
    bool m_started = false;
    QTimer m_refreshTimer;
};
