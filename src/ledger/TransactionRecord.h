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
#include <string_view>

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

    // A ledger holds hundreds of thousands: they come from blocks, not one by one, and a block goes back to
    // the system with its last record.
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

    // The name and the note as kept, in UTF-8; they live as long as the run.
    std::string_view nameUtf8() const { return m_fields.name.utf8(); }
    std::string_view noteUtf8() const { return m_fields.note.utf8(); }

    // For a pass through records in another order than memory's (by date, say): asks for the record some
    // places on from `at` and for the texts of one half as far on, so that each has come in by its turn.
    // Always inlined: GCC drops a call to a function that does nothing but prefetch.
    [[gnu::always_inline]] static void prefetchAhead(
        const TransactionRecord *const *records, size_t at, size_t count)
    {
        constexpr size_t ahead = 16;
        if (at + ahead < count) {
            __builtin_prefetch(records[at + ahead]);
            __builtin_prefetch(reinterpret_cast<const char *>(records[at + ahead]) + 64);
        }
        if (at + ahead / 2 < count) {
            __builtin_prefetch(records[at + ahead / 2]->nameUtf8().data());
            __builtin_prefetch(records[at + ahead / 2]->noteUtf8().data());
        }
    }

private:
    friend class ModelContext;
    friend class ExpenseStore;
    friend class SearchIndexer;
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

    // The texts of a record read from its row, given once they have been looked up; nobody is told.
    void setStoredTexts(SharedText name, SharedText kind, SharedText note);

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void linkInverses() override;
    void unlinkInverses() override;
    void clearLinks() override;

    TransactionList *inverseList(Link link) const;
    // For a ledger's read, which makes the lists its transactions enter at their size and fills them from
    // several threads at once: the lists the record enters, the room made in a list for that many records,
    // and entering a list at a place made in it.
    template<class Visit> void forEachInverse(Visit visit) const
    {
        for (int link = 0; link < linkCount; ++link) {
            if (TransactionList *list = inverseList(static_cast<Link>(link)))
                visit(static_cast<Link>(link), list);
        }
    }
    static TransactionRecord **makeRoom(TransactionList &list, qsizetype count);
    void enterAt(Link link, TransactionRecord **places, qsizetype place);
    void enter(Link link);
    void leave(Link link);
    template<class Target> void setLink(Target *&field, Target *target, Link link);

    // In this order the members leave no gaps: a ledger holds a million.
    // Kept by the context: changed since the store's list was last brought up to date.
    bool m_touched = false;
    // Kept by the store: whether the record is in its list, and under which date it was sorted there.
    bool m_listed = false;
    // Where the record sits in each inverse list, so leaving one takes constant time.
    std::array<qint32, linkCount> m_linkSlots { -1, -1, -1, -1, -1 };
    Fields m_fields;
    qint64 m_listedDate = 0;
};
