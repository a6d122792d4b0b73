/*
 * Tests the section below the calendar that lists the selected day's entries, with its totals,
 * filters, empty texts and row actions. Entries go into the store, picks go through the month
 * summary or the section itself, and the tests then read the rows and texts that result. The
 * account pick, the person filter and the spoken currency all shape what the section shows, so the
 * tests combine them and also remove a picked account or person. One test makes a delete fail on
 * disk to check that the entry stays and the error is shown.
 */
#include "DaySection.h"
#include "CalendarRoute.h"
#include "MonthSummary.h"
#include "TrackerFixture.h"

namespace {

class DaySectionTest : public TrackerFixture
{
protected:
    // Settles before it returns, so what is read through it reflects earlier changes. The tracker
    // owns the section and can replace it when another day is selected, so call this again rather
    // than keep the reference across a selection.
    DaySection &section()
    {
        settle();
        return *tracker().daySection();
    }

    // Each listed row as "title badge".
    QStringList listed()
    {
        // Trimming drops the space left when a row has no badge: "Tea " becomes "Tea", while
        // "Deposit" with its badge stays "Deposit out".
        TransactionListModel &model = *section().transactions();
        QStringList rows;
        for (int i = 0; i < model.rowCount(); ++i) {
            const QString badge
                = model.data(model.index(i), TransactionListModel::transferBadgeRole).toString();
            rows.append(QString(model.record(i)->name() + u' ' + badge).trimmed());
        }
        return rows;
    }

    // The day the fixture's clock stands on, which is selected without a call to select(). The
    // hour places an entry in the list, later ones first.
    QDateTime day(int hour) const { return utc(2024, 3, 15, hour); }
};

TEST_F(DaySectionTest, ListsTheSelectedDayNewestFirst)
{
    AccountRecord *cash = account("Cash");
    // Added in the order 8, 20 and 12 o'clock, so the expected 20, 12, 8 comes from sorting by
    // time and not from the order of adding. The entries at 23:59 the day before and at 0:00 the
    // day after sit right outside the day's two ends.
    add("Breakfast", "5", TransactionKind::expense, day(8), cash);
    add("Dinner", "30", TransactionKind::expense, day(20), cash);
    add("Yesterday", "1", TransactionKind::expense, utc(2024, 3, 14, 23, 59), cash);
    add("Tomorrow", "1", TransactionKind::expense, utc(2024, 3, 16, 0, 0), cash);
    add("Pay", "900", TransactionKind::income, day(12), cash);
    EXPECT_EQ(listed(), QStringList({ u"Dinner"_qs, u"Pay"_qs, u"Breakfast"_qs }));
    EXPECT_EQ(section().title(), u"Friday, Mar 15"_qs);
    EXPECT_TRUE(section().showsList());
    EXPECT_FALSE(section().showsPersonMenu());
}

TEST_F(DaySectionTest, APickedAccountListsItsEntriesAndTheTransfersThatReachedIt)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *savings = account("Savings");
    AccountRecord *card = account("Card");
    add("Withdrawal", "50", TransactionKind::transfer, day(9), savings, nullptr, cash);
    add("Deposit", "20", TransactionKind::transfer, day(10), cash, nullptr, savings);
    add("Pay off", "80", TransactionKind::transfer, day(11), savings, nullptr, card);
    add("Books", "15", TransactionKind::expense, day(12), card);
    add("Tea", "3", TransactionKind::expense, day(13), cash);

    EXPECT_EQ(
        listed(), QStringList({ u"Tea"_qs, u"Books"_qs, u"Pay off"_qs, u"Deposit"_qs, u"Withdrawal"_qs }))
        << "without a pick no transfer has a badge";
    // Picks count from 1 in the order of the accounts, here Cash, Savings, Card; 0 stands for no
    // pick.
    tracker().monthSummary()->pickAccount(1);
    // The badge is seen from the picked account: the deposit leaves Cash, the withdrawal reaches
    // it. "Pay off" runs between the other two accounts and "Books" is on the card, so neither is
    // listed.
    EXPECT_EQ(listed(), QStringList({ u"Tea"_qs, u"Deposit out"_qs, u"Withdrawal in"_qs }));

    AccountRecord *spare = account("Spare");
    tracker().monthSummary()->pickAccount(4);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(section().emptyText(), u"Nothing for Spare this day"_qs);
    ASSERT_TRUE(store().remove(spare));
    // Removing the account must undo the narrowing too, or the section would go on showing an
    // empty day for a name that no longer exists.
    EXPECT_EQ(listed().size(), 5) << "a picked account that is gone no longer narrows the day";
}

TEST_F(DaySectionTest, ThePersonFilterNarrowsTheList)
{
    AccountRecord *cash = account("Cash");
    PersonRecord *mom = store().addPerson(u"Mom"_qs);
    PersonRecord *sam = store().addPerson(u"Sam"_qs);
    add("Flowers", "20", TransactionKind::expense, day(9), cash, mom);
    add("Ticket", "9", TransactionKind::expense, day(10), cash, sam);
    add("Lunch", "12", TransactionKind::expense, day(11), cash);

    EXPECT_TRUE(section().showsPersonMenu());
    EXPECT_EQ(section().personNames(), QStringList({ u"Mom"_qs, u"Sam"_qs }));
    EXPECT_EQ(section().personFilterLabel(), u"All"_qs);
    // In the filter 0 is everyone, 1 is Self, meaning entries without a person, and the persons
    // follow from 2. Mom is therefore 2 and Sam 3.
    section().pickPersonFilter(1);
    EXPECT_EQ(listed(), QStringList({ u"Lunch"_qs }));
    EXPECT_EQ(section().personFilterLabel(), u"Self"_qs);
    EXPECT_TRUE(section().personFilterActive());
    section().pickPersonFilter(3);
    EXPECT_EQ(listed(), QStringList({ u"Ticket"_qs }));
    EXPECT_EQ(section().personFilterLabel(), u"Sam"_qs);

    // The filter survives other days.
    store().select(utc(2024, 3, 16));
    EXPECT_EQ(section().personFilterLabel(), u"Sam"_qs);
}

TEST_F(DaySectionTest, AFilterOnAPersonWhoIsGoneListsEverything)
{
    AccountRecord *cash = account("Cash");
    PersonRecord *mom = store().addPerson(u"Mom"_qs);
    PersonRecord *sam = store().addPerson(u"Sam"_qs);
    add("Lunch", "12", TransactionKind::expense, day(11), cash, mom);
    // Sam has no entry on this day, so the list is empty because of the filter alone. Once he is
    // removed, the label and the active flag must fall back together with the list.
    section().pickPersonFilter(3);
    EXPECT_TRUE(listed().isEmpty());
    ASSERT_TRUE(store().remove(sam));
    EXPECT_EQ(listed(), QStringList({ u"Lunch"_qs }));
    EXPECT_EQ(section().personFilterLabel(), u"All"_qs);
    EXPECT_FALSE(section().personFilterActive());
}

TEST_F(DaySectionTest, EmptyTextsNameWhatHidesTheDay)
{
    account("Cash");
    PersonRecord *mom = store().addPerson(u"Mom"_qs);
    add("Lunch", "12", TransactionKind::expense, day(11), account("Card"));
    add("Flowers", "20", TransactionKind::expense, day(12), account("Bank"), mom);

    // Self hides Flowers, which is Mom's, and the pick of Cash hides Lunch, which is on the card.
    // Both have a part in the empty list, so both are named.
    section().pickPersonFilter(1);
    tracker().monthSummary()->pickAccount(1);
    EXPECT_FALSE(section().showsList());
    EXPECT_EQ(section().emptyText(), u"Nothing for Cash · Self this day"_qs);

    tracker().monthSummary()->pickAccount(0);
    section().pickPersonFilter(2);
    // Lunch is still on this day, so the day itself is not empty and the text must name the filter
    // that hides it.
    store().remove(store().transactions().at(0)); // Flowers, Mom's only entry
    EXPECT_EQ(section().emptyText(), u"Nothing for Mom this day"_qs);

    // The 10th has no entries at all. The plain text then applies although the filter on Mom is
    // still set, and also after an account is picked.
    store().select(utc(2024, 3, 10));
    EXPECT_EQ(section().emptyText(), u"No transactions"_qs);
    tracker().monthSummary()->pickAccount(1);
    EXPECT_EQ(section().emptyText(), u"No transactions"_qs);
}

// The totals are the expected texts, empty where none is shown. Their minus is the typographic
// sign and not the ASCII hyphen, so they are read as UTF-8.
struct TotalsCase {
    const char *label;
    std::vector<TransactionKind> kinds;
    const char *expenseTotal;
    const char *incomeTotal;
};

const TotalsCase totalsCases[] = {
    { "one expense and one income", { TransactionKind::expense, TransactionKind::income }, "", "" },
    { "two expenses and one income",
        { TransactionKind::expense, TransactionKind::expense, TransactionKind::income }, "−$20.00", "" },
    { "two incomes", { TransactionKind::income, TransactionKind::income }, "", "+$20.00" },
    { "three transfers", { TransactionKind::transfer, TransactionKind::transfer, TransactionKind::transfer },
        "", "" },
};

TEST_F(DaySectionTest, TotalsShowForKindsWithTwoOrMoreEntries)
{
    AccountRecord *cash = account("Cash");
    AccountRecord *bank = account("Bank");
    for (const TotalsCase &row : totalsCases) {
        SCOPED_TRACE(row.label);
        // All cases share one store, so the entries of the case before have to go first or they
        // would add to this one's counts.
        store().clearMonth(day(0));
        for (TransactionKind kind : row.kinds)
            add("Entry", "10", kind, day(10), cash, nullptr,
                kind == TransactionKind::transfer ? bank : nullptr);
        // Each entry is 10, so two expenses give −$20.00, while a single one gives no total.
        // Transfers give none however many there are.
        EXPECT_EQ(section().expenseTotal(), QString::fromUtf8(row.expenseTotal));
        EXPECT_EQ(section().incomeTotal(), QString::fromUtf8(row.incomeTotal));
    }
}

TEST_F(DaySectionTest, TotalsCountOnlyTheSpokenCurrency)
{
    AccountRecord *dollars = account("Checking");
    AccountRecord *euros = account("Euros", u"EUR"_qs);
    add("Taxi", "10", TransactionKind::expense, day(9), dollars);
    add("Bus", "2", TransactionKind::expense, day(10), dollars);
    add("Crêpe", "4", TransactionKind::expense, day(11), euros);
    // 10 + 2 in dollars; the 4 euros are left out rather than added or converted.
    EXPECT_EQ(section().expenseTotal(), u"−$12.00"_qs);

    tracker().monthSummary()->pickCurrency(u"EUR"_qs);
    // The count of two or more is taken within the spoken currency, so the single euro expense
    // shows no total until Café makes it 4 + 3 = 7.
    EXPECT_EQ(section().expenseTotal(), QString()) << "one EUR expense, two USD ones";
    add("Café", "3", TransactionKind::expense, day(12), euros);
    EXPECT_EQ(section().expenseTotal(), u"−€7.00"_qs);

    TransactionListModel &rows = *section().transactions();
    // The total follows the picked currency, but the rows do not: with the newest first, row 0 is
    // Café in euros and row 3 is Taxi, still in dollars.
    EXPECT_EQ(rows.data(rows.index(0), TransactionListModel::amountTextRole), u"−€3.00"_qs);
    EXPECT_EQ(rows.data(rows.index(3), TransactionListModel::amountTextRole), u"−$10.00"_qs);
}

TEST_F(DaySectionTest, HiddenAmountsKeepTheirSigns)
{
    AccountRecord *cash = account("Cash");
    add("Pay", "10", TransactionKind::income, day(9), cash);
    add("Tip", "5", TransactionKind::income, day(10), cash);
    add("Save", "5", TransactionKind::transfer, day(11), cash, nullptr, account("Bank"));
    preferences().setShowAmounts(false);
    EXPECT_EQ(section().incomeTotal(), u"+••••••"_qs);
    TransactionListModel &rows = *section().transactions();
    // Row 0 is the transfer, the latest entry, which has no sign to keep. Row 1 is Tip, whose plus
    // stays in front of the dots.
    EXPECT_EQ(rows.data(rows.index(0), TransactionListModel::amountTextRole), u"••••••"_qs);
    EXPECT_EQ(rows.data(rows.index(1), TransactionListModel::amountTextRole), u"+••••••"_qs);
    preferences().setShowAmounts(true);
}

TEST_F(DaySectionTest, WithoutAccountsThePromptReplacesTheList)
{
    // The entry has no account. The prompt has to win over the list even though the day has
    // something to show.
    add("Lunch", "12", TransactionKind::expense, day(11));
    EXPECT_TRUE(section().showsNoAccountsPrompt());
    EXPECT_FALSE(section().showsList());
    section().add();
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::editor);
    // With no account to choose from, the draft opens with none, so code that reads it has to cope
    // with null.
    EXPECT_EQ(tracker().draft().account(), nullptr);
    tracker().close();
    section().addAccount();
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::manage);
}

TEST_F(DaySectionTest, RowsEditAndDelete)
{
    AccountRecord *cash = account("Cash");
    TransactionRecord *lunch = add("Lunch", "12", TransactionKind::expense, day(11), cash);
    add("Tea", "2", TransactionKind::expense, day(9), cash);
    // Rows are addressed by their place in the list, newest first: Lunch at 11 is row 0, Tea at 9
    // is row 1.
    section().edit(0);
    EXPECT_EQ(tracker().route(), ExpenseTracker::Route::editor);
    EXPECT_EQ(tracker().draft().editingRecord(), lunch);
    tracker().close();

    section().remove(0);
    EXPECT_TRUE(lunch->isDeleted()) << "deleted at once";
    EXPECT_EQ(listed(), QStringList({ u"Tea"_qs }));
}

TEST_F(DaySectionTest, ARefusedDeleteIsSaidInTheSectionAndTryingAgainDeletes)
{
    AccountRecord *cash = account("Cash");
    TransactionRecord *lunch = add("Lunch", "12", TransactionKind::expense, day(11), cash);
    {
        // The refusal lasts as long as this object. The block ends it before the second attempt,
        // which can then reach the disk.
        Refusal refusal(storePath(), "DELETE");
        section().remove(0);
    }
    settle();
    // A delete that could not be saved is taken back: the record counts as present and its row is
    // listed, so that it can be removed again.
    EXPECT_FALSE(lunch->isDeleted());
    EXPECT_EQ(listed(), QStringList({ u"Lunch"_qs }));
    EXPECT_EQ(section().saveError(), u"Couldn't save: disk is full"_qs);

    section().remove(0);
    settle();
    EXPECT_TRUE(lunch->isDeleted());
    // The message belongs to the last attempt, so a delete that succeeds has to clear it.
    EXPECT_TRUE(section().saveError().isEmpty());
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(DaySectionTest, MovingTheDisplayedMonthKeepsListingTheSelectedDay)
{
    AccountRecord *cash = account("Cash");
    add("Lunch", "12", TransactionKind::expense, day(11), cash);
    // The address is compared below. Paging to April leaves the selected day alone, so the tracker
    // must keep the same section and not build a new one for the displayed month.
    DaySection *before = &section();
    tracker().calendarRoute()->nextMonth();
    EXPECT_EQ(&section(), before);
    EXPECT_EQ(listed(), QStringList({ u"Lunch"_qs }));
}

} // namespace
