#pragma once

#include "Locale.h"
#include "TransactionRowContent.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TransactionRecord;

// A list of transaction rows: what each row shows, ready for the view, and the record behind it.
class TransactionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists are filled by the tracker's sections.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        symbolRole = Qt::UserRole + 1,
        // The CategoryHue's position; -1 for the secondary label colour.
        hueRole,
        titleRole,
        subtitleRole,
        amountTextRole,
        // "income", "expense" or "transfer".
        toneRole,
        // "in", "out" or empty.
        transferBadgeRole,
        // Empty: no date is shown.
        dateLabelRole,
    };

    struct Entry {
        TransactionRecord *record = nullptr;
        std::optional<QString> currencyCode;
        std::optional<TransactionRowContent::TransferDirection> transferDirection;
        QString dateLabel;
    };

    explicit TransactionListModel(const Locale &locale = Locale::current(), QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The record of a row; null outside the list.
    TransactionRecord *record(int row) const;
    const TransactionRowContent &content(int row) const { return m_rows.at(row).content; }

    // Rows keep their place when the same records are listed again; only their contents change.
    void setEntries(const QList<Entry> &entries);

signals:
    void countChanged();

private:
    struct Row {
        TransactionRecord *record;
        TransactionRowContent content;
        QString transferBadge;
        QString dateLabel;

        bool showsSame(const Row &other) const;
    };

    Locale m_locale;
    QList<Row> m_rows;
};
