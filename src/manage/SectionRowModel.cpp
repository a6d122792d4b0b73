/*
 * Hands rows to QML by role name and replaces them through setRows() alone, which picks the
 * gentlest notice it can: a changed row by itself while the records and their order stay, a full
 * reset otherwise. Records are only compared by address here, never read.
 */
#include "SectionRowModel.h"

#include <QVariantMap>

#include <algorithm>

namespace {

QString tintName(SectionRowModel::Tint tint)
{
    switch (tint) {
    case SectionRowModel::Tint::hue:
        return QStringLiteral("hue");
    case SectionRowModel::Tint::green:
        return QStringLiteral("green");
    case SectionRowModel::Tint::red:
        return QStringLiteral("red");
    case SectionRowModel::Tint::primary:
        return QStringLiteral("primary");
    }
    return {};
}

} // namespace

SectionRowModel::SectionRowModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int SectionRowModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: Qt may ask for the children of an item too, and there are none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SectionRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case titleRole:
    case Qt::DisplayRole:
        return row.title;
    case subtitleRole:
        return row.subtitle;
    case iconRole:
        return row.icon;
    case iconTintRole:
        return tintName(row.iconTint);
    case hueRole:
        return int(row.hue);
    case amountRole:
        return row.amount;
    case amountTintRole:
        return tintName(row.amountTint);
    case tagRole:
        return row.tag;
    case toggleTitleRole:
        return row.toggleTitle;
    case isSelectedRole:
        return row.isSelected;
    case subtitleYieldsRole:
        // An invalid value reaches QML as undefined. The start is -1 by default and for a rule
        // without an account.
        if (row.subtitleYieldStart < 0)
            return {};
        return QVariantMap { { QStringLiteral("start"), row.subtitleYieldStart },
            { QStringLiteral("length"), row.subtitleYieldLength } };
    default:
        return {};
    }
}

QHash<int, QByteArray> SectionRowModel::roleNames() const
{
    return {
        { titleRole, "title" },
        { subtitleRole, "subtitle" },
        { iconRole, "icon" },
        { iconTintRole, "iconTint" },
        { hueRole, "hue" },
        { amountRole, "amount" },
        { amountTintRole, "amountTint" },
        { tagRole, "tag" },
        { toggleTitleRole, "toggleTitle" },
        { isSelectedRole, "isSelected" },
        { subtitleYieldsRole, "subtitleYields" },
    };
}

// Equal needs the same length, records and order. From A, B to B, A resets without countChanged();
// from A, B to A resets and emits it.
void SectionRowModel::setRows(const QList<Row> &rows)
{
    const bool sameRecords = std::equal(m_rows.begin(), m_rows.end(), rows.begin(), rows.end(),
        [](const Row &a, const Row &b) { return a.record == b.record; });
    if (!sameRecords) {
        // Worked out before m_rows is overwritten; the signal waits until the reset is over, when
        // count() already gives the new number.
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = rows;
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (m_rows.at(row) == rows.at(row))
            continue;
        m_rows[row] = rows.at(row);
        // No roles are named, so the view reads all of them again for this row.
        emit dataChanged(index(int(row)), index(int(row)));
    }
}
