#pragma once

#include "CurrencyRules.h"
#include "Decimal.h"
#include "ExpenseTracker.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the management screen's sections share: the tracker whose ledger and preferences they show and
// change, the app currency, and the one line that reports a change the store could not save. A section
// follows the ledger from the moment it has its tracker. Main thread only.
class ManageSectionModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool speaksMultiple READ speaksMultiple NOTIFY changed)

public:
    ~ManageSectionModel() override;

    ExpenseTracker *tracker() const { return m_tracker; }
    void setTracker(ExpenseTracker *tracker);
    // "Couldn't save: <why>" after a change asked from the section's list that the store could not save;
    // empty after one that succeeded.
    QString message() const { return m_message; }

    // Whether it has its tracker with the tracker's store and preferences; until then it shows nothing and
    // changes nothing.
    bool started() const;
    ExpenseStore &store() const;
    CurrencyRules currencyRules() const;
    // The accounts carry two or more currencies.
    bool speaksMultiple() const;
    const Locale &locale() const;
    QDateTime now() const;
    // What was typed, as an amount above zero; none for anything else.
    static std::optional<Decimal> positiveAmount(const QString &text);
    // Everything shown follows the ledger.
    virtual void refresh() = 0;

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void trackerChanged();
    void changed();

protected:
    explicit ManageSectionModel(QObject *parent);
    // For a constructor given its tracker, at its end: the section starts at once.
    void startWith(ExpenseTracker &tracker);
    // Records a failed save's message, or clears it after one that succeeded; gives the outcome.
    bool noteSave(bool succeeded);
    // Called once, when the section has its tracker, before the first refresh.
    virtual void onStart() { }

private:
    void start();

    QPointer<ExpenseTracker> m_tracker;
    bool m_started = false;
    QString m_message;
};
