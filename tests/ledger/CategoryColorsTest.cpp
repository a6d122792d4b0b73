#include "StoreFixture.h"

#include "CategoryColors.h"
#include "DefaultCategories.h"

namespace {

using enum CategoryHue;

// Hues of names outside the tables, worked out by hand from the hash's definition (FNV-1a over UTF-8 from
// 0x14650FB0739D0383): as an expense category (hash mod 6 into coral, amber, blue, violet, pink, gray), as an
// income category (odd teal, even green) and as an account or person (hash mod 7 into coral, amber, blue,
// green, teal, violet, pink).
struct Hashed {
    const char *name;
    CategoryHue expense;
    CategoryHue income;
    CategoryHue account;
};

const Hashed hashed[] = {
    { "abc", gray, teal, pink }, // hash 0xE16801510DB89EFD
    { "", amber, teal, green }, // the start value itself
    { "groceries", pink, green, coral }, // 0xF4139D4580C034A6: not the table's "Groceries"
    { "Food & Dining", coral, green, violet }, // the expense table's; as an income category it is hashed
    { "Salary", gray, green, teal }, // the income table's; as an expense category it is hashed
    { "Café", violet, teal, violet }, // 0x69014EE40FA14557: UTF-8 bytes
    { "Bücher", pink, green, amber },
    { "Côté ", gray, teal, coral }, // hashed as stored, trailing space and all
    { "Main account", amber, teal, teal },
    { "Wallet", pink, green, pink },
    { "Savings", pink, green, blue },
    { "Anna", amber, teal, amber },
    { "Bob", blue, green, violet },
    { "Lena", amber, teal, green },
};

TEST(CategoryColors, HashedHuesMatchValuesWorkedOutFromTheRule)
{
    for (const Hashed &row : hashed) {
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CategoryColors::hue(name, false), row.expense);
        EXPECT_EQ(CategoryColors::hue(name, true), row.income);
        EXPECT_EQ(CategoryColors::nameHue(name), row.account);
    }
}

TEST(CategoryColors, TheDefaultCategoriesTakeTheirHuesFromTheTables)
{
    const std::pair<const char *, CategoryHue> expenses[] = { { "Food & Dining", coral },
        { "Groceries", amber }, { "Coffee & Tea", coral }, { "Transport", blue }, { "Fuel", violet },
        { "Parking & Tolls", gray }, { "Flights", blue }, { "Hotels", violet }, { "Shopping", pink },
        { "Clothing", pink }, { "Electronics", blue }, { "Health", coral }, { "Pharmacy", violet },
        { "Fitness", amber }, { "Personal Care", pink }, { "Education", violet }, { "Entertainment", blue },
        { "Music", pink }, { "Games", blue }, { "Subscriptions", amber }, { "Rent & Home", gray },
        { "Electricity", amber }, { "Internet & Phone", blue }, { "Water", blue }, { "Insurance", gray },
        { "Gifts Given", pink }, { "Charity", gray }, { "Family", coral }, { "Pets", amber },
        { "Travel", violet }, { "Fees & Charges", gray }, { "Loan & EMI", violet }, { "Taxes", gray },
        { "Other Expense", gray } };
    const std::pair<const char *, CategoryHue> incomes[] = { { "Salary", green }, { "Business", teal },
        { "Freelance", green }, { "Interest", teal }, { "Investments", green }, { "Rental Income", teal },
        { "Refunds", green }, { "Gifts Received", teal }, { "Other Income", green } };
    for (const auto &[name, hue] : expenses)
        EXPECT_EQ(CategoryColors::hue(QString::fromUtf8(name), false), hue) << name;
    for (const auto &[name, hue] : incomes)
        EXPECT_EQ(CategoryColors::hue(QString::fromUtf8(name), true), hue) << name;
    EXPECT_EQ(std::size(expenses) + std::size(incomes), static_cast<size_t>(DefaultCategories::all().size()));
}

TEST(CategoryColors, EachKindKeepsToItsOwnHues)
{
    for (int i = 0; i < 2000; ++i) {
        const QString name = QStringLiteral("Name %1").arg(i);
        EXPECT_NE(CategoryColors::nameHue(name), gray) << i;
        const CategoryHue income = CategoryColors::hue(name, true);
        EXPECT_TRUE(income == teal || income == green) << i;
        const CategoryHue expense = CategoryColors::hue(name, false);
        EXPECT_TRUE(expense != teal && expense != green) << i;
    }
}

class Hues : public StoreFixture
{
};

TEST_F(Hues, RecordsAnswerTheHueOfTheirCurrentName)
{
    auto store = open();
    for (const CategoryRecord *category : store->categories())
        EXPECT_EQ(category->hue(), CategoryColors::hue(category->name(), category->isIncome()));
    const auto groceries = std::find_if(store->categories().cbegin(), store->categories().cend(),
        [](const CategoryRecord *category) { return category->name() == QStringLiteral("Groceries"); });
    ASSERT_NE(groceries, store->categories().cend());
    EXPECT_EQ((*groceries)->hue(), amber);

    AccountRecord *account = store->addAccount(QStringLiteral("Wallet"), 0, std::nullopt);
    EXPECT_EQ(account->hue(), pink);
    store->update(account, QStringLiteral("Savings"), 0, std::nullopt);
    EXPECT_EQ(account->hue(), blue);
    EXPECT_EQ(store->addPerson(QStringLiteral("Anna"))->hue(), amber);
    CategoryRecord *books = store->addCategory(QStringLiteral("Café"), QStringLiteral("tag"), false);
    EXPECT_EQ(books->hue(), violet);
    books->setIsIncome(true);
    EXPECT_EQ(books->hue(), teal);
}

} // namespace
