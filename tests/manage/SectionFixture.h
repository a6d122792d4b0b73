/*
 * Gives tests the rules and budgets sections over the tracker of the base fixture, and turns what
 * those sections show into string lists that a test can compare. Each section is made once per
 * test, on the first call that reaches it directly or through its forms, and is then shared by the
 * rest of that test. Checks on what was saved go round these models and the tracker: they open the
 * file again through a second store.
 */
#pragma once

#include "BudgetEditCard.h"
#include "BudgetRecord.h"
#include "BudgetsSectionModel.h"
#include "NewBudgetForm.h"
#include "RecurringRule.h"
#include "RuleForm.h"
#include "RulesSectionModel.h"
#include "SectionRowModel.h"
#include "TrackerFixture.h"

#include <QStringList>

#include <memory>

// The tracker's fixture with the management screen's recurring-rules and budgets sections over it, built on
// first use, as a visit of the screen builds them.
class SectionFixture : public TrackerFixture
{
protected:
    RulesSectionModel &rules()
    {
        // Later calls return the same model, so references taken earlier in a test, such as the
        // one from form(), are not cut off by a rebuild.
        if (!m_rules)
            m_rules = std::make_unique<RulesSectionModel>(tracker());
        return *m_rules;
    }
    RuleForm &form() { return *rules().form(); }

    BudgetsSectionModel &budgets()
    {
        if (!m_budgets)
            m_budgets = std::make_unique<BudgetsSectionModel>(tracker());
        return *m_budgets;
    }
    BudgetEditCard &card() { return *budgets().card(); }
    NewBudgetForm &newBudget() { return *budgets().newForm(); }

    // A store of its own on the same file, as the next launch opens it.
    std::unique_ptr<ExpenseStore> reopened() const { return std::make_unique<ExpenseStore>(storeOptions()); }

    // The budgets in the file: category, limit and code each.
    QStringList describeBudgets() const
    {
        QStringList lines;
        // The store is held in a local because the loop reads its budgets through plain pointers,
        // which need it alive.
        const auto next = reopened();
        for (const BudgetRecord *budget : next->budgets())
            lines.append((budget->category() ? budget->category()->name() : u"Uncategorised"_qs) + u' '
                + budget->monthlyLimit().toString() + u' ' + budget->currencyCode().value_or(u"(none)"_qs));
        return lines;
    }

    static QStringList labels(const SectionRowModel *chips)
    {
        QStringList result;
        for (const SectionRowModel::Row &chip : chips->rows())
            result.append(chip.title);
        return result;
    }
    static QStringList selected(const SectionRowModel *chips)
    {
        QStringList result;
        for (const SectionRowModel::Row &chip : chips->rows()) {
            if (chip.isSelected)
                result.append(chip.title);
        }
        return result;
    }
    // Gives -1 when no row has the label, and the first position when several do.
    static int rowOf(const SectionRowModel *chips, const QString &label)
    {
        return int(labels(chips).indexOf(label));
    }
    static int rowOf(const QStringList &labels, const char *label)
    {
        return int(labels.indexOf(QString::fromUtf8(label)));
    }

    // Reads one text from each row, in row order, so position n in the result is row n of the
    // model.
    template<class Get> static QStringList column(const SectionRowModel &rows, Get get)
    {
        QStringList result;
        for (const SectionRowModel::Row &row : rows.rows())
            result.append(get(row));
        return result;
    }
    static QStringList titles(const SectionRowModel &rows)
    {
        return column(rows, [](const SectionRowModel::Row &row) { return row.title; });
    }
    static QStringList subtitles(const SectionRowModel &rows)
    {
        return column(rows, [](const SectionRowModel::Row &row) { return row.subtitle; });
    }
    static QStringList amounts(const SectionRowModel &rows)
    {
        return column(rows, [](const SectionRowModel::Row &row) { return row.amount; });
    }

    // As members of the derived class, the sections are destroyed before the base fixture that
    // supplies their tracker.
    std::unique_ptr<RulesSectionModel> m_rules;
    std::unique_ptr<BudgetsSectionModel> m_budgets;
};
