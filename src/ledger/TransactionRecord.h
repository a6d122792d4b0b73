#pragma once

#include "Decimal.h"
#include "Record.h"
#include "SharedText.h"
#include "TransactionKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <limits>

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
    // The fields as a stored row holds them; the kind is the raw name.
    TransactionRecord(SharedText name, const Decimal &amount, SharedText kind, SharedText note, qint64 date,
        CategoryRecord *category, AccountRecord *account, AccountRecord *transferTarget, RecurringRule *rule,
        PersonRecord *person, QDate occurrenceDay);
    ~TransactionRecord() override;

    // A ledger holds hundreds of thousands, made once each: they come from slabs, not one by one.
    static void *operator new(std::size_t size);
    static void operator delete(void *record) noexcept;

    static constexpr RecordType staticRecordType = RecordType::transaction;
    RecordType recordType() const override { return staticRecordType; }

    QString name() const { return m_fields.name.toString(); }
    void setName(const QString &name);
    // In the account's currency; the kind says whether it adds or subtracts.
    Decimal amount() const { return m_fields.amount; }
    void setAmount(const Decimal &amount);
    // The stored raw name, whatever it is.
    QString kind() const { return m_fields.kind.toString(); }
    void setKind(const QString &kind);
    // The kind as read: any text other than the three raw names reads as an expense.
    TransactionKind kindValue() const;
    void setKindValue(TransactionKind kind);
    QString note() const { return m_fields.note.toString(); }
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
    QDate occurrenceDay() const;
    void setOccurrenceDay(QDate day);

    // Whether its searchable text holds the needle: name, note and the names of its category, account,
    // transfer target and person, one space apart, folded for search.
    bool searchTextContains(const SearchFolding::Needle &needle) const;
    // Appends its name and note folded for search, each followed by a zero byte, without keeping the folding.
    void appendSearchFields(std::string &out) const;
    // Whether the name of its category, account, transfer target or person holds the needle.
    bool linkedNameContains(const SearchFolding::Needle &needle) const;

private:
    friend class ModelContext;
    friend class ExpenseStore;
    friend class TransactionList;

    enum Link { accountLink, transferTargetLink, categoryLink, personLink, ruleLink, linkCount };

    // Kept small: a ledger holds one per transaction. The kind as read follows from the raw name.
    struct Fields {
        SharedText name;
        SharedText note;
        SharedText kind;
        Decimal amount;
        qint64 date = 0;
        CategoryRecord *category = nullptr;
        AccountRecord *account = nullptr;
        AccountRecord *transferTarget = nullptr;
        RecurringRule *rule = nullptr;
        PersonRecord *person = nullptr;
        // Julian day; none for entries made by hand.
        qint64 occurrenceDay = noDay;
    };
    static constexpr qint64 noDay = std::numeric_limits<qint64>::min();

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void linkInverses() override;
    void unlinkInverses() override;
    void clearLinks() override;

    TransactionList *inverseList(Link link) const;
    // Counts the record in the lists it is about to enter, so that they are made at their size at once.
    void countInverses() const;
    void enter(Link link);
    void leave(Link link);
    template<class Target> void setLink(Target *&field, Target *target, Link link);

    // Kept by the context: changed since the store's list was last brought up to date.
    bool m_touched = false;
    // Kept by the store: whether the record is in its list, and under which date it was sorted there.
    bool m_listed = false;
    Fields m_fields;
    // Where the record sits in each inverse list, so leaving one takes constant time.
    std::array<qint32, linkCount> m_linkSlots { -1, -1, -1, -1, -1 };
    qint64 m_listedDate = 0;
};
