#pragma once

#include "CategoryColors.h"
#include "Record.h"
#include "TransactionList.h"

#include <QString>

// An expense or income category.
class CategoryRecord final : public Record
{
public:
    CategoryRecord(const QString &name, const QString &symbol, bool isIncome);

    static constexpr RecordType staticRecordType = RecordType::category;
    RecordType recordType() const override { return staticRecordType; }

    QString name() const { return m_fields.name; }
    void setName(const QString &name);
    // The name of the symbol shown for it.
    QString symbol() const { return m_fields.symbol; }
    void setSymbol(const QString &symbol);
    bool isIncome() const { return m_fields.isIncome; }
    void setIsIncome(bool isIncome);
    // Its colour, from the name and the income flag.
    CategoryHue hue() const { return CategoryColors::hue(m_fields.name, m_fields.isIncome); }
    // The entries in this category.
    const QList<TransactionRecord *> &transactions() const { return m_transactions.items(); }

private:
    friend class SearchIndexer;
    friend class TransactionRecord;

    struct Fields {
        QString name;
        QString symbol;
        bool isIncome = false;
    };

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void clearLinks() override { }

    Fields m_fields;
    TransactionList m_transactions;
    // Kept by the search index: its number in the index's table of linked names, 0 before it has one.
    mutable quint32 m_searchCode = 0;
};
