/*
 * Keeps the draft of one budget's limit and currency apart from the record. startEditing() fills
 * the draft from the stored values, the setters change it alone, and save() checks it and writes
 * both through the section's store. The carry-over switch and the delete skip the draft and write
 * to the store at once. The record can vanish while the card is open, so these methods fetch it
 * through budget() and give up on null.
 */
#include "BudgetEditCard.h"

#include "ArmedDelete.h"
#include "BudgetRecord.h"
#include "BudgetsSectionModel.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "HeldRecords.h"

BudgetEditCard::BudgetEditCard(BudgetsSectionModel &section)
    : QObject(&section)
    , m_section(section)
    , m_delete(new ArmedDelete(this))
{
    connect(m_delete, &ArmedDelete::armedChanged, this, &BudgetEditCard::deleteArmedChanged);
}

BudgetRecord *BudgetEditCard::budget() const
{
    return heldRecord(m_budget);
}

void BudgetEditCard::startEditing(BudgetRecord *budget)
{
    if (!heldRecord(budget))
        return;
    m_budget = budget;
    // A delete armed for the budget edited before must not carry over to this one.
    m_delete->disarm();
    m_limitText = budget->monthlyLimit().toString();
    // No code of its own becomes an empty string here, and save() turns empty back into no code.
    m_currency = budget->currencyCode().value_or(QString());
    m_message.clear();
    emit changed();
}

QString BudgetEditCard::title() const
{
    const BudgetRecord *open = budget();
    const CategoryRecord *category = open ? heldRecord(open->category()) : nullptr;
    return category ? category->name() : QStringLiteral("Uncategorised");
}

void BudgetEditCard::setLimitText(const QString &text)
{
    if (m_limitText == text)
        return;
    m_limitText = text;
    emit changed();
}

bool BudgetEditCard::showsCurrencyMenu() const
{
    return m_section.showsCurrencyMenu();
}

void BudgetEditCard::chooseCurrency(const QString &code)
{
    if (code == m_currency)
        return;
    m_currency = code;
    emit changed();
}

QString BudgetEditCard::currencyLabel() const
{
    return m_section.currencyChoiceLabel(
        m_currency.isEmpty() ? std::nullopt : std::optional<QString>(m_currency));
}

bool BudgetEditCard::carriesOver() const
{
    const BudgetRecord *open = budget();
    return open && open->carriesOver();
}

void BudgetEditCard::setCarriesOver(bool carriesOver)
{
    BudgetRecord *open = budget();
    if (!open || !m_section.started() || open->carriesOver() == carriesOver)
        return;
    noteSave(m_section.store().updateCarriesOver(open, carriesOver));
}

bool BudgetEditCard::canSave() const
{
    return isOpen() && ManageSectionModel::positiveAmount(m_limitText).has_value();
}

bool BudgetEditCard::save()
{
    BudgetRecord *open = budget();
    const std::optional<Decimal> limit = ManageSectionModel::positiveAmount(m_limitText);
    if (!open || !limit || !m_section.started())
        return false;
    ExpenseStore &store = m_section.store();
    const QString app = m_section.appCurrency();
    // With a single balance currency the menu is hidden and the stored code stays as it is.
    const std::optional<QString> code = !showsCurrencyMenu() ? open->currencyCode()
        : m_currency.isEmpty()                               ? std::nullopt
                                                             : std::optional<QString>(m_currency);
    const CategoryRecord *category = heldRecord(open->category());
    // Compares the currencies the budget counts in, not the stored codes. With the app currency
    // EUR, a budget without a code that now gets EUR has not moved, so no duplicate is looked for;
    // moving it to USD asks the store.
    const bool movesCurrency = code.value_or(app) != open->currencyCode().value_or(app);
    if (category && movesCurrency && store.hasBudget(category, code, app)) {
        setMessage(m_section.duplicateSentence(category, code));
        return false;
    }
    if (!noteSave(store.update(open, *limit, code, app)))
        return false;
    close();
    return true;
}

void BudgetEditCard::cancel()
{
    m_message.clear();
    close();
}

void BudgetEditCard::close()
{
    m_budget = nullptr;
    m_delete->disarm();
    emit changed();
}

bool BudgetEditCard::deleteArmed() const
{
    return m_delete->armed();
}

void BudgetEditCard::pressDelete()
{
    BudgetRecord *open = budget();
    // press() comes last, so a tap without a budget or a started section does not arm anything.
    if (!open || !m_section.started() || !m_delete->press())
        return;
    // Disarmed before the removal, so after a failed one the card stays open and deleting takes
    // both taps again.
    m_delete->disarm();
    if (noteSave(m_section.store().remove(open)))
        close();
}

void BudgetEditCard::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit changed();
}

bool BudgetEditCard::noteSave(bool succeeded)
{
    setMessage(succeeded ? QString() : m_section.store().saveFailureMessage());
    return succeeded;
}

void BudgetEditCard::refresh()
{
    // A budget deleted meanwhile closes its card; nothing is saved onto it.
    if (m_budget && !budget()) {
        m_budget = nullptr;
        m_delete->disarm();
        m_message.clear();
    }
    // Emitted even when the budget is still there, since the title, the currency label and the
    // menu depend on data outside the card. The typed draft is left as it is.
    emit changed();
}
