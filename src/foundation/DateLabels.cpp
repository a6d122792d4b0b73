/*
 * Writes dates through ICU formatters, one for each label style. The constructor builds them all
 * from one locale and time zone, since creating a formatter costs far more than using it. The
 * label methods then pass their formatter and the instant to one shared helper. A formatter that
 * could not be built stays null, and its label comes out empty.
 */
#include "DateLabels.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace {

std::unique_ptr<icu::SimpleDateFormat> formatter(
    const char *skeleton, const icu::Locale &locale, const icu::TimeZone &zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (!generator || U_FAILURE(status))
        return nullptr;
    // A skeleton names only the fields; the generator supplies the locale's order and punctuation.
    // "MMMd" gives "Jan 5" in American English and "5 Jan" in British.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return nullptr;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter copies the zone, so the constructor's local one may be destroyed afterwards.
    format->setTimeZone(zone);
    return format;
}

QString formatted(const icu::SimpleDateFormat *format, const QDateTime &instant)
{
    if (!format || !instant.isValid())
        return {};
    icu::UnicodeString text;
    // ICU takes milliseconds since the epoch in UTC, so the day written depends on the formatter's
    // zone, not on the one the QDateTime carries.
    format->format(UDate(instant.toMSecsSinceEpoch()), text);
    return QString::fromUtf16(text.getBuffer(), text.length());
}

} // namespace

DateLabels::DateLabels(const QTimeZone &timeZone, const Locale &locale)
{
    const icu::Locale icuLocale = locale.icuLocale(Locale::Category::Time);
    const QByteArray zoneID = timeZone.id();
    // ICU answers an unknown id with a GMT-like zone rather than null.
    const std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneID.toStdString())));
    m_dayTitle = formatter("EEEEMMMd", icuLocale, *zone);
    m_shortDate = formatter("MMMd", icuLocale, *zone);
    m_mediumDate = formatter("yMMMd", icuLocale, *zone);
    m_weekdayName = formatter("EEEE", icuLocale, *zone);
    m_monthAndYear = formatter("yMMMM", icuLocale, *zone);
}

// Defined here, where SimpleDateFormat is complete; the header only declares it, and unique_ptr
// needs the full type to delete.
DateLabels::~DateLabels() = default;
DateLabels::DateLabels(DateLabels &&) noexcept = default;
DateLabels &DateLabels::operator=(DateLabels &&) noexcept = default;

QString DateLabels::dayTitle(const QDateTime &instant) const
{
    return formatted(m_dayTitle.get(), instant);
}

QString DateLabels::shortDate(const QDateTime &instant) const
{
    return formatted(m_shortDate.get(), instant);
}

QString DateLabels::mediumDate(const QDateTime &instant) const
{
    return formatted(m_mediumDate.get(), instant);
}

QString DateLabels::weekdayName(const QDateTime &instant) const
{
    return formatted(m_weekdayName.get(), instant);
}

QString DateLabels::monthAndYear(const QDateTime &instant) const
{
    return formatted(m_monthAndYear.get(), instant);
}
