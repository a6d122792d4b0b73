#pragma once

#include "Locale.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// The dates the screens write, in the locale's own order and in the ledger calendar's time zone.
class DateLabels
{
public:
    DateLabels(const QTimeZone &timeZone, const Locale &locale);
    ~DateLabels();
    DateLabels(DateLabels &&) noexcept;
    DateLabels &operator=(DateLabels &&) noexcept;

    // The day section's heading: "Monday, Jan 5" in English.
    QString dayTitle(const QDateTime &instant) const;
    // A search result's date: "Jan 5" in English.
    QString shortDate(const QDateTime &instant) const;
    // The editor's date: "Jan 5, 2024" in English.
    QString mediumDate(const QDateTime &instant) const;
    // "Friday" in English.
    QString weekdayName(const QDateTime &instant) const;
    // "January 2024" in English.
    QString monthAndYear(const QDateTime &instant) const;

private:
    std::unique_ptr<icu::SimpleDateFormat> m_dayTitle;
    std::unique_ptr<icu::SimpleDateFormat> m_shortDate;
    std::unique_ptr<icu::SimpleDateFormat> m_mediumDate;
    std::unique_ptr<icu::SimpleDateFormat> m_weekdayName;
    std::unique_ptr<icu::SimpleDateFormat> m_monthAndYear;
};
