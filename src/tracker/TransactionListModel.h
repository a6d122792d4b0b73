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
#include <unordered_map>
#include <vector>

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

    int count() const;
    // The record of a row; null outside the list.
    TransactionRecord *record(int row) const;
    const TransactionRowContent &content(int row) const { return shown(row).content; }
    // How many rows have had their texts made.
    qsizetype shownCount() const;

    // Rows keep their place when the same records are listed again; only their contents change.
    void setEntries(const QList<Entry> &entries);
    // The same for records in the store's order, each described by `describe` only when its row is first
    // shown. Other records are applied as the rows that went and came, so the rows that stay keep what the
    // view made for them.
    void setRecords(QList<TransactionRecord *> records, std::function<Entry(TransactionRecord *)> describe);

signals:
    void countChanged();

private:
    struct Shown {
        TransactionRowContent content;
        QString transferBadge;
        QString dateLabel;

        bool showsSame(const Shown &other) const;
    };
    const Shown &shown(int row) const;
    Shown make(const Entry &entry) const;

    // Rows removed or inserted at a place in the list as it is while the changes before it are applied.
    struct Change {
        bool inserted;
        qsizetype at;
        qsizetype count;
    };
    static std::vector<Change> changesBetween(
        const QList<TransactionRecord *> &before, const QList<TransactionRecord *> &after);

    void replace(QList<TransactionRecord *> records, QList<Entry> entries,
        std::function<Entry(TransactionRecord *)> describe);
    void apply(QList<TransactionRecord *> records, const std::vector<Change> &changes);
    // Rows at or after `from` move by `by`; with a negative `by` the rows from `from` to `from - by` go.
    void moveShown(int from, int by);
    Entry entry(int row) const;

    Locale m_locale;
    std::function<QString(const QDateTime &)> m_dateLabel;
    QList<TransactionRecord *> m_records;
    // While a new list is applied change by change, the rows from `done` on are still the old list's from
    // `from` on.
    struct Applying {
        QList<TransactionRecord *> before;
        qsizetype from = 0;
        qsizetype done = 0;
    };
    std::optional<Applying> m_applying;
    // The rows' entries, or none while `m_describe` makes them.
    QList<Entry> m_entries;
    std::function<Entry(TransactionRecord *)> m_describe;
    // The rows made so far, by row: a list may hold a million of which a dozen are ever on screen.
    mutable std::unordered_map<int, Shown> m_shown;
};
