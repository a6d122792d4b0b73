#pragma once

#include "CategoryColors.h"
#include "Record.h"
#include "TransactionList.h"

#include <QDateTime>
#include <QString>

// A person an expense can be for.
class PersonRecord final : public Record
{
public:
    PersonRecord(const QString &name, const QDateTime &createdAt);

    static constexpr RecordType staticRecordType = RecordType::person;
    RecordType recordType() const override { return staticRecordType; }

    QString name() const { return m_fields.name; }
    void setName(const QString &name);
    // Its colour, from the name.
    CategoryHue hue() const { return CategoryColors::nameHue(m_fields.name); }
    // When the person was added; orders the people list.
    QDateTime createdAt() const;
    void setCreatedAt(const QDateTime &createdAt);
    qint64 createdAtMSecsSinceEpoch() const { return m_fields.createdAt; }
    // The entries made for this person.
    const QList<TransactionRecord *> &transactions() const { return m_transactions.items(); }

private:
    friend class SearchIndexer;
    friend class TransactionRecord;

    struct Fields {
        QString name;
        qint64 createdAt = 0;
    };

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void clearLinks() override { }

    Fields m_fields;
    TransactionList m_transactions;
    // Kept by the search index: its number in the index's table of linked names, 0 before it has one.
    mutable quint32 m_searchCode = 0;
};
