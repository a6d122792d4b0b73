/*
 * Tests the rows that TransactionListModel makes from a list of entries, each holding a record, a
 * currency code, a transfer direction and a date label. The first test compares what the roles
 * return for six kinds of record; the second sets entries repeatedly and counts the signals. In
 * both, a QAbstractItemModelTester is attached before the first entries are set, so it follows
 * each change of the model.
 */
#include "TransactionListModel.h"
#include "TrackerFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

class TransactionListModelTest : public TrackerFixture
{
protected:
    QVariant role(const TransactionListModel &model, int row, TransactionListModel::Role role)
    {
        return model.data(model.index(row), role);
    }
};

TEST_F(TransactionListModelTest, RowsShowSymbolSubtitleAndSignedAmount)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *savings = account("Savings");
    PersonRecord *mom = store().addPerson(u"Mom"_qs);
    TransactionRecord *bare = add("Bare", "1", TransactionKind::expense, utc(2024, 3, 1));
    TransactionRecord *dinner = add("Dinner", "42.5", TransactionKind::expense, utc(2024, 3, 1), cash, mom,
        nullptr, category("Food & Dining"));
    TransactionRecord *pay = add("Pay", "1200", TransactionKind::income, utc(2024, 3, 1), savings, nullptr,
        nullptr, category("Salary"));
    TransactionRecord *move
        = add("Move", "50", TransactionKind::transfer, utc(2024, 3, 1), cash, nullptr, savings);
    TransactionRecord *odd = add("Odd", "3", TransactionKind::income, utc(2024, 3, 1), cash);
    // Stored as income and then given an unknown kind, this record must show as an expense, with a
    // minus sign.
    odd->setKind(u"refund"_qs);
    TransactionRecord *lost = add("Lost", "4", TransactionKind::transfer, utc(2024, 3, 1), cash);
    ASSERT_TRUE(store().persistChanges());

    TransactionListModel model(Locale(u"en_US"_qs));
    // In fatal mode, a breach of the item model contract ends the test run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first entry has no currency code and still shows dollars, while the third shows its
    // amount in euros. Only the transfer named Move is given a direction, so only it gets a badge.
    model.setEntries(
        { { bare, std::nullopt, {}, {} }, { dinner, u"USD"_qs, {}, {} }, { pay, u"EUR"_qs, {}, u"Mar 1"_qs },
            { move, u"USD"_qs, TransactionRowContent::TransferDirection::out, {} },
            { odd, u"USD"_qs, {}, {} }, { lost, u"USD"_qs, {}, {} } });
    // An assertion, because the loop below uses the row number as an index into the six expected
    // rows.
    ASSERT_EQ(model.rowCount(), 6);

    const auto hueOf = [](const CategoryRecord *c) { return QString::number(int(c->hue())); };
    // The columns are symbol, hue, subtitle, amount, tone and transfer badge, in the order in
    // which the loop reads them. Numbers are compared as text so that one table can hold them all.
    // Transfers have hue -1, no sign on the amount, and a subtitle made of their two accounts. The
    // minus is the typographic sign, not a hyphen.
    const std::vector<std::vector<QString>> expected = {
        { u"tag"_qs, u"7"_qs, u"Uncategorised · No account"_qs, u"−$1.00"_qs, u"expense"_qs, QString() },
        { u"fork.knife"_qs, hueOf(category("Food & Dining")), u"Food & Dining · Cash · Mom"_qs, u"−$42.50"_qs,
            u"expense"_qs, QString() },
        { u"banknote"_qs, hueOf(category("Salary")), u"Salary · Savings"_qs, u"+€1,200.00"_qs, u"income"_qs,
            QString() },
        { u"arrow.left.arrow.right"_qs, u"-1"_qs, u"Cash → Savings"_qs, u"$50.00"_qs, u"transfer"_qs,
            u"out"_qs },
        { u"tag"_qs, u"7"_qs, u"Uncategorised · Cash"_qs, u"−$3.00"_qs, u"expense"_qs, QString() },
        { u"arrow.left.arrow.right"_qs, u"-1"_qs, u"Cash → No account"_qs, u"$4.00"_qs, u"transfer"_qs,
            QString() },
    };
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(role(model, row, TransactionListModel::symbolRole).toString(), expected[row][0]);
        EXPECT_EQ(role(model, row, TransactionListModel::hueRole).toString(), expected[row][1]);
        EXPECT_EQ(role(model, row, TransactionListModel::subtitleRole).toString(), expected[row][2]);
        EXPECT_EQ(role(model, row, TransactionListModel::amountTextRole).toString(), expected[row][3]);
        EXPECT_EQ(role(model, row, TransactionListModel::toneRole).toString(), expected[row][4]);
        EXPECT_EQ(role(model, row, TransactionListModel::transferBadgeRole).toString(), expected[row][5]);
    }
    EXPECT_EQ(role(model, 2, TransactionListModel::dateLabelRole).toString(), u"Mar 1"_qs);
    EXPECT_EQ(role(model, 1, TransactionListModel::titleRole).toString(), u"Dinner"_qs);
    EXPECT_EQ(model.record(1), dinner);
    // Row 6 is one past the last row, and asking for it gives null.
    EXPECT_EQ(model.record(6), nullptr);
}

TEST_F(TransactionListModelTest, TheSameRecordsKeepTheirRowsAndOnlyChangeTheirContents)
{
    AccountRecord *cash = account("Cash");
    TransactionRecord *tea = add("Tea", "2", TransactionKind::expense, utc(2024, 3, 1), cash);
    TransactionRecord *cake = add("Cake", "4", TransactionKind::expense, utc(2024, 3, 1), cash);
    TransactionListModel model(Locale(u"en_US"_qs));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setEntries({ { tea, std::nullopt, {}, {} }, { cake, std::nullopt, {}, {} } });
    // Shown, as a view would show them.
    for (int row = 0; row < model.rowCount(); ++row)
        role(model, row, TransactionListModel::titleRole);

    // The spies start after the first filling, so the signals it sent are not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    cake->setName(u"Carrot cake"_qs);
    // The same two records in the same order: no reset, and a single dataChanged for row 1, whose
    // name is new. Tea's row is unchanged and must not be announced. Without a reset, a view can
    // keep its rows and its scroll position.
    model.setEntries({ { tea, std::nullopt, {}, {} }, { cake, std::nullopt, {}, {} } });
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(role(model, 1, TransactionListModel::titleRole).toString(), u"Carrot cake"_qs);

    QSignalSpy counts(&model, &TransactionListModel::countChanged);
    // Dropping Tea changes which records are listed, so this time the model resets, once, and
    // announces its new count once.
    model.setEntries({ { cake, std::nullopt, {}, {} } });
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(counts.count(), 1);
    // An empty list is allowed and leaves no rows.
    model.setEntries({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
