#pragma once

#include "Decimal.h"
#include "ExpenseTracker.h"
#include "TransactionListModel.h"

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <utility>

class AccountRecord;
class CategoryRecord;
class CurrencyRules;
class TransactionRecord;

// The dashboard's rows in one list, each knowing the account group it belongs to, so that the view builds
// only the rows scrolled into sight and heads each group once.
class DashboardRows : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the dashboard.")

public:
    enum Role { groupRole = TransactionListModel::dateLabelRole + 1 };

    explicit DashboardRows(const Locale &locale, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    TransactionRecord *record(int row) const { return m_rows.record(row); }
    // How a row without a date label of its own shows its record's date, when it comes into view.
    void setDateLabel(std::function<QString(const QDateTime &)> dateLabel)
    {
        m_rows.setDateLabel(std::move(dateLabel));
    }
    const TransactionListModel &rows() const { return m_rows; }
    // Each entry with the position of its group.
    void setEntries(const QList<TransactionListModel::Entry> &entries, const QList<int> &groups);

private:
    TransactionListModel m_rows;
    QList<int> m_groups;
};

// The dashboard of the month the calendar displays, narrowed to one account or not: four cards, up to five
// insights and the month's transactions grouped by account. Every figure counts one currency; amounts are
// never converted. It follows the ledger while it lives. Main thread only.
class DashboardModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(ExpenseTracker *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(bool accountPicked READ accountPicked NOTIFY changed)
    Q_PROPERTY(int accountHue READ accountHue NOTIFY changed)
    Q_PROPERTY(QVariantList accountChoices READ accountChoices NOTIFY changed)
    Q_PROPERTY(QString transactionsText READ transactionsText NOTIFY changed)
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY changed)
    Q_PROPERTY(QString spentText READ spentText NOTIFY changed)
    // Whether the Spent card speaks of spending: nothing spent is not drawn as an expense.
    Q_PROPERTY(bool spentTinted READ spentTinted NOTIFY changed)
    Q_PROPERTY(QString averageText READ averageText NOTIFY changed)
    Q_PROPERTY(bool showsInsights READ showsInsights NOTIFY changed)
    Q_PROPERTY(QVariantList insights READ insightMaps NOTIFY changed)
    Q_PROPERTY(QString listHeader READ listHeader NOTIFY changed)
    Q_PROPERTY(QString listHeaderLead READ listHeaderLead NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QVariantList groups READ groupMaps NOTIFY changed)
    Q_PROPERTY(DashboardRows *rows READ rows CONSTANT)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    struct Insight {
        QString symbol;
        // "blue", "green" or "amber"; "hue" for `hue`.
        QString tint;
        // A CategoryHue position, with the tint "hue".
        int hue = -1;
        QString label;
        QString value;
        // The start of the value that gives way to the rest on a narrow row: a category's name.
        QString name {};
        friend bool operator==(const Insight &, const Insight &) = default;
    };
    struct Group {
        QString name;
        // Whether it is an account's group rather than the one of the records without an account.
        bool hasAccount = false;
        int entryCount = 0;
        // "<count> entries · −<spent>" or "… · +<income>".
        QString summary;
        friend bool operator==(const Group &, const Group &) = default;
    };

    // For the view, which gives the tracker before it completes.
    explicit DashboardModel(QObject *parent = nullptr);
    // The tracker must outlive the model.
    explicit DashboardModel(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~DashboardModel() override;

    ExpenseTracker *tracker() const { return m_tracker; }
    void setTracker(ExpenseTracker *tracker);

    // "Dashboard · March 2024".
    QString title() const { return m_state.title; }
    // The picked account's name while it exists, else "All accounts".
    QString accountLabel() const { return m_state.accountLabel; }
    bool accountPicked() const { return m_state.accountPicked; }
    int accountHue() const { return m_state.accountHue; }
    // The menu: "All accounts", then one map (title, hue) per account in the store's order.
    const QVariantList &accountChoices() const { return m_state.accountChoices; }
    AccountRecord *effectiveAccount() const;

    QString transactionsText() const { return m_state.transactionsText; }
    QString incomeText() const { return m_state.incomeText; }
    QString spentText() const { return m_state.spentText; }
    bool spentTinted() const { return m_state.spentTinted; }
    QString averageText() const { return m_state.averageText; }
    // The scope holds records: else the insights block is left out.
    bool showsInsights() const { return !m_state.insights.isEmpty(); }
    const QList<Insight> &insights() const { return m_state.insights; }
    // The insight with that label, if shown.
    std::optional<Insight> insight(const QString &label) const;
    QString listHeader() const { return m_state.listHeader; }
    // The start of the header that gives way to its count on a narrow row: up to the end of the account's
    // name; empty without an account.
    QString listHeaderLead() const { return m_state.listHeaderLead; }
    // Empty while the scope holds records.
    QString emptyText() const { return m_state.emptyText; }
    const QList<Group> &groups() const { return m_state.groups; }
    DashboardRows *rows() { return &m_rows; }
    const DashboardRows &rowList() const { return m_rows; }
    // "Couldn't save: <why>" when the last delete asked here failed; empty otherwise.
    QString saveError() const { return m_saveError; }

    // The menu's entries: all accounts, then each account in the store's order.
    Q_INVOKABLE void pickAccount(int entry);
    // A row's click shows its day on the calendar.
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void editRow(int row);
    // Deletes at once, without asking.
    Q_INVOKABLE void removeRow(int row);

    // Brings every figure up to date with the ledger now rather than on the next turn of the event loop.
    void refresh();

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void trackerChanged();
    void changed();

private:
    struct State {
        QString title;
        QString accountLabel;
        bool accountPicked = false;
        int accountHue = -1;
        QVariantList accountChoices;
        QString transactionsText;
        QString incomeText;
        QString spentText;
        bool spentTinted = false;
        QString averageText;
        QList<Insight> insights;
        QString listHeader;
        QString listHeaderLead;
        QString emptyText;
        QList<Group> groups;
        friend bool operator==(const State &, const State &) = default;
    };

    // Each account's records of the scope, in the order the list shows them.
    using Grouped = QList<std::pair<AccountRecord *, QList<TransactionRecord *>>>;

    void start();
    void scheduleRefresh();
    CurrencyRules currencyRules() const;
    Grouped groupedByAccount(const QList<TransactionRecord *> &scoped, AccountRecord *account) const;
    // Every figure of the scope, worked out from the ledger.
    State figures(
        const QList<TransactionRecord *> &scoped, const Grouped &grouped, AccountRecord *account) const;
    QVariantList insightMaps() const;
    QVariantList groupMaps() const;

    QPointer<ExpenseTracker> m_tracker;
    bool m_started = false;
    QTimer m_refreshTimer;
    AccountRecord *m_pickedAccount = nullptr;
    State m_state;
    QString m_saveError;
    DashboardRows m_rows;
};
