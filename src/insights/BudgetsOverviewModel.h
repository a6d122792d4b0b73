#pragma once

#include "Decimal.h"
#include "InsightModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// How far each budget has come in the displayed month: its spending against its effective limit in the
// budget's own code, a bar coloured by that share, and a note when it is overspent or includes last month's
// surplus. It changes nothing. Main thread only.
class BudgetsOverviewModel : public InsightModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY changed)

public:
    // What the bar is drawn in: the category's hue below 80 % of the limit, amber from there up to the limit,
    // red beyond it (a limit of 0 or less: once anything is spent).
    enum class BarColor { hue, amber, red };
    Q_ENUM(BarColor)
    enum class Note { none, over, carriedOver };
    Q_ENUM(Note)

    struct Row {
        QString id;
        QString icon;
        QString label;
        // "$80.00 of $100.00".
        QString amount;
        Decimal fraction;
        BarColor barColor = BarColor::hue;
        // A CategoryHue position.
        int hue = 0;
        Note note = Note::none;
        // "Over by $0.01" or "Includes $70.00 carried over from last month"; empty without a note.
        QString noteText;
        friend bool operator==(const Row &, const Row &) = default;
    };

    // For the view, which gives the tracker before it completes.
    explicit BudgetsOverviewModel(QObject *parent = nullptr);
    // The tracker must outlive the model.
    explicit BudgetsOverviewModel(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~BudgetsOverviewModel() override;

    // "Budgets · Mar, 2026".
    QString title() const { return m_state.title; }
    // The ledger has no budgets at all.
    bool isEmpty() const { return m_state.rows.isEmpty(); }
    // One per budget, in the ledger's order.
    const QList<Row> &rows() const { return m_state.rows; }

signals:
    void changed();

protected:
    void build() override;

private:
    struct State {
        QString title;
        QList<Row> rows;
        friend bool operator==(const State &, const State &) = default;
    };

    // Every figure, worked out from the ledger.
    State figures() const;
    QVariantList rowList() const;

    State m_state;
};
