#pragma once

#include "Decimal.h"
#include "Record.h"
#include "RecurringFrequency.h"
#include "TransactionKind.h"
#include "TransactionList.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AccountRecord;
class CategoryRecord;

// A template that makes one transaction per due day.
class RecurringRule final : public Record
{
public:
    RecurringRule(const QString &name, const Decimal &amount, TransactionKind kind, const QString &note,
        RecurringFrequency frequency, int anchor, const QDateTime &startDate, CategoryRecord *category,
        AccountRecord *account);

    static constexpr RecordType staticRecordType = RecordType::recurringRule;
    RecordType recordType() const override { return staticRecordType; }

    QString name() const { return m_fields.name; }
    void setName(const QString &name);
    Decimal amount() const { return m_fields.amount; }
    void setAmount(const Decimal &amount);
    QString kind() const { return m_fields.kind; }
    void setKind(const QString &kind);
    // Any text other than the three raw names reads as an expense.
    TransactionKind kindValue() const;
    void setKindValue(TransactionKind kind);
    QString note() const { return m_fields.note; }
    void setNote(const QString &note);
    QString frequency() const { return m_fields.frequency; }
    void setFrequency(const QString &frequency);
    // Any text other than the three raw names reads as monthly.
    RecurringFrequency frequencyValue() const;
    void setFrequencyValue(RecurringFrequency frequency);
    // Weekly: the weekday, 1 (Sunday) to 7. Monthly and quarterly: the day of the month, 1 to 31,
    // a short month using its last day.
    int anchor() const { return m_fields.anchor; }
    void setAnchor(int anchor);
    QDateTime startDate() const;
    void setStartDate(const QDateTime &startDate);
    // Calendar days on which no occurrence may be made; none and an empty list mean the same.
    std::optional<QList<QDate>> suppressedDates() const { return m_fields.suppressedDates; }
    void setSuppressedDates(const std::optional<QList<QDate>> &days);
    // A paused rule makes nothing.
    bool isActive() const { return m_fields.isActive; }
    void setIsActive(bool isActive);
    // One-way links: the category and account keep no list of the rules naming them.
    CategoryRecord *category() const { return m_fields.category; }
    void setCategory(CategoryRecord *category);
    AccountRecord *account() const { return m_fields.account; }
    void setAccount(AccountRecord *account);
    // The transactions it has made.
    const QList<TransactionRecord *> &transactions() const { return m_transactions.items(); }

private:
    friend class TransactionRecord;

    struct Fields {
        QString name;
        Decimal amount;
        QString kind;
        QString note;
        QString frequency;
        int anchor = 1;
        qint64 startDate = 0;
        std::optional<QList<QDate>> suppressedDates;
        bool isActive = true;
        CategoryRecord *category = nullptr;
        AccountRecord *account = nullptr;
    };

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void clearLinks() override;

    Fields m_fields;
    TransactionList m_transactions;
};
