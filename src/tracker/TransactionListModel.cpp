/*
 * Feeds transaction rows to a Qt view, making a row's texts when they are first asked for and
 * keeping them in m_shown by row number. Both setters end in replace(), which resets the model for
 * ready-made entries but applies store-ordered records as single insertions and removals. While
 * those run, m_applying lets count() and record() answer for a list that is part new and part old.
 * Afterwards the kept rows are made again and compared, and dataChanged goes out for those that
 * differ.
 */
#include "TransactionListModel.h"

#include "ExpenseStore.h"
#include "TransactionRecord.h"

#include <algorithm>

namespace {

// The most row changes a new list is applied as: each costs the view more than the one before, and beyond
// these the rows left are replaced at once, as a reset would, while the rows before them keep their places.
constexpr size_t changesLimit = 256;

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
    // Rejects invalid, foreign and out-of-range indexes before shown(), which would otherwise look
    // up a record that is not there.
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

int TransactionListModel::count() const
{
    // New rows up to `done` plus what is left of the old list. Going from A B C to A C D, once B
    // is removed `done` is 1 and `from` is 2, which gives 1 + 3 - 2 = 2 rows.
    if (m_applying)
        return int(m_applying->done + m_applying->before.size() - m_applying->from);
    return int(m_records.size());
}

TransactionRecord *TransactionListModel::record(int row) const
{
    if (row < 0 || row >= count())
        return nullptr;
    // In the same example row 1 is before[2 + 1 - 1], which is C.
    if (m_applying && row >= m_applying->done)
        return m_applying->before.at(m_applying->from + row - m_applying->done);
    return m_records.at(row);
}

qsizetype TransactionListModel::shownCount() const
{
    return qsizetype(m_shown.size());
}

TransactionListModel::Entry TransactionListModel::entry(int row) const
{
    // Describing goes through record(), so it gives the right row even in the middle of applying
    // changes. Ready-made entries are read by row number and therefore have to match m_records one
    // to one.
    return m_describe ? m_describe(record(row)) : m_entries.at(row);
}

TransactionListModel::Shown TransactionListModel::make(const Entry &entry) const
{
    QString dateLabel = entry.dateLabel;
    // The entry's own label wins; the date form only fills an empty one.
    if (dateLabel.isEmpty() && m_dateLabel)
        dateLabel = m_dateLabel(entry.record->date());
    return { TransactionRowContent(*entry.record, entry.currencyCode, m_locale),
        badgeName(entry.transferDirection), dateLabel };
}

// References to map values survive later insertions, so a returned row stays usable while others
// are made. It must not be held across a new list, which may move or erase it.
const TransactionListModel::Shown &TransactionListModel::shown(int row) const
{
    auto made = m_shown.find(row);
    if (made == m_shown.end())
        made = m_shown.emplace(row, make(entry(row))).first;
    return made->second;
}

// Compares everything data() can return. A field shown to the view but left out here could change
// without dataChanged being sent.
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

// `describe` is kept and called later, whenever a row is made, so whatever it refers to must live
// as long as this list is shown. It must be callable, since no entries are stored to fall back on.
void TransactionListModel::setRecords(
    QList<TransactionRecord *> records, std::function<Entry(TransactionRecord *)> describe)
{
    replace(std::move(records), {}, std::move(describe));
}

// Walks both lists side by side and notes where they part. From A B C to A C D it gives a removal
// of 1 row at 1, then an insertion of 1 row at 2. Places count in the list as already changed, so
// the changes must be applied in this order. Records of the old list are dereferenced, so they
// must still exist when the new list is set.
std::vector<TransactionListModel::Change> TransactionListModel::changesBetween(
    const QList<TransactionRecord *> &before, const QList<TransactionRecord *> &after)
{
    std::vector<Change> changes;
    qsizetype from = 0;
    qsizetype to = 0;
    while (from < before.size() || to < after.size()) {
        if (from < before.size() && to < after.size() && before[from] == after[to]) {
            ++from;
            ++to;
            continue;
        }
        // At the limit the rest of both lists goes as at most one removal and one insertion at the
        // same place, so the result never exceeds 258 changes.
        if (changes.size() >= changesLimit) {
            if (from < before.size())
                changes.push_back({ false, to, before.size() - from });
            if (to < after.size())
                changes.push_back({ true, to, after.size() - to });
            break;
        }
        // Both lists are in the store's order: of two different records, the one listed first is not in
        // what is left of the other list. A record that moved since is removed and inserted again.
        const bool inserted = from == before.size()
            || (to < after.size() && ExpenseStore::listsBefore(*after[to], *before[from]));
        Change *last = changes.empty() ? nullptr : &changes.back();
        if (inserted) {
            if (last && last->inserted && last->at + last->count == to)
                ++last->count;
            else
                changes.push_back({ true, to, 1 });
            ++to;
        } else {
            // A removal does not advance `to`, so neighbouring removed rows share one place: two
            // rows gone at 1 become a single change with a count of 2.
            if (last && !last->inserted && last->at == to)
                ++last->count;
            else
                changes.push_back({ false, to, 1 });
            ++from;
        }
    }
    return changes;
}

// Keys are shifted into a fresh map because moving them in place could collide with rows not yet
// moved. With `from` 1 and `by` -1, row 1 is dropped and row 2 becomes row 1. Inserted rows get no
// texts until they are asked for.
void TransactionListModel::moveShown(int from, int by)
{
    if (m_shown.empty())
        return;
    std::unordered_map<int, Shown> moved;
    for (auto &[row, shown] : m_shown) {
        if (row < from)
            moved.emplace(row, std::move(shown));
        else if (by > 0 || row >= from - by)
            moved.emplace(row + by, std::move(shown));
    }
    m_shown = std::move(moved);
}

void TransactionListModel::apply(QList<TransactionRecord *> records, const std::vector<Change> &changes)
{
    // The old list has to be moved aside before m_records is overwritten, since the rows not yet
    // reached are still read from it.
    m_applying = Applying { std::move(m_records), 0, 0 };
    m_records = std::move(records);
    for (const Change &change : changes) {
        // The rows up to the change stay.
        m_applying->from += change.at - m_applying->done;
        m_applying->done = change.at;
        const int first = int(change.at);
        const int last = int(change.at + change.count - 1);
        if (change.inserted) {
            beginInsertRows({}, first, last);
            // The counters move between begin and end, as Qt requires: listeners to the "about to"
            // signal still see the old rows, and those told afterwards see the new ones. The kept
            // texts shift in the same gap, so that no row shows its neighbour's.
            m_applying->done += change.count;
            moveShown(first, int(change.count));
            endInsertRows();
        } else {
            beginRemoveRows({}, first, last);
            m_applying->from += change.count;
            moveShown(first, -int(change.count));
            endRemoveRows();
        }
    }
    m_applying.reset();
}

void TransactionListModel::replace(QList<TransactionRecord *> records, QList<Entry> entries,
    std::function<Entry(TransactionRecord *)> describe)
{
    // Not QList's ==, which passes an empty list's null data to memcmp.
    const bool sameRecords
        = std::equal(records.cbegin(), records.cend(), m_records.cbegin(), m_records.cend());
    // Set before any row signal goes out, because a view may ask for rows during those signals and
    // they must be described the new way.
    m_entries = std::move(entries);
    m_describe = std::move(describe);
    if (!sameRecords) {
        const int before = count();
        // Comparing the lists relies on the store's order, which only setRecords() asks for.
        // Entries may come in any order, so they reset the model.
        if (m_describe) {
            const std::vector<Change> changes = changesBetween(m_records, records);
            apply(std::move(records), changes);
        } else {
            beginResetModel();
            m_records = std::move(records);
            m_shown.clear();
            endResetModel();
        }
        if (count() != before)
            emit countChanged();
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
    // Signals wait until the loop over m_shown is done, as a listener may ask for a new row and
    // insert into the map. The map has no order, so sorting announces the rows from top to bottom.
    std::sort(changed.begin(), changed.end());
    for (const int row : changed)
        emit dataChanged(index(row), index(row));
}
