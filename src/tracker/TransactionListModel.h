#pragma once

#include "Locale.h"
#include "TransactionRowContent.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class TransactionRecord;

// A list of transaction rows and the record behind each. A row's texts are made when the view first asks for
// them and kept: a search may list a million records of which a dozen are ever on screen.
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

    // Rows whose entry has no date label show their record's date in this form; none by default.
    void setDateLabel(std::function<QString(const QDateTime &)> dateLabel)
    {
        m_dateLabel = std::move(dateLabel);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    // The record of a row; null outside the list.
    TransactionRecord *record(int row) const;
    const TransactionRowContent &content(int row) const { return shown(row).content; }
    // How many rows have had their texts made.
    qsizetype shownCount() const;

    // Rows keep their place when the same records are listed again; only their contents change.
    void setEntries(const QList<Entry> &entries);

signals:
    void countChanged();

private:
    struct Shown {
        TransactionRowContent content;
        QString transferBadge;
        QString dateLabel;

        bool showsSame(const Shown &other) const;
    };
    struct Row {
        Entry entry;
        mutable std::optional<Shown> shown;
    };

    const Shown &shown(int row) const;
    Shown make(const Entry &entry) const;

    Locale m_locale;
    std::function<QString(const QDateTime &)> m_dateLabel;
    QList<Row> m_rows;
};
