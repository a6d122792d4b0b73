#pragma once

#include "Decimal.h"
#include "TransactionKind.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AccountRecord;
class CategoryRecord;
class PersonRecord;
class TransactionRecord;

// The working copy of one transaction while it is added or edited. A plain value: nothing in it reaches the
// store until the editor saves. Its links refer to records the store owns; a linked record that has been
// deleted since reads as none.
class TransactionDraft
{
public:
    // What a draft still lacks before it may be saved, in the order it is checked.
    enum class Missing { name, amount, account, toAccount, toAccountInSameCurrency };

    // Every default, dated now.
    TransactionDraft();
    // A new expense on the given instant (time of day kept) with the account preselected, if any.
    static TransactionDraft empty(const QDateTime &on, AccountRecord *defaultAccount);
    // A draft filled from the record that edits it.
    static TransactionDraft editing(TransactionRecord &record);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text) { m_amountText = text; }
    TransactionKind kind() const { return m_kind; }
    void setKind(TransactionKind kind) { m_kind = kind; }
    QString note() const { return m_note; }
    void setNote(const QString &note) { m_note = note; }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date) { m_date = date; }
    CategoryRecord *category() const;
    void setCategory(CategoryRecord *category) { m_category = category; }
    AccountRecord *account() const;
    void setAccount(AccountRecord *account) { m_account = account; }
    AccountRecord *toAccount() const;
    void setToAccount(AccountRecord *account) { m_toAccount = account; }
    PersonRecord *person() const;
    void setPerson(PersonRecord *person) { m_person = person; }
    // The stored record being edited; none for a new transaction.
    TransactionRecord *editingRecord() const;
    // It was made to edit a stored record, whether or not that record is still there: an edit whose record
    // has been deleted is still an edit, never a new transaction.
    bool editsStoredRecord() const { return m_editing || m_editedRecordLetGo; }
    // It edited a record that has been deleted since: saving it must not bring the record back.
    bool editedRecordIsGone() const { return m_editedRecordLetGo || (m_editing && !editingRecord()); }
    // Forgets the record it edits once that has been deleted, before the store frees it; the draft still
    // knows that its record is gone.
    void letGoOfDeletedRecord();

    // The amount as typed, read leniently; none when it does not read as a number.
    std::optional<Decimal> parsedAmount() const;
    // An account without a currency of its own counts in appCurrency.
    std::optional<Missing> firstMissing(const QString &appCurrency) const;
    bool isValid(const QString &appCurrency) const { return !firstMissing(appCurrency).has_value(); }

private:
    explicit TransactionDraft(const QDateTime &date);
    // A stored transfer may keep its accounts even when their currencies differ.
    bool keepsStoredTransferAccounts() const;

    QString m_name;
    QString m_amountText;
    TransactionKind m_kind = TransactionKind::expense;
    QString m_note;
    QDateTime m_date;
    CategoryRecord *m_category = nullptr;
    AccountRecord *m_account = nullptr;
    AccountRecord *m_toAccount = nullptr;
    PersonRecord *m_person = nullptr;
    TransactionRecord *m_editing = nullptr;
    bool m_editedRecordLetGo = false;
};
