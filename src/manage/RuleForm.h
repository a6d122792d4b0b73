#pragma once

#include "Decimal.h"
#include "RecurringFrequency.h"
#include "SectionRowModel.h"
#include "TransactionKind.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AccountRecord;
class ArmedDelete;
class CategoryRecord;
class RecurringRule;
class RulesSectionModel;

// The inline form that adds a recurring rule or edits one. Its fields outlive Cancel; a finished add or save
// empties them but for the kind, frequency and anchor, which the next rule starts with. Weekday anchors count
// from Sunday (1) to Saturday (7). Main thread only.
class RuleForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the recurring rules section.")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    Q_PROPERTY(QString kind READ kindName NOTIFY changed)
    Q_PROPERTY(QStringList frequencyLabels READ frequencyLabels CONSTANT)
    Q_PROPERTY(int frequencyIndex READ frequencyIndex NOTIFY changed)
    Q_PROPERTY(QStringList anchorLabels READ anchorLabels NOTIFY changed)
    Q_PROPERTY(int anchorIndex READ anchorIndex NOTIFY changed)
    Q_PROPERTY(SectionRowModel *categoryChips READ categoryChips CONSTANT)
    Q_PROPERTY(SectionRowModel *accountChips READ accountChips CONSTANT)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool isValid READ isValid NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool deleteArmed READ deleteArmed NOTIFY deleteArmedChanged)

public:
    explicit RuleForm(RulesSectionModel &section);

    bool isOpen() const { return m_open; }
    // Opens the form as it was left: an add form, with whatever its fields hold.
    Q_INVOKABLE void open();
    // Opens the form on the rule, its fields filled from it.
    void startEditing(RecurringRule *rule);
    // The rule being edited; none while the form adds one, or once the rule is gone.
    RecurringRule *editingRule() const;
    bool isEditing() const { return editingRule() != nullptr; }

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);

    TransactionKind kind() const { return m_kind; }
    QString kindName() const { return rawName(m_kind); }
    // A chosen category that does not fit the new kind is dropped.
    void chooseKind(TransactionKind kind);
    // By raw name ("expense", "income"); any other text changes nothing.
    Q_INVOKABLE void chooseKind(const QString &kind);

    RecurringFrequency frequency() const { return m_frequency; }
    // "Monthly", "Quarterly", "Weekly".
    static QStringList frequencyLabels();
    int frequencyIndex() const { return int(m_frequency); }
    // The anchor is brought into the new frequency's range, so the menu shows what will be saved.
    Q_INVOKABLE void chooseFrequency(int index);
    int anchor() const { return m_anchor; }
    // Weekly: the weekday names from Sunday; otherwise "Day 1" to "Day 31".
    QStringList anchorLabels() const;
    // The option showing the anchor; -1 when none does.
    int anchorIndex() const;
    Q_INVOKABLE void chooseAnchor(int index);

    // Categories fitting the kind; a second tap on the chosen one drops it.
    SectionRowModel *categoryChips() const { return m_categoryChips; }
    Q_INVOKABLE void tapCategory(int row);
    CategoryRecord *category() const;
    SectionRowModel *accountChips() const { return m_accountChips; }
    Q_INVOKABLE void tapAccount(int row);
    AccountRecord *account() const;

    // "Still needs a name, an amount, an account." until it may be confirmed, then what confirming does.
    QString hint() const;
    bool isValid() const;
    // "Save" while editing, else "Add".
    QString confirmTitle() const;
    // "Couldn't save: <why>" after an add, save or delete the store could not save; the form stays open with
    // what was typed.
    QString message() const { return m_message; }

    // Adds the rule or saves the edited one, and makes what is due at once. True when it saved.
    Q_INVOKABLE bool confirm();
    // Closes the form; the fields keep what was typed.
    Q_INVOKABLE void cancel();
    // The two-tap delete of the edited rule.
    bool deleteArmed() const;
    Q_INVOKABLE void pressDelete();

    void refresh();

signals:
    void changed();
    void deleteArmedChanged();

private:
    std::optional<Decimal> amount() const;
    void setText(QString &field, const QString &text);
    void close();
    bool noteSave(bool succeeded);

    RulesSectionModel &m_section;
    SectionRowModel *m_categoryChips;
    SectionRowModel *m_accountChips;
    ArmedDelete *m_delete;
    // The records behind the chips, row by row.
    QList<CategoryRecord *> m_shownCategories;
    QList<AccountRecord *> m_shownAccounts;

    bool m_open = false;
    QString m_name;
    QString m_amountText;
    TransactionKind m_kind = TransactionKind::expense;
    RecurringFrequency m_frequency = RecurringFrequency::monthly;
    int m_anchor = 1;
    CategoryRecord *m_category = nullptr;
    AccountRecord *m_account = nullptr;
    RecurringRule *m_editingRule = nullptr;
    QString m_message;
};
