/*
 * Holds the draft of a new budget (category, limit and currency) and writes it through the
 * section's store. refresh() lists the categories that can still get a budget in the draft's
 * currency, chooseCategory() picks from that list by row, and add() checks everything again before
 * it saves. Since the currency decides what counts as a duplicate, changing it rebuilds the list.
 */
#include "NewBudgetForm.h"

#include "BudgetsSectionModel.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "HeldRecords.h"

// The section is also the QObject parent, so the form does not outlive what m_section refers to.
NewBudgetForm::NewBudgetForm(BudgetsSectionModel &section)
    : QObject(&section)
    , m_section(section)
{ }

// Titles and symbols both follow the order of m_offered, and chooseCategory() takes a row in that
// same order.
QStringList NewBudgetForm::categoryTitles() const
{
    QStringList titles;
    for (const CategoryRecord *each : m_offered)
        titles.append(each->name());
    return titles;
}

QStringList NewBudgetForm::categorySymbols() const
{
    QStringList symbols;
    for (const CategoryRecord *each : m_offered)
        symbols.append(each->symbol());
    return symbols;
}

void NewBudgetForm::chooseCategory(int row)
{
    // value() gives null for a row outside the list, such as the -1 of an empty selection, so no
    // range check is needed.
    CategoryRecord *chosen = heldRecord(m_offered.value(row));
    if (!chosen || chosen == category())
        return;
    m_category = chosen;
    emit changed();
}

CategoryRecord *NewBudgetForm::category() const
{
    return heldRecord(m_category);
}

QString NewBudgetForm::categoryName() const
{
    const CategoryRecord *chosen = category();
    return chosen ? chosen->name() : QString();
}

QString NewBudgetForm::categorySymbol() const
{
    const CategoryRecord *chosen = category();
    return chosen ? chosen->symbol() : QString();
}

void NewBudgetForm::setLimitText(const QString &text)
{
    if (m_limitText == text)
        return;
    m_limitText = text;
    emit changed();
}

bool NewBudgetForm::showsCurrencyMenu() const
{
    return m_section.showsCurrencyMenu();
}

void NewBudgetForm::chooseCurrency(const QString &code)
{
    if (code == m_currency)
        return;
    m_currency = code;
    // A full refresh, not just a signal: a category with a budget in "EUR" may still be free in
    // "USD". The chosen category is kept even if it drops off the list, and add() catches the
    // duplicate.
    refresh();
}

std::optional<QString> NewBudgetForm::effectiveCurrency() const
{
    // A currency picked earlier is ignored while the menu is hidden, though m_currency still holds
    // it.
    if (!showsCurrencyMenu() || m_currency.isEmpty())
        return std::nullopt;
    return m_currency;
}

QString NewBudgetForm::currencyLabel() const
{
    return m_section.currencyChoiceLabel(effectiveCurrency());
}

bool NewBudgetForm::canAdd() const
{
    return hasCategory() && ManageSectionModel::positiveAmount(m_limitText).has_value();
}

QString NewBudgetForm::hint() const
{
    if (!hasCategory())
        return QStringLiteral("Pick a category, then set its monthly limit.");
    // The category is settled by now, so only the limit can be what is lacking.
    if (!canAdd())
        return QStringLiteral("Type a limit to enable Add.");
    return {};
}

bool NewBudgetForm::add()
{
    CategoryRecord *chosen = category();
    const std::optional<Decimal> limit = ManageSectionModel::positiveAmount(m_limitText);
    if (!chosen || !limit || !m_section.started())
        return false;
    ExpenseStore &store = m_section.store();
    const std::optional<QString> code = effectiveCurrency();
    // Tested again although the list leaves such categories out, because the currency may have
    // changed after the category was picked.
    if (store.hasBudget(chosen, code, m_section.appCurrency())) {
        setMessage(m_section.duplicateSentence(chosen, code));
        return false;
    }
    if (!store.addBudget(chosen, *limit, true, code)) {
        setMessage(store.saveFailureMessage());
        return false;
    }
    // Reached only after a successful add; a failure above keeps the draft for another try. The
    // refresh then takes the category just used off the list for the default currency.
    m_category = nullptr;
    m_limitText.clear();
    m_currency.clear();
    m_message.clear();
    refresh();
    return true;
}

void NewBudgetForm::close()
{
    if (!m_category && m_limitText.isEmpty() && m_message.isEmpty())
        return;
    m_category = nullptr;
    m_limitText.clear();
    m_message.clear();
    emit changed();
}

void NewBudgetForm::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit changed();
}

void NewBudgetForm::refresh()
{
    // Emptied first, so a section that has not started offers nothing. Income categories are left
    // out below, as are those already budgeted in the effective currency.
    m_offered.clear();
    if (m_section.started()) {
        const ExpenseStore &store = m_section.store();
        const std::optional<QString> code = effectiveCurrency();
        const QString app = m_section.appCurrency();
        for (CategoryRecord *each : store.categories()) {
            if (!each->isIncome() && !store.hasBudget(each, code, app))
                m_offered.append(each);
        }
    }
    emit changed();
}
