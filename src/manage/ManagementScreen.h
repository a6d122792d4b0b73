#pragma once

#include "ExpenseTracker.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ExpenseStore;
class PreferencesStore;

// The "Accounts & Categories" screen's view state: built when the tracker enters its management route and
// dropped when it leaves, so every visit starts from the defaults. Each section keeps its part of the state
// here or in a section object this screen owns. Main thread only.
class ManagementScreen : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    // For the view, which gives the tracker before it completes.
    explicit ManagementScreen(QObject *parent = nullptr);
    // The tracker must outlive the screen.
    explicit ManagementScreen(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~ManagementScreen() override;

    ExpenseTracker *tracker() const { return m_tracker; }
    void setTracker(ExpenseTracker *tracker);
    QString title() const { return QStringLiteral("Accounts & Categories"); }

    // Whether it has its tracker with the tracker's store and preferences; until then it shows nothing and
    // changes nothing.
    bool started() const;
    ExpenseStore &store() const;
    PreferencesStore &preferences() const;

    // The header's Back.
    Q_INVOKABLE void close();

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void trackerChanged();
    void changed();

private:
    void start();

    QPointer<ExpenseTracker> m_tracker;
    bool m_started = false;
};
