/*
 * Checks the CSV text that a store's exportCSV produces from its ledger: column order, quoting,
 * formula guarding, amounts, currency, dates and line order. Each test fills a freshly opened
 * store with records, exports it, and compares either the exact text or the rows that lines()
 * returns once it has checked and removed the header. The export is exercised both as one returned
 * string and through a callback that receives UTF-8 pieces and can stop the work. Two
 * parameterised suites repeat one body over field texts and over time zones. Cells are picked out
 * by position, so a change of column order reaches many expectations at once.
 */
#include "StoreFixture.h"

namespace {

// Ten columns. Tests that pick out single cells count them from 0: Date is 0, Name is 2 and
// Currency is 4.
const QString header
    = QStringLiteral("Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note");

class CSVExport : public StoreFixture
{
protected:
    void SetUp() override { store = open(); }

    // Takes the fixture's usual options and replaces only the calendar, so a test can choose the
    // zone that decides which day an instant falls on.
    std::unique_ptr<ExpenseStore> openIn(const char *zoneName)
    {
        ExpenseStore::Options o = options();
        o.calendar = Calendar(QTimeZone(QByteArray(zoneName)));
        return std::make_unique<ExpenseStore>(o);
    }

    // The lines after the header.
    QStringList lines(const std::optional<QString> &fallback = std::nullopt) const
    {
        // Splits at each line feed, including one inside a quoted cell, so this suits only tests
        // whose fields hold none. Empty parts are kept: a line feed at the end of the export would
        // show up as an extra empty row.
        QStringList result = store->exportCSV(fallback).split(QLatin1Char('\n'));
        EXPECT_EQ(result.takeFirst(), header);
        return result;
    }

    std::unique_ptr<ExpenseStore> store;
};

TEST_F(CSVExport, AnEmptyLedgerIsTheHeaderAlone)
{
    // The header is spelled out here instead of using the constant, so the bytes are pinned
    // independently of it. No line feed follows it, and a fallback currency adds nothing when
    // there are no rows.
    EXPECT_EQ(store->exportCSV(std::nullopt).toUtf8(),
        QByteArrayLiteral("Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note"));
    EXPECT_EQ(store->exportCSV(QStringLiteral("EUR")), header);
}

TEST_F(CSVExport, TheWholeTextByteForByte)
{
    // The records are chosen to differ in what they need: Cash has no currency of its own and so
    // shows the fallback, the comma in the savings name and the quotes in Anna's force quoting,
    // and the ampersand in the category forces nothing.
    AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 0, QStringLiteral("EUR"));
    AccountRecord *cash = store->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
    AccountRecord *savings = store->addAccount(QStringLiteral("Savings, joint"), 0, QStringLiteral("EUR"));
    PersonRecord *anna = store->addPerson(QStringLiteral("Anna \"Nan\""));
    CategoryRecord *food = store->addCategory(QStringLiteral("Food & Dining"), QStringLiteral("cart"), false);
    // Added newest first: the text runs oldest first whatever the order they were made in.
    store->addTransaction(QStringLiteral("Coffee"), dec("3.50"), TransactionKind::expense,
        QStringLiteral("oat milk, no sugar"), utc(2026, 12, 16, 8), food, cash, nullptr, anna);
    // The transfer is given a person, yet its Person cell is expected to be empty.
    store->addTransaction(QStringLiteral("Move"), dec("250.00"), TransactionKind::transfer, {},
        utc(2026, 12, 2), nullptr, bank, savings, anna);
    store->addTransaction(QStringLiteral("Salary"), dec("1250.00"), TransactionKind::income, {},
        utc(2026, 12, 1), nullptr, bank, nullptr, nullptr);

    // Empty cells keep their commas, so the salary row ends in two, for To account and Note.
    // Amounts lose trailing zeros: 1250.00 becomes 1250 and 3.50 becomes 3.5.
    const QByteArray expected = "Date,Type,Name,Amount,Currency,Category,Person,Account,To account,Note\n"
                                "2026-12-01,income,Salary,1250,EUR,,,Bank,,\n"
                                "2026-12-02,transfer,Move,250,EUR,,,Bank,\"Savings, joint\",\n"
                                "2026-12-16,expense,Coffee,3.5,USD,Food & Dining,\"Anna \"\"Nan\"\"\",Cash,,"
                                "\"oat milk, no sugar\"";
    EXPECT_EQ(store->exportCSV(QStringLiteral("USD")).toUtf8(), expected);
    EXPECT_FALSE(store->exportCSV(QStringLiteral("USD")).endsWith(QLatin1Char('\n')));

    // Written in pieces, the same bytes.
    QByteArray pieces;
    // The callback's result decides whether the export goes on; the call itself returns true when
    // no piece was refused.
    EXPECT_TRUE(store->exportCSV(QStringLiteral("USD"), [&pieces](QByteArrayView piece) {
        pieces += piece;
        return true;
    }));
    EXPECT_EQ(pieces, expected);
}

TEST_F(CSVExport, ALargeLedgerIsHandedOverInPiecesAndStopsAtTheFirstRefused)
{
    // At nearly 90 bytes a row this makes roughly 270 kB of text, enough that the export has to
    // hand over more than one piece.
    for (int i = 0; i < 3000; ++i)
        store->addTransaction(QStringLiteral("A name long enough to fill the pieces %1").arg(i), 1,
            TransactionKind::expense, QStringLiteral("and a note beside it"), utc(2026, 1, 2), nullptr,
            nullptr, nullptr, nullptr);
    QByteArrayList pieces;
    EXPECT_TRUE(store->exportCSV(std::nullopt, [&pieces](QByteArrayView piece) {
        pieces.append(piece.toByteArray());
        return true;
    }));
    EXPECT_GT(pieces.size(), 1);
    EXPECT_EQ(pieces.join(), store->exportCSV(std::nullopt).toUtf8());
    // The line feed travels with the row it precedes, so each piece after the first begins with
    // one and no row is cut in two. Joining the pieces therefore needs no separator.
    for (const QByteArray &piece : pieces.sliced(1))
        EXPECT_TRUE(piece.startsWith('\n')) << "pieces end where lines end";

    int asked = 0;
    // The counter is already 1 when it is compared with 0, so the first piece is refused. A count
    // still at 1 afterwards shows that the callback was not tried again.
    EXPECT_FALSE(store->exportCSV(std::nullopt, [&asked](QByteArrayView) { return ++asked == 0; }));
    EXPECT_EQ(asked, 1);
}

// One field's text and how it is written.
struct Quoting {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    const char *field;
    // Includes the enclosing quotes and the apostrophe guard where the field gets them.
    const char *written;
};

class Quotings : public CSVExport, public ::testing::WithParamInterface<Quoting>
{
};

TEST_P(Quotings, WrapOnlyFieldsThatWouldBreakTheRow)
{
    TransactionRecord *transaction = store->addTransaction(QStringLiteral("x"), 1, TransactionKind::expense,
        {}, utc(2026, 1, 2), nullptr, nullptr, nullptr, nullptr);
    // Set directly: nothing is trimmed on the way out.
    transaction->setName(QString::fromUtf8(GetParam().field));
    transaction->setNote(QString::fromUtf8(GetParam().field));
    ASSERT_TRUE(store->persistChanges());
    const QString written = QString::fromUtf8(GetParam().written);
    // Compares the whole text because some fields contain line feeds, which lines() would split.
    // Both %1 markers are filled by the one arg call, so the same field is checked as a middle
    // cell and as the last cell.
    EXPECT_EQ(store->exportCSV(std::nullopt),
        header + QStringLiteral("\n2026-01-02,expense,%1,1,,,,,,%1").arg(written));
}

// A comma, a double quote, a carriage return or a line feed gets the cell wrapped in quotes, with
// inner quotes doubled: a lone quote becomes four. A leading =, +, -, @, tab or carriage return
// gets an apostrophe in front. The guard goes inside the quotes, so =A1,B1 is written as
// "'=A1,B1". The same signs further into the text change nothing.
INSTANTIATE_TEST_SUITE_P(Fields, Quotings,
    ::testing::Values(Quoting { "Plain", "Coffee", "Coffee" }, Quoting { "Empty", "", "" },
        Quoting { "Comma", "Coffee, large", "\"Coffee, large\"" },
        Quoting { "DoubleQuotes", "The \"Best\" Café", "\"The \"\"Best\"\" Café\"" },
        Quoting { "OnlyAQuote", "\"", "\"\"\"\"" }, Quoting { "LineFeed", "two\nlines", "\"two\nlines\"" },
        Quoting { "CarriageReturn", "old\rMac", "\"old\rMac\"" },
        Quoting { "CarriageReturnLineFeed", "a\r\nb", "\"a\r\nb\"" },
        Quoting { "SpacesKept", "  padded ", "  padded " },
        Quoting { "TabAndSemicolonUnquoted", "a\tb;c", "a\tb;c" },
        Quoting { "FormulaEquals", "=SUM(A1:A9)", "'=SUM(A1:A9)" }, Quoting { "FormulaPlus", "+1", "'+1" },
        Quoting { "FormulaMinus", "-2+3", "'-2+3" }, Quoting { "FormulaAt", "@cmd", "'@cmd" },
        Quoting { "FormulaTab", "\t=1", "'\t=1" }, Quoting { "FormulaCarriageReturn", "\r=1", "\"'\r=1\"" },
        Quoting { "FormulaWithComma", "=A1,B1", "\"'=A1,B1\"" },
        Quoting { "SignInsideIsText", "a=b-c", "a=b-c" }),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(CSVExport, EveryTextCellIsGuardedAgainstFormulasButNumbersAreNot)
{
    AccountRecord *from = store->addAccount(QStringLiteral("=From"), 0, std::nullopt);
    AccountRecord *to = store->addAccount(QStringLiteral("+To"), 0, std::nullopt);
    CategoryRecord *category = store->addCategory(QStringLiteral("@Cat"), QStringLiteral("tag"), false);
    PersonRecord *person = store->addPerson(QStringLiteral("-Pat"));
    // The amount also starts with a minus sign but must stay -3.25, without an apostrophe, so that
    // it still reads as a number.
    store->addTransaction(QStringLiteral("=Name"), dec("-3.25"), TransactionKind::expense,
        QStringLiteral("=Note"), utc(2026, 1, 2), category, from, nullptr, person);
    store->addTransaction(QStringLiteral("Move"), dec("5"), TransactionKind::transfer, {}, utc(2026, 1, 3),
        nullptr, from, to, nullptr);
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("2026-01-02,expense,'=Name,-3.25,,'@Cat,'-Pat,'=From,,'=Note"),
            QStringLiteral("2026-01-03,transfer,Move,5,,,,'=From,'+To,") }));
}

// Codes come from the store file and the preferences file, either of which may have been edited by hand.
TEST_F(CSVExport, ACurrencyCellThatWouldRunAsAFormulaIsGuardedToo)
{
    // One code comes from the account and the other from the fallback argument, so both sources of
    // the Currency cell are covered.
    AccountRecord *coded = store->addAccount(QStringLiteral("Coded"), 0, QStringLiteral("=SUM(A1)"));
    AccountRecord *plain = store->addAccount(QStringLiteral("Plain"), 0, std::nullopt);
    store->addTransaction(QStringLiteral("a"), 1, TransactionKind::expense, {}, utc(2026, 1, 1), nullptr,
        coded, nullptr, nullptr);
    store->addTransaction(QStringLiteral("b"), 1, TransactionKind::expense, {}, utc(2026, 1, 2), nullptr,
        plain, nullptr, nullptr);
    EXPECT_EQ(lines(QStringLiteral("@X")),
        strings({ "2026-01-01,expense,a,1,'=SUM(A1),,,Coded,,", "2026-01-02,expense,b,1,'@X,,,Plain,," }));
}

TEST_F(CSVExport, AmountsArePlainDecimalText)
{
    // Zeros are dropped only after the decimal point: 12.50 becomes 12.5 while 100 stays 100.
    // Large values get no grouping separator, which would be a comma inside the cell.
    const char *amounts[][2] = { { "1250.00", "1250" }, { "0.5", "0.5" }, { "-3.25", "-3.25" },
        { "100", "100" }, { "12.50", "12.5" }, { "1234567.891", "1234567.891" }, { "0.00", "0" } };
    // The rows share one instant, so they come out in the order added and can be matched to the
    // table by position.
    for (const auto &[amount, written] : amounts)
        store->addTransaction(QStringLiteral("x"), dec(amount), TransactionKind::expense, {}, utc(2026, 1, 2),
            nullptr, nullptr, nullptr, nullptr);
    QStringList expected;
    for (const auto &[amount, written] : amounts)
        expected.append(QStringLiteral("2026-01-02,expense,x,%1,,,,,,").arg(QLatin1String(written)));
    EXPECT_EQ(lines(), expected);
}

TEST_F(CSVExport, CurrencyIsTheAccountsOwnElseTheFallback)
{
    AccountRecord *euro = store->addAccount(QStringLiteral("Euro"), 0, QStringLiteral("EUR"));
    AccountRecord *plain = store->addAccount(QStringLiteral("Plain"), 0, std::nullopt);
    store->addTransaction(QStringLiteral("a"), 1, TransactionKind::expense, {}, utc(2026, 1, 1), nullptr,
        euro, nullptr, nullptr);
    store->addTransaction(QStringLiteral("b"), 1, TransactionKind::expense, {}, utc(2026, 1, 2), nullptr,
        plain, nullptr, nullptr);
    store->addTransaction(QStringLiteral("c"), 1, TransactionKind::expense, {}, utc(2026, 1, 3), nullptr,
        nullptr, nullptr, nullptr);
    // Cutting at plain commas finds the right cell only because nothing before the Currency column
    // is quoted here.
    const auto currencies = [this](const std::optional<QString> &fallback) {
        QStringList result;
        for (const QString &line : lines(fallback))
            result.append(line.section(QLatin1Char(','), 4, 4));
        return result;
    };
    // The third entry has no account and takes the fallback, just like the one whose account has
    // no code. With no fallback both cells stay empty.
    EXPECT_EQ(currencies(QStringLiteral("GBP")), strings({ "EUR", "GBP", "GBP" }));
    EXPECT_EQ(currencies(std::nullopt), strings({ "EUR", "", "" }));

    // Once every account carries the same code, that is the currency of an entry without an account as well.
    ASSERT_TRUE(store->update(plain, QStringLiteral("Plain"), 0, QStringLiteral("EUR")));
    // The shared code now wins over the GBP passed in, even for the entry without an account.
    EXPECT_EQ(currencies(QStringLiteral("GBP")), strings({ "EUR", "EUR", "EUR" }));
}

TEST_F(CSVExport, KindsAreWrittenAsReadAndTransfersNameBothAccounts)
{
    AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
    AccountRecord *cash = store->addAccount(QStringLiteral("Cash"), 0, std::nullopt);
    TransactionRecord *odd = store->addTransaction(QStringLiteral("Odd"), 1, TransactionKind::income, {},
        utc(2026, 1, 1), nullptr, bank, nullptr, nullptr);
    // A kind the program does not know is exported as expense, not as the income the entry was
    // created with.
    odd->setKind(QStringLiteral("refund"));
    store->persistChanges();
    store->addTransaction(QStringLiteral("Withdraw"), 40, TransactionKind::transfer, QStringLiteral("ATM"),
        utc(2026, 1, 2), nullptr, bank, cash, nullptr);
    EXPECT_EQ(lines(),
        strings(
            { "2026-01-01,expense,Odd,1,,,,Bank,,", "2026-01-02,transfer,Withdraw,40,,,,Bank,Cash,ATM" }));
}

TEST_F(CSVExport, LinesRunOldestFirstAndKeepTheOrderOfEqualInstants)
{
    // Three entries at the same instant must keep the order they were added in, while early is
    // added after them and still has to come first.
    for (const char *name : { "first", "second", "third" })
        store->addTransaction(QString::fromLatin1(name), 1, TransactionKind::expense, {}, utc(2026, 3, 1),
            nullptr, nullptr, nullptr, nullptr);
    store->addTransaction(QStringLiteral("early"), 1, TransactionKind::expense, {}, utc(2025, 3, 1), nullptr,
        nullptr, nullptr, nullptr);
    store->addTransaction(QStringLiteral("late"), 1, TransactionKind::expense, {}, utc(2027, 3, 1), nullptr,
        nullptr, nullptr, nullptr);
    QStringList order;
    for (const QString &line : lines())
        order.append(line.section(QLatin1Char(','), 2, 2));
    EXPECT_EQ(order, strings({ "early", "first", "second", "third", "late" }));
    // The store's own list starts with the newest entry, so the export's order is not simply that
    // list's order.
    EXPECT_EQ(names(store->transactions()).first(), QStringLiteral("late"));
}

// The records are read as they are: a date changed and not yet saved has moved its line already.
TEST_F(CSVExport, LinesFollowDatesNotYetSaved)
{
    TransactionRecord *moved = store->addTransaction(QStringLiteral("moved"), 1, TransactionKind::expense, {},
        utc(2026, 1, 1), nullptr, nullptr, nullptr, nullptr);
    store->addTransaction(QStringLiteral("stays"), 1, TransactionKind::expense, {}, utc(2026, 1, 2), nullptr,
        nullptr, nullptr, nullptr);
    // Moves the entry from before the other one to after it. The rows are compared before and
    // after saving, and saving must make no difference.
    moved->setDate(utc(2026, 1, 3));
    EXPECT_EQ(lines(), strings({ "2026-01-02,expense,stays,1,,,,,,", "2026-01-03,expense,moved,1,,,,,," }));
    ASSERT_TRUE(store->persistChanges());
    EXPECT_EQ(lines(), strings({ "2026-01-02,expense,stays,1,,,,,,", "2026-01-03,expense,moved,1,,,,,," }));
}

// Half past midnight on 1 March in the calendar's own zone is dated 1 March, whether that zone is ahead of
// UTC or behind it; so is what a rule made for 1 March, stamped at the start of that day.
class Dates : public CSVExport, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(Dates, AreTheCalendarDayInTheUsersTimeZone)
{
    // Releases the store from SetUp before the next is built. Assigning directly would construct
    // the new one while the old was still open.
    store.reset();
    store = openIn(GetParam());
    const QTimeZone timeZone = store->calendar().timeZone();
    AccountRecord *bank = store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
    // The entry is handed over in UTC, where its date may differ: 00:30 on 1 March in Berlin is
    // 23:30 on 28 February in UTC. The next entry tests the other direction: 23:59:59 on 28
    // February in New York is already 1 March in UTC.
    store->addTransaction(QStringLiteral("late night"), 1, TransactionKind::expense, {},
        QDateTime(QDate(2026, 3, 1), QTime(0, 30), timeZone).toUTC(), nullptr, bank, nullptr, nullptr);
    store->addTransaction(QStringLiteral("before"), 1, TransactionKind::expense, {},
        QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59), timeZone).toUTC(), nullptr, bank, nullptr, nullptr);
    store->addRecurringRule(QStringLiteral("Rent"), 900, TransactionKind::expense, {},
        RecurringFrequency::monthly, 1, QDateTime(QDate(2026, 3, 1), QTime(12, 0), timeZone), nullptr, bank,
        QDateTime(QDate(2026, 3, 1), QTime(12, 0), timeZone));
    QStringList dates;
    for (const QString &line : lines())
        dates.append(
            line.section(QLatin1Char(','), 0, 0) + QLatin1Char(' ') + line.section(QLatin1Char(','), 2, 2));
    // Rent is added last and its rule is given noon, yet it sorts ahead of the 00:30 entry, which
    // holds only if it is stamped earlier that day.
    EXPECT_EQ(dates, strings({ "2026-02-28 before", "2026-03-01 Rent", "2026-03-01 late night" }));
}

// The zones run from UTC+14 at Kiritimati to UTC-11 at Pago Pago, so local and UTC dates part in
// both directions.
INSTANTIATE_TEST_SUITE_P(CSVExport, Dates,
    ::testing::Values("UTC", "Europe/Berlin", "America/New_York", "Pacific/Kiritimati", "Pacific/Pago_Pago"),
    [](const auto &testCase) {
        std::string name = testCase.param;
        // Test names may not contain a slash: Europe/Berlin becomes Europe_Berlin.
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    });

TEST_F(CSVExport, ReadsWithoutChangingOrSaving)
{
    store->addTransaction(QStringLiteral("a"), 1, TransactionKind::expense, {}, utc(2026, 1, 1), nullptr,
        nullptr, nullptr, nullptr);
    // SQLite appends commits to the -wal file, so unchanged bytes mean the export wrote nothing.
    // It is read after the entry is added, leaving only the export between the two readings.
    const QByteArray journal = fileBytes(storePath() + QStringLiteral("-wal"));
    const QStringList before = describe(*store);
    store->exportCSV(QStringLiteral("EUR"));
    EXPECT_EQ(describe(*store), before);
    EXPECT_EQ(fileBytes(storePath() + QStringLiteral("-wal")), journal);
}

} // namespace
