#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ArmedDelete;
class BudgetRecord;
class BudgetsSectionModel;

// The card that edits one budget in place of its row: the monthly limit, its currency while the accounts
// carry several, the carry-over switch (saved the moment it flips), a two-tap delete, Cancel and Save.
// A budget deleted meanwhile closes it. Main thread only.
class BudgetEditCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the budgets section.")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText WRITE setLimitText NOTIFY changed)
    Q_PROPERTY(bool showsCurrencyMenu READ showsCurrencyMenu NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString currencyLabel READ currencyLabel NOTIFY changed)
    Q_PROPERTY(bool carriesOver READ carriesOver WRITE setCarriesOver NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool deleteArmed READ deleteArmed NOTIFY deleteArmedChanged)

public:
    explicit BudgetEditCard(BudgetsSectionModel &section);

    // The budget it edits; none while closed, or once the budget is gone.
    BudgetRecord *budget() const;
    bool isOpen() const { return budget() != nullptr; }
    void startEditing(BudgetRecord *budget);

    // The category's name, or "Uncategorised".
    QString title() const;
    QString limitText() const { return m_limitText; }
    void setLimitText(const QString &text);
    bool showsCurrencyMenu() const;
    // The chosen code; empty means the app currency.
    QString currency() const { return m_currency; }
    // A code of the currency menu; empty for the app currency.
    Q_INVOKABLE void chooseCurrency(const QString &code);
    // The currency menu's label: the code Save stores, or the app-currency choice naming the code a budget
    // without one counts in now.
    QString currencyLabel() const;
    // The budget's own flag; flipping it saves at once, whatever happens to the card then.
    bool carriesOver() const;
    void setCarriesOver(bool carriesOver);
    // A limit above zero.
    bool canSave() const;
    // Why the last change was not saved: a duplicate budget, or "Couldn't save: <why>"; else empty.
    QString message() const { return m_message; }

    // Saves the limit, and the currency while the menu shows, in one go; a second budget of the category
    // in that currency is refused and the card stays open with what was typed. True when it saved.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void cancel();
    bool deleteArmed() const;
    Q_INVOKABLE void pressDelete();

    void refresh();

signals:
    void changed();
    void deleteArmedChanged();

private:
    void close();
    void setMessage(const QString &message);
    bool noteSave(bool succeeded);

    BudgetsSectionModel &m_section;
    ArmedDelete *m_delete;
    BudgetRecord *m_budget = nullptr;
    QString m_limitText;
    QString m_currency;
    QString m_message;
};
