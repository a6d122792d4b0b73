#pragma once

#include "Decimal.h"
#include "InsightModel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The reports of the displayed month in one currency: six months of income against spending with the month's
// savings rate, six months of net worth as a line, this month's spending by category beside the month before,
// and by person. It changes nothing in the ledger; its only state is the report currency the user picked.
// Main thread only.
class ReportsModel : public InsightModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool chipVisible READ chipVisible NOTIFY changed)
    Q_PROPERTY(QStringList currencyCodes READ currencyCodes NOTIFY changed)
    Q_PROPERTY(QString reportsCurrency READ reportsCurrency NOTIFY changed)
    Q_PROPERTY(bool currencyPicked READ currencyPicked NOTIFY changed)
    Q_PROPERTY(QVariantList bars READ barList NOTIFY changed)
    Q_PROPERTY(QString savingsRateText READ savingsRateText NOTIFY changed)
    Q_PROPERTY(QString netWorthText READ netWorthText NOTIFY changed)
    Q_PROPERTY(QVariantList linePoints READ linePointList NOTIFY changed)
    Q_PROPERTY(QVariantList areaPoints READ areaPointList NOTIFY changed)
    Q_PROPERTY(bool hasDot READ hasDot NOTIFY changed)
    Q_PROPERTY(QPointF dot READ dot NOTIFY changed)
    Q_PROPERTY(QString firstMonthLabel READ firstMonthLabel NOTIFY changed)
    Q_PROPERTY(QString lastMonthLabel READ lastMonthLabel NOTIFY changed)
    Q_PROPERTY(QString categoryTotalText READ categoryTotalText NOTIFY changed)
    Q_PROPERTY(QVariantList categoryRows READ categoryRowList NOTIFY changed)
    Q_PROPERTY(bool showsPeople READ showsPeople NOTIFY changed)
    Q_PROPERTY(QString personTotalText READ personTotalText NOTIFY changed)
    Q_PROPERTY(QVariantList personRows READ personRowList NOTIFY changed)

public:
    // The charts' frames, in logical pixels.
    static constexpr double chartWidth = 296;
    static constexpr double chartHeight = 84;
    static constexpr double tallestBar = 68;
    static constexpr double lowestBar = 2;
    static constexpr int monthCount = 6;
    static constexpr int shownCategories = 8;

    struct Bar {
        QDateTime month;
        Decimal income;
        Decimal expense;
        double incomeHeight = 0;
        double expenseHeight = 0;
        // The month's initial.
        QString label;
        // "March 2026 — $1,000.00 in, $400.00 out".
        QString tooltip;
        friend bool operator==(const Bar &, const Bar &) = default;
    };

    // The change of a category's spending against the month before.
    struct Badge {
        enum class Kind { none, rise, fall, fresh };
        Kind kind = Kind::none;
        // "▲ 50%", "▼ 13%", "New" or empty.
        QString text;
        friend bool operator==(const Badge &, const Badge &) = default;
    };

    // One row of "Where it went" or "For whom".
    struct Row {
        QString id;
        QString icon;
        QString label;
        QString amount;
        Decimal share;
        // The share as a number for the bar; 0 in a total of nothing.
        double fraction = 0;
        // A CategoryHue position.
        int hue = 0;
        Badge badge;
        friend bool operator==(const Row &, const Row &) = default;
    };

    // For the view, which gives the tracker before it completes.
    explicit ReportsModel(QObject *parent = nullptr);
    // The tracker must outlive the model.
    explicit ReportsModel(ExpenseTracker &tracker, QObject *parent = nullptr);
    ~ReportsModel() override;

    // "Reports · Mar, 2026".
    QString title() const { return m_state.title; }
    // The accounts speak two or more currencies.
    bool chipVisible() const { return m_state.currencyCodes.size() >= 2; }
    // The accounts' currencies, an account without a code of its own counting in the app currency; ascending.
    const QStringList &currencyCodes() const { return m_state.currencyCodes; }
    // The currency every figure speaks: the pick while the accounts still use it, else the app currency while
    // they use it, else the first of theirs.
    QString reportsCurrency() const { return m_state.reportsCurrency; }
    // A pick was made, even one no account uses any longer: the chip's label shows in the primary style.
    bool currencyPicked() const { return m_reportCurrency.has_value(); }
    Q_INVOKABLE void chooseCurrency(const QString &code);

    // Income vs spending, oldest month first.
    const QList<Bar> &bars() const { return m_state.bars; }
    // "Savings rate 60% of income"; empty without income or beyond ±999 %.
    QString savingsRateText() const { return m_state.savingsRateText; }

    // Net worth: the last month's balance, and the line through the six months in the chart's frame (origin
    // at the top left).
    QString netWorthText() const { return m_state.netWorthText; }
    const QList<QPointF> &linePoints() const { return m_state.linePoints; }
    // The line closed along the chart's foot; empty without points.
    const QList<QPointF> &areaPoints() const { return m_state.areaPoints; }
    bool hasDot() const { return !m_state.linePoints.isEmpty(); }
    QPointF dot() const { return hasDot() ? m_state.linePoints.last() : QPointF(); }
    QString firstMonthLabel() const { return m_state.firstMonthLabel; }
    QString lastMonthLabel() const { return m_state.lastMonthLabel; }

    // Where it went: the total of every category in the report currency, and the largest eight.
    QString categoryTotalText() const { return m_state.categoryTotalText; }
    const QList<Row> &categoryRows() const { return m_state.categoryRows; }
    // For whom, while the ledger knows people.
    bool showsPeople() const { return m_state.showsPeople; }
    QString personTotalText() const { return m_state.personTotalText; }
    const QList<Row> &personRows() const { return m_state.personRows; }

    // The geometry and texts, each from its figures alone.
    static double barHeight(const Decimal &value, double largest);
    static QList<QPointF> balanceLine(const QList<Decimal> &balances);
    static Badge monthOverMonthDelta(const Decimal &amount, const Decimal &previous);
    static QString savingsRateLine(const std::optional<Decimal> &rate);

signals:
    void changed();

protected:
    void build() override;

private:
    struct State {
        QString title;
        QStringList currencyCodes;
        QString reportsCurrency;
        QList<Bar> bars;
        QString savingsRateText;
        QString netWorthText;
        QList<QPointF> linePoints;
        QList<QPointF> areaPoints;
        QString firstMonthLabel;
        QString lastMonthLabel;
        QString categoryTotalText;
        QList<Row> categoryRows;
        bool showsPeople = false;
        QString personTotalText;
        QList<Row> personRows;
        friend bool operator==(const State &, const State &) = default;
    };

    // Every figure, worked out from the ledger.
    State figures() const;
    QString monthInitial(const QDateTime &month) const;
    QVariantList barList() const;
    QVariantList linePointList() const;
    QVariantList areaPointList() const;
    QVariantList categoryRowList() const;
    QVariantList personRowList() const;

    std::optional<QString> m_reportCurrency;
    State m_state;
};
