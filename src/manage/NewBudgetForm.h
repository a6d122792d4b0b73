#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BudgetsSectionModel;
class CategoryRecord;

// The "New budget" form: an expense category without a budget in the form's currency, a monthly limit and,
// while the accounts carry several currencies, the currency. One currency decides everything the form does:
// the menu's choice while the menu shows, else the app currency. What was typed stays until an Add succeeds.
// Main thread only.
class NewBudgetForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the budgets section.")
    Q_PROPERTY(QStringList categoryTitles READ categoryTitles NOTIFY changed)
    Q_PROPERTY(QStringList categorySymbols READ categorySymbols NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(bool everyCategoryHasBudget READ everyCategoryHasBudget NOTIFY changed)
    Q_PROPERTY(bool hasCategory READ hasCategory NOTIFY changed)
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY changed)
    Q_PROPERTY(QString categorySymbol READ categorySymbol NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText WRITE setLimitText NOTIFY changed)
    Q_PROPERTY(bool showsCurrencyMenu READ showsCurrencyMenu NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString currencyLabel READ currencyLabel NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit NewBudgetForm(BudgetsSectionModel &section);

    // The expense categories without a budget in the form's currency, in the store's order.
    const QList<CategoryRecord *> &offeredCategories() const { return m_offered; }
    QStringList categoryTitles() const;
    QStringList categorySymbols() const;
    bool everyCategoryHasBudget() const { return m_offered.isEmpty(); }
    Q_INVOKABLE void chooseCategory(int row);
    // The row of `categoryTitles` chosen, -1 for none.
    int categoryIndex() const { return int(m_offered.indexOf(category())); }
    CategoryRecord *category() const;
    bool hasCategory() const { return category() != nullptr; }
    QString categoryName() const;
    QString categorySymbol() const;

    QString limitText() const { return m_limitText; }
    void setLimitText(const QString &text);

    bool showsCurrencyMenu() const;
    // The chosen code; empty means the app currency.
    QString currency() const { return m_currency; }
    // A code of the currency menu; empty for the app currency.
    Q_INVOKABLE void chooseCurrency(const QString &code);
    // The code the form works in: the menu's while it shows, none (the app currency) otherwise.
    std::optional<QString> effectiveCurrency() const;
    // The currency menu's label: the code Add stores, or the app-currency choice naming the code a budget
    // without one counts in now.
    QString currencyLabel() const;

    bool canAdd() const;
    // "Pick a category, then set its monthly limit.", "Type a limit to enable Add." or nothing.
    QString hint() const;
    // Why the last Add was refused: a duplicate budget, or "Couldn't save: <why>"; else empty.
    QString message() const { return m_message; }
    // Adds the budget (carrying over) and empties the form. True when it saved.
    Q_INVOKABLE bool add();
    // Lets go of the chosen category and what was typed for it, keeping the currency; nothing is saved.
    Q_INVOKABLE void close();

    void refresh();

signals:
    void changed();

private:
    void setMessage(const QString &message);

    BudgetsSectionModel &m_section;
    QList<CategoryRecord *> m_offered;
    CategoryRecord *m_category = nullptr;
    QString m_limitText;
    QString m_currency;
    QString m_message;
};
