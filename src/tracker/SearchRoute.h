#pragma once

#include "CurrencyRules.h"
#include "PersonFilter.h"
#include "TransactionKind.h"
#include "TransactionListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <chrono>
#include <optional>

class AccountRecord;
class ExpenseTracker;

// Search over every transaction of all time by free text, narrowed by kind, account, person and an amount
// range. The query and the filters last as long as the tracker.
class SearchRoute : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the tracker.")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool showsClear READ showsClear NOTIFY changed)
    Q_PROPERTY(bool queryBlank READ queryBlank NOTIFY changed)
    Q_PROPERTY(QString kindTitle READ kindTitle NOTIFY changed)
    Q_PROPERTY(bool kindActive READ kindActive NOTIFY changed)
    Q_PROPERTY(QString accountTitle READ accountTitle NOTIFY changed)
    Q_PROPERTY(bool accountActive READ accountActive NOTIFY changed)
    Q_PROPERTY(QStringList accountNames READ accountNames NOTIFY changed)
    Q_PROPERTY(QString personTitle READ personTitle NOTIFY changed)
    Q_PROPERTY(bool personActive READ personActive NOTIFY changed)
    Q_PROPERTY(QStringList personNames READ personNames NOTIFY changed)
    Q_PROPERTY(QString minText READ minText WRITE setMinText NOTIFY changed)
    Q_PROPERTY(QString maxText READ maxText WRITE setMaxText NOTIFY changed)
    Q_PROPERTY(QString minPlaceholder READ minPlaceholder NOTIFY changed)
    Q_PROPERTY(QString maxPlaceholder READ maxPlaceholder NOTIFY changed)
    Q_PROPERTY(TransactionListModel *results READ results CONSTANT)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY changed)
    Q_PROPERTY(QString searchingText READ searchingText NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)

public:
    explicit SearchRoute(ExpenseTracker &tracker);
    ~SearchRoute() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Any character, a blank included, can be cleared.
    bool showsClear() const { return !m_searchText.isEmpty(); }
    // Nothing but spaces and tabs: the filters and results give way to the empty state.
    bool queryBlank() const;

    std::optional<TransactionKind> filterKind() const { return m_filterKind; }
    // An account or person that is gone no longer filters.
    AccountRecord *filterAccount() const;
    PersonFilter filterPerson() const;
    QString kindTitle() const;
    bool kindActive() const { return m_filterKind.has_value(); }
    QString accountTitle() const;
    bool accountActive() const { return filterAccount() != nullptr; }
    const QStringList &accountNames() const { return m_accountNames; }
    QString personTitle() const;
    bool personActive() const;
    const QStringList &personNames() const { return m_personNames; }
    QString minText() const { return m_minText; }
    void setMinText(const QString &text);
    QString maxText() const { return m_maxText; }
    void setMaxText(const QString &text);
    // "Min $": the app currency's symbol, else its code.
    QString minPlaceholder() const { return u"Min " + m_currencySymbol; }
    QString maxPlaceholder() const { return u"Max " + m_currencySymbol; }
    TransactionListModel *results() { return &m_results; }
    // Nothing matches “query”, the query as typed, once its search has found nothing; empty while a search
    // has not answered, while there are results or the query is blank.
    QString noMatchText() const;
    // "Searching…" while a search has not answered and the last answer left nothing to keep: no results and
    // no "Nothing matches"; empty otherwise.
    QString searchingText() const;
    // "Couldn't save: <why>" when the last delete asked here failed; empty otherwise.
    QString saveError() const { return m_saveError; }

    // The type menu's entries: any type, Expense, Income, Transfer.
    Q_INVOKABLE void pickKind(int entry);
    // The account menu's entries: any account, then each account in the store's order.
    Q_INVOKABLE void pickAccount(int entry);
    // The person menu's entries: anyone, the user's own, then each person in the store's order.
    Q_INVOKABLE void pickPerson(int entry);
    Q_INVOKABLE void clear() { setSearchText({}); }
    Q_INVOKABLE void back();
    Q_INVOKABLE void edit(int row);
    // Deletes at once, without asking.
    Q_INVOKABLE void remove(int row);

    // Searches for the query and the filters as they are now; a search still waiting for the keys typed
    // before it is then not needed, and one still running is given up. A large ledger is searched off the
    // main thread, its matches listed once found, unless a newer search has started by then.
    void refresh(const CurrencyRules &rules);
    // A search runs off the main thread that has not been listed yet.
    bool searching() const { return m_searching; }
    // How many transactions a ledger holds before it is searched off the main thread.
    void setBackgroundSearchFrom(qsizetype transactions) { m_backgroundFrom = transactions; }
    // The main thread's time a search may spend at once making ready what it reads (8 ms); with none, each
    // turn of the event loop makes the least it can.
    void setIndexSlice(std::chrono::nanoseconds slice) { m_indexSlice = slice; }

signals:
    void changed();
    // The matches of a search have been listed.
    void listed();

private:
    void filtersChanged();
    // Lists what the search for `query` found; without a query, nothing was searched for.
    void list(
        QList<TransactionRecord *> found, const CurrencyRules &rules, const std::optional<QString> &query);

    ExpenseTracker &m_tracker;
    QString m_searchText;
    std::optional<TransactionKind> m_filterKind;
    AccountRecord *m_filterAccount = nullptr;
    PersonFilter m_filterPerson;
    QString m_minText;
    QString m_maxText;

    QString m_saveError;
    QStringList m_accountNames;
    QStringList m_personNames;
    QString m_currencySymbol;
    TransactionListModel m_results;
    QTimer m_typed;
    // Lets go of what searches read a while after the route was left.
    QTimer m_release;
    // A search ran since the store last let go of what searches read.
    bool m_searched = false;

    // Each search gets the next number; a search finished off the main thread is listed only when it is
    // still the newest, and one running gives up as soon as it no longer is.
    quint64 m_generation = 0;
    std::atomic<quint64> m_newest { 0 };
    bool m_searching = false;
    // The query as typed of the search last listed, when it found nothing.
    std::optional<QString> m_missed;
    std::chrono::nanoseconds m_indexSlice = std::chrono::milliseconds(8);
    // The currency rules and the query of the search running.
    std::optional<CurrencyRules> m_listedWith;
    QString m_searchingFor;
    qsizetype m_backgroundFrom = 20'000;
    // One thread, so that searches run one after the other and an abandoned one ends before the next starts.
    QThreadPool m_pool;
};
