/*
 * Holds the state of one transaction form, which starts blank with an optional account preselected
 * or is copied field by field from a stored record. The getters for linked records pass the raw
 * pointers through heldRecord, and the checks here go through those getters instead of the
 * pointers. firstMissing tests the fields in a fixed order and gives the first obstacle to saving.
 */
#include "TransactionDraft.h"

#include "AccountRecord.h"
#include "CategoryRecord.h"
#include "HeldRecords.h"
#include "MoneyFormat.h"
#include "PersonRecord.h"
#include "TransactionRecord.h"

TransactionDraft::TransactionDraft()
    : TransactionDraft(QDateTime::currentDateTimeUtc())
{ }

TransactionDraft::TransactionDraft(const QDateTime &date)
    : m_date(date)
{ }

TransactionDraft TransactionDraft::empty(const QDateTime &on, AccountRecord *defaultAccount)
{
    TransactionDraft draft(on);
    draft.m_account = defaultAccount;
    return draft;
}

TransactionDraft TransactionDraft::editing(TransactionRecord &record)
{
    TransactionDraft draft(record.date());
    draft.m_name = record.name();
    draft.m_amountText = record.amount().toString();
    draft.m_kind = record.kindValue();
    draft.m_note = record.note();
    draft.m_category = record.category();
    draft.m_account = record.account();
    draft.m_toAccount = record.transferTarget();
    draft.m_person = record.person();
    draft.m_editing = &record;
    return draft;
}

CategoryRecord *TransactionDraft::category() const
{
    return heldRecord(m_category);
}

AccountRecord *TransactionDraft::account() const
{
    return heldRecord(m_account);
}

AccountRecord *TransactionDraft::toAccount() const
{
    return heldRecord(m_toAccount);
}

PersonRecord *TransactionDraft::person() const
{
    return heldRecord(m_person);
}

TransactionRecord *TransactionDraft::editingRecord() const
{
    return heldRecord(m_editing);
}

void TransactionDraft::letGoOfDeletedRecord()
{
    // Only a pointer that is set yet resolves to nothing is dropped, so a live record stays
    // linked. The flag has to rise as the pointer is cleared, or editsStoredRecord() would turn
    // false and the edit would pass for a new transaction.
    if (m_editing && !editingRecord()) {
        m_editing = nullptr;
        m_editedRecordLetGo = true;
    }
}

std::optional<Decimal> TransactionDraft::parsedAmount() const
{
    return MoneyFormat::parse(m_amountText);
}

std::optional<TransactionDraft::Missing> TransactionDraft::firstMissing(const QString &appCurrency) const
{
    if (m_name.trimmed().isEmpty())
        return Missing::name;
    const std::optional<Decimal> amount = parsedAmount();
    // An amount of zero or below counts as missing, just like text that does not parse.
    if (!amount || !(*amount > Decimal()))
        return Missing::amount;
    AccountRecord *from = account();
    if (!from)
        return Missing::account;
    if (m_kind != TransactionKind::transfer)
        return std::nullopt;
    AccountRecord *to = toAccount();
    if (!to || to == from)
        return Missing::toAccount;
    // Amounts are never converted, so money cannot move between currencies.
    const auto currencyOf = [&](const AccountRecord *a) { return a->currencyCode().value_or(appCurrency); };
    // With an appCurrency of "EUR", an account without a code matches one set to "EUR".
    if (currencyOf(from) != currencyOf(to) && !keepsStoredTransferAccounts())
        return Missing::toAccountInSameCurrency;
    return std::nullopt;
}

// The exemption holds only while both accounts are still the stored ones; choosing another for
// either side brings the currency check back.
bool TransactionDraft::keepsStoredTransferAccounts() const
{
    const TransactionRecord *stored = editingRecord();
    return stored && stored->kindValue() == TransactionKind::transfer && stored->account() == account()
        && stored->transferTarget() == toAccount();
}
