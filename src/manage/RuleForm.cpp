/*
 * Keeps what is typed and picked for one recurring rule, fills the category and account chips from
 * the store, and writes the finished rule back through it. m_editingRule decides whether confirm()
 * adds or updates, and it is set only while the form is open. Record pointers are kept raw, so
 * reads go through heldRecord() by way of category(), account() and editingRule(). Changes that
 * affect the chips end in refresh(), which also emits changed(); the others emit it themselves.
 */
#include "RuleForm.h"

#include "AccountRecord.h"
#include "ArmedDelete.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "HeldRecords.h"
#include "RecurringRule.h"
#include "RulesSectionModel.h"
#include "SectionRowModel.h"

RuleForm::RuleForm(RulesSectionModel &section)
    : QObject(&section)
    , m_section(section)
    , m_categoryChips(new SectionRowModel(this))
    , m_accountChips(new SectionRowModel(this))
    , m_delete(new ArmedDelete(this))
{
    connect(m_delete, &ArmedDelete::armedChanged, this, &RuleForm::deleteArmedChanged);
}

// No mode is set here: close() and refresh() drop m_editingRule whenever they shut the form, so a
// closed form opens as one that adds.
void RuleForm::open()
{
    if (m_open)
        return;
    m_open = true;
    emit changed();
}

void RuleForm::startEditing(RecurringRule *rule)
{
    if (!heldRecord(rule))
        return;
    m_editingRule = rule;
    // A first tap made on another rule must not count towards deleting this one.
    m_delete->disarm();
    m_name = rule->name();
    m_amountText = rule->amount().toString();
    m_kind = rule->kindValue();
    m_frequency = rule->frequencyValue();
    // An anchor stored out of range is shown, and saved, as the day it stands for.
    m_anchor = anchorWithin(m_frequency, rule->anchor());
    m_category = rule->category();
    m_account = rule->account();
    m_message.clear();
    m_open = true;
    refresh();
}

RecurringRule *RuleForm::editingRule() const
{
    return heldRecord(m_editingRule);
}

void RuleForm::setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit changed();
}

void RuleForm::setName(const QString &name)
{
    setText(m_name, name);
}

void RuleForm::setAmountText(const QString &text)
{
    setText(m_amountText, text);
}

// Switching from expense to income with an expense category chosen compares false with true and
// drops it. refresh() follows in either case, since the chips list one side only.
void RuleForm::chooseKind(TransactionKind kind)
{
    m_kind = kind;
    if (const CategoryRecord *chosen = category();
        chosen && chosen->isIncome() != (kind == TransactionKind::income))
        m_category = nullptr;
    refresh();
}

void RuleForm::chooseKind(const QString &kind)
{
    if (const std::optional<TransactionKind> chosen = transactionKindFromRawName(kind))
        chooseKind(*chosen);
}

QStringList RuleForm::frequencyLabels()
{
    return { QStringLiteral("Monthly"), QStringLiteral("Quarterly"), QStringLiteral("Weekly") };
}

void RuleForm::chooseFrequency(int index)
{
    if (index < 0 || index >= frequencyLabels().size())
        return;
    // The cast takes the menu position as the enum's value, so frequencyLabels() must keep the
    // enum's order.
    m_frequency = RecurringFrequency(index);
    m_anchor = anchorWithin(m_frequency, m_anchor);
    emit changed();
}

QStringList RuleForm::anchorLabels() const
{
    if (m_frequency == RecurringFrequency::weekly)
        return m_section.weekdayNames();
    QStringList labels;
    for (int day = 1; day <= 31; ++day)
        labels.append(u"Day " + QString::number(day));
    return labels;
}

int RuleForm::anchorIndex() const
{
    // Anchors count from 1 and options from 0: day 31 is option 30. Weekly has seven names, so an
    // anchor of 8 would give -1.
    return m_anchor >= 1 && m_anchor <= anchorLabels().size() ? m_anchor - 1 : -1;
}

void RuleForm::chooseAnchor(int index)
{
    if (index < 0 || index >= anchorLabels().size())
        return;
    m_anchor = index + 1;
    emit changed();
}

CategoryRecord *RuleForm::category() const
{
    return heldRecord(m_category);
}

AccountRecord *RuleForm::account() const
{
    return heldRecord(m_account);
}

void RuleForm::tapCategory(int row)
{
    // value() yields null for a row outside the list, so a late tap on a vanished chip ends here.
    CategoryRecord *tapped = heldRecord(m_shownCategories.value(row));
    if (!tapped)
        return;
    m_category = category() == tapped ? nullptr : tapped;
    refresh();
}

void RuleForm::tapAccount(int row)
{
    // Unlike a category, an account is required, so tapping the chosen one again keeps it.
    if (AccountRecord *tapped = heldRecord(m_shownAccounts.value(row))) {
        m_account = tapped;
        refresh();
    }
}

std::optional<Decimal> RuleForm::amount() const
{
    return ManageSectionModel::positiveAmount(m_amountText);
}

// Lists the same three conditions isValid() checks, so the two must change together. With an
// amount but neither name nor account it reads "Still needs a name, an account." The category is
// optional and is not asked for.
QString RuleForm::hint() const
{
    QStringList missing;
    // The store trims white space and line breaks from a name, so nothing less counts as one.
    if (m_name.trimmed().isEmpty())
        missing.append(QStringLiteral("a name"));
    if (!amount())
        missing.append(QStringLiteral("an amount"));
    if (!account())
        missing.append(QStringLiteral("an account"));
    if (missing.isEmpty())
        return QStringLiteral("Fills in this month’s occurrence if its day has passed, then keeps going.");
    return u"Still needs " + missing.join(QStringLiteral(", ")) + u'.';
}

bool RuleForm::isValid() const
{
    return !m_name.trimmed().isEmpty() && amount() && account();
}

QString RuleForm::confirmTitle() const
{
    return isEditing() ? QStringLiteral("Save") : QStringLiteral("Add");
}

bool RuleForm::confirm()
{
    if (!m_section.started() || !m_open || !isValid())
        return false;
    ExpenseStore &store = m_section.store();
    const QDateTime now = m_section.now();
    bool saved = false;
    if (RecurringRule *rule = editingRule()) {
        // The form has no note field: the rule keeps the note it has.
        saved = store.update(
            rule, m_name, *amount(), m_kind, rule->note(), m_frequency, m_anchor, category(), account(), now);
    } else {
        saved = store.addRecurringRule(m_name, *amount(), m_kind, QString(), m_frequency, m_anchor, now,
                    category(), account(), now)
            != nullptr;
    }
    if (!noteSave(saved))
        return false;
    // Emptied before close(), whose refresh() then rebuilds the chips with none chosen.
    m_name.clear();
    m_amountText.clear();
    m_category = nullptr;
    m_account = nullptr;
    close();
    return true;
}

// close() leaves the message standing, so it is cleared here.
void RuleForm::cancel()
{
    m_message.clear();
    close();
}

void RuleForm::close()
{
    m_editingRule = nullptr;
    m_open = false;
    m_delete->disarm();
    refresh();
}

bool RuleForm::deleteArmed() const
{
    return m_delete->armed();
}

void RuleForm::pressDelete()
{
    if (!isEditing() || !m_delete->press())
        return;
    // Disarmed before the store is asked, so after a failed delete two taps are needed again.
    m_delete->disarm();
    if (noteSave(m_section.store().remove(editingRule())))
        close();
}

bool RuleForm::noteSave(bool succeeded)
{
    m_message = succeeded ? QString() : m_section.store().saveFailureMessage();
    emit changed();
    return succeeded;
}

void RuleForm::refresh()
{
    if (!m_section.started())
        return;
    // A rule deleted meanwhile takes its form with it; nothing is saved onto it.
    if (m_editingRule && !editingRule()) {
        m_editingRule = nullptr;
        m_open = false;
        m_delete->disarm();
    }
    const ExpenseStore &store = m_section.store();
    const bool incomeSide = m_kind == TransactionKind::income;
    // Filled in step with the chips, so row n of the chips is entry n here, which is how
    // tapCategory() finds the record.
    m_shownCategories.clear();
    QList<SectionRowModel::Row> categoryChips;
    for (CategoryRecord *each : store.categories()) {
        if (each->isIncome() != incomeSide)
            continue;
        m_shownCategories.append(each);
        categoryChips.append({ .record = each,
            .title = each->name(),
            .icon = each->symbol(),
            .hue = each->hue(),
            .isSelected = each == category() });
    }
    m_categoryChips->setRows(categoryChips);

    const bool speaksMultiple = m_section.currencyRules().speaksMultiple();
    m_shownAccounts = store.accounts();
    QList<SectionRowModel::Row> accountChips;
    for (AccountRecord *each : m_shownAccounts) {
        // With several currencies in use, an account with its own code reads like "Bank · EUR";
        // otherwise the name stands alone.
        QString label = each->name();
        if (speaksMultiple && each->currencyCode())
            label += u" · " + *each->currencyCode();
        accountChips.append({ .record = each,
            .title = label,
            .icon = QStringLiteral("creditcard"),
            .hue = each->hue(),
            .isSelected = each == account() });
    }
    m_accountChips->setRows(accountChips);
    // Sent last, when both chip lists and the records behind them agree.
    emit changed();
}
