/*
 * Serves a flat list of chips to QML views, one role per shown property. A new list comes in whole
 * through setChips, which compares it with the held one and either resets the model or reports
 * just the rows that differ, so a view can keep its items while a selection moves.
 */
#include "EditorChipModel.h"

#include <algorithm>

EditorChipModel::EditorChipModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int EditorChipModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant EditorChipModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Chip &chip = m_chips.at(index.row());
    switch (role) {
    case labelRole:
    case Qt::DisplayRole:
        return chip.label;
    case iconRole:
        return chip.icon;
    case hueRole:
        return int(chip.hue);
    case isPillRole:
        return chip.isPill;
    case avatarRole:
        return chip.avatar;
    case selectsInAccentRole:
        return chip.selectsInAccent;
    case isSelectedRole:
        return chip.isSelected;
    default:
        return {};
    }
}

QHash<int, QByteArray> EditorChipModel::roleNames() const
{
    return {
        { labelRole, "label" },
        { iconRole, "icon" },
        { hueRole, "hue" },
        { isPillRole, "isPill" },
        { avatarRole, "avatar" },
        { selectsInAccentRole, "selectsInAccent" },
        { isSelectedRole, "isSelected" },
    };
}

void EditorChipModel::setChips(const QList<Chip> &chips)
{
    // Records are compared by address and in order; lists of different length count as different,
    // so added, removed or reordered chips lead to the reset below.
    const bool sameRecords = std::equal(m_chips.begin(), m_chips.end(), chips.begin(), chips.end(),
        [](const Chip &a, const Chip &b) { return a.record == b.record; });
    if (!sameRecords) {
        const bool countChanges = chips.size() != m_chips.size();
        beginResetModel();
        m_chips = chips;
        endResetModel();
        // Emitted after the reset is complete, so a listener reading count gets the new size.
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype row = 0; row < chips.size(); ++row) {
        if (m_chips.at(row) == chips.at(row))
            continue;
        m_chips[row] = chips.at(row);
        // No roles are named, which tells views to read them all again.
        emit dataChanged(index(int(row)), index(int(row)));
    }
}
