/*
 * Turns the store's budgets into display rows and keeps a parallel list of the records, so that a
 * row number from the view leads back to its budget. refresh() rebuilds both from scratch, then
 * has the card and the form refresh themselves. Changes in the card are passed on as the section's
 * own, because editingRow() is worked out from the card's budget.
 */
#include "BudgetsSectionModel.h"

#include "BudgetEditCard.h"
#include "BudgetRecord.h"
#include "CategoryRecord.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "NewBudgetForm.h"
#include "SectionRowModel.h"

BudgetsSectionModel::BudgetsSectionModel(QObject *parent)
    : ManageSectionModel(parent)
    , m_rows(new SectionRowModel(this))
    , m_card(new BudgetEditCard(*this))
    , m_newForm(new NewBudgetForm(*this))
{
    // The row the card stands in for follows the card.
    connect(m_card, &BudgetEditCard::changed, this, &ManageSectionModel::changed);
}

BudgetsSectionModel::BudgetsSectionModel(ExpenseTracker &tracker, QObject *parent)
    : BudgetsSectionModel(parent)
{
    // Called in the body, once the delegated constructor has built the rows, card and form that
    // refresh() uses.
    startWith(tracker);
}

BudgetsSectionModel::~BudgetsSectionModel() = default;

QString BudgetsSectionModel::appCurrency() const
{
    return started() ? currencyRules().resolvedAppCurrency() : QString();
}

void BudgetsSectionModel::refresh()
{
    if (!started())
        return;
    const QString app = appCurrency();
    const bool multiple = speaksMultiple();
    QList<SectionRowModel::Row> rows;
    for (const BudgetRecord *budget : store().budgets()) {
        const CategoryRecord *category = heldRecord(budget->category());
        // A limit is shown in the currency it was set in.
        rows.append({ .record = budget,
            .title = category ? category->name() : QStringLiteral("Uncategorised"),
            .icon = category ? category->symbol() : QStringLiteral("tag"),
            .hue = category ? category->hue() : CategoryHue::gray,
            .amount
            = MoneyFormat::string(budget->monthlyLimit(), budget->currencyCode().value_or(app), locale()),
            .tag = multiple ? budget->currencyCode().value_or(QString()) : QString() });
    }
    // Set before the rows and the card announce their changes, because editingRow() and budget()
    // look records up by position in this list.
    m_shownBudgets = store().budgets();
    m_rows->setRows(rows);
    m_card->refresh();
    m_newForm->refresh();
    emit changed();
}

int BudgetsSectionModel::editingRow() const
{
    const BudgetRecord *open = m_card->budget();
    return open ? int(m_shownBudgets.indexOf(open)) : -1;
}

BudgetRecord *BudgetsSectionModel::budget(int row) const
{
    // value() gives null for a row out of range, such as -1, and heldRecord() drops a budget
    // deleted since the last refresh.
    return started() ? heldRecord(m_shownBudgets.value(row)) : nullptr;
}

void BudgetsSectionModel::edit(int row)
{
    if (BudgetRecord *chosen = budget(row)) {
        m_card->startEditing(chosen);
        emit changed();
    }
}

void BudgetsSectionModel::remove(int row)
{
    // A failure lands in the section's own message, not in the card's.
    if (BudgetRecord *chosen = budget(row))
        noteSave(store().remove(chosen));
}

QString BudgetsSectionModel::duplicateSentence(
    const CategoryRecord *category, const std::optional<QString> &code) const
{
    return (category ? category->name() : QStringLiteral("Uncategorised")) + u" already has a "
        + code.value_or(appCurrency()) + u" budget.";
}
