#pragma once

#include "ManageSectionModel.h"
#include "RuleForm.h"
#include "SectionRowModel.h"

#include <QList>
#include <QStringList>

class RecurringRule;

// The management screen's "Recurring" section: the rules with their summaries, pause and resume, delete, and
// the inline form that adds or edits a rule. Its view state lives as long as the screen's visit.
class RulesSectionModel : public ManageSectionModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SectionRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(RuleForm *form READ form CONSTANT)
    Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY changed)

public:
    // For the view, which gives the tracker before it completes.
    explicit RulesSectionModel(QObject *parent = nullptr);
    // The tracker must outlive the section.
    explicit RulesSectionModel(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~RulesSectionModel() override;

    SectionRowModel *rows() const { return m_rows; }
    RuleForm *form() const { return m_form; }
    // Rules need an account: without one the section offers neither the form nor its button.
    bool hasAccounts() const;

    // The rule of a row; none for a row that is gone.
    RecurringRule *rule(int row) const;
    Q_INVOKABLE void edit(int row);
    // Pauses an active rule, or resumes a paused one (which makes what falls due from today on).
    Q_INVOKABLE void togglePause(int row);
    // At once, without asking; the transactions the rule made stay.
    Q_INVOKABLE void remove(int row);

    // The full weekday names from Sunday.
    const QStringList &weekdayNames() const { return m_weekdayNames; }
    void refresh() override;

private:
    void onStart() override;

    SectionRowModel *m_rows;
    RuleForm *m_form;
    // The rules behind the rows, row by row.
    QList<RecurringRule *> m_shownRules;
    QStringList m_weekdayNames;
};
