/*
 * Orders two strings with an ICU collator built once in the constructor, or by Qt's
 * case-insensitive comparison if neither the locale's collator nor the root one could be made.
 */
#include "LocalizedStandardOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

LocalizedStandardOrder::LocalizedStandardOrder(const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toLatin1();
    m_collator.reset(icu::Collator::createInstance(icu::Locale(name.constData()), status));
    if (U_FAILURE(status) || !m_collator) {
        // ICU calls do nothing when handed a failing status, so it is cleared before the second
        // attempt.
        status = U_ZERO_ERROR;
        m_collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (m_collator) {
        // Secondary strength: accents count, case does not.
        m_collator->setStrength(icu::Collator::SECONDARY);
        m_collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
}

// Defined here, where Collator is a complete type; the header only declares it, and unique_ptr
// could not delete it there.
LocalizedStandardOrder::~LocalizedStandardOrder() = default;

int LocalizedStandardOrder::compare(QStringView a, QStringView b) const
{
    if (!m_collator)
        return a.compare(b, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    // Lengths are passed because a QStringView need not end in a null.
    return m_collator->compare(reinterpret_cast<const UChar *>(a.utf16()), static_cast<int32_t>(a.size()),
        reinterpret_cast<const UChar *>(b.utf16()), static_cast<int32_t>(b.size()), status);
}
