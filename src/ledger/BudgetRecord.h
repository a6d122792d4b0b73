#pragma once

#include "Decimal.h"
#include "Record.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class CategoryRecord;

// A monthly spending limit for one category in one currency.
class BudgetRecord final : public Record
{
public:
    BudgetRecord(CategoryRecord *category, const Decimal &monthlyLimit, bool carriesOver,
        const std::optional<QString> &currencyCode);

    static constexpr RecordType staticRecordType = RecordType::budget;
    RecordType recordType() const override { return staticRecordType; }

    Decimal monthlyLimit() const { return m_fields.monthlyLimit; }
    void setMonthlyLimit(const Decimal &limit);
    // Whether last month's unspent amount is added to this month's limit; stored data without it carries
    // over.
    bool carriesOver() const { return m_fields.carriesOver; }
    void setCarriesOver(bool carriesOver);
    // None means the application currency.
    std::optional<QString> currencyCode() const { return m_fields.currencyCode; }
    void setCurrencyCode(const std::optional<QString> &code);
    // A one-way link: the category keeps no list of its budgets.
    CategoryRecord *category() const { return m_fields.category; }
    void setCategory(CategoryRecord *category);
    // The first day of the month it was made in, or of the month its currency last changed in, in the store's
    // calendar: nothing carries over into that month. Invalid for a budget stored before this was kept, which
    // carries over as it always did.
    QDate createdMonth() const { return m_fields.createdMonth; }
    void setCreatedMonth(QDate month);

    // A run of months counted in one currency against one limit.
    struct Period {
        // Its first month (first day); invalid for the first period of a budget stored before that was kept.
        QDate from;
        // None: the app currency of the day.
        std::optional<QString> currencyCode;
        Decimal monthlyLimit;
        friend bool operator==(const Period &, const Period &) = default;
    };
    // The periods a currency change ended, oldest first; the current one runs from createdMonth().
    QList<Period> earlierPeriods() const { return m_fields.earlierPeriods; }
    void setEarlierPeriods(const QList<Period> &periods);
    // The period a month (its first day) falls in; a month before the first period gets the first.
    Period periodOf(QDate month) const;
    // Ends the current period, which keeps its currency and limit, before `month`: the budget starts anew
    // then. Nothing ends when the current period began in that month or later.
    void startAnew(QDate month);
    // For a budget without a code of its own, the app currency it counts in since its current period began;
    // none when that is not known yet.
    std::optional<QString> appCurrency() const { return m_fields.appCurrency; }
    void setAppCurrency(const std::optional<QString> &code);

private:
    struct Fields {
        Decimal monthlyLimit;
        bool carriesOver = true;
        std::optional<QString> currencyCode;
        CategoryRecord *category = nullptr;
        QDate createdMonth;
        QList<Period> earlierPeriods;
        std::optional<QString> appCurrency;
    };

    std::unique_ptr<RecordSnapshot> snapshot() const override;
    void restore(const RecordSnapshot &snapshot) override;
    void clearLinks() override { m_fields.category = nullptr; }

    Fields m_fields;
};
