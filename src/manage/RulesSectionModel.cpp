/*
 * Turns the store's recurring rules into rows and carries the actions on a row back to the store
 * or the form. refresh() replaces the rows and m_shownRules together, then refreshes the form;
 * edit, pause and delete look their row up in that list through rule(), so a row number means what
 * was last shown, not the store's present order.
 */
#include "RulesSectionModel.h"

#include "AccountRecord.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "RecurringRule.h"
#include "RuleForm.h"
#include "RuleSummary.h"
#include "SectionRowModel.h"

// The form gets a section still under construction; its constructor only keeps the reference and
// takes the section as its parent.
RulesSectionModel::RulesSectionModel(QObject *parent)
    : ManageSectionModel(parent)
    , m_rows(new SectionRowModel(this))
    , m_form(new RuleForm(*this))
{ }

RulesSectionModel::RulesSectionModel(ExpenseTracker &tracker, QObject *parent)
    : RulesSectionModel(parent)
{
    // Runs after the delegated constructor has made the rows and the form that refresh() fills.
    startWith(tracker);
}

RulesSectionModel::~RulesSectionModel() = default;

void RulesSectionModel::onStart()
{
    m_weekdayNames = RuleSummary::weekdayNames(tracker()->dateLabels(), store().calendar().timeZone());
}

bool RulesSectionModel::hasAccounts() const
{
    return started() && !store().accounts().isEmpty();
}

void RulesSectionModel::refresh()
{
    if (!started())
        return;
    const CurrencyRules rules = currencyRules();
    const RuleSummary summary(m_weekdayNames, rules.speaksMultiple());
    QList<SectionRowModel::Row> rows;
    for (const RecurringRule *rule : store().recurringRules()) {
        const bool income = rule->kindValue() == TransactionKind::income;
        const auto [nameStart, nameLength] = summary.accountNameSpan(*rule);
        rows.append({ .record = rule,
            .title = rule->name(),
            .subtitle = summary.text(*rule),
            .icon = rule->isActive() ? QStringLiteral("arrow.triangle.2.circlepath")
                                     : QStringLiteral("pause.circle"),
            .iconTint = income ? SectionRowModel::Tint::green : SectionRowModel::Tint::red,
            .amount = MoneyFormat::string(
                rule->amount(), rules.accountCurrencyCode(heldRecord(rule->account())), locale()),
            .amountTint = income ? SectionRowModel::Tint::green : SectionRowModel::Tint::primary,
            .toggleTitle = rule->isActive() ? QStringLiteral("Pause") : QStringLiteral("Resume"),
            .subtitleYieldStart = nameStart,
            .subtitleYieldLength = nameLength });
    }
    // Replaced before setRows() notifies the view, so a handler that asks for a rule at once finds
    // the new one.
    m_shownRules = store().recurringRules();
    m_rows->setRows(rows);
    m_form->refresh();
    emit changed();
}

RecurringRule *RulesSectionModel::rule(int row) const
{
    return started() ? heldRecord(m_shownRules.value(row)) : nullptr;
}

void RulesSectionModel::edit(int row)
{
    if (RecurringRule *chosen = rule(row))
        m_form->startEditing(chosen);
}

void RulesSectionModel::togglePause(int row)
{
    if (RecurringRule *chosen = rule(row))
        noteSave(store().setRecurringRule(chosen, !chosen->isActive(), now()));
}

void RulesSectionModel::remove(int row)
{
    // If the form is editing this rule, the form's next refresh() finds it gone and closes.
    if (RecurringRule *chosen = rule(row))
        noteSave(store().remove(chosen));
}
