/*
 * Picks a hue for a name in two steps: an exact lookup in a fixed table, then, for a name not
 * found there, a hash of its text that indexes a short list of hues. Account and person names skip
 * the tables and go straight to the hash. Nothing is remembered between calls but the constant
 * tables, so the same name and flag give the same hue again. The order and length of the hue lists
 * count as much as the hash: changing either recolours names.
 */
#include "CategoryColors.h"

#include <QByteArray>
#include <QHash>

#include <array>

namespace {

using enum CategoryHue;

// The keys repeat the expense names of DefaultCategories::all() letter for letter. A name changed
// in only one of the two places misses the table and falls back to a hashed hue.
const QHash<QString, CategoryHue> &expenseTable()
{
    static const QHash<QString, CategoryHue> table {
        { QStringLiteral("Food & Dining"), coral },
        { QStringLiteral("Groceries"), amber },
        { QStringLiteral("Coffee & Tea"), coral },
        { QStringLiteral("Transport"), blue },
        { QStringLiteral("Fuel"), violet },
        { QStringLiteral("Parking & Tolls"), gray },
        { QStringLiteral("Flights"), blue },
        { QStringLiteral("Hotels"), violet },
        { QStringLiteral("Shopping"), pink },
        { QStringLiteral("Clothing"), pink },
        { QStringLiteral("Electronics"), blue },
        { QStringLiteral("Health"), coral },
        { QStringLiteral("Pharmacy"), violet },
        { QStringLiteral("Fitness"), amber },
        { QStringLiteral("Personal Care"), pink },
        { QStringLiteral("Education"), violet },
        { QStringLiteral("Entertainment"), blue },
        { QStringLiteral("Music"), pink },
        { QStringLiteral("Games"), blue },
        { QStringLiteral("Subscriptions"), amber },
        { QStringLiteral("Rent & Home"), gray },
        { QStringLiteral("Electricity"), amber },
        { QStringLiteral("Internet & Phone"), blue },
        { QStringLiteral("Water"), blue },
        { QStringLiteral("Insurance"), gray },
        { QStringLiteral("Gifts Given"), pink },
        { QStringLiteral("Charity"), gray },
        { QStringLiteral("Family"), coral },
        { QStringLiteral("Pets"), amber },
        { QStringLiteral("Travel"), violet },
        { QStringLiteral("Fees & Charges"), gray },
        { QStringLiteral("Loan & EMI"), violet },
        { QStringLiteral("Taxes"), gray },
        { QStringLiteral("Other Expense"), gray },
    };
    return table;
}

// Kept apart from the expenses because the income flag is part of the lookup: "Salary" as an
// expense category is not found and gets a hashed expense hue.
const QHash<QString, CategoryHue> &incomeTable()
{
    static const QHash<QString, CategoryHue> table {
        { QStringLiteral("Salary"), green },
        { QStringLiteral("Business"), teal },
        { QStringLiteral("Freelance"), green },
        { QStringLiteral("Interest"), teal },
        { QStringLiteral("Investments"), green },
        { QStringLiteral("Rental Income"), teal },
        { QStringLiteral("Refunds"), green },
        { QStringLiteral("Gifts Received"), teal },
        { QStringLiteral("Other Income"), green },
    };
    return table;
}

// Income keeps green and teal to itself.
constexpr std::array expenseCycle { coral, amber, blue, violet, pink, gray };
// Gray is left out, while green and teal are allowed, since these names are neither income nor
// expense.
constexpr std::array nameHues { coral, amber, blue, green, teal, violet, pink };

// FNV-1a over the UTF-8 bytes, from this program's own start value: every hashed colour already shown
// depends on it, so it must never change.
quint64 stableHash(const QString &text)
{
    quint64 hash = 0x14650FB0739D0383ULL;
    for (const char byte : text.toUtf8()) {
        // The cast keeps the hash equal across platforms: where char is signed, a byte such as
        // 0xC3 would otherwise widen to 0xFFFFFFFFFFFFFFC3 and flip the upper bits as well.
        hash ^= static_cast<quint8>(byte);
        // Overflow is part of the algorithm: unsigned arithmetic wraps modulo 2^64.
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

} // namespace

namespace CategoryColors {

CategoryHue hue(const QString &name, bool isIncome)
{
    const QHash<QString, CategoryHue> &table = isIncome ? incomeTable() : expenseTable();
    if (const auto found = table.constFind(name); found != table.constEnd())
        return *found;
    const quint64 hash = stableHash(name);
    // An odd hash gives teal, an even one green.
    if (isIncome)
        return hash % 2 == 1 ? teal : green;
    // The remainder runs from 0 to 5 and so is always a valid index: a hash leaving 2 gives blue.
    return expenseCycle[hash % expenseCycle.size()];
}

CategoryHue nameHue(const QString &name)
{
    return nameHues[stableHash(name) % nameHues.size()];
}

} // namespace CategoryColors
