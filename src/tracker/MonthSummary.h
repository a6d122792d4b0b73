#pragma once

#include "Decimal.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AccountRecord;
class CurrencyRules;
class ExpenseTracker;

// The foot of the calendar: the account and currency picks, the currency hint and notice, the eye that hides
// amounts, and the displayed month's Income, Spent and Balance, each in one currency.
class MonthSummary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the tracker.")
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY changed)
    Q_PROPERTY(bool accountPicked READ accountPicked NOTIFY changed)
    Q_PROPERTY(int accountHue READ accountHue NOTIFY changed)
    Q_PROPERTY(QVariantList accounts READ accounts NOTIFY changed)
    Q_PROPERTY(bool showsCurrencyMenu READ showsCurrencyMenu NOTIFY changed)
    Q_PROPERTY(QString currencyLabel READ currencyLabel NOTIFY changed)
    Q_PROPERTY(bool currencyPicked READ currencyPicked NOTIFY changed)
    Q_PROPERTY(QStringList currencies READ currencies NOTIFY changed)
    Q_PROPERTY(bool showCurrencyHint READ showCurrencyHint WRITE setShowCurrencyHint NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    Q_PROPERTY(bool showsNotice READ showsNotice NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(bool amountsShown READ amountsShown NOTIFY changed)
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY changed)
    Q_PROPERTY(QString spentTitle READ spentTitle NOTIFY changed)
    Q_PROPERTY(QString spentText READ spentText NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)

public:
    explicit MonthSummary(ExpenseTracker &tracker);

    // The picks, as chosen; the rules decide whether they still count.
    AccountRecord *summaryAccount() const { return m_summaryAccount; }
    std::optional<QString> summaryCurrency() const { return m_summaryCurrency; }

    // The picked account's name, else "All".
    QString accountLabel() const { return m_state.accountLabel; }
    bool accountPicked() const { return m_state.accountPicked; }
    // The picked account's CategoryHue position; -1 without one.
    int accountHue() const { return m_state.accountHue; }
    // One map per account of the menu: name, hue.
    const QVariantList &accounts() const { return m_state.accounts; }
    // While no account is picked and the accounts speak two or more currencies; the hint icon too.
    bool showsCurrencyMenu() const { return m_state.showsCurrencyMenu; }
    QString currencyLabel() const { return m_state.currencyLabel; }
    bool currencyPicked() const { return m_summaryCurrency.has_value(); }
    const QStringList &currencies() const { return m_state.currencies; }
    bool showCurrencyHint() const { return m_showCurrencyHint; }
    void setShowCurrencyHint(bool show);
    QString hintText() const { return m_state.hintText; }
    // While multi-currency is off in Settings and the accounts speak several currencies anyway.
    bool showsNotice() const { return m_state.showsNotice; }
    QString noticeText() const { return m_state.noticeText; }
    bool amountsShown() const { return m_state.amountsShown; }
    QString incomeText() const { return m_state.incomeText; }
    QString spentTitle() const { return m_state.spentTitle; }
    QString spentText() const { return m_state.spentText; }
    QString balanceText() const { return m_state.balanceText; }
    Decimal income() const { return m_state.income; }
    Decimal spent() const { return m_state.spent; }
    Decimal balance() const { return m_state.balance; }

    // The account menu's entries: all accounts, then each account in the store's order.
    Q_INVOKABLE void pickAccount(int entry);
    Q_INVOKABLE void pickCurrency(const QString &code);
    Q_INVOKABLE void toggleCurrencyHint() { setShowCurrencyHint(!m_showCurrencyHint); }
    Q_INVOKABLE void toggleAmounts();

    void refresh(const CurrencyRules &rules);

signals:
    void changed();

private:
    struct State {
        QString accountLabel;
        bool accountPicked = false;
        int accountHue = -1;
        QVariantList accounts;
        bool showsCurrencyMenu = false;
        QString currencyLabel;
        QStringList currencies;
        QString hintText;
        bool showsNotice = false;
        QString noticeText;
        bool amountsShown = true;
        QString incomeText;
        QString spentTitle;
        QString spentText;
        QString balanceText;
        Decimal income;
        Decimal spent;
        Decimal balance;
        bool currencyPicked = false;

        friend bool operator==(const State &, const State &) = default;
    };

    ExpenseTracker &m_tracker;
    AccountRecord *m_summaryAccount = nullptr;
    std::optional<QString> m_summaryCurrency;
    bool m_showCurrencyHint = false;
    State m_state;
};
