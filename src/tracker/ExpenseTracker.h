#pragma once

#include "CalendarRoute.h"
#include "CalendarSymbols.h"
#include "Clock.h"
#include "CurrencyRules.h"
#include "DateLabels.h"
#include "DaySection.h"
#include "ExpenseStore.h"
#include "Locale.h"
#include "MonthSummary.h"
#include "PersonFilter.h"
#include "PreferencesStore.h"
#include "SearchRoute.h"
#include "TransactionDraft.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class TransactionRecord;

// The panel's content: which of the seven routes is shown, and the view state that outlives them (the draft
// the editor changes in place, the day's person filter, the summary's picks, the search and its filters).
// It answers Escape, the calendar's arrow keys and the panel's notifications. Built once with the panel and
// kept for the whole run. Main thread only.
class ExpenseTracker : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(ExpenseStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(PreferencesStore *preferences READ preferences WRITE setPreferences NOTIFY preferencesChanged)
    Q_PROPERTY(QString routeName READ routeName NOTIFY routeChanged)
    Q_PROPERTY(CalendarRoute *calendarRoute READ calendarRoute CONSTANT)
    Q_PROPERTY(DaySection *daySection READ daySection NOTIFY daySectionChanged)
    Q_PROPERTY(MonthSummary *monthSummary READ monthSummary CONSTANT)
    Q_PROPERTY(SearchRoute *searchRoute READ searchRoute CONSTANT)
    Q_PROPERTY(QString routeTitle READ routeTitle NOTIFY routeTitleChanged)
    Q_PROPERTY(bool manageOpensOnNewAccount READ manageOpensOnNewAccount NOTIFY routeChanged)

public:
    enum class Route { calendar, editor, manage, search, budgets, reports, dashboard };
    Q_ENUM(Route)

    struct Options {
        Clock clock = Clock::system();
        Locale locale = Locale::current();
    };

    // For the view, which gives the store and the preferences before it completes.
    explicit ExpenseTracker(QObject *parent = nullptr);
    // Both must outlive the tracker.
    ExpenseTracker(
        ExpenseStore &store, PreferencesStore &preferences, Options options, QObject *parent = nullptr);
    ~ExpenseTracker() override;

    ExpenseStore *store() const { return m_store; }
    void setStore(ExpenseStore *store);
    PreferencesStore *preferences() const { return m_preferences; }
    void setPreferences(PreferencesStore *preferences);

    Route route() const { return m_route; }
    // The route's case name, "calendar" to "dashboard", for the view.
    QString routeName() const;
    CalendarRoute *calendarRoute() const { return m_calendarRoute; }
    // Built anew for each selected instant, so the leaving day keeps what it showed while it slides away.
    DaySection *daySection() const { return m_daySection; }
    MonthSummary *monthSummary() const { return m_monthSummary; }
    SearchRoute *searchRoute() const { return m_searchRoute; }
    // The header of a route whose screen is not in the panel yet; empty on the calendar and search.
    QString routeTitle() const { return m_routeTitle; }

    // The draft the editor route edits in place.
    TransactionDraft &draft() { return m_draft; }
    const TransactionDraft &draft() const { return m_draft; }

    PersonFilter personFilter() const { return m_personFilter; }
    void setPersonFilter(const PersonFilter &filter);
    // "All", "Self" or the person's name.
    QString personFilterLabel() const;

    // Both stores are given and the sections follow them.
    bool isStarted() const { return m_started; }
    CurrencyRules currencyRules() const;
    const Options &options() const { return m_options; }
    const CalendarSymbols &calendarSymbols() const { return m_symbols; }
    const DateLabels &dateLabels() const { return *m_dateLabels; }

    // Leaves a sub-screen for the calendar; on the calendar, asks for the panel to hide.
    Q_INVOKABLE void escape();
    // An arrow key without modifiers: moves the selected day while the calendar shows. True when it did.
    Q_INVOKABLE bool arrowKey(int key);
    // Every screen's way back.
    Q_INVOKABLE void close();
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void openBudgets();
    Q_INVOKABLE void openReports();
    Q_INVOKABLE void openManage();
    // Accounts & Categories with the keyboard in the new account's name: the way on from a ledger with none.
    Q_INVOKABLE void openManageForNewAccount();
    // The management route was entered to add an account.
    bool manageOpensOnNewAccount() const { return m_manageOpensOnNewAccount; }
    // A new expense on the selected day, on the first account.
    Q_INVOKABLE void addOnSelectedDay();
    // Opens the editor on the transaction, unless it is gone.
    void edit(TransactionRecord *transaction);
    // Deletes at once, without asking.
    // Deletes at once; "Couldn't save: <why>" when the store refused, else empty.
    QString remove(TransactionRecord *transaction);
    // The dashboard's pick: shows the transaction's day on the calendar.
    void selectDayOf(TransactionRecord *transaction);

    // Brings every section up to date with the ledger now rather than on the next turn of the event loop.
    void refresh();
    // Once the clock has passed midnight with the panel open: today's marker moves to the new day, and so
    // does a selection that was on the old today (the day Add starts from). A timer calls it at every
    // midnight.
    void noticeDayChange();

    // QQmlParserStatus
    void classBegin() override { }
    void componentComplete() override;

signals:
    void storeChanged();
    void preferencesChanged();
    void routeChanged();
    void daySectionChanged();
    void routeTitleChanged();
    // The draft was replaced whole; an open editor starts over on it.
    void draftReplaced();

private:
    ExpenseTracker(Options options, QObject *parent);
    void start();
    // After a change to the ledger, the preferences or the clock: every section counts again.
    void scheduleRefresh();
    // After the selection or the displayed month moved: only what shows them follows.
    void scheduleNavigationRefresh();
    void bringUpToDate();
    // Every list and the draft let go of the transactions the store is about to free.
    void letGoOfErasedTransactions();
    void setRoute(Route route);
    void replaceDraft(const TransactionDraft &draft);
    void panelShown();
    void quickAddExpense();
    void materializeDueRules();
    // Budgets without a code of their own start anew in the month the app currency moves.
    void followAppCurrency();
    void armMidnightTimer();
    QString titleFor(Route route) const;

    QPointer<ExpenseStore> m_store;
    QPointer<PreferencesStore> m_preferences;
    Options m_options;
    CalendarSymbols m_symbols;
    std::unique_ptr<DateLabels> m_dateLabels;
    bool m_started = false;
    QTimer m_refreshTimer;
    QTimer m_midnightTimer;
    // The day the calendar marks as today.
    QDate m_today;
    // Something besides the selection and the displayed month changed since the last refresh.
    bool m_ledgerChanged = true;
    // The search route was entered or left since the last refresh.
    bool m_searchTurned = false;
    QDateTime m_refreshedMonth;

    Route m_route = Route::calendar;
    bool m_manageOpensOnNewAccount = false;
    TransactionDraft m_draft;
    PersonFilter m_personFilter;
    QString m_routeTitle;

    CalendarRoute *m_calendarRoute;
    MonthSummary *m_monthSummary;
    SearchRoute *m_searchRoute;
    QPointer<DaySection> m_daySection;
};
