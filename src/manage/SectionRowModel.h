#pragma once

#include "CategoryHue.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Record;

// The rows of one list of the management screen, or its chips: what each shows and the record behind it.
class SectionRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by a section of the management screen.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // How the icon and the amount are coloured; the view reads its raw name ("hue", "green", "red",
    // "primary").
    enum class Tint { hue, green, red, primary };

    enum Role {
        titleRole = Qt::UserRole + 1,
        subtitleRole,
        iconRole,
        iconTintRole,
        // The CategoryHue's position, for a hue tint.
        hueRole,
        amountRole,
        amountTintRole,
        // A currency code beside the amount; empty shows none.
        tagRole,
        // The title of the row's switch in its context menu ("Pause", "Resume"); empty offers none.
        toggleTitleRole,
        // A chip that is chosen.
        isSelectedRole,
        // The part of the subtitle that gives way on a narrow row, as { start, length }; none without one.
        subtitleYieldsRole,
    };

    struct Row {
        const Record *record = nullptr;
        QString title {};
        QString subtitle {};
        QString icon {};
        Tint iconTint = Tint::hue;
        CategoryHue hue = CategoryHue::gray;
        QString amount {};
        Tint amountTint = Tint::primary;
        QString tag {};
        QString toggleTitle {};
        bool isSelected = false;
        qsizetype subtitleYieldStart = -1;
        qsizetype subtitleYieldLength = 0;
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit SectionRowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    // Rows of the same records keep their places (and their views); only what they show changes.
    void setRows(const QList<Row> &rows);

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};
