/*
 * Supplies three constant lists, each built on the first call and then shared by reference for the
 * rest of the run. ExpenseStore inserts a category for each row of the first when it finds none
 * stored, at the start or after an erase. The other two serve the symbol choice and belong
 * together by index.
 */
#include "DefaultCategories.h"

namespace DefaultCategories {

// Read only while a store has no categories, so an edit here does not reach stores already filled.
// The names are also the keys of the tables in CategoryColors, under the same income flag: a new
// or renamed row needs its entry there to have a fixed hue.
const QList<Row> &all()
{
    // The row order is the order of insertion only; ExpenseStore sorts its category list by name.
    // A symbol may repeat, as "gift" does for gifts given and received. One that is replaced here
    // stays in the categories already stored, unless ExpenseStore::retiredSymbols() maps the old
    // name to the new.
    static const QList<Row> rows {
        { QStringLiteral("Food & Dining"), QStringLiteral("fork.knife"), false },
        { QStringLiteral("Groceries"), QStringLiteral("cart"), false },
        { QStringLiteral("Coffee & Tea"), QStringLiteral("cup.and.saucer"), false },
        { QStringLiteral("Transport"), QStringLiteral("car"), false },
        { QStringLiteral("Fuel"), QStringLiteral("fuelpump"), false },
        { QStringLiteral("Parking & Tolls"), QStringLiteral("parkingsign"), false },
        { QStringLiteral("Flights"), QStringLiteral("airplane"), false },
        { QStringLiteral("Hotels"), QStringLiteral("bed.double"), false },
        { QStringLiteral("Shopping"), QStringLiteral("bag"), false },
        { QStringLiteral("Clothing"), QStringLiteral("tshirt"), false },
        { QStringLiteral("Electronics"), QStringLiteral("desktopcomputer"), false },
        { QStringLiteral("Health"), QStringLiteral("cross.case"), false },
        { QStringLiteral("Pharmacy"), QStringLiteral("pills"), false },
        { QStringLiteral("Fitness"), QStringLiteral("figure.run"), false },
        { QStringLiteral("Personal Care"), QStringLiteral("heart"), false },
        { QStringLiteral("Education"), QStringLiteral("book"), false },
        { QStringLiteral("Entertainment"), QStringLiteral("film"), false },
        { QStringLiteral("Music"), QStringLiteral("music.note"), false },
        { QStringLiteral("Games"), QStringLiteral("gamecontroller"), false },
        { QStringLiteral("Subscriptions"), QStringLiteral("arrow.triangle.2.circlepath"), false },
        { QStringLiteral("Rent & Home"), QStringLiteral("house"), false },
        { QStringLiteral("Electricity"), QStringLiteral("bolt"), false },
        { QStringLiteral("Internet & Phone"), QStringLiteral("wifi"), false },
        { QStringLiteral("Water"), QStringLiteral("drop"), false },
        { QStringLiteral("Insurance"), QStringLiteral("shield"), false },
        { QStringLiteral("Gifts Given"), QStringLiteral("gift"), false },
        { QStringLiteral("Charity"), QStringLiteral("heart.circle"), false },
        { QStringLiteral("Family"), QStringLiteral("person.2"), false },
        { QStringLiteral("Pets"), QStringLiteral("pawprint"), false },
        { QStringLiteral("Travel"), QStringLiteral("suitcase"), false },
        { QStringLiteral("Fees & Charges"), QStringLiteral("percent"), false },
        { QStringLiteral("Loan & EMI"), QStringLiteral("building.columns"), false },
        { QStringLiteral("Taxes"), QStringLiteral("doc.text"), false },
        { QStringLiteral("Other Expense"), QStringLiteral("tag"), false },
        { QStringLiteral("Salary"), QStringLiteral("banknote"), true },
        { QStringLiteral("Business"), QStringLiteral("briefcase"), true },
        { QStringLiteral("Freelance"), QStringLiteral("dollarsign.arrow.circlepath"), true },
        { QStringLiteral("Interest"), QStringLiteral("chart.line.uptrend.xyaxis"), true },
        { QStringLiteral("Investments"), QStringLiteral("chart.bar"), true },
        { QStringLiteral("Rental Income"), QStringLiteral("building.2"), true },
        { QStringLiteral("Refunds"), QStringLiteral("arrow.uturn.left"), true },
        { QStringLiteral("Gifts Received"), QStringLiteral("gift"), true },
        { QStringLiteral("Other Income"), QStringLiteral("plus.circle"), true },
    };
    return rows;
}

// Each symbol stands here once, and each also occurs in all(), but not the other way round:
// "parkingsign", "heart.circle", "person.2", "dollarsign.arrow.circlepath", "building.2" and
// "arrow.uturn.left" are given to default categories without being offered. Code that looks up a
// category's symbol in this list must therefore expect not to find it.
const QStringList &pickerSymbols()
{
    static const QStringList symbols {
        QStringLiteral("tag"),
        QStringLiteral("fork.knife"),
        QStringLiteral("cart"),
        QStringLiteral("cup.and.saucer"),
        QStringLiteral("car"),
        QStringLiteral("fuelpump"),
        QStringLiteral("airplane"),
        QStringLiteral("bed.double"),
        QStringLiteral("bag"),
        QStringLiteral("tshirt"),
        QStringLiteral("desktopcomputer"),
        QStringLiteral("cross.case"),
        QStringLiteral("pills"),
        QStringLiteral("figure.run"),
        QStringLiteral("heart"),
        QStringLiteral("book"),
        QStringLiteral("film"),
        QStringLiteral("music.note"),
        QStringLiteral("gamecontroller"),
        QStringLiteral("arrow.triangle.2.circlepath"),
        QStringLiteral("house"),
        QStringLiteral("bolt"),
        QStringLiteral("wifi"),
        QStringLiteral("drop"),
        QStringLiteral("shield"),
        QStringLiteral("gift"),
        QStringLiteral("pawprint"),
        QStringLiteral("suitcase"),
        QStringLiteral("percent"),
        QStringLiteral("building.columns"),
        QStringLiteral("doc.text"),
        QStringLiteral("banknote"),
        QStringLiteral("briefcase"),
        QStringLiteral("chart.line.uptrend.xyaxis"),
        QStringLiteral("chart.bar"),
        QStringLiteral("plus.circle"),
    };
    return symbols;
}

// Derived from pickerSymbols() rather than written out, so a symbol added, removed or moved there
// brings its title along and one index fits both lists.
const QStringList &pickerSymbolTitles()
{
    // The lambda is called on the spot, so the loop runs once, when the static is first
    // initialised. It calls pickerSymbols(), which builds its own list if need be; neither
    // function has to be called before the other.
    static const QStringList titles = [] {
        QStringList result;
        // Each title is made from a copy, because replace() changes the string it is called on and
        // the symbol names must keep their dots. All dots go, not just the first:
        // "arrow.triangle.2.circlepath" becomes "arrow triangle 2 circlepath", while "cart" stays
        // as it is.
        for (const QString &symbol : pickerSymbols())
            result.append(QString(symbol).replace(u'.', u' '));
        return result;
    }();
    return titles;
}

} // namespace DefaultCategories
