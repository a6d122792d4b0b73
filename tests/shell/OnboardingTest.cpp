/*
 * Tests the first-run flow from its plain rules up to the real window. The flow turns permission
 * requests into a list of steps and decides whether a step may be left; the view walks that list,
 * probes permissions while shown and stores completion on finish; the controller keeps the window.
 * View tests use a fake permission centre whose answers can change between probes, with
 * preferences and the autostart file in a temporary folder. Probes repeat on a timer, so those
 * tests wait for a condition instead of expecting an answer at once.
 */
#include "AppState.h"
#include "InMemorySecretStore.h"
#include "LoginItemManager.h"
#include "OnboardingFlow.h"
#include "OnboardingView.h"
#include "OnboardingWindowController.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "UserDefaults.h"

#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = OnboardingStep::Kind;
using Case = PermissionKind::Case;

// The last value marks the permission as required, and the text comes back as the step's subtitle.
const PermissionRequest requiredCamera { Case::camera, QStringLiteral("To scan receipts."), true };
const PermissionRequest optionalNotifications { Case::notifications, QStringLiteral("To remind you."),
    false };

TEST(OnboardingFlowTest, StepsAreTheWelcomeEachPermissionTryingItAndTheFinish)
{
    // The welcome, one step for each of the two requests in the order given, then trying it and
    // the finish: 1 + 2 + 2 = 5.
    const QList<OnboardingStep> steps = OnboardingFlow::steps({ requiredCamera, optionalNotifications });
    ASSERT_EQ(steps.size(), 5);
    QStringList ids;
    for (const OnboardingStep &step : steps)
        ids << step.id();
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("welcome"), QStringLiteral("permission-camera"),
            QStringLiteral("permission-notifications"), QStringLiteral("tryIt"), QStringLiteral("finish") }));
    EXPECT_EQ(steps.at(1).request, requiredCamera);
    // The id includes the automation target, so steps for two different targets do not share one.
    EXPECT_EQ(
        OnboardingStep::permission({ PermissionKind::automation(QStringLiteral("org.mail")), {}, false })
            .id(),
        QStringLiteral("permission-automation(org.mail)"));
}

struct ContinueCase {
    const char *name;
    OnboardingStep step;
    // Empty means that no probe has answered yet, which is not the same as an answer of unknown. A
    // required permission holds the user back in both cases.
    std::optional<PermissionStatus> status;
    bool canContinue;
};

class CanContinue : public testing::TestWithParam<ContinueCase>
{
};

TEST_P(CanContinue, OnlyARequiredPermissionHoldsTheUserBackUntilGranted)
{
    EXPECT_EQ(OnboardingFlow::canContinue(GetParam().step, GetParam().status), GetParam().canContinue);
}

// The only rows expecting false are the required permission without a grant. The tryIt row passes
// a denied status on purpose, to show that steps without a permission ignore it.
INSTANTIATE_TEST_SUITE_P(Table, CanContinue,
    testing::Values(ContinueCase { "welcome", OnboardingStep::welcome(), std::nullopt, true },
        ContinueCase { "tryIt", OnboardingStep::tryIt(), PermissionStatus::denied, true },
        ContinueCase { "finish", OnboardingStep::finish(), std::nullopt, true },
        ContinueCase { "requiredUnprobed", OnboardingStep::permission(requiredCamera), std::nullopt, false },
        ContinueCase {
            "requiredDenied", OnboardingStep::permission(requiredCamera), PermissionStatus::denied, false },
        ContinueCase { "requiredNotDetermined", OnboardingStep::permission(requiredCamera),
            PermissionStatus::notDetermined, false },
        ContinueCase {
            "requiredUnknown", OnboardingStep::permission(requiredCamera), PermissionStatus::unknown, false },
        ContinueCase {
            "requiredGranted", OnboardingStep::permission(requiredCamera), PermissionStatus::granted, true },
        ContinueCase {
            "optionalUnprobed", OnboardingStep::permission(optionalNotifications), std::nullopt, true },
        ContinueCase { "optionalDenied", OnboardingStep::permission(optionalNotifications),
            PermissionStatus::denied, true }),
    [](const auto &row) { return std::string(row.param.name); });

// The permission centre as a test drives it: each probe and request answers what the test says.
struct FakeCentre {
    // Read at the moment of each probe, so a test changes what the next probe finds by assigning
    // here while the view runs.
    PermissionStatus statusAnswer = PermissionStatus::unknown;
    PermissionStatus requestAnswer = PermissionStatus::unknown;
    int probes = 0;
    // In the order asked, with repeats kept, so a test can tell one request from two.
    QList<PermissionKind> requested;

    // The functions hold this object's address, so it must outlive the view and stay where it is.
    // Their futures are already finished when returned, which leaves the view's own probe timing
    // as the thing to wait for. Opening the settings does nothing.
    OnboardingView::Permissions permissions()
    {
        return { [this](const PermissionKind &) {
                    ++probes;
                    return QtFuture::makeReadyFuture(statusAnswer);
                },
            [this](const PermissionKind &kind) {
                requested << kind;
                return QtFuture::makeReadyFuture(requestAnswer);
            },
            [](const PermissionKind &) {} };
    }
};

class OnboardingViewTest : public testing::Test
{
protected:
    // The view is owned by the test body and so is gone before the fixture members its callbacks
    // point to.
    std::unique_ptr<OnboardingView> makeView(
        const QList<PermissionRequest> &permissions = {}, const QString &name = QStringLiteral("Pennyloft"))
    {
        AppConfig config(QVariantMap { { QStringLiteral("CFBundleName"), name } });
        return std::make_unique<OnboardingView>(
            config, preferences, loginItem, OnboardingFlow::steps(permissions),
            [this] {
                // Completion is read during the callback, not after it. That is how a test can
                // tell that it was stored before the callback ran.
                ++finished;
                completedWhenFinished = preferences.hasCompletedOnboarding();
            },
            centre.permissions());
    }

    // Declared first because the members below build their paths from it, and members are
    // initialised in order of declaration.
    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath(QStringLiteral("preferences.json")) };
    PreferencesStore preferences { defaults };
    // Kept in the temporary folder, so switching launch at login on does not touch the real
    // autostart entry.
    LoginItemManager loginItem { dir.filePath(QStringLiteral("autostart/app.desktop")),
        QStringLiteral("/usr/bin/app") };
    FakeCentre centre;
    int finished = 0;
    bool completedWhenFinished = false;
};

TEST_F(OnboardingViewTest, ContinueAndBackWalkTheThreeStepsAndFinishStoresCompletionFirst)
{
    auto view = makeView();
    struct Expected {
        QString kind;
        bool showsBack;
        QString primary;
        bool last;
    };
    // No permissions are passed, so the walk has the three fixed steps. Back is missing on the
    // first, and the button's title changes on the last.
    const QList<Expected> walk { { QStringLiteral("welcome"), false, QStringLiteral("Continue"), false },
        { QStringLiteral("tryIt"), true, QStringLiteral("Continue"), false },
        { QStringLiteral("finish"), true, QStringLiteral("Finish"), true } };
    ASSERT_EQ(view->stepCount(), 3);
    for (qsizetype i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(view->index(), i);
        EXPECT_EQ(view->stepKind(), walk.at(i).kind);
        EXPECT_EQ(view->showsBack(), walk.at(i).showsBack);
        EXPECT_EQ(view->primaryTitle(), walk.at(i).primary);
        EXPECT_EQ(view->isLastStep(), walk.at(i).last);
        EXPECT_TRUE(view->canContinue());
        // The last step is checked but not activated, so the loop ends on index 2 with onboarding
        // still unfinished.
        if (!walk.at(i).last)
            view->activateDefault(); // Return on Continue
    }
    view->goForward(); // nothing lies past the finish
    EXPECT_EQ(view->index(), 2);
    // From index 2 this goes to 1, then 0, and the third call stays at 0.
    view->goBack();
    view->goBack();
    view->goBack(); // nothing lies before the welcome
    EXPECT_EQ(view->index(), 0);
    // Having seen the finish step is not enough; only activating it stores completion.
    EXPECT_FALSE(preferences.hasCompletedOnboarding());
    EXPECT_EQ(finished, 0);

    view->goForward();
    view->goForward();
    view->activateDefault(); // Return on Finish
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(completedWhenFinished);
    // A second object on the same path reads the file, which shows that the value reached the disk
    // and not just the memory of the first.
    EXPECT_TRUE(UserDefaults(defaults.path()).boolValue(QStringLiteral("hasCompletedOnboarding")));
}

TEST_F(OnboardingViewTest, TextsUseTheConfiguredNameExceptTheWelcomeSubtitle)
{
    // A name other than the default, so that a text with a fixed name stands out from one built
    // from the configuration.
    auto view = makeView({}, QStringLiteral("Tillbox"));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Welcome to Tillbox"));
    EXPECT_EQ(view->title(), QStringLiteral("Welcome to Tillbox"));
    EXPECT_EQ(view->subtitle(),
        QStringLiteral("Pennyloft keeps track of what you earn and spend, day by day, right "
                       "from your system tray."));
    // The second of the highlighted points; each is a variant map.
    EXPECT_EQ(view->beats().at(1).toMap().value(QStringLiteral("rest")).toString(),
        QStringLiteral("everything stays on this computer"));
    view->goForward();
    EXPECT_EQ(view->title(), QStringLiteral("Take it for a spin"));
    EXPECT_EQ(view->subtitle(),
        QStringLiteral("Find the Tillbox icon in your system tray and click it \u2014 the panel "
                       "opens over whatever you were doing."));
    EXPECT_EQ(view->note(),
        QStringLiteral("Press all three at once, anywhere on the computer, and a blank expense is waiting."));
    QStringList keys;
    // Glyph and word are joined with a slash so that one list comparison covers both. Shift is the
    // key whose two parts differ.
    for (const QVariant &key : view->keyCaps())
        keys << key.toMap().value(QStringLiteral("glyph")).toString() + QLatin1Char('/')
                + key.toMap().value(QStringLiteral("word")).toString();
    EXPECT_EQ(keys,
        (QStringList { QStringLiteral("\u21E7/Shift"), QStringLiteral("Alt/Alt"), QStringLiteral("E/E") }));
    EXPECT_EQ(view->keyCapsDescription(), QStringLiteral("Shift, Alt, E \u2014 new expense from anywhere"));
    view->goForward();
    EXPECT_EQ(view->title(), QStringLiteral("You're All Set"));
    EXPECT_EQ(view->subtitle(),
        QStringLiteral("Tillbox is ready to go. Accounts, categories and budgets are waiting "
                       "under the sliders button at the top of the panel whenever you need them."));
    EXPECT_EQ(view->launchAtLoginTitle(), QStringLiteral("Launch Tillbox at login"));
}

TEST_F(OnboardingViewTest, WithoutTheQuickAddKeyTheTryItStepSaysWhatToBindInstead)
{
    auto view = makeView();
    view->goForward();
    // Watching begins after the move to this step, so a signal caused by the move is not counted.
    QSignalSpy changed(view.get(), &OnboardingView::noteChanged);
    view->setQuickAddRegistered(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(view->quickAddRegistered());
    EXPECT_EQ(view->note(),
        QStringLiteral(
            "Set a shortcut in your desktop's keyboard settings that runs: pennyloft --quick-add"));
    // The change works both ways: registering the key again brings back the first note.
    view->setQuickAddRegistered(true);
    EXPECT_EQ(view->note(),
        QStringLiteral("Press all three at once, anywhere on the computer, and a blank expense is waiting."));
}

TEST_F(OnboardingViewTest, TheFinishCheckboxChangesTheLoginItemAtOnce)
{
    auto view = makeView();
    QSignalSpy changed(view.get(), &OnboardingView::launchAtLoginChanged);
    // Takes effect without finishing: the file appears while onboarding is still incomplete, and
    // goes when the box is cleared.
    view->setLaunchAtLogin(true);
    EXPECT_TRUE(view->launchAtLogin());
    EXPECT_TRUE(QFile::exists(loginItem.autostartFile()));
    EXPECT_FALSE(preferences.hasCompletedOnboarding());
    view->setLaunchAtLogin(false);
    EXPECT_FALSE(QFile::exists(loginItem.autostartFile()));
    // One signal for each of the two changes is the minimum; more are tolerated.
    EXPECT_GE(changed.count(), 2);
}

TEST_F(OnboardingViewTest, ARequiredPermissionHoldsContinueUntilTheProbeSaysGranted)
{
    // With one permission the steps are welcome 0, permission 1, tryIt 2 and finish 3.
    auto view = makeView({ requiredCamera });
    view->goForward();
    ASSERT_EQ(view->stepKind(), QStringLiteral("permission"));
    EXPECT_EQ(view->title(), QStringLiteral("Camera"));
    EXPECT_EQ(view->subtitle(), QStringLiteral("To scan receipts."));
    EXPECT_EQ(view->note(), QStringLiteral("Required to continue."));
    EXPECT_EQ(centre.probes, 0) << "nothing is probed while the window is not shown";

    view->setShown(true);
    // The fake still answers unknown here, so a probe has run but nothing is granted, and Continue
    // stays off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre.probes >= 1; }, patientMs));
    EXPECT_FALSE(view->canContinue());
    // The default action obeys the same rule as the button, so the index does not move.
    view->activateDefault(); // Return while Continue is disabled
    EXPECT_EQ(view->index(), 1);

    // Nothing tells the view of this change. It can notice only by probing again, which is what
    // the wait checks.
    centre.statusAnswer = PermissionStatus::granted;
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->canContinue(); }, patientMs))
        << "the next probe a second later";
    EXPECT_TRUE(view->permissionGranted());

    // An unknown answer keeps what was known.
    centre.statusAnswer = PermissionStatus::unknown;
    // The count is taken after the answer was changed, so a higher one means that a probe has
    // returned unknown.
    const int probes = centre.probes;
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre.probes > probes; }, patientMs));
    EXPECT_TRUE(view->permissionGranted());

    // Back and forward again: nothing known until the next probe answers.
    view->goBack();
    // Leaving the step forgets even a granted status, so an old grant cannot let the user through
    // later.
    EXPECT_EQ(view->permissionStatus(), std::nullopt);
    view->goForward();
    EXPECT_EQ(view->permissionStatus(), std::nullopt);
    EXPECT_FALSE(view->canContinue());

    // Probes still answer unknown at this point, so the grant that follows can come only from the
    // request.
    centre.requestAnswer = PermissionStatus::granted;
    view->allow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->canContinue(); }, patientMs));
    // One call to allow asks once, and for the kind of the current step.
    ASSERT_EQ(centre.requested.size(), 1);
    EXPECT_EQ(centre.requested.first(), PermissionKind(Case::camera));
    view->activateDefault();
    EXPECT_EQ(view->stepKind(), QStringLiteral("tryIt"));
}

TEST_F(OnboardingViewTest, AnOptionalPermissionNeverHoldsContinueAndHidingStopsTheProbe)
{
    auto view = makeView({ optionalNotifications });
    // Shown while still on the welcome. Probing must therefore also begin when a permission step
    // is entered, not just when the window appears.
    view->setShown(true);
    view->goForward();
    EXPECT_EQ(view->note(), QStringLiteral("Optional. You can allow this later in System Settings."));
    // True before an answer is in, since an optional permission does not wait for one.
    EXPECT_TRUE(view->canContinue());
    EXPECT_TRUE(QTest::qWaitFor([&] { return centre.probes >= 1; }, patientMs));
    view->setShown(false);
    // Taken after hiding, so probes from before do not count against it.
    const int probes = centre.probes;
    // A lower bound, not a race: longer than the one-second probe interval, so a probe not stopped would
    // show.
    QTest::qWait(1300);
    EXPECT_EQ(centre.probes, probes);
    view->goForward();
    EXPECT_EQ(view->stepKind(), QStringLiteral("tryIt"));
}

class OnboardingWindowTest : public testing::Test
{
protected:
    // Builds a whole application state on an in-memory store and secret store, with the autostart
    // file in the temporary folder.
    void SetUp() override
    {
        AppStateOptions options;
        options.inMemoryStore = true;
        options.autostartFile = dir.filePath(QStringLiteral("autostart/app.desktop"));
        state = std::make_unique<AppState>(
            AppConfig::current(), defaults, std::make_unique<InMemorySecretStore>(), nullptr, options);
    }

    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath(QStringLiteral("preferences.json")) };
    // Declared last and so destroyed first, while the preferences and the folder it was built on
    // still exist.
    std::unique_ptr<AppState> state;
};

TEST_F(OnboardingWindowTest, OneDarkFixedWindowKeptAcrossShowsAndClosedByFinish)
{
    state->showOnboarding();
    OnboardingWindowController &controller = state->onboarding();
    QQuickWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Welcome to Pennyloft"));
    EXPECT_EQ(window->size(), QSize(500, 588));
    // Equal minimum and maximum sizes are what make the window fixed.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->color(), QColor(13, 15, 20));

    // Closing it any other way stores nothing; a later show brings back the same step.
    controller.view()->goForward();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(state->preferences()->hasCompletedOnboarding());
    state->showOnboarding();
    // The same pointer shows that closing merely hid the window, and the index of 1 below shows
    // that its view was kept with it.
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(controller.view()->index(), 1);

    // From index 1 this reaches the finish, and activating that both stores completion and hides
    // the window.
    controller.view()->goForward();
    controller.view()->activateDefault();
    EXPECT_TRUE(state->preferences()->hasCompletedOnboarding());
    EXPECT_FALSE(window->isVisible());
    // The controller still holds the window after the finish; it is hidden, not destroyed.
    EXPECT_EQ(controller.window(), window);
}

} // namespace
