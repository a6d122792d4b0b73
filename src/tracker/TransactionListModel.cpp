#include "TransactionListModel.h"

#include "TransactionRecord.h"

#include <algorithm>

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
    const Shown &row = shown(index.row());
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
    return row >= 0 && row < count() ? m_rows.at(row).entry.record : nullptr;
}

qsizetype TransactionListModel::shownCount() const
{
    return std::count_if(
        m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.shown.has_value(); });
}

TransactionListModel::Shown TransactionListModel::make(const Entry &entry) const
{
    QString dateLabel = entry.dateLabel;
    if (dateLabel.isEmpty() && m_dateLabel)
        dateLabel = m_dateLabel(entry.record->date());
    return { TransactionRowContent(*entry.record, entry.currencyCode, m_locale),
        badgeName(entry.transferDirection), dateLabel };
}

const TransactionListModel::Shown &TransactionListModel::shown(int row) const
{
    const Row &at = m_rows.at(row);
    if (!at.shown)
        at.shown = make(at.entry);
    return *at.shown;
}

bool TransactionListModel::Shown::showsSame(const Shown &other) const
{
    return content.symbol == other.content.symbol && content.hue == other.content.hue
        && content.title == other.content.title && content.subtitle == other.content.subtitle
        && content.signedAmount == other.content.signedAmount && content.tone == other.content.tone
        && transferBadge == other.transferBadge && dateLabel == other.dateLabel;
}

void TransactionListModel::setEntries(const QList<Entry> &entries)
{
    const bool sameRecords = std::equal(entries.cbegin(), entries.cend(), m_rows.cbegin(), m_rows.cend(),
        [](const Entry &a, const Row &b) { return a.record == b.entry.record; });
    if (!sameRecords) {
        const int before = count();
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(entries.size());
        for (const Entry &entry : entries)
            m_rows.append({ entry, std::nullopt });
        endResetModel();
        if (count() != before)
            emit countChanged();
        return;
    }
    // Only rows the view has seen can show something stale; the others are made afresh when asked for.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Row &row = m_rows[i];
        row.entry = entries.at(i);
        if (!row.shown)
            continue;
        Shown now = make(row.entry);
        if (!now.showsSame(*row.shown)) {
            row.shown = std::move(now);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
}
