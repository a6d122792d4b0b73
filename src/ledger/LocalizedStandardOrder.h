#pragma once

#include <QLocale>
#include <QStringView>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

// The order in which the desktop lists file names: by the locale's rules, letters of different case
// alike, runs of digits by their numeric value ("Item 2" before "Item 10").
class LocalizedStandardOrder
{
public:
    explicit LocalizedStandardOrder(const QLocale &locale);
    ~LocalizedStandardOrder();
    LocalizedStandardOrder(const LocalizedStandardOrder &) = delete;
    LocalizedStandardOrder &operator=(const LocalizedStandardOrder &) = delete;

    // Below, equal or above zero as a sorts before, with or after b.
    int compare(QStringView a, QStringView b) const;

private:
    std::unique_ptr<icu::Collator> m_collator;
};
