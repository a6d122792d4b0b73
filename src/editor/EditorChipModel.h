#pragma once

#include "CategoryHue.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Record;

// The chips of one chooser section, before its "New" chip: what each shows and the record behind it.
class EditorChipModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the editor's choosers.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        labelRole = Qt::UserRole + 1,
        iconRole,
        // The CategoryHue's position.
        hueRole,
        isPillRole,
        // Text in place of the icon; empty shows the icon.
        avatarRole,
        // Selected in the accent blue rather than in its hue.
        selectsInAccentRole,
        isSelectedRole,
    };

    struct Chip {
        // None for the user's own "Self" chip.
        const Record *record = nullptr;
        QString label;
        QString icon;
        CategoryHue hue = CategoryHue::gray;
        bool isPill = false;
        QString avatar;
        bool selectsInAccent = false;
        bool isSelected = false;
        friend bool operator==(const Chip &, const Chip &) = default;
    };

    explicit EditorChipModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_chips.size()); }
    const QList<Chip> &chips() const { return m_chips; }
    // Chips of the same records keep their places; only what they show changes.
    void setChips(const QList<Chip> &chips);

signals:
    void countChanged();

private:
    QList<Chip> m_chips;
};
