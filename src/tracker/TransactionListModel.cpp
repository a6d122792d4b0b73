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
    return row >= 0 && row < count() ? m_records.at(row) : nullptr;
}

qsizetype TransactionListModel::shownCount() const
{
    return qsizetype(m_shown.size());
}

TransactionListModel::Entry TransactionListModel::entry(int row) const
{
    return m_describe ? m_describe(m_records.at(row)) : m_entries.at(row);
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
    auto made = m_shown.find(row);
    if (made == m_shown.end())
        made = m_shown.emplace(row, make(entry(row))).first;
    return made->second;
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
    QList<TransactionRecord *> records;
    records.reserve(entries.size());
    for (const Entry &entry : entries)
        records.append(entry.record);
    replace(std::move(records), entries, {});
}

void TransactionListModel::setRecords(
    QList<TransactionRecord *> records, std::function<Entry(TransactionRecord *)> describe)
{
    replace(std::move(records), {}, std::move(describe));
}

void TransactionListModel::replace(QList<TransactionRecord *> records, QList<Entry> entries,
    std::function<Entry(TransactionRecord *)> describe)
{
    const bool sameRecords = records == m_records;
    m_entries = std::move(entries);
    m_describe = std::move(describe);
    if (!sameRecords) {
        const int before = count();
        beginResetModel();
        m_records = std::move(records);
        m_shown.clear();
        endResetModel();
        if (count() != before)
            emit countChanged();
        return;
    }
    // Only rows the view has seen can show something stale; the others are made afresh when asked for.
    std::vector<int> changed;
    for (auto &[row, shown] : m_shown) {
        Shown now = make(entry(row));
        if (!now.showsSame(shown)) {
            shown = std::move(now);
            changed.push_back(row);
        }
    }
    std::sort(changed.begin(), changed.end());
    for (const int row : changed)
        emit dataChanged(index(row), index(row));
}
