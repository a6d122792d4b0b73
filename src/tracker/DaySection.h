#pragma once

#include "TransactionListModel.h"
#include "TransactionRowContent.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AccountRecord;
class CurrencyRules;
class ExpenseTracker;
class TransactionRecord;

// The selected day's band of the calendar: its heading, the person filter, the day's totals and its
// transactions, narrowed by the person filter and the account picked in the month summary.
class DaySection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the tracker.")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool showsPersonMenu READ showsPersonMenu NOTIFY changed)
    Q_PROPERTY(QString personFilterLabel READ personFilterLabel NOTIFY changed)
    Q_PROPERTY(bool personFilterActive READ personFilterActive NOTIFY changed)
    Q_PROPERTY(QStringList personNames READ personNames NOTIFY changed)
    Q_PROPERTY(QString expenseTotal READ expenseTotal NOTIFY changed)
    Q_PROPERTY(QString incomeTotal READ incomeTotal NOTIFY changed)
    Q_PROPERTY(bool showsNoAccountsPrompt READ showsNoAccountsPrompt NOTIFY changed)
    Q_PROPERTY(bool showsList READ showsList NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(TransactionListModel *transactions READ transactions CONSTANT)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    // What fills the section under its heading.
    enum class Body { noAccounts, nothingListed, list };

    DaySection(ExpenseTracker &tracker, const QDateTime &day);

    // The selected instant the section was built for.
    QDateTime day() const { return m_day; }
    // "Monday, Jan 5" in English.
    QString title() const { return m_state.title; }
    // Only while there is somebody to filter by.
    bool showsPersonMenu() const { return !m_state.personNames.isEmpty(); }
    QString personFilterLabel() const { return m_state.personFilterLabel; }
    bool personFilterActive() const { return m_state.personFilterActive; }
    const QStringList &personNames() const { return m_state.personNames; }
    // "−" and the sum of the listed expenses, when there are two or more; empty otherwise.
    QString expenseTotal() const { return m_state.expenseTotal; }
    // "+" and the sum of the listed incomes, when there are two or more; empty otherwise.
    QString incomeTotal() const { return m_state.incomeTotal; }
    Body body() const { return m_state.body; }
    bool showsNoAccountsPrompt() const { return m_state.body == Body::noAccounts; }
    bool showsList() const { return m_state.body == Body::list; }
    QString emptyText() const { return m_state.emptyText; }
    TransactionListModel *transactions() { return &m_transactions; }
    // "Couldn't save: <why>" when the last delete asked here failed; empty otherwise.
    QString saveError() const { return m_saveError; }

    // The person menu's entries: everyone, the user's own, then each person in the store's order.
    Q_INVOKABLE void pickPersonFilter(int entry);
    Q_INVOKABLE void add();
    Q_INVOKABLE void addAccount();
    Q_INVOKABLE void edit(int row);
    // Deletes at once, without asking.
    Q_INVOKABLE void remove(int row);

    void refresh(const CurrencyRules &rules);

signals:
    void changed();

private:
    struct State {
        QString title;
        QString personFilterLabel;
        bool personFilterActive = false;
        QStringList personNames;
        QString expenseTotal;
        QString incomeTotal;
        Body body = Body::nothingListed;
        QString emptyText;

        friend bool operator==(const State &, const State &) = default;
    };

    static bool inScope(const TransactionRecord &transaction, const AccountRecord *picked);
    static std::optional<TransactionRowContent::TransferDirection> transferMarker(
        const TransactionRecord &transaction, const AccountRecord *picked);

    ExpenseTracker &m_tracker;
    QDateTime m_day;
    State m_state;
    QString m_saveError;
    TransactionListModel m_transactions;
};
