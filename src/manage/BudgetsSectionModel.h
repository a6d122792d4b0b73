#pragma once

#include "BudgetEditCard.h"
#include "ManageSectionModel.h"
#include "NewBudgetForm.h"
#include "SectionRowModel.h"

#include <QList>
#include <QStringList>

#include <optional>

class BudgetRecord;
class CategoryRecord;

// The management screen's "Budgets" section: every budget with its limit in its own currency, the edit card
// that opens in place of one row, and the "New budget" form. Each change is saved at once.
class BudgetsSectionModel : public ManageSectionModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SectionRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(BudgetEditCard *card READ card CONSTANT)
    Q_PROPERTY(NewBudgetForm *newForm READ newForm CONSTANT)
    // The row the edit card stands in for; -1 while it is closed.
    Q_PROPERTY(int editingRow READ editingRow NOTIFY changed)

public:
    // For the view, which gives the tracker before it completes.
    explicit BudgetsSectionModel(QObject *parent = nullptr);
    // The tracker must outlive the section.
    explicit BudgetsSectionModel(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~BudgetsSectionModel() override;

    SectionRowModel *rows() const { return m_rows; }
    BudgetEditCard *card() const { return m_card; }
    NewBudgetForm *newForm() const { return m_newForm; }
    int editingRow() const;

    // The budget of a row; none for a row that is gone.
    BudgetRecord *budget(int row) const;
    // Opens the edit card on the row's budget.
    Q_INVOKABLE void edit(int row);
    // At once, without asking.
    Q_INVOKABLE void remove(int row);

    // The app currency: a budget or an account without a code of its own counts in it.
    QString appCurrency() const;
    // Both budget forms offer a currency while the accounts carry several.
    bool showsCurrencyMenu() const { return speaksMultiple(); }
    // "Groceries already has a EUR budget."
    QString duplicateSentence(const CategoryRecord *category, const std::optional<QString> &code) const;

    void refresh() override;

private:
    SectionRowModel *m_rows;
    BudgetEditCard *m_card;
    NewBudgetForm *m_newForm;
    // The budgets behind the rows, row by row.
    QList<BudgetRecord *> m_shownBudgets;
};
