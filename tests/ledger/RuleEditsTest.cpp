/*
 * Takes recurring rules through reschedules, pauses, edits after a deletion, out-of-range anchors
 * and a failed save, and compares the days for which transactions exist afterwards. Time moves by
 * opening a store with a later now: opening makes what has fallen due, and an edit can make an
 * occurrence due that same day. The parameterised suites pair a struct of inputs and expected
 * results with one test body, so a new case is usually just a new table row. Inner blocks destroy
 * one store before the next is opened, which leaves the file as the only link between steps.
 */
#include "StoreFixture.h"

#include <functional>

// Rule edits never rewrite history. Every step opens the store file anew on its own day, as the application
// does from one launch to the next, so what is checked is what the file holds.
namespace {

class RuleEdits : public StoreFixture
{
protected:
    // The store file as the application opens it at noon on that day (which makes what fell due), with one
    // account.
    std::unique_ptr<ExpenseStore> openOn(const char *day)
    {
        ExpenseStore::Options o = options();
        // Only now is replaced. The clock in the options stays the fixture's, fixed in March 2024,
        // and the rule calls in these tests pass their own time as an argument.
        o.now = QDateTime(iso(day), QTime(12, 0), Qt::UTC);
        auto store = std::make_unique<ExpenseStore>(o);
        // The account is added on the first opening only; later ones find it in the file, so
        // accounts().first() stays the same account.
        if (store->accounts().isEmpty())
            store->addAccount(QStringLiteral("Bank"), 0, std::nullopt);
        return store;
    }

    static QDateTime at(const char *day) { return QDateTime(iso(day), QTime(12, 0), Qt::UTC); }

    // The start day serves as the day of opening, the rule's start and the time of the call. A
    // failed ASSERT in here returns from this helper only, and the calling test goes on.
    void addRule(RecurringFrequency frequency, int anchor, const char *startDay)
    {
        auto store = openOn(startDay);
        ASSERT_TRUE(store->addRecurringRule(QStringLiteral("Rent"), 900, TransactionKind::expense,
            QStringLiteral("standing order"), frequency, anchor, at(startDay), nullptr,
            store->accounts().first(), at(startDay)));
    }

    // Re-saves the rule as a form does, with only the schedule changed.
    static bool reschedule(ExpenseStore &store, RecurringFrequency frequency, int anchor, const char *day)
    {
        // These tests keep a single rule in the file, so the first one is the one to edit.
        RecurringRule *rule = store.recurringRules().first();
        return store.update(rule, rule->name(), rule->amount(), rule->kindValue(), rule->note(), frequency,
            anchor, rule->category(), rule->account(), at(day));
    }

    // Opening comes before reading, so the result includes what fell due on that day. Calling it
    // again for a day already opened also shows that nothing is made twice.
    QStringList daysOn(const char *day)
    {
        auto store = openOn(day);
        return madeDays(store->recurringRules().first(), store->calendar());
    }
};

// An anchor is a day of the month for monthly and quarterly rules and a weekday for weekly ones,
// counted from 1 for Sunday to 7 for Saturday. The two lists are the days expected right after the
// change and once the new schedule's next day has come.
struct Reschedule {
    const char *name;
    RecurringFrequency from;
    int fromAnchor;
    const char *start;
    RecurringFrequency to;
    int toAnchor;
    const char *changeOn;
    QStringList afterChange;
    const char *nextDueOn;
    QStringList afterNextDue;
};

class Reschedules : public RuleEdits, public ::testing::WithParamInterface<Reschedule>
{
};

TEST_P(Reschedules, KeepWhatWasMadeAndFillInNothingBeforeTheDayOfTheChange)
{
    const Reschedule &c = GetParam();
    addRule(c.from, c.fromAnchor, c.start);
    {
        auto store = openOn(c.changeOn);
        ASSERT_TRUE(reschedule(*store, c.to, c.toAnchor, c.changeOn));
        // Read in the store that made the change, so an occurrence due that very day must come
        // from the update itself, not from a later opening.
        EXPECT_EQ(madeDays(store->recurringRules().first(), store->calendar()), c.afterChange);
    }
    // The same day from a new store: the file must hold the same list, and opening it must add
    // nothing.
    EXPECT_EQ(daysOn(c.changeOn), c.afterChange);
    {
        auto store = openOn(c.nextDueOn);
        const RecurringRule *rule = store->recurringRules().first();
        EXPECT_EQ(madeDays(rule, store->calendar()), c.afterNextDue);
        EXPECT_EQ(rule->frequencyValue(), c.to);
        EXPECT_EQ(rule->anchor(), c.toAnchor);
        EXPECT_EQ(rule->note(), QStringLiteral("standing order"));
    }
    EXPECT_EQ(daysOn(c.nextDueOn), c.afterNextDue);
}

// In the first case the 15ths of January to May lie before the change on 10 June, so they stay
// unmade and 15 June is the first new day. Moving to the 10th on 10 June makes that day at once.
// Moving from the 20th to the 5th skips June, since 5 June has passed and 20 June no longer
// counts, so 5 July is next. The quarterly rule started in January, so its days fall in January,
// April and July, and 5 July follows.
const Reschedule reschedules[] = {
    { "MonthlyOnThe1stMovesToThe15thInJune", RecurringFrequency::monthly, 1, "2026-01-01",
        RecurringFrequency::monthly, 15, "2026-06-10",
        strings({ "2026-01-01", "2026-02-01", "2026-03-01", "2026-04-01", "2026-05-01", "2026-06-01" }),
        "2026-06-15",
        strings({ "2026-01-01", "2026-02-01", "2026-03-01", "2026-04-01", "2026-05-01", "2026-06-01",
            "2026-06-15" }) },
    { "MonthlyMovesToTheDayOfTheChange", RecurringFrequency::monthly, 1, "2026-03-01",
        RecurringFrequency::monthly, 10, "2026-06-10",
        strings({ "2026-03-01", "2026-04-01", "2026-05-01", "2026-06-01", "2026-06-10" }), "2026-07-10",
        strings({ "2026-03-01", "2026-04-01", "2026-05-01", "2026-06-01", "2026-06-10", "2026-07-10" }) },
    { "MonthlyMovesToAnEarlierDay", RecurringFrequency::monthly, 20, "2026-03-01",
        RecurringFrequency::monthly, 5, "2026-06-10", strings({ "2026-03-20", "2026-04-20", "2026-05-20" }),
        "2026-07-05", strings({ "2026-03-20", "2026-04-20", "2026-05-20", "2026-07-05" }) },
    { "MonthlyBecomesWeeklyOnMondays", RecurringFrequency::monthly, 1, "2026-04-01",
        RecurringFrequency::weekly, 2, "2026-06-10", strings({ "2026-04-01", "2026-05-01", "2026-06-01" }),
        "2026-06-15", strings({ "2026-04-01", "2026-05-01", "2026-06-01", "2026-06-15" }) },
    { "WeeklyOnThursdaysBecomesMonthly", RecurringFrequency::weekly, 5, "2026-05-01",
        RecurringFrequency::monthly, 15, "2026-06-10",
        strings({ "2026-05-07", "2026-05-14", "2026-05-21", "2026-05-28", "2026-06-04" }), "2026-06-15",
        strings({ "2026-05-07", "2026-05-14", "2026-05-21", "2026-05-28", "2026-06-04", "2026-06-15" }) },
    { "MonthlyBecomesQuarterlyOnTheSameDay", RecurringFrequency::monthly, 5, "2026-01-01",
        RecurringFrequency::quarterly, 5, "2026-06-10",
        strings({ "2026-01-05", "2026-02-05", "2026-03-05", "2026-04-05", "2026-05-05", "2026-06-05" }),
        "2026-07-05",
        strings({ "2026-01-05", "2026-02-05", "2026-03-05", "2026-04-05", "2026-05-05", "2026-06-05",
            "2026-07-05" }) },
};

// The name becomes part of the test's name, so within a table names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, Reschedules, ::testing::ValuesIn(reschedules),
    [](const auto &c) { return std::string(c.param.name); });

// The resume day's list is checked twice, in the store that resumes the rule and in a new one, and
// the last list once the next day is due.
struct Pause {
    const char *name;
    RecurringFrequency frequency;
    int anchor;
    const char *start;
    const char *pauseOn;
    const char *resumeOn;
    QStringList afterResume;
    const char *nextDueOn;
    QStringList afterNextDue;
};

class Pauses : public RuleEdits, public ::testing::WithParamInterface<Pause>
{
};

TEST_P(Pauses, MakeNothingForThePause)
{
    const Pause &c = GetParam();
    addRule(c.frequency, c.anchor, c.start);
    {
        // Opening first makes what fell due up to the pause, such as 10 February for a pause on 20
        // February; only then is the rule switched off.
        auto store = openOn(c.pauseOn);
        ASSERT_TRUE(store->setRecurringRule(store->recurringRules().first(), false, at(c.pauseOn)));
    }
    {
        auto store = openOn(c.resumeOn);
        // The store was opened while the rule was still paused, so the pause has to have been
        // saved and this opening must have made nothing.
        EXPECT_FALSE(store->recurringRules().first()->isActive());
        ASSERT_TRUE(store->setRecurringRule(store->recurringRules().first(), true, at(c.resumeOn)));
        EXPECT_EQ(madeDays(store->recurringRules().first(), store->calendar()), c.afterResume);
    }
    EXPECT_EQ(daysOn(c.resumeOn), c.afterResume);
    EXPECT_EQ(daysOn(c.nextDueOn), c.afterNextDue);
}

// Resumed on 25 May, the rule for the 10th skips March, April and May and goes on with 10 June.
// Resumed on 10 May itself, it makes that day at once. The weekly rule resumes on Wednesday 20 May
// and goes on with Monday 25 May.
const Pause pauses[] = {
    { "MonthlyPausedForThreeMonths", RecurringFrequency::monthly, 10, "2026-01-01", "2026-02-20",
        "2026-05-25", strings({ "2026-01-10", "2026-02-10" }), "2026-06-10",
        strings({ "2026-01-10", "2026-02-10", "2026-06-10" }) },
    { "MonthlyResumedOnItsDay", RecurringFrequency::monthly, 10, "2026-01-01", "2026-02-20", "2026-05-10",
        strings({ "2026-01-10", "2026-02-10", "2026-05-10" }), "2026-06-10",
        strings({ "2026-01-10", "2026-02-10", "2026-05-10", "2026-06-10" }) },
    { "WeeklyPausedForThreeMonths", RecurringFrequency::weekly, 2, "2026-02-01", "2026-02-20", "2026-05-20",
        strings({ "2026-02-02", "2026-02-09", "2026-02-16" }), "2026-05-25",
        strings({ "2026-02-02", "2026-02-09", "2026-02-16", "2026-05-25" }) },
};

INSTANTIATE_TEST_SUITE_P(
    Rules, Pauses, ::testing::ValuesIn(pauses), [](const auto &c) { return std::string(c.param.name); });

// A rule-made transaction deleted, then the rule edited in one way or another, each step in a new run.
struct EditAfterDeletion {
    const char *name;
    // Run in order, each with its own store, and each returns whether the store accepted the edit.
    // std::function lets the table mix a plain function with lambdas that capture their arguments.
    std::vector<std::function<bool(ExpenseStore &)>> steps;
};

class EditsAfterDeletion : public RuleEdits, public ::testing::WithParamInterface<EditAfterDeletion>
{
};

TEST_P(EditsAfterDeletion, BringNothingBack)
{
    addRule(RecurringFrequency::monthly, 5, "2026-01-01");
    {
        auto store = openOn("2026-03-15");
        const RecurringRule *rule = store->recurringRules().first();
        ASSERT_EQ(madeDays(rule, store->calendar()), strings({ "2026-01-05", "2026-02-05", "2026-03-05" }));
        // Index 1 is taken to be 5 February; the lists expected after the steps, which lack just
        // that day, bear this out.
        ASSERT_TRUE(store->remove(rule->transactions()[1]));
    }
    for (const auto &step : GetParam().steps) {
        // The same day that the step functions below pass as the time of their edit.
        auto store = openOn("2026-03-15");
        ASSERT_TRUE(step(*store));
    }
    EXPECT_EQ(daysOn("2026-03-15"), strings({ "2026-01-05", "2026-03-05" }));
    // The rule must still be at work: 5 April is made while 5 February stays away.
    EXPECT_EQ(daysOn("2026-04-05"), strings({ "2026-01-05", "2026-03-05", "2026-04-05" }));
}

// Changes the name and the amount only. The frequency, the day and the missing category are given
// just as addRule() stored them.
bool rename(ExpenseStore &store)
{
    RecurringRule *rule = store.recurringRules().first();
    return store.update(rule, QStringLiteral("Flat"), 950, TransactionKind::expense, rule->note(),
        RecurringFrequency::monthly, 5, nullptr, rule->account(),
        QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC));
}

std::function<bool(ExpenseStore &)> reschedulingTo(RecurringFrequency frequency, int anchor)
{
    // Captured by value, because the step is built with the static table and run long after this
    // function has returned.
    return [frequency, anchor](ExpenseStore &store) {
        RecurringRule *rule = store.recurringRules().first();
        return store.update(rule, rule->name(), rule->amount(), rule->kindValue(), rule->note(), frequency,
            anchor, rule->category(), rule->account(), QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC));
    };
}

std::function<bool(ExpenseStore &)> setActive(bool active)
{
    return [active](ExpenseStore &store) {
        return store.setRecurringRule(
            store.recurringRules().first(), active, QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC));
    };
}

// The pairs change the rule and then put it back. After a move to the 20th and back to the 5th, 5
// February fits the schedule again, yet it must not be made a second time.
const EditAfterDeletion editsAfterDeletion[] = {
    { "Renamed", { rename } },
    { "DayMovedAndBack",
        { reschedulingTo(RecurringFrequency::monthly, 20), reschedulingTo(RecurringFrequency::monthly, 5) } },
    { "MadeWeeklyAndBack",
        { reschedulingTo(RecurringFrequency::weekly, 2), reschedulingTo(RecurringFrequency::monthly, 5) } },
    { "PausedAndResumed", { setActive(false), setActive(true) } },
};

INSTANTIATE_TEST_SUITE_P(Rules, EditsAfterDeletion, ::testing::ValuesIn(editsAfterDeletion),
    [](const auto &c) { return std::string(c.param.name); });

// The given anchor is what the edit passes in, the stored one what the rule must hold afterwards.
struct Clamp {
    const char *name;
    RecurringFrequency from;
    int fromAnchor;
    RecurringFrequency to;
    int givenAnchor;
    int storedAnchor;
};

class Clamps : public RuleEdits, public ::testing::WithParamInterface<Clamp>
{
};

TEST_P(Clamps, BringTheAnchorIntoTheNewFrequencysRange)
{
    const Clamp &c = GetParam();
    addRule(c.from, c.fromAnchor, "2026-03-01");
    {
        auto store = openOn("2026-03-01");
        ASSERT_TRUE(reschedule(*store, c.to, c.givenAnchor, "2026-03-01"));
        EXPECT_EQ(store->recurringRules().first()->anchor(), c.storedAnchor);
    }
    // Checked once more from a new store, so the corrected anchor must be in the file and not just
    // in the edited object.
    auto store = openOn("2026-03-01");
    EXPECT_EQ(store->recurringRules().first()->frequencyValue(), c.to);
    EXPECT_EQ(store->recurringRules().first()->anchor(), c.storedAnchor);
}

// A weekly anchor is held within 1 to 7, so 28 becomes 7 and 0 becomes 1, and a monthly one ends
// at 31, so 40 becomes 31. A number that fits both ranges is kept though its meaning changes: 5
// goes from Thursday to the 5th.
const Clamp clamps[] = {
    { "MonthlyOnThe28thBecomesWeeklyOnSaturday", RecurringFrequency::monthly, 28, RecurringFrequency::weekly,
        28, 7 },
    { "WeeklyOnThursdayBecomesMonthlyOnThe5th", RecurringFrequency::weekly, 5, RecurringFrequency::monthly, 5,
        5 },
    { "QuarterlyOnThe31stBecomesMonthly", RecurringFrequency::quarterly, 31, RecurringFrequency::monthly, 31,
        31 },
    { "WeeklyGivenWeekday0KeepsSunday", RecurringFrequency::weekly, 3, RecurringFrequency::weekly, 0, 1 },
    { "MonthlyGivenDay40KeepsThe31st", RecurringFrequency::monthly, 12, RecurringFrequency::monthly, 40, 31 },
};

INSTANTIATE_TEST_SUITE_P(
    Rules, Clamps, ::testing::ValuesIn(clamps), [](const auto &c) { return std::string(c.param.name); });

TEST_F(RuleEdits, AnEditThatChangesNoScheduleAddsNoSuppressedDays)
{
    addRule(RecurringFrequency::monthly, 40, "2026-01-01");
    {
        auto store = openOn("2026-03-15");
        // 40 and 31 both mean the month's last day.
        ASSERT_TRUE(reschedule(*store, RecurringFrequency::monthly, 31, "2026-03-15"));
        // Switching on a rule that is already active counts as no change of schedule either.
        ASSERT_TRUE(store->setRecurringRule(store->recurringRules().first(), true, at("2026-03-15")));
    }
    auto store = openOn("2026-03-31");
    const RecurringRule *rule = store->recurringRules().first();
    // A missing list and an empty one both pass; only an actual suppressed day fails.
    EXPECT_FALSE(rule->suppressedDates().has_value() && !rule->suppressedDates()->isEmpty());
    // In a shorter month the anchor falls on the last day, hence 28 February.
    EXPECT_EQ(madeDays(rule, store->calendar()), strings({ "2026-01-31", "2026-02-28", "2026-03-31" }));
}

TEST_F(RuleEdits, AFailedRescheduleLeavesTheRuleAsStored)
{
    addRule(RecurringFrequency::monthly, 1, "2026-01-01");
    // Opened before the lock is taken, since opening on 10 March has transactions to make and must
    // be able to write them.
    auto store = openOn("2026-03-10");
    const QStringList before = describe(*store);
    {
        WriteLock lock(storePath());
        EXPECT_FALSE(reschedule(*store, RecurringFrequency::monthly, 15, "2026-03-10"));
    }
    // The refused edit must leave no trace in the open store's objects either.
    EXPECT_EQ(describe(*store), before);
    // The lock is gone by now. This opening uses the fixture's own date in March 2024, before the
    // rule starts, so it makes nothing that would alter the comparison.
    EXPECT_EQ(reloaded(), before);
}

} // namespace
