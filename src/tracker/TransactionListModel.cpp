#include "TransactionListModel.h"

namespace {

QString toneName(TransactionRowContent::Tone tone)
{
    switch (tone) {
    case TransactionRowContent::Tone::income:
        return QStringLiteral("income");
    case TransactionRowContent::Tone::transfer:
        return QStringLiteral("transfer");
    case TransactionRowContent::Tone::expense:
        break;
    }
    return QStringLiteral("expense");
}

QString badgeName(const std::optional<TransactionRowContent::TransferDirection> &direction)
{
    if (!direction)
        return {};
    return *direction == TransactionRowContent::TransferDirection::in ? QStringLiteral("in")
                                                                      : QStringLiteral("out");
}

} // namespace

TransactionListModel::TransactionListModel(const Locale &locale, QObject *parent)
    : QAbstractListModel(parent)
    , m_locale(locale)
{ }

int TransactionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TransactionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case symbolRole:
        return row.content.symbol;
    case hueRole:
        return row.content.hue ? int(*row.content.hue) : -1;
    case titleRole:
    case Qt::DisplayRole:
        return row.content.title;
    case subtitleRole:
        return row.content.subtitle;
    case amountTextRole:
        return row.content.signedAmount;
    case toneRole:
        return toneName(row.content.tone);
    case transferBadgeRole:
        return row.transferBadge;
    case dateLabelRole:
        return row.dateLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> TransactionListModel::roleNames() const
{
    return {
        { symbolRole, "symbol" },
        { hueRole, "hue" },
        { titleRole, "title" },
        { subtitleRole, "subtitle" },
        { amountTextRole, "amountText" },
        { toneRole, "tone" },
        { transferBadgeRole, "transferBadge" },
        { dateLabelRole, "dateLabel" },
    };
}

TransactionRecord *TransactionListModel::record(int row) const
{
    return row >= 0 && row < count() ? m_rows.at(row).record : nullptr;
}

bool TransactionListModel::Row::showsSame(const Row &other) const
{
    return content.symbol == other.content.symbol && content.hue == other.content.hue
        && content.title == other.content.title && content.subtitle == other.content.subtitle
        && content.signedAmount == other.content.signedAmount && content.tone == other.content.tone
        && transferBadge == other.transferBadge && dateLabel == other.dateLabel;
}

void TransactionListModel::setEntries(const QList<Entry> &entries)
{
    QList<Row> rows;
    rows.reserve(entries.size());
    for (const Entry &entry : entries) {
        rows.append({ entry.record, TransactionRowContent(*entry.record, entry.currencyCode, m_locale),
            badgeName(entry.transferDirection), entry.dateLabel });
    }

    const bool sameRecords = std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(), m_rows.cend(),
        [](const Row &a, const Row &b) { return a.record == b.record; });
    if (!sameRecords) {
        const int before = count();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (count() != before)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).showsSame(m_rows.at(i))) {
            m_rows[i] = rows.at(i);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
}
