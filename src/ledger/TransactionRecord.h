#pragma once

#include "Decimal.h"
#include "Record.h"
#include "TransactionKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <string>

class AccountRecord;
class CategoryRecord;
class PersonRecord;
class RecurringRule;
class TransactionList;

// One income, expense or transfer.
class TransactionRecord final : public Record
{
public:
    TransactionRecord(const QString &name, const Decimal &amount, TransactionKind kind, const QString &note,
        const QDateTime &date, CategoryRecord *category, AccountRecord *account,
        AccountRecord *transferTarget, RecurringRule *rule, PersonRecord *person);
    ~TransactionRecord() override;

    static constexpr RecordType staticRecordType = RecordType::transaction;
    RecordType recordType() const override { return staticRecordType; }

    QString name() const { return m_fields.name; }
    void setName(const QString &name);
    // In the account's currency; the kind says whether it adds or subtracts.
    Decimal amount() const { return m_fields.amount; }
    void setAmount(const Decimal &amount);
    // The stored raw name, whatever it is.
    QString kind() const { return m_fields.kind; }
    void setKind(const QString &kind);
    // The kind as read: any text other than the three raw names reads as an expense.
    TransactionKind kindValue() const { return m_fields.kindValue; }
    void setKindValue(TransactionKind kind);
    QString note() const { return m_fields.note; }
    void setNote(const QString &note);
    QDateTime date() const;
    qint64 dateMSecsSinceEpoch() const { return m_fields.date; }
    void setDate(const QDateTime &date);
    CategoryRecord *category() const { return m_fields.category; }
    void setCategory(CategoryRecord *category);
    // The account it is booked on; for a transfer, the account the money leaves.
    AccountRecord *account() const { return m_fields.account; }
    void setAccount(AccountRecord *account);
    // For a transfer, the account receiving the money.
    AccountRecord *transferTarget() const { return m_fields.transferTarget; }
    void setTransferTarget(AccountRecord *account);
    // The recurring rule that made it; none for entries made by hand.
    RecurringRule *rule() const { return m_fields.rule; }
    void setRule(RecurringRule *rule);
    // Whom an expense was for; none means the user.
    PersonRecord *person() const { return m_fields.person; }
    void setPerson(PersonRecord *person);
    // For an entry a rule made, the calendar day it was made for, kept when its date moves;
    // invalid for entries made by hand.
    QDate occurrenceDay() const { return m_fields.occurrenceDay; }
    void setOccurrenceDay(QDate day);

    // Name, note and the names of its category, account, transfer target and person, one space apart,
    // folded for search. Kept until one of them changes.
    const std::string &searchText() const;

private:
    friend class ModelContext;
    friend class ExpenseStore;
    friend class TransactionList;

    enum Link { accountLink, transferTargetLink, categoryLink, personLink, ruleLink, linkCount };

    struct Fields {
        QString name;
        Decimal amount;
        QString kind;
        QString note;
        qint64 date = 0;
        CategoryRecord *category = nullptr;
        AccountRecord *account = nullptr;
        AccountRecord *transferTarget = nullptr;
        RecurringRule *rule = nullptr;
        PersonRecord *person = nullptr;
        QDate occurrenceDay;
        TransactionKind kindValue = TransactionKind::expense;
    };

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void linkInverses() override;
    void unlinkInverses() override;
    void clearLinks() override;

    TransactionList *inverseList(Link link) const;
    void enter(Link link);
    void leave(Link link);
    template<class Target> void setLink(Target *&field, Target *target, Link link);
    void forgetSearchText() const { m_searchTextValid = false; }

    Fields m_fields;
    // Where the record sits in each inverse list, so leaving one takes constant time.
    std::array<qint32, linkCount> m_linkSlots { -1, -1, -1, -1, -1 };
    mutable bool m_searchTextValid = false;
    // Kept by the context: changed since the store's list was last brought up to date.
    bool m_touched = false;
    // Kept by the store: whether the record is in its list, and under which date it was sorted there.
    bool m_listed = false;
    qint64 m_listedDate = 0;
    mutable std::string m_searchText;
};
