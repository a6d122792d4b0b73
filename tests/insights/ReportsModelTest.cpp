/*
 * Covers the reports screen in two layers. The static helpers that turn values into bar heights,
 * line points, badges and the savings line are checked from tables of exact cases. The rest seeds
 * a ledger, reads the model's currency, bars, net worth and breakdowns, and then changes the
 * ledger, the preferences or the displayed month and reads them again. Those tests reach the model
 * through model(), which settles pending work on each call, so an expectation written after a
 * change sees its effect.
 */
#include "ReportsModel.h"
#include "TrackerFixture.h"

#include <QPointF>

namespace {

using Kind = ReportsModel::Badge::Kind;

// Parsing from text keeps the balances exact, where a double could bring in binary fractions.
QList<Decimal> decimals(std::initializer_list<const char *> texts)
{
    QList<Decimal> values;
    for (const char *text : texts)
        values.append(dec(text));
    return values;
}

// Bars: a value against the largest of the six months.
struct BarCase {
    const char *name;
    const char *value;
    // The largest is a double while the value is parsed as a Decimal, matching the arguments of
    // barHeight.
    double largest;
    double height;
};

class BarHeights : public ::testing::TestWithParam<BarCase>
{
};

TEST_P(BarHeights, AreProportionalToTheLargestWithAFloorOfTwo)
{
    EXPECT_DOUBLE_EQ(ReportsModel::barHeight(dec(GetParam().value), GetParam().largest), GetParam().height);
}

// The height is value / largest × 68 with a floor of 2: 750 of 1500 gives 34, while 1 of 1500
// would give about 0.05 and is raised to 2. The last case has a largest of 0, where there is no
// ratio to take, and still expects 2.
INSTANTIATE_TEST_SUITE_P(Reports, BarHeights,
    ::testing::Values(BarCase { "TheLargestDrawsSixtyEight", "1500", 1500, 68 },
        BarCase { "HalfTheLargestDrawsHalf", "750", 1500, 34 },
        BarCase { "ATinyValueStillDrawsTwo", "1", 1500, 2 }, BarCase { "NothingDrawsTwo", "0", 1500, 2 },
        BarCase { "ANegativeValueDrawsTwo", "-40", 1500, 2 }, BarCase { "SixEmptyMonthsDrawTwo", "0", 0, 2 }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The net-worth line: balances in order and the points drawn in the 296 × 84 frame.
struct LineCase {
    const char *name;
    QList<Decimal> balances;
    QList<QPointF> points;
};

class BalanceLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(BalanceLines, SpanTheFrameFromLowestToHighest)
{
    const QList<QPointF> points = ReportsModel::balanceLine(GetParam().balances);
    // Stops the test on a different length, so the loop below cannot index past either list.
    ASSERT_EQ(points.size(), GetParam().points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].x(), GetParam().points[i].x()) << "point " << i;
        EXPECT_DOUBLE_EQ(points[i].y(), GetParam().points[i].y()) << "point " << i;
    }
}

// Points are spread evenly over the width, 296 / 5 = 59.2 apart for six. Heights run from 80 for
// the lowest balance up to 4 for the highest, as y grows downwards: of 100, 300 and 200, the last
// lies halfway, at 42. Equal balances have no span to divide by and sit at 42 as well, and a
// single point goes to the middle of the width.
INSTANTIATE_TEST_SUITE_P(Reports, BalanceLines,
    ::testing::Values(LineCase { "NoPointsNoLine", {}, {} },
        LineCase { "OnePointInTheMiddle", decimals({ "1200" }), { { 148, 42 } } },
        LineCase { "EqualBalancesOnTheMiddleLine", decimals({ "5", "5", "5", "5", "5", "5" }),
            { { 0, 42 }, { 59.2, 42 }, { 118.4, 42 }, { 177.6, 42 }, { 236.8, 42 }, { 296, 42 } } },
        LineCase { "LowestAtTheFootHighestAtTheTop", decimals({ "100", "300", "200" }),
            { { 0, 80 }, { 148, 4 }, { 296, 42 } } },
        LineCase { "NegativeBalancesToo", decimals({ "-50", "-150" }), { { 0, 4 }, { 296, 80 } } }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The change badge of a category: this month against the month before.
struct BadgeCase {
    const char *name;
    const char *amount;
    const char *previous;
    Kind kind;
    const char *text;
};

class Badges : public ::testing::TestWithParam<BadgeCase>
{
};

TEST_P(Badges, SayHowSpendingChanged)
{
    const ReportsModel::Badge badge
        = ReportsModel::monthOverMonthDelta(dec(GetParam().amount), dec(GetParam().previous));
    EXPECT_EQ(badge.kind, GetParam().kind);
    // The texts hold arrows outside Latin-1, so they are read as UTF-8.
    EXPECT_EQ(badge.text, QString::fromUtf8(GetParam().text));
}

// The arrow follows the change before rounding, the number after it: 99.6 against 100 is a fall of
// 0.4%, shown as "▼ 0%". Halves go away from zero, so a fall of 12.5% reads 13%. A previous month
// of zero gives "New" rather than a division, and a percentage too large for a whole number gives
// no badge.
INSTANTIATE_TEST_SUITE_P(Reports, Badges,
    ::testing::Values(BadgeCase { "AHalfMore", "150", "100", Kind::rise, "▲ 50%" },
        BadgeCase { "TheSameCountsAsARise", "100", "100", Kind::rise, "▲ 0%" },
        BadgeCase { "AHalfRoundsAwayFromZero", "87.5", "100", Kind::fall, "▼ 13%" },
        BadgeCase { "ASmallFallStaysAFall", "99.6", "100", Kind::fall, "▼ 0%" },
        BadgeCase { "ThirdsInDecimal", "4", "3", Kind::rise, "▲ 33%" },
        BadgeCase { "NothingLastMonthIsNew", "40", "0", Kind::fresh, "New" },
        BadgeCase { "NothingThisMonthHasNoBadge", "0", "100", Kind::none, "" },
        BadgeCase { "ANegativePreviousHasNoBadge", "40", "-5", Kind::none, "" },
        BadgeCase { "AChangeBeyondAWholeNumberHasNoBadge", "1000000000000000000000000",
            "0.0000000000000000000001", Kind::none, "" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The savings line under the bars, from the unrounded rate.
struct RateCase {
    const char *name;
    // Empty where there was no income and so no rate.
    std::optional<const char *> rate;
    const char *text;
};

class SavingsLines : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(SavingsLines, ShowTheWholePercentageOfIncomeKept)
{
    // The text is parsed only when there is one; a missing rate is passed on as missing.
    const std::optional<Decimal> rate = GetParam().rate ? std::optional(dec(*GetParam().rate)) : std::nullopt;
    EXPECT_EQ(ReportsModel::savingsRateLine(rate), QString::fromUtf8(GetParam().text));
}

// The limit applies to the rounded figure: 999.4 reads 999 and is shown, while 999.5 would round
// to 1000 and leaves the line empty. A rate of -0.4 rounds to 0 and must not keep its minus sign.
INSTANTIATE_TEST_SUITE_P(Reports, SavingsLines,
    ::testing::Values(RateCase { "SixtyPercentKept", "60", "Savings rate 60% of income" },
        RateCase { "HalfAgainSpent", "-50", "Savings rate -50% of income" },
        RateCase { "HalvesRoundAwayFromZero", "-12.5", "Savings rate -13% of income" },
        RateCase { "ANearZeroLossReadsZero", "-0.4", "Savings rate 0% of income" },
        RateCase { "JustInsideTheRange", "999.4", "Savings rate 999% of income" },
        RateCase { "JustOutsideTheRange", "999.5", "" }, RateCase { "FarOutside", "-1900", "" },
        RateCase { "NoIncome", std::nullopt, "" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The reports over the tracker's ledger, on 15 March 2024.
class ReportsTest : public TrackerFixture
{
protected:
    // Built on first use, so a test can seed the ledger beforehand, and the same model is kept
    // from then on. A test that wants to see the model react to a change has to call this once
    // before making it.
    ReportsModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<ReportsModel>(tracker());
        settle();
        return *m_model;
    }

    // Takes the category before the person, the other way round from add. A null account, category
    // or person means spending without one.
    TransactionRecord *spend(const char *amount, const QDateTime &date, AccountRecord *on,
        CategoryRecord *in = nullptr, PersonRecord *person = nullptr)
    {
        return add("x", amount, TransactionKind::expense, date, on, person, nullptr, in);
    }

    TransactionRecord *earn(const char *amount, const QDateTime &date, AccountRecord *on)
    {
        return add("x", amount, TransactionKind::income, date, on);
    }

    // Keeps the order of the rows, so comparing the labels checks the sorting as well.
    static QStringList labels(const QList<ReportsModel::Row> &rows)
    {
        QStringList result;
        for (const ReportsModel::Row &row : rows)
            result.append(row.label);
        return result;
    }

    // Null until model() is first called. As a member of the derived class it is destroyed before
    // the fixture's own members.
    std::unique_ptr<ReportsModel> m_model;
};

TEST_F(ReportsTest, OneCurrencyShowsSixMonthsWithoutAChip)
{
    AccountRecord *checking = account("Checking", std::nullopt, "500");
    earn("1000", utc(2024, 3, 1), checking);
    spend("400", utc(2024, 3, 2), checking, category("Rent & Home"));
    spend("500", utc(2024, 1, 2), checking, category("Rent & Home"));
    // Too early for the bars, but it still lowers the balance the line starts from: 500 - 7 = 493.
    spend("7", utc(2023, 9, 30), checking, category("Rent & Home"));

    EXPECT_EQ(model().title(), u"Reports · Mar, 2024"_qs);
    EXPECT_FALSE(model().chipVisible());
    EXPECT_EQ(model().reportsCurrency(), u"USD"_qs);
    EXPECT_FALSE(model().currencyPicked());

    const QList<ReportsModel::Bar> &bars = model().bars();
    ASSERT_EQ(bars.size(), 6);
    QStringList initials;
    for (const ReportsModel::Bar &bar : bars)
        initials.append(bar.label);
    EXPECT_EQ(initials, QStringList({ u"O"_qs, u"N"_qs, u"D"_qs, u"J"_qs, u"F"_qs, u"M"_qs }));
    // Income and expenses share one scale, whose largest value is March's 1000. March's 400
    // therefore draws 27.2 and January's 500 draws 34.
    EXPECT_DOUBLE_EQ(bars[5].incomeHeight, 68);
    EXPECT_DOUBLE_EQ(bars[5].expenseHeight, 400.0 / 1000 * 68);
    EXPECT_DOUBLE_EQ(bars[3].expenseHeight, 500.0 / 1000 * 68);
    EXPECT_DOUBLE_EQ(bars[0].expenseHeight, 2) << "September lies outside the six months";
    EXPECT_EQ(bars[5].tooltip, u"March 2024 — $1,000.00 in, $400.00 out"_qs);
    EXPECT_EQ(bars[0].tooltip, u"October 2023 — $0.00 in, $0.00 out"_qs);
    // (1000 - 400) / 1000 is 60%.
    EXPECT_EQ(model().savingsRateText(), u"Savings rate 60% of income"_qs);

    // 493 from October to December, -7 in January and February, 593 in March.
    EXPECT_EQ(model().netWorthText(), u"$593.00"_qs);
    EXPECT_EQ(model().firstMonthLabel(), u"O"_qs);
    EXPECT_EQ(model().lastMonthLabel(), u"M"_qs);
    ASSERT_EQ(model().linePoints().size(), 6);
    // January and February both end at -7; index 3 is January, the first of the two.
    EXPECT_DOUBLE_EQ(model().linePoints()[3].y(), 80) << "January is the lowest";
    EXPECT_DOUBLE_EQ(model().linePoints()[5].y(), 4) << "March is the highest";
    EXPECT_TRUE(model().hasDot());
    EXPECT_EQ(model().dot(), model().linePoints().last());
    // The six points of the line, then the frame's lower right and lower left corners, then the
    // first point again to close the shape. The corners lie at 84, the frame's edge, and not at
    // 80, where the lowest balance is drawn.
    ASSERT_EQ(model().areaPoints().size(), 9);
    EXPECT_EQ(model().areaPoints()[6], QPointF(296, 84));
    EXPECT_EQ(model().areaPoints()[7], QPointF(0, 84));
    EXPECT_EQ(model().areaPoints()[8], model().linePoints().first());

    EXPECT_FALSE(model().showsPeople()) << "the ledger knows no people";
    // Read by name as a view would, to see that the bars also convert to a list of variants.
    EXPECT_EQ(model().property("bars").toList().size(), 6);
}

TEST_F(ReportsTest, SixQuietMonthsDrawTwelveLowBarsAndAFlatLine)
{
    // An opening balance without transactions: the net worth is the same in all six months, which
    // puts the line and its dot at the middle height of 42.
    account("Checking", std::nullopt, "250");
    ASSERT_EQ(model().bars().size(), 6);
    for (const ReportsModel::Bar &bar : model().bars()) {
        EXPECT_DOUBLE_EQ(bar.incomeHeight, 2);
        EXPECT_DOUBLE_EQ(bar.expenseHeight, 2);
        EXPECT_FALSE(bar.label.isEmpty());
    }
    // Without income there is no rate, so the line is empty and not 0%.
    EXPECT_TRUE(model().savingsRateText().isEmpty());
    EXPECT_EQ(model().dot(), QPointF(296, 42));
    EXPECT_EQ(model().categoryTotalText(), u"$0.00"_qs);
    EXPECT_TRUE(model().categoryRows().isEmpty());
}

TEST_F(ReportsTest, TwoCurrenciesSpeakTheAppCurrencyUntilAnotherIsPicked)
{
    AccountRecord *dollars = account("Checking", std::nullopt, "1000");
    AccountRecord *euros = account("Euro card", u"EUR"_qs, "300");
    PersonRecord *mom = store().addPerson(u"Mom"_qs);
    earn("2000", utc(2024, 3, 1), dollars);
    spend("500", utc(2024, 3, 2), dollars, category("Rent & Home"));
    earn("100", utc(2024, 3, 3), euros);
    spend("40", utc(2024, 3, 4), euros, category("Food & Dining"), mom);
    spend("20", utc(2024, 2, 4), euros, category("Food & Dining"));

    EXPECT_TRUE(model().chipVisible());
    // Sorted by code, although the dollar account was added first.
    EXPECT_EQ(model().currencyCodes(), QStringList({ u"EUR"_qs, u"USD"_qs }));
    EXPECT_EQ(model().reportsCurrency(), u"USD"_qs);
    EXPECT_FALSE(model().currencyPicked());
    EXPECT_EQ(model().bars()[5].tooltip, u"March 2024 — $2,000.00 in, $500.00 out"_qs);
    // Dollars alone: (2000 - 500) / 2000 is 75%, and the balance is 1000 + 2000 - 500 = 2500. No
    // euro amount is converted or added.
    EXPECT_EQ(model().savingsRateText(), u"Savings rate 75% of income"_qs);
    EXPECT_EQ(model().netWorthText(), u"$2,500.00"_qs);
    EXPECT_EQ(labels(model().categoryRows()), QStringList({ u"Rent & Home"_qs }));
    EXPECT_EQ(model().categoryTotalText(), u"$500.00"_qs);
    ASSERT_EQ(model().personRows().size(), 1);
    // The dollar expense names no person and falls to Self; the one for Mom is in euros and has no
    // row yet.
    EXPECT_EQ(model().personRows()[0].label, u"Self"_qs);
    EXPECT_EQ(model().personTotalText(), u"$500.00"_qs);

    model().chooseCurrency(u"EUR"_qs);
    EXPECT_TRUE(model().currencyPicked());
    EXPECT_EQ(model().reportsCurrency(), u"EUR"_qs);
    EXPECT_EQ(model().bars()[5].tooltip, u"March 2024 — €100.00 in, €40.00 out"_qs);
    EXPECT_EQ(model().bars()[4].tooltip, u"February 2024 — €0.00 in, €20.00 out"_qs);
    // Now euros alone: (100 - 40) / 100 is 60%, and the balance is 300 + 100 - 40 - 20 = 340.
    EXPECT_EQ(model().savingsRateText(), u"Savings rate 60% of income"_qs);
    EXPECT_EQ(model().netWorthText(), u"€340.00"_qs);
    ASSERT_EQ(model().categoryRows().size(), 1);
    EXPECT_EQ(model().categoryRows()[0].label, u"Food & Dining"_qs);
    EXPECT_EQ(model().categoryRows()[0].amount, u"€40.00"_qs);
    // 40 in March against 20 in February.
    EXPECT_EQ(model().categoryRows()[0].badge.text, u"▲ 100%"_qs);
    EXPECT_EQ(model().categoryTotalText(), u"€40.00"_qs);
    ASSERT_EQ(model().personRows().size(), 1);
    EXPECT_EQ(model().personRows()[0].label, u"Mom"_qs);
    EXPECT_EQ(model().personRows()[0].icon, u"person"_qs);
    EXPECT_EQ(model().personRows()[0].hue, int(mom->hue()));

    // The picked currency's last account goes: the app currency again, and the chip keeps its look.
    for (TransactionRecord *transaction : euros->transactions())
        ASSERT_TRUE(store().remove(transaction));
    // The account goes after its transactions, and the assertion makes sure that it really went.
    ASSERT_TRUE(store().remove(euros));
    // Pounds keep a second currency in use, so there is still a choice to offer while the picked
    // euro is no longer in it.
    account("Pounds", u"GBP"_qs);
    EXPECT_EQ(model().currencyCodes(), QStringList({ u"GBP"_qs, u"USD"_qs }));
    EXPECT_EQ(model().reportsCurrency(), u"USD"_qs);
    // The flag remembers that a pick was made, even though the currency shown has fallen back.
    EXPECT_TRUE(model().currencyPicked());
}

TEST_F(ReportsTest, WithoutTheAppCurrencyTheFirstCodeSpeaks)
{
    account("Euro card", u"EUR"_qs);
    account("Pounds", u"GBP"_qs);
    // No account uses dollars, so the first code in the list stands in for them.
    EXPECT_EQ(model().reportsCurrency(), u"EUR"_qs);
    // The code is refused as a currency, yet the attempt still counts as a pick, as the last check
    // shows.
    model().chooseCurrency(u"JPY"_qs);
    EXPECT_EQ(model().reportsCurrency(), u"EUR"_qs) << "a code no account uses is no choice";
    EXPECT_TRUE(model().currencyPicked());
}

TEST_F(ReportsTest, OneForeignAccountIsTheAppCurrencyForSpendingWithoutAnAccount)
{
    AccountRecord *euros = account("Euro card", u"EUR"_qs);
    spend("30", utc(2024, 3, 2), euros, category("Rent & Home"));
    // No account, so no currency of its own: it is counted in that of the single account, and 30 +
    // 12 gives the €42.00 below.
    spend("12", utc(2024, 3, 3), nullptr, category("Groceries"));
    EXPECT_FALSE(model().chipVisible());
    EXPECT_EQ(model().reportsCurrency(), u"EUR"_qs);
    EXPECT_EQ(model().bars()[5].tooltip, u"March 2024 — €0.00 in, €42.00 out"_qs);
    EXPECT_EQ(labels(model().categoryRows()), QStringList({ u"Rent & Home"_qs, u"Groceries"_qs }));
    EXPECT_EQ(model().categoryTotalText(), u"€42.00"_qs);
}

// Groceries bought from an account coded USD, from one without a code and without an account, all in a USD
// app: one currency, so one row with the whole month's share and its change against the whole last month,
// whether or not a euro account puts a second currency in play.
class OneCurrencyTwoWays : public ReportsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(OneCurrencyTwoWays, WhereItWentShowsEachCategoryOnce)
{
    AccountRecord *coded = account("Card", u"USD"_qs);
    AccountRecord *uncoded = account("Wallet");
    // The euro groceries share the category's name but must not enter any dollar figure below.
    if (GetParam())
        spend("5", utc(2024, 3, 9), account("Euro card", u"EUR"_qs), category("Groceries"));
    spend("161", utc(2024, 3, 2), coded, category("Groceries"));
    spend("150", utc(2024, 2, 2), coded, category("Groceries"));
    spend("40", utc(2024, 3, 3), uncoded, category("Groceries"));
    spend("20", utc(2024, 3, 4), nullptr, category("Groceries"));
    spend("20", utc(2024, 2, 4), uncoded, category("Groceries"));
    spend("19", utc(2024, 3, 5), uncoded, category("Transport"));

    EXPECT_EQ(model().chipVisible(), GetParam());
    EXPECT_EQ(model().reportsCurrency(), u"USD"_qs);
    // March groceries are 161 + 40 + 20 = 221, and with 19 for transport the month comes to 240.
    EXPECT_EQ(model().categoryTotalText(), u"$240.00"_qs);
    const QList<ReportsModel::Row> &rows = model().categoryRows();
    ASSERT_EQ(labels(rows), QStringList({ u"Groceries"_qs, u"Transport"_qs }));
    EXPECT_EQ(rows[0].amount, u"$221.00"_qs);
    EXPECT_EQ(rows[0].share, dec("221") / dec("240"));
    // 221 against February's 150 + 20 = 170 is a rise of 30%. Taking the coded account by itself
    // would compare 161 with 150 and show 7%.
    EXPECT_EQ(rows[0].badge.text, u"▲ 30%"_qs);
    EXPECT_EQ(rows[1].share, dec("19") / dec("240"));
    // Transport had no spending in February.
    EXPECT_EQ(rows[1].badge.kind, Kind::fresh);
    EXPECT_NE(rows[0].id, rows[1].id);
}

// Runs the test without the euro account and with it; the figures expected are the same, and just
// the chip differs.
INSTANTIATE_TEST_SUITE_P(Reports, OneCurrencyTwoWays, ::testing::Bool(),
    [](const auto &testCase) { return testCase.param ? "BesideEuros" : "Alone"; });

TEST_F(ReportsTest, WhereItWentShowsEightCategoriesAndTotalsAllNine)
{
    AccountRecord *checking = account("Checking");
    const char *names[] = { "Rent & Home", "Groceries", "Transport", "Electricity", "Health", "Shopping",
        "Entertainment", "Travel", "Education" };
    // The amounts fall from 90 to 10 in the order of the names, so the ninth, Education, is the
    // smallest and drops out of the eight rows. The total still counts it: 90 + 80 + … + 10 = 450.
    int amount = 90;
    for (const char *name : names) {
        // An unknown name would give a null category and be booked as uncategorised spending, so
        // it stops the test here.
        ASSERT_NE(category(name), nullptr) << name;
        // The temporary byte array lives until the end of the statement, long enough for the text
        // to be read.
        spend(QByteArray::number(amount).constData(), utc(2024, 3, 5), checking, category(name));
        amount -= 10;
    }
    spend("40", utc(2024, 2, 5), checking, category("Rent & Home"));
    spend("1", utc(2024, 3, 6), account("Euro card", u"EUR"_qs), category("Travel"));

    const QList<ReportsModel::Row> &rows = model().categoryRows();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.first().label, u"Rent & Home"_qs);
    EXPECT_EQ(rows.last().label, u"Travel"_qs);
    EXPECT_EQ(model().categoryTotalText(), u"$450.00"_qs) << "Education's $10 too, and no euros";
    EXPECT_EQ(rows.first().amount, u"$90.00"_qs);
    // 90 of 450, the share of the whole month and not of the eight rows shown, which add up to
    // 440.
    EXPECT_EQ(rows.first().share, dec("0.2"));
    EXPECT_DOUBLE_EQ(rows.first().fraction, 0.2);
    // 90 against 40 is 50 more, or 125%.
    EXPECT_EQ(rows.first().badge.text, u"▲ 125%"_qs);
    EXPECT_EQ(rows.first().hue, int(category("Rent & Home")->hue()));
    EXPECT_EQ(rows[1].badge.kind, Kind::fresh);
    EXPECT_EQ(rows.first().icon, category("Rent & Home")->symbol());

    // The same row as the view gets it, a map in which the share reads as decimal text and the
    // badge as its label.
    const QVariantMap first = model().property("categoryRows").toList().first().toMap();
    EXPECT_EQ(first.value(u"share"_qs).toString(), u"0.2"_qs);
    EXPECT_EQ(first.value(u"badge"_qs).toString(), u"▲ 125%"_qs);
}

TEST_F(ReportsTest, SpendingWithoutACategoryIsUncategorisedInGray)
{
    // The single expense of the month, so its share is the whole.
    spend("5", utc(2024, 3, 5), account("Checking"));
    ASSERT_EQ(model().categoryRows().size(), 1);
    const ReportsModel::Row &row = model().categoryRows().first();
    EXPECT_EQ(row.label, u"Uncategorised"_qs);
    EXPECT_EQ(row.icon, u"tag"_qs);
    EXPECT_EQ(row.hue, int(CategoryHue::gray));
    EXPECT_EQ(row.share, dec("1"));
}

TEST_F(ReportsTest, ForWhomShowsWhileThereArePeople)
{
    AccountRecord *checking = account("Checking");
    spend("25", utc(2024, 3, 5), checking, category("Groceries"));
    EXPECT_FALSE(model().showsPeople());
    // The model already exists at this point, so the section has to appear in response to the new
    // person. Nothing was spent for Mom, and the expense without a person makes up the one row,
    // Self.
    store().addPerson(u"Mom"_qs);
    EXPECT_TRUE(model().showsPeople());
    ASSERT_EQ(model().personRows().size(), 1);
    const ReportsModel::Row &self = model().personRows().first();
    EXPECT_EQ(self.label, u"Self"_qs);
    EXPECT_EQ(self.icon, u"person.fill"_qs);
    EXPECT_EQ(self.hue, int(CategoryHue::pink));
    EXPECT_EQ(self.share, dec("1"));
    EXPECT_EQ(model().personTotalText(), u"$25.00"_qs);
}

TEST_F(ReportsTest, HiddenAmountsKeepPercentagesBadgesAndTheSavingsLine)
{
    AccountRecord *checking = account("Checking");
    store().addPerson(u"Mom"_qs);
    earn("1000", utc(2024, 3, 1), checking);
    spend("150", utc(2024, 3, 5), checking, category("Rent & Home"));
    spend("100", utc(2024, 2, 5), checking, category("Rent & Home"));
    // Builds the model while amounts are still shown, so that hiding them has to refresh figures
    // it already holds.
    model();
    preferences().setShowAmounts(false);
    // The same six bullets stand for amounts of different lengths, so they give no hint of the
    // size.
    const QString bullets = u"••••••"_qs;
    EXPECT_EQ(model().netWorthText(), bullets);
    EXPECT_EQ(model().categoryTotalText(), bullets);
    EXPECT_EQ(model().personTotalText(), bullets);
    EXPECT_EQ(model().categoryRows()[0].amount, bullets);
    EXPECT_EQ(model().personRows()[0].amount, bullets);
    EXPECT_EQ(model().bars()[5].tooltip, u"March 2024 — •••••• in, •••••• out"_qs);
    EXPECT_EQ(model().categoryRows()[0].badge.text, u"▲ 50%"_qs);
    EXPECT_EQ(model().categoryRows()[0].share, dec("1"));
    // (1000 - 150) / 1000 is 85%, worked out from the real amounts and not from the hidden texts.
    EXPECT_EQ(model().savingsRateText(), u"Savings rate 85% of income"_qs);
    EXPECT_DOUBLE_EQ(model().bars()[5].incomeHeight, 68);
}

TEST_F(ReportsTest, TheFiguresFollowTheDisplayedMonth)
{
    AccountRecord *checking = account("Checking");
    spend("80", utc(2024, 2, 5), checking, category("Rent & Home"));
    // February's expense is not part of March. This call also creates the model before the month
    // moves, so the checks below test an update and not a first reading.
    EXPECT_TRUE(model().categoryRows().isEmpty());
    store().moveDisplayedMonth(-1);
    EXPECT_EQ(model().title(), u"Reports · Feb, 2024"_qs);
    // The six bars end with the displayed month, so the last one moves from March to February.
    EXPECT_EQ(model().bars().last().label, u"F"_qs);
    EXPECT_EQ(labels(model().categoryRows()), QStringList({ u"Rent & Home"_qs }));
}

} // namespace
