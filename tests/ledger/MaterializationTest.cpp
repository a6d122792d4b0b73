/*
 * Tests which transactions a store makes from its recurring rules, and which days it must leave
 * alone. A fixture opens a store in a chosen time zone with a fixed current moment, and a helper
 * adds a rule, which at once makes the days due up to a given instant. The tests then move time on
 * by passing later instants to materializeRecurringRules() or by opening the same store file
 * again, and compare the list of made days with the expected one. Several also compare describe()
 * of the store with reloaded(), or with what it gave under another zone.
 */
#include "StoreFixture.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

// EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. An
// unknown zone therefore fails the test with its name, but the test runs on with the invalid zone.
QTimeZone zone(const char *name)
{
    const QTimeZone result { QByteArray(name) };
    EXPECT_TRUE(result.isValid()) << name;
    return result;
}

// Noon of the day in the zone, as an instant.
QDateTime noon(QDate day, const QTimeZone &timeZone, int hour = 12)
{
    // The UTC instant can carry another date than the day asked for: noon of 15 January 2026 in
    // Auckland (UTC+13) is 23:00 on 14 January in UTC. Code that reads the day from it must go
    // through the zone.
    return QDateTime(day, QTime(hour, 0), timeZone).toUTC();
}

// A store file whose calendar is in one time zone, with one account.
class Materialization : public StoreFixture
{
protected:
    // May be called again for the same store file, once the earlier store is gone. The current
    // moment matters as much as the zone, since opening a store already makes what is due by then.
    std::unique_ptr<ExpenseStore> openIn(const QTimeZone &timeZone, QDate today)
    {
        ExpenseStore::Options o = options();
        o.calendar = Calendar(timeZone);
        o.now = noon(today, timeZone);
        auto store = std::make_unique<ExpenseStore>(o);
        // Added just once per file, so a reopened store keeps the account its rules point to, and
        // accounts().first() has something to return in the tests.
        if (store->accounts().isEmpty())
            store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
        return store;
    }

    // The zone must be the one the store was opened in; otherwise start and asOf could fall on
    // other days of the store's calendar. The rule has no category. Days due up to and including
    // asOf are made within this call, so tests can look at the result straight away.
    RecurringRule *addRule(ExpenseStore &store, RecurringFrequency frequency, int anchor, QDate start,
        QDate asOf, const QTimeZone &timeZone)
    {
        return store.addRecurringRule(QStringLiteral("Rent"), 900, TransactionKind::expense, {}, frequency,
            anchor, noon(start, timeZone), nullptr, store.accounts().first(), noon(asOf, timeZone));
    }
};

// The schedule: which days a rule added on its start day and brought up to a later day makes.
struct Schedule {
    // Goes into the name of the generated test, so it must be unique in the table and hold nothing
    // but letters, digits and underscores.
    const char *name;
    RecurringFrequency frequency;
    // Day of the month for monthly and quarterly rules; for weekly ones the weekday, from 1 for
    // Sunday to 7 for Saturday, whatever the locale says. Values out of range go to the nearest
    // valid one: weekly 9 means Saturday, monthly 40 the last day of the month.
    int anchor;
    // The schedule counts from the 1st of this date's month, so days before the start are made
    // too: a weekly Monday rule started on 2026-12-16 begins with 2026-12-07.
    const char *start;
    // Inclusive: an occurrence falling on this very day is made.
    const char *asOf;
    // Compared as a list, so the days must stand in ascending order.
    QStringList made;
};

// Each schedule in a zone behind UTC, in UTC and in a zone ahead, under a locale whose weeks start on Sunday
// and one whose weeks start on Monday: the days must not move.
struct Place {
    const char *name;
    const char *zone;
    QLocale::Language language;
    QLocale::Territory territory;
};

// The locale varies along with the zone because a weekly schedule built on the locale's first day
// of the week would shift between places.
class Schedules : public Materialization, public ::testing::WithParamInterface<std::tuple<Schedule, Place>>
{
protected:
    void SetUp() override
    {
        const Place &place = std::get<1>(GetParam());
        // A default-constructed QLocale takes the current default, so this has to come before
        // setDefault().
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(place.language, place.territory));
    }
    // The default locale belongs to the whole process and would leak into later tests. GoogleTest
    // runs this even when a fatal assertion ended the test body.
    void TearDown() override { QLocale::setDefault(m_previousLocale); }

private:
    QLocale m_previousLocale;
};

// Adding the rule makes the expected days in one go, and a second run later on the same local day
// must find each of them done.
TEST_P(Schedules, MakeEachDueDayOnceFromTheStartOfTheStartMonth)
{
    const auto &[schedule, place] = GetParam();
    const QTimeZone timeZone = zone(place.zone);
    const QDate asOf = iso(schedule.asOf);
    auto store = openIn(timeZone, asOf);
    RecurringRule *rule
        = addRule(*store, schedule.frequency, schedule.anchor, iso(schedule.start), asOf, timeZone);
    // Fatal, because the rule is dereferenced from here on.
    ASSERT_TRUE(rule);
    EXPECT_EQ(madeDays(rule, store->calendar()), schedule.made);

    // Late on the same day nothing more is due.
    QSignalSpy changes(store.get(), &ExpenseStore::transactionsChanged);
    // The spy is set up after the rule was added, so it counts this run alone. The late hour
    // catches a due check that uses UTC days: 23:00 on 2026-05-19 in New York is already 03:00 on
    // 20 May in UTC, and a rule for the 20th would then come a day early.
    store->materializeRecurringRules(noon(asOf, timeZone, 23));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(madeDays(rule, store->calendar()), schedule.made);
}

// A short month cuts the anchor for that month alone and does not change it: a quarterly 31 from
// November 2027 gives 30 November, 29 February in the leap year 2028, then 31 May again. The
// spring schedule has Sundays on which clocks change: 8 March 2026 in New York, 29 March in Berlin
// and 5 April in Auckland. Adding weeks as fixed spans of 168 hours could slip a day there.
const Schedule schedules[] = {
    { "MonthlyOnThe31stThroughShortMonths", RecurringFrequency::monthly, 31, "2026-01-15", "2026-04-10",
        strings({ "2026-01-31", "2026-02-28", "2026-03-31" }) },
    { "MonthlyOnThe31stOnTheDayItFallsDue", RecurringFrequency::monthly, 31, "2026-01-15", "2026-04-30",
        strings({ "2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30" }) },
    { "MonthlyOnThe31stInALeapFebruary", RecurringFrequency::monthly, 31, "2028-01-20", "2028-03-30",
        strings({ "2028-01-31", "2028-02-29" }) },
    { "MonthlyAcrossTheYearsEnd", RecurringFrequency::monthly, 30, "2025-12-31", "2026-03-01",
        strings({ "2025-12-30", "2026-01-30", "2026-02-28" }) },
    { "MonthlyAnchor0UsesThe1st", RecurringFrequency::monthly, 0, "2026-01-15", "2026-03-10",
        strings({ "2026-01-01", "2026-02-01", "2026-03-01" }) },
    { "MonthlyNegativeAnchorUsesThe1st", RecurringFrequency::monthly, -4, "2026-02-15", "2026-02-15",
        strings({ "2026-02-01" }) },
    { "MonthlyAnchor40UsesTheMonthsLastDay", RecurringFrequency::monthly, 40, "2026-02-10", "2026-04-30",
        strings({ "2026-02-28", "2026-03-31", "2026-04-30" }) },
    { "QuarterlyCountsTheStartMonthBeforeTheStartDate", RecurringFrequency::quarterly, 15, "2026-02-20",
        "2026-09-01", strings({ "2026-02-15", "2026-05-15", "2026-08-15" }) },
    { "QuarterlyOnThe31st", RecurringFrequency::quarterly, 31, "2027-11-02", "2028-06-01",
        strings({ "2027-11-30", "2028-02-29", "2028-05-31" }) },
    { "WeeklyOnMondayStartedOnAWednesday", RecurringFrequency::weekly, 2, "2026-12-16", "2026-12-16",
        strings({ "2026-12-07", "2026-12-14" }) },
    { "WeeklyOnMondayTheDayItFallsDue", RecurringFrequency::weekly, 2, "2026-12-16", "2026-12-21",
        strings({ "2026-12-07", "2026-12-14", "2026-12-21" }) },
    { "WeeklyOnSundayFromAMonthThatStartsOnOne", RecurringFrequency::weekly, 1, "2026-11-20", "2026-11-30",
        strings({ "2026-11-01", "2026-11-08", "2026-11-15", "2026-11-22", "2026-11-29" }) },
    { "WeeklyAnchor9UsesSaturday", RecurringFrequency::weekly, 9, "2026-12-16", "2026-12-16",
        strings({ "2026-12-05", "2026-12-12" }) },
    { "WeeklyAnchor0UsesSunday", RecurringFrequency::weekly, 0, "2026-12-16", "2026-12-16",
        strings({ "2026-12-06", "2026-12-13" }) },
    { "WeeklyAcrossTheSpringClockChange", RecurringFrequency::weekly, 1, "2026-03-20", "2026-04-06",
        strings({ "2026-03-01", "2026-03-08", "2026-03-15", "2026-03-22", "2026-03-29", "2026-04-05" }) },
    { "NothingBeforeTheFirstDueDay", RecurringFrequency::monthly, 20, "2026-05-01", "2026-05-19", {} },
};

const Place places[] = {
    { "NewYorkEnglish", "America/New_York", QLocale::English, QLocale::UnitedStates },
    { "UTCGerman", "UTC", QLocale::German, QLocale::Germany },
    { "BerlinGerman", "Europe/Berlin", QLocale::German, QLocale::Germany },
    { "AucklandEnglish", "Pacific/Auckland", QLocale::English, QLocale::NewZealand },
};

INSTANTIATE_TEST_SUITE_P(Rules, Schedules,
    ::testing::Combine(::testing::ValuesIn(schedules), ::testing::ValuesIn(places)),
    [](const auto &testCase) {
        // Uses the place's name and not its zone, whose slash is not allowed in a test name. One
        // result is WeeklyAnchor9UsesSaturday_InUTCGerman.
        return std::string(std::get<0>(testCase.param).name) + "_In" + std::get<1>(testCase.param).name;
    });

TEST_F(Materialization, ADaySwallowedByATimeZoneChangeStillGetsItsOccurrence)
{
    // Samoa skipped 30 December 2011: 29 December 23:59:59 (UTC-10) was followed by 31 December 00:00
    // (UTC+14).
    const QTimeZone apia = zone("Pacific/Apia");
    const Calendar calendar(apia);
    // The skipped day has no instant of its own, so it starts where the next day starts: midnight
    // at the end of 29 December in UTC-10 is 10:00 UTC on the 30th.
    EXPECT_EQ(calendar.startOfDay(QDate(2011, 12, 30)), utc(2011, 12, 30, 10));
    EXPECT_EQ(calendar.startOfDay(QDate(2011, 12, 31)), utc(2011, 12, 30, 10));
    EXPECT_EQ(calendar.startOfDay(QDate(2011, 12, 29)), utc(2011, 12, 29, 10));
    // A clock change at midnight (Sao Paulo, 4 November 2018) starts the day at the first moment after it.
    EXPECT_EQ(Calendar(zone("America/Sao_Paulo")).startOfDay(QDate(2018, 11, 4)), utc(2018, 11, 4, 3));

    auto store = openIn(apia, QDate(2012, 1, 5));
    RecurringRule *rule
        = addRule(*store, RecurringFrequency::monthly, 30, QDate(2011, 11, 15), QDate(2012, 1, 5), apia);
    // The start of 30 December reads as 31 December on Apia's clocks, so the day an occurrence
    // stands for cannot be recovered from that instant alone.
    EXPECT_EQ(madeDays(rule, store->calendar()), strings({ "2011-11-30", "2011-12-30" }));
    // Made once: the next day brings nothing more.
    store->materializeRecurringRules(noon(QDate(2012, 1, 6), apia));
    EXPECT_EQ(rule->transactions().size(), 2);
}

TEST_F(Materialization, AMadeTransactionCopiesTheRuleAndSpeaksItsKindAsRead)
{
    auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 15));
    CategoryRecord *food = store->categories().first();
    RecurringRule *rule = store->addRecurringRule(QStringLiteral("Gym"), dec("29.90"),
        TransactionKind::income, QStringLiteral("card"), RecurringFrequency::monthly, 10, utc(2024, 3, 15),
        food, store->accounts().first(), utc(2024, 3, 15));
    // Guards the first() below, which needs a list that is not empty.
    ASSERT_EQ(rule->transactions().size(), 1);
    const TransactionRecord *made = rule->transactions().first();
    EXPECT_EQ(made->name(), QStringLiteral("Gym"));
    // Amounts compare by value, so the trailing zero of 29.90 makes no difference.
    EXPECT_EQ(made->amount(), dec("29.9"));
    EXPECT_EQ(made->kind(), QStringLiteral("income"));
    EXPECT_EQ(made->note(), QStringLiteral("card"));
    // Dated at the start of the due day in the store's zone, not at the moment the rule was added
    // or the run took place.
    EXPECT_EQ(made->date(), utc(2024, 3, 10, 0));
    EXPECT_EQ(made->category(), food);
    EXPECT_EQ(made->account(), store->accounts().first());
    EXPECT_EQ(made->transferTarget(), nullptr);
    EXPECT_EQ(made->person(), nullptr);
    EXPECT_EQ(made->occurrenceDay(), QDate(2024, 3, 10));
    EXPECT_EQ(describe(*store), reloaded());

    // A kind that is none of the three raw names makes expenses.
    rule->setKind(QStringLiteral("bonus"));
    ASSERT_TRUE(store->persistChanges());
    store->materializeRecurringRules(utc(2024, 4, 10));
    ASSERT_EQ(rule->transactions().size(), 2);
    // The store's list has the latest transaction first, so this is the one of 10 April. The
    // rule's own list runs the other way, with the oldest in front.
    EXPECT_EQ(store->transactions().first()->kind(), QStringLiteral("expense"));
}

// Checks silence in two ways: no signal is sent, and the bytes on disk stay the same, which also
// shows up a write that sends no signal.
TEST_F(Materialization, NothingDueMeansNoSaveAndNoSignal)
{
    auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 15));
    addRule(*store, RecurringFrequency::weekly, 3, QDate(2024, 3, 1), QDate(2024, 3, 15), QTimeZone::utc());
    ASSERT_EQ(store->transactions().size(), 2);
    // With SQLite's write-ahead log, a commit goes to the -wal file first and may not reach the
    // main file until a checkpoint, so both are compared. The copies are taken after the rule's
    // two Tuesdays, 5 and 12 March, were made.
    const QByteArray journal = fileBytes(storePath() + QStringLiteral("-wal"));
    const QByteArray file = fileBytes(storePath());
    QSignalSpy transactions(store.get(), &ExpenseStore::transactionsChanged);
    QSignalSpy records(store.get(), &ExpenseStore::recordChanged);

    store->materializeRecurringRules(utc(2024, 3, 15, 23, 59));
    // An instant before the last run, as when the clock is set back, must neither remove nor add
    // anything.
    store->materializeRecurringRules(utc(2024, 3, 14));

    EXPECT_EQ(transactions.size(), 0);
    EXPECT_EQ(records.size(), 0);
    EXPECT_EQ(fileBytes(storePath() + QStringLiteral("-wal")), journal);
    EXPECT_EQ(fileBytes(storePath()), file);
}

TEST_F(Materialization, OpeningTheStoreMakesWhatFellDueMeanwhile)
{
    {
        // The inner scope destroys this store before the file is opened again. Pointers from it
        // must not be used afterwards, which is why the rule is fetched anew from the second
        // store.
        auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 15));
        addRule(*store, RecurringFrequency::monthly, 20, QDate(2024, 3, 15), QDate(2024, 3, 15),
            QTimeZone::utc());
        EXPECT_FALSE(store->hasTransactions());
    }
    auto later = openIn(QTimeZone::utc(), QDate(2024, 5, 25));
    // No run is asked for here: opening at noon on 25 May has made the three days by itself.
    EXPECT_EQ(madeDays(later->recurringRules().first(), later->calendar()),
        strings({ "2024-03-20", "2024-04-20", "2024-05-20" }));
    EXPECT_EQ(describe(*later), reloaded());
}

TEST_F(Materialization, PausedRulesAndRulesWithoutAnAccountMakeNothing)
{
    auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 1));
    RecurringRule *paused = addRule(
        *store, RecurringFrequency::weekly, 2, QDate(2024, 3, 1), QDate(2024, 3, 1), QTimeZone::utc());
    // The last nullptr is the account, the one before it the category. A missing category does not
    // hold a rule back, as addRule() shows, but a missing account does.
    RecurringRule *orphan = store->addRecurringRule(QStringLiteral("Orphan"), 1, TransactionKind::expense, {},
        RecurringFrequency::weekly, 2, utc(2024, 3, 1), nullptr, nullptr, utc(2024, 3, 1));
    ASSERT_TRUE(store->setRecurringRule(paused, false, utc(2024, 3, 1)));
    const QByteArray journal = fileBytes(storePath() + QStringLiteral("-wal"));

    // By now the Mondays 4, 11 and 18 March have passed, so an active rule with an account would
    // have made three transactions.
    store->materializeRecurringRules(utc(2024, 3, 22));
    EXPECT_FALSE(store->hasTransactions());
    EXPECT_EQ(fileBytes(storePath() + QStringLiteral("-wal")), journal);

    // Resumed after three weeks, it makes nothing for the Mondays it was paused over, and the next one when
    // it falls due; the orphan still makes nothing.
    ASSERT_TRUE(store->setRecurringRule(paused, true, utc(2024, 3, 22)));
    EXPECT_FALSE(store->hasTransactions());
    store->materializeRecurringRules(utc(2024, 3, 25));
    EXPECT_EQ(madeDays(paused, store->calendar()), strings({ "2024-03-25" }));
    EXPECT_TRUE(orphan->transactions().isEmpty());
}

TEST_F(Materialization, DeletedAndSuppressedDaysStayAway)
{
    auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 15));
    // The start on 10 January still yields 5 January, since the whole start month counts.
    RecurringRule *rule = addRule(
        *store, RecurringFrequency::monthly, 5, QDate(2024, 1, 10), QDate(2024, 3, 15), QTimeZone::utc());
    ASSERT_EQ(madeDays(rule, store->calendar()), strings({ "2024-01-05", "2024-02-05", "2024-03-05" }));
    TransactionRecord *february = rule->transactions()[1];
    ASSERT_EQ(february->occurrenceDay(), QDate(2024, 2, 5));
    ASSERT_TRUE(store->remove(february));
    // A day suppressed ahead of time.
    rule->setSuppressedDates(QList<QDate> { QDate(2024, 2, 5), QDate(2024, 4, 5) });
    ASSERT_TRUE(store->persistChanges());

    // A plain run, an edit of the rule and a pause with resume each get a chance to fill the gaps.
    // February and April must stay empty through them, while 5 May, newly due, is made.
    store->materializeRecurringRules(utc(2024, 5, 6));
    ASSERT_TRUE(store->update(rule, QStringLiteral("Rent"), 950, TransactionKind::expense, {},
        RecurringFrequency::monthly, 5, nullptr, store->accounts().first(), utc(2024, 5, 6)));
    ASSERT_TRUE(store->setRecurringRule(rule, false, utc(2024, 5, 6)));
    ASSERT_TRUE(store->setRecurringRule(rule, true, utc(2024, 5, 6)));
    EXPECT_EQ(madeDays(rule, store->calendar()), strings({ "2024-01-05", "2024-03-05", "2024-05-05" }));

    // Clearing a month keeps its days away too.
    EXPECT_EQ(store->clearMonth(utc(2024, 3, 1)), 1);
    store->materializeRecurringRules(utc(2024, 5, 6));
    EXPECT_EQ(madeDays(rule, store->calendar()), strings({ "2024-01-05", "2024-05-05" }));
    EXPECT_EQ(describe(*store), reloaded());
}

TEST_F(Materialization, AMovedTransactionStillStandsForItsDay)
{
    auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 15));
    RecurringRule *rule = addRule(
        *store, RecurringFrequency::weekly, 3, QDate(2024, 3, 1), QDate(2024, 3, 15), QTimeZone::utc());
    ASSERT_EQ(madeDays(rule, store->calendar()), strings({ "2024-03-05", "2024-03-12" }));
    TransactionRecord *fifth = rule->transactions()[0];
    TransactionRecord *twelfth = rule->transactions()[1];

    // Moved within its day, and known only by the day it now holds.
    fifth->setDate(utc(2024, 3, 5, 14, 30));
    // With no occurrence day stored, the rule has to fall back on the transaction's date: 14:30 on
    // 5 March still covers 5 March.
    fifth->setOccurrenceDay({});
    // Moved to another day: the day it was made for stays done.
    twelfth->setDate(utc(2024, 3, 13, 9));
    ASSERT_TRUE(store->persistChanges());

    // Matching on the exact start instant would miss both transactions and make 5 and 12 March a
    // second time, giving four.
    store->materializeRecurringRules(utc(2024, 3, 15));
    EXPECT_EQ(store->transactions().size(), 2);
    EXPECT_EQ(rule->transactions().size(), 2);
}

TEST_F(Materialization, AChangedAnchorKeepsWhatWasMadeAndFillsInNothingBeforeTheChange)
{
    auto store = openIn(QTimeZone::utc(), QDate(2024, 3, 20));
    RecurringRule *rule = addRule(
        *store, RecurringFrequency::monthly, 1, QDate(2024, 1, 1), QDate(2024, 3, 20), QTimeZone::utc());
    // The new anchor would give 15 January, 15 February and 15 March, all before the edit on 20
    // March, so none of them is made. The next run brings 15 April but no 1 April, as the old
    // anchor no longer counts.
    ASSERT_TRUE(store->update(rule, QStringLiteral("Rent"), 900, TransactionKind::expense, {},
        RecurringFrequency::monthly, 15, nullptr, store->accounts().first(), utc(2024, 3, 20)));
    EXPECT_EQ(madeDays(rule, store->calendar()), strings({ "2024-01-01", "2024-02-01", "2024-03-01" }));
    store->materializeRecurringRules(utc(2024, 4, 15));
    EXPECT_EQ(madeDays(rule, store->calendar()),
        strings({ "2024-01-01", "2024-02-01", "2024-03-01", "2024-04-15" }));
}

// The same file opened under another time zone on the same calendar day: every occurrence is already there,
// also for rules that started on a 1st (whose start instant falls on the last day of the month before in a
// zone further west) and on a last day of a month.
class ZoneChange : public Materialization,
                   public ::testing::WithParamInterface<std::tuple<const char *, const char *>>
{
};

TEST_P(ZoneChange, BetweenTwoRunsMakesNothingNew)
{
    const QTimeZone before = zone(std::get<0>(GetParam()));
    const QTimeZone after = zone(std::get<1>(GetParam()));
    // The last day of a month, on which the Sunday rule and the quarterly rule both fall due, so
    // occurrences of the current day are tested as well. Berlin's clocks also change on this day.
    const QDate today(2024, 3, 31);
    QStringList made;
    {
        auto store = openIn(before, today);
        // Noon of 1 January in Tokyo is 19:00 on 31 December in Los Angeles. If the start month
        // were read afresh from that instant, the schedule would begin in December and add a
        // transaction for 1 December.
        addRule(*store, RecurringFrequency::monthly, 1, QDate(2024, 1, 1), today, before);
        addRule(*store, RecurringFrequency::weekly, 1, QDate(2024, 2, 1), today, before);
        addRule(*store, RecurringFrequency::quarterly, 31, QDate(2023, 12, 31), today, before);
        RecurringRule *deleted
            = addRule(*store, RecurringFrequency::weekly, 4, QDate(2024, 3, 1), today, before);
        // Removes Wednesday 6 March, which must stay away under the other zone too.
        ASSERT_TRUE(store->remove(deleted->transactions().first()));
        made = describe(*store);
    }
    auto store = openIn(after, today);
    // Opening has already had its chance to make something at noon; this second run, late on the
    // same local day, must add nothing either.
    store->materializeRecurringRules(noon(today, after, 23));
    EXPECT_EQ(describe(*store), made);
}

// Most pairs run in both directions, because moving west can push an instant into the day before
// and moving east into the day after.
INSTANTIATE_TEST_SUITE_P(Rules, ZoneChange,
    ::testing::Values(std::tuple { "Europe/Berlin", "America/New_York" },
        std::tuple { "America/New_York", "Europe/Berlin" },
        std::tuple { "Asia/Tokyo", "America/Los_Angeles" },
        std::tuple { "America/Los_Angeles", "Asia/Tokyo" }, std::tuple { "Europe/Berlin", "UTC" }),
    [](const auto &testCase) {
        std::string name = std::string(std::get<0>(testCase.param)) + "_To_" + std::get<1>(testCase.param);
        // Test names may not contain slashes, so Europe/Berlin to America/New_York becomes
        // Europe_Berlin_To_America_New_York.
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    });

TEST_F(Materialization, ADayWithoutAMidnightGetsItsOccurrenceAtItsFirstInstant)
{
    // Santiago's clocks went from 00:00 straight to 01:00 on 11 September 2022.
    const QTimeZone santiago = zone("America/Santiago");
    auto store = openIn(santiago, QDate(2022, 9, 20));
    RecurringRule *rule
        = addRule(*store, RecurringFrequency::weekly, 1, QDate(2022, 9, 1), QDate(2022, 9, 20), santiago);
    EXPECT_EQ(madeDays(rule, store->calendar()), strings({ "2022-09-04", "2022-09-11", "2022-09-18" }));
    // The missing midnight would have been 04:00 UTC at UTC-4, and the clocks show 01:00 at that
    // same instant.
    EXPECT_EQ(rule->transactions()[1]->date(), QDateTime(QDate(2022, 9, 11), QTime(4, 0), Qt::UTC));
    // Looking the day up by its noon must find the occurrence, so its instant has to lie inside 11
    // September and not at the end of the 10th.
    EXPECT_EQ(store->transactionsOn(noon(QDate(2022, 9, 11), santiago)).size(), 1);
    store->materializeRecurringRules(noon(QDate(2022, 9, 20), santiago));
    EXPECT_EQ(rule->transactions().size(), 3);
}

} // namespace
