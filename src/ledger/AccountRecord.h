#pragma once

#include "CategoryColors.h"
#include "Decimal.h"
#include "Record.h"
#include "TransactionList.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A place that holds money: a bank account, a wallet.
class AccountRecord final : public Record
{
public:
    AccountRecord(const QString &name, const Decimal &startingBalance,
        const std::optional<QString> &currencyCode, const QDateTime &createdAt);

    static constexpr RecordType staticRecordType = RecordType::account;
    RecordType recordType() const override { return staticRecordType; }

    QString name() const { return m_fields.name; }
    void setName(const QString &name);
    // Its colour, from the name.
    CategoryHue hue() const { return CategoryColors::nameHue(m_fields.name); }
    // The balance before any recorded entry.
    Decimal startingBalance() const { return m_fields.startingBalance; }
    void setStartingBalance(const Decimal &balance);
    // ISO 4217 code of its own currency; none means the application currency.
    std::optional<QString> currencyCode() const { return m_fields.currencyCode; }
    void setCurrencyCode(const std::optional<QString> &code);
    // When the account was made; orders the account list.
    QDateTime createdAt() const;
    void setCreatedAt(const QDateTime &createdAt);
    qint64 createdAtMSecsSinceEpoch() const { return m_fields.createdAt; }
    // The entries booked on it.
    const QList<TransactionRecord *> &transactions() const { return m_transactions.items(); }
    // The transfers it receives.
    const QList<TransactionRecord *> &incomingTransfers() const { return m_incomingTransfers.items(); }

private:
    friend class SearchIndexer;
    friend class TransactionRecord;

    struct Fields {
        QString name;
        Decimal startingBalance;
        std::optional<QString> currencyCode;
        qint64 createdAt = 0;
    };

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void clearLinks() override { }

    Fields m_fields;
    TransactionList m_transactions;
    TransactionList m_incomingTransfers;
    // Kept by the search index: its number in the index's table of linked names, 0 before it has one.
    mutable quint32 m_searchCode = 0;
};
