/*
 * Exercises the settings tabs, the General and About views and the settings window against an
 * AppState whose expenses and secrets stay in memory and whose preferences and autostart file lie
 * in a temporary directory. A test builds the state first, puts a view over it, changes something
 * through the view or the stores, then checks the view's texts and signals. Where storage matters,
 * the preferences file is read back through a second UserDefaults, so a value held only in memory
 * does not pass. The last two tests load the real window and wait on the event loop, because its
 * height and its dialog change after the call that causes it.
 */
#include "AboutSettingsView.h"
#include "AccountRecord.h"
#include "AppBus.h"
#include "AppState.h"
#include "ExpenseStore.h"
#include "GeneralSettingsView.h"
#include "InMemorySecretStore.h"
#include "LoginItemManager.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "SettingsView.h"
#include "SettingsWindowController.h"
#include "UpdateManager.h"
#include "UserDefaults.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString shortcutSentence
    = QStringLiteral("Set a shortcut in your desktop's keyboard settings that runs: pennyloft --quick-add");

// The bundle values an AppConfig is made from. A test adds only the keys it is about, such as the
// update feed or the support address.
QVariantMap info(const QVariantMap &extra = {})
{
    QVariantMap values { { QStringLiteral("CFBundleName"), QStringLiteral("Pennyloft") },
        { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.fennic.pennyloft") },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.4.2") },
        { QStringLiteral("CFBundleVersion"), QStringLiteral("57") } };
    // Inserting a map replaces values under equal keys, so an entry in extra wins over the default
    // above.
    values.insert(extra);
    return values;
}

// The views keep working against the AppState held here, so a test declares them as locals: they
// are gone before the fixture drops the state.
class SettingsTest : public testing::Test
{
protected:
    // Each call replaces the previous AppState, so references and views from an earlier call must
    // not be used afterwards. The defaults are shared between calls, so what one state stored is
    // there for the next.
    AppState &state(const AppConfig &config = AppConfig(info()))
    {
        AppStateOptions options;
        options.inMemoryStore = true;
        // Keeps the launch-at-login test out of the autostart folder of whoever runs it.
        options.autostartFile = dir.filePath(QStringLiteral("autostart/app.desktop"));
        m_state = std::make_unique<AppState>(
            config, defaults, std::make_unique<InMemorySecretStore>(), nullptr, options);
        return *m_state;
    }

    // What the user defaults file holds now.
    UserDefaults stored() const { return UserDefaults(defaults.path()); }

    // The order of these three matters: defaults takes its path from dir, so dir has to be built
    // first. Destruction runs the other way, so the state goes before the defaults it uses, and
    // the directory goes last.
    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath(QStringLiteral("preferences.json")) };
    std::unique_ptr<AppState> m_state;
};

struct TabsCase {
    const char *name;
    AIMode mode;
    QStringList tabs;
};

class SettingsTabs : public testing::TestWithParam<TabsCase>
{
};

// Selecting a tab that the mode does not offer has to leave the selection alone. With three titles
// "ai" becomes the current tab; with two, the view is still on "general" afterwards.
TEST_P(SettingsTabs, TheAITabStandsBetweenGeneralAndAboutOnlyWhenTheUsersOwnKeyIsAllowed)
{
    SettingsView view(GetParam().mode);
    QStringList titles;
    for (const QVariant &tab : view.tabs())
        titles << tab.toMap().value(QStringLiteral("title")).toString();
    EXPECT_EQ(titles, GetParam().tabs);
    EXPECT_EQ(view.tabName(), QStringLiteral("general"));
    view.selectTab(QStringLiteral("ai"));
    EXPECT_EQ(view.tabName(), GetParam().tabs.size() == 3 ? QStringLiteral("ai") : QStringLiteral("general"));
}

const QStringList twoTabs { QStringLiteral("General"), QStringLiteral("About") };
const QStringList threeTabs { QStringLiteral("General"), QStringLiteral("AI"), QStringLiteral("About") };

INSTANTIATE_TEST_SUITE_P(Table, SettingsTabs,
    testing::Values(TabsCase { "off", AIMode::off, twoTabs }, TabsCase { "proxy", AIMode::proxy, twoTabs },
        TabsCase { "byok", AIMode::byok, threeTabs },
        TabsCase { "proxyWithBYOK", AIMode::proxyWithBYOK, threeTabs }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SettingsViewTest, EveryPostOfSettingsOpensOnGeneralBringsGeneralBack)
{
    SettingsView view(AIMode::off);
    view.selectTab(QStringLiteral("about"));
    EXPECT_EQ(view.tabName(), QStringLiteral("about"));
    // Attached after the move to About, so the single change counted below is the one the post
    // causes.
    QSignalSpy changed(&view, &SettingsView::tabChanged);
    // The view was given no bus: it has to listen to the shared instance by itself.
    AppBus::instance().postSettingsOpensOnGeneral();
    EXPECT_EQ(view.tabName(), QStringLiteral("general"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SettingsTest, TheCurrencyMenuStoresACodeOrRemovesIt)
{
    GeneralSettingsView general(state());
    const QStringList rows = general.currencyRows();
    // Row 0 is the system's region and rows 1 to 11 are currencies, so 11 is the last valid index.
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first(), QStringLiteral("Follow my system's region"));
    EXPECT_EQ(rows.at(2), QStringLiteral("Euro (\u20AC)"));
    EXPECT_EQ(rows.last(), QStringLiteral("Singapore Dollar (S$)"));

    // A row to choose, the code that should then be stored (nullopt for no key at all) and the
    // text the menu should show.
    struct Step {
        int row;
        std::optional<QString> stored;
        QString shown;
    };
    EXPECT_EQ(general.currencyIndex(), 0);
    EXPECT_EQ(general.currencyText(), QStringLiteral("Follow my system's region"));
    // The steps build on each other: EUR is replaced by JPY, and row 0 then removes the code. Row
    // 12 is one past the end and must leave the preference cleared, neither storing something nor
    // reading outside the list.
    for (const Step &step : { Step { 2, QStringLiteral("EUR"), QStringLiteral("Euro (\u20AC)") },
             Step { 9, QStringLiteral("JPY"), QStringLiteral("Japanese Yen (\u00A5)") },
             Step { 0, std::nullopt, QStringLiteral("Follow my system's region") },
             Step { 12, std::nullopt, QStringLiteral("Follow my system's region") } }) {
        general.chooseCurrency(step.row);
        EXPECT_EQ(m_state->preferences()->currencyCode(), step.stored) << step.row;
        // Following the region is stored as a missing key, not as an empty string, so the file is
        // checked for the key itself.
        EXPECT_EQ(stored().contains(QStringLiteral("currencyCode")), step.stored.has_value()) << step.row;
        EXPECT_EQ(general.currencyText(), step.shown) << step.row;
    }
    EXPECT_EQ(stored().stringValue(QStringLiteral("currencyCode")), std::nullopt);

    // A code stored by another menu is shown as it is.
    m_state->preferences()->setCurrencyCode(QStringLiteral("SEK"));
    // SEK is a valid preference without a row of its own, so no row is selected and the text falls
    // back to the bare code.
    EXPECT_EQ(general.currencyIndex(), -1);
    EXPECT_EQ(general.currencyText(), QStringLiteral("SEK"));
}

TEST_F(SettingsTest, MultiCurrencyAsksOnceThenNeverAgain)
{
    GeneralSettingsView general(state());
    PreferencesStore &preferences = *m_state->preferences();
    // Watches the switch's own signal. It has to fire even when the value stays false, since a
    // switch that has flipped itself on would otherwise keep showing on.
    QSignalSpy shown(&general, &GeneralSettingsView::multiCurrencyChanged);

    general.setMultiCurrency(true);
    EXPECT_TRUE(general.pendingMultiCurrency());
    EXPECT_FALSE(general.multiCurrencyEnabled()) << "the toggle stays off while asking";
    EXPECT_GE(shown.count(), 1) << "the switch is told to show the stored value again";

    general.dismissMultiCurrency(); // Cancel
    EXPECT_FALSE(general.pendingMultiCurrency());
    EXPECT_FALSE(preferences.multiCurrencyEnabled());
    EXPECT_FALSE(preferences.multiCurrencyAcknowledged());
    // Cancel writes nothing: the keys are absent, not stored as false. That is why the next
    // attempt asks again.
    EXPECT_FALSE(stored().contains(QStringLiteral("multiCurrencyEnabled")));
    EXPECT_FALSE(stored().contains(QStringLiteral("multiCurrencyAcknowledged")));

    general.setMultiCurrency(true); // asks again
    EXPECT_TRUE(general.pendingMultiCurrency());
    // Both lambdas append here, so the list keeps the order in which the two preferences change.
    // Later toggles append too, but the comparison is done by then.
    QStringList order;
    QObject::connect(&preferences, &PreferencesStore::multiCurrencyAcknowledgedChanged, &general,
        [&] { order << QStringLiteral("acknowledged"); });
    QObject::connect(&preferences, &PreferencesStore::multiCurrencyEnabledChanged, &general,
        [&] { order << QStringLiteral("enabled"); });
    general.confirmMultiCurrency(); // Enable
    // The acknowledgement is set first, so code that reacts to multi-currency being enabled
    // already finds it acknowledged.
    EXPECT_EQ(order, (QStringList { QStringLiteral("acknowledged"), QStringLiteral("enabled") }));
    EXPECT_FALSE(general.pendingMultiCurrency());
    EXPECT_TRUE(stored().boolValue(QStringLiteral("multiCurrencyAcknowledged")));
    EXPECT_TRUE(stored().boolValue(QStringLiteral("multiCurrencyEnabled")));

    // Turning off needs no confirmation and keeps the acknowledgement, which lets the next
    // switch-on take effect directly.
    general.setMultiCurrency(false);
    EXPECT_FALSE(general.pendingMultiCurrency());
    EXPECT_FALSE(stored().boolValue(QStringLiteral("multiCurrencyEnabled")));
    general.setMultiCurrency(true);
    EXPECT_FALSE(general.pendingMultiCurrency()) << "no second prompt";
    EXPECT_TRUE(general.multiCurrencyEnabled());
}

// An app currency of nullopt means the system's region decides. A nullopt among the accounts is an
// account without a currency of its own.
struct FootnoteCase {
    const char *name;
    bool multiCurrency;
    std::optional<QString> appCurrency;
    QList<std::optional<QString>> accounts;
    QString footnote;
};

// SettingsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MultiCurrencyFootnote : public SettingsTest, public testing::WithParamInterface<FootnoteCase>
{
};

TEST_P(MultiCurrencyFootnote, NamesTheForeignCurrenciesStillCarried)
{
    // Accounts and preferences are in place before the view is built, so this covers the footnote
    // a view starts with. Later changes have their own test below.
    AppState &app = state();
    for (const auto &code : GetParam().accounts)
        ASSERT_NE(app.expenses()->addAccount(QStringLiteral("Account"), Decimal(0), code), nullptr);
    app.preferences()->setCurrencyCode(GetParam().appCurrency);
    app.preferences()->setMultiCurrencyEnabled(GetParam().multiCurrency);
    GeneralSettingsView general(app);
    EXPECT_EQ(general.multiCurrencyFootnote(), GetParam().footnote);
}

const QString onFootnote
    = QStringLiteral("New accounts can carry their own currency. Amounts are shown as recorded "
                     "\u2014 nothing is converted, and totals speak one currency at a time.");

// The codes are expected as one string, already sorted and joined with a comma and a space.
QString offFootnote(const QString &codes)
{
    return QStringLiteral("Accounts still carrying ") + codes
        + QStringLiteral(
            " keep showing in it \u2014 existing foreign accounts always do. New accounts use the app's "
            "currency until this is back on.");
}

// Typed as optionals so the table can mix them with none in one list.
const auto usd = std::optional<QString>(QStringLiteral("USD"));
const auto eur = std::optional<QString>(QStringLiteral("EUR"));
const auto gbp = std::optional<QString>(QStringLiteral("GBP"));
const auto jpy = std::optional<QString>(QStringLiteral("JPY"));
const auto none = std::optional<QString>();

// With multi-currency off, accounts in the app's currency and accounts without a code drop out and
// the rest are sorted: USD against { USD, GBP, EUR, none } leaves "EUR, GBP". If nothing is left,
// the footnote is empty. The case without an app currency expects only JPY from { USD, JPY }, so
// it holds only where the region's currency resolves to USD.
INSTANTIATE_TEST_SUITE_P(Table, MultiCurrencyFootnote,
    testing::Values(FootnoteCase { "onSaysNothingIsConverted", true, usd, { usd, eur }, onFootnote },
        FootnoteCase { "onWithoutAccounts", true, none, {}, onFootnote },
        FootnoteCase { "offNamesForeignCodesSorted", false, usd, { usd, gbp, eur, none },
            offFootnote(QStringLiteral("EUR, GBP")) },
        FootnoteCase { "offWithEveryAccountInTheAppCurrency", false, usd, { usd, none, usd }, QString() },
        FootnoteCase { "offWithoutAccounts", false, usd, {}, QString() },
        FootnoteCase {
            "offCountsTheRegionsCurrency", false, none, { usd, jpy }, offFootnote(QStringLiteral("JPY")) },
        FootnoteCase { "offWithAnotherAppCurrency", false, eur, { eur, none, usd },
            offFootnote(QStringLiteral("USD")) }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SettingsTest, TheFootnoteFollowsTheCurrencyMenuAndTheAccountsAtOnce)
{
    AppState &app = state();
    app.preferences()->setCurrencyCode(QStringLiteral("USD"));
    GeneralSettingsView general(app);
    // The view exists before any account does, so each text below has to come from a change it was
    // told about.
    QSignalSpy changed(&general, &GeneralSettingsView::multiCurrencyFootnoteChanged);
    AccountRecord *savings
        = app.expenses()->addAccount(QStringLiteral("Savings"), Decimal(0), QStringLiteral("GBP"));
    app.expenses()->addAccount(QStringLiteral("Travel"), Decimal(0), QStringLiteral("EUR"));
    EXPECT_EQ(general.multiCurrencyFootnote(), offFootnote(QStringLiteral("EUR, GBP")));
    // At least one signal for each account added; more are allowed, since adding may touch the
    // footnote more than once.
    EXPECT_GE(changed.count(), 2);

    changed.clear();
    // With GBP as the app's currency, Savings is no longer foreign and only Travel's EUR is left
    // to name.
    general.chooseCurrency(3); // GBP
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(general.multiCurrencyFootnote(), offFootnote(QStringLiteral("EUR")));

    changed.clear();
    // Relies on accounts() listing Travel last, as it was added second. Once it moves to GBP, both
    // accounts match the app's currency and the footnote must vanish.
    ASSERT_TRUE(app.expenses()->update(
        app.expenses()->accounts().last(), QStringLiteral("Travel"), Decimal(0), QStringLiteral("GBP")));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(general.multiCurrencyFootnote(), QString());
    EXPECT_TRUE(app.expenses()->remove(savings));
}

TEST_F(SettingsTest, ShowAmountsHasItsFootnoteOnlyWhileOff)
{
    GeneralSettingsView general(state());
    // Nothing is stored yet, so this is the default: amounts are shown until the user hides them.
    EXPECT_TRUE(general.showAmounts());
    EXPECT_EQ(general.showAmountsFootnote(), QString());
    QSignalSpy changed(&general, &GeneralSettingsView::showAmountsChanged);
    general.setShowAmounts(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(stored().boolValue(QStringLiteral("showAmounts")));
    EXPECT_EQ(general.showAmountsFootnote(),
        QStringLiteral("Every money value in the panel shows as dots until this "
                       "is turned back on. The eye in the panel flips it too."));
    general.setShowAmounts(true);
    EXPECT_EQ(general.showAmountsFootnote(), QString());
}

TEST_F(SettingsTest, TheQuickAddRowShowsTheShortcutOrWhereToSetOne)
{
    AppState &app = state();
    GeneralSettingsView general(app);
    EXPECT_FALSE(general.quickAddIsShortcut());
    EXPECT_EQ(general.quickAddText(), shortcutSentence);
    QSignalSpy changed(&general, &GeneralSettingsView::quickAddChanged);
    // Sets the flag directly, without asking the desktop for a key. The row must swap the sentence
    // for the key's name and announce it once.
    app.setQuickAddHotKeyRegistered(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(general.quickAddText(), QStringLiteral("Shift+Alt+E"));
}

// The switch and the file have to agree after each change. The fixture never creates the autostart
// folder, so finding the file also shows that its folder was made.
TEST_F(SettingsTest, LaunchAtLoginShowsWhatTheAutostartFolderHolds)
{
    AppState &app = state();
    GeneralSettingsView general(app);
    EXPECT_FALSE(general.launchAtLogin());
    general.setLaunchAtLogin(true);
    EXPECT_TRUE(general.launchAtLogin());
    EXPECT_TRUE(QFile::exists(app.loginItem()->autostartFile()));
    general.setLaunchAtLogin(false);
    EXPECT_FALSE(general.launchAtLogin());
    EXPECT_FALSE(QFile::exists(app.loginItem()->autostartFile()));
}

TEST_F(SettingsTest, TheUpdateToggleExistsOnlyWhenUpdatesAreConfiguredAndStaysOffWithoutAnUpdater)
{
    // The temporary view ends with this statement, before the next state() call destroys the
    // AppState it was built on.
    EXPECT_FALSE(GeneralSettingsView(state()).showsUpdateToggle());

    // Adds both the key and the feed address to the usual values, which is what makes the toggle
    // appear.
    AppState &configured
        = state(AppConfig(info({ { QStringLiteral("UpdatePublicKey"), QStringLiteral("a2V5") },
            { QStringLiteral("UpdateFeedURL"), QStringLiteral("https://example.org/feed.json") } })));
    GeneralSettingsView general(configured);
    EXPECT_TRUE(general.showsUpdateToggle());
    general.appear();
    EXPECT_FALSE(general.checksForUpdates());
    QSignalSpy changed(&general, &GeneralSettingsView::checksForUpdatesChanged);
    general.setChecksForUpdates(true); // no updater under tests: ignored
    // The value does not change, yet the signal is needed so that a switch the user has just
    // flipped reads false again and goes back.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(general.checksForUpdates());
    EXPECT_FALSE(stored().contains(QLatin1String(UpdateManager::automaticKey)));
}

TEST_F(SettingsTest, AboutShowsTheVersionAndTheUpdateButtonFollowsTheLastCheck)
{
    AppState &app = state();
    AboutSettingsView about(app);
    EXPECT_EQ(about.name(), QStringLiteral("Pennyloft"));
    // Joins the short version string with the bundle version in brackets: 1.4.2 and 57.
    EXPECT_EQ(about.versionText(), QStringLiteral("Version 1.4.2 (57)"));
    EXPECT_EQ(about.updateButtonTitle(), QStringLiteral("Check for Updates\u2026"));
    QSignalSpy changed(&about, &AboutSettingsView::updateButtonTitleChanged);
    app.updates()->didFindUpdate();
    // QSignalSpy::wait counts only signals that arrive while it waits. The title therefore has to
    // change from the event loop; a signal sent inside didFindUpdate() would be over too early,
    // and the wait would time out.
    EXPECT_TRUE(changed.wait(patientMs));
    EXPECT_EQ(about.updateButtonTitle(), QStringLiteral("Update Available\u2026"));
    app.updates()->didNotFindUpdate();
    EXPECT_TRUE(changed.wait(patientMs));
    EXPECT_EQ(about.updateButtonTitle(), QStringLiteral("Check for Updates\u2026"));
}

struct LinksCase {
    const char *name;
    QVariantMap config;
    QStringList links; // "title url help"
};

class AboutLinks : public SettingsTest, public testing::WithParamInterface<LinksCase>
{
};

// Each link is flattened to "title url help". A link without help text keeps the separating space,
// which is why the expected strings for Website and Support end in one.
TEST_P(AboutLinks, OnlyTheLinksWhoseAddressCanBeBuilt)
{
    AboutSettingsView about(state(AppConfig(info(GetParam().config))));
    QStringList links;
    for (const QVariant &link : about.links()) {
        const QVariantMap map = link.toMap();
        links << map.value(QStringLiteral("title")).toString() + QLatin1Char(' ')
                + map.value(QStringLiteral("url")).toUrl().toString() + QLatin1Char(' ')
                + map.value(QStringLiteral("help")).toString();
    }
    EXPECT_EQ(links, GetParam().links);
}

// A host becomes an https address with a closing slash, an email a mailto address, and the support
// link gets https in front. An address with a space in it, such as "help me@pennyloft", yields no
// link at all instead of a broken one.
INSTANTIATE_TEST_SUITE_P(Table, AboutLinks,
    testing::Values(LinksCase { "none", {}, {} },
        LinksCase { "all",
            { { QStringLiteral("FennicSiteHost"), QStringLiteral("pennyloft.example") },
                { QStringLiteral("FennicSupportEmail"), QStringLiteral("help@pennyloft.example") },
                { QStringLiteral("FennicSupportLink"), QStringLiteral("coffee.example/pennyloft") } },
            { QStringLiteral("Website https://pennyloft.example/ "),
                QStringLiteral("Support mailto:help@pennyloft.example "),
                QStringLiteral("Buy me a coffee https://coffee.example/pennyloft Optional support.") } },
        LinksCase { "supportAddressThatIsNoAddress",
            { { QStringLiteral("FennicSupportEmail"), QStringLiteral("help me@pennyloft") } }, {} },
        LinksCase { "coffeeOnly",
            { { QStringLiteral("FennicSupportLink"), QStringLiteral("coffee.example/pennyloft") } },
            { QStringLiteral("Buy me a coffee https://coffee.example/pennyloft Optional support.") } }),
    [](const auto &row) { return std::string(row.param.name); });

// Searches the window's QObject descendants by objectName and gives null when there is none, so
// callers assert before using the result.
QQuickItem *item(QQuickWindow *window, const char *name)
{
    return window->findChild<QQuickItem *>(QLatin1String(name));
}

TEST_F(SettingsTest, OneKeptWindowThatTheSettingsButtonBringsBackOnGeneral)
{
    AppState &app = state();
    app.showSettings();
    SettingsWindowController &controller = app.settingsWindow();
    QQuickWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Pennyloft Settings"));
    EXPECT_EQ(window->width(), 480);
    ASSERT_NE(item(window, "generalTab"), nullptr);
    EXPECT_TRUE(item(window, "generalTab")->isVisible());
    EXPECT_FALSE(item(window, "aiTab")->isVisible());
    EXPECT_EQ(item(window, "tab-AI"), nullptr) << "no AI tab with the AI layer off";
    // Taken while General is showing, as the mark for both height checks below.
    const int generalHeight = window->height();

    // The height follows the shown tab.
    controller.view()->selectTab(QStringLiteral("about"));
    EXPECT_TRUE(item(window, "aboutTab")->isVisible());
    // The window resizes some time after the tab changes, so the height is polled until it differs
    // and not compared at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() != generalHeight; }, patientMs));

    // Closed on About, opened again with Ctrl+, it comes back on About; the settings button goes to General.
    window->close();
    app.openSettings();
    // Closing only hides the window. The same pointer has to come back, which also keeps the
    // selected tab.
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller.view()->tabName(), QStringLiteral("about"));
    app.showSettings();
    EXPECT_EQ(controller.view()->tabName(), QStringLiteral("general"));
    // Back on General, the window must return to exactly its first height, not just to some other
    // one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() == generalHeight; }, patientMs));
}

TEST_F(SettingsTest, TheConfirmationOpensOverTheWindowAndCancelLeavesMultiCurrencyOff)
{
    AppState &app = state();
    app.showSettings();
    GeneralSettingsView *general = app.settingsWindow().general();
    QQuickWindow *window = app.settingsWindow().window();
    ASSERT_NE(window, nullptr);
    // Looked up as a plain QObject, because a Qt Quick popup is not a QQuickItem and a search for
    // items would miss it.
    QObject *dialog = window->findChild<QObject *>(QStringLiteral("multiCurrencyConfirmation"));
    ASSERT_NE(dialog, nullptr);
    general->setMultiCurrency(true);
    // The property turns true only once the opening transition has ended, so the dialog is closed
    // from a settled state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, patientMs));
    // Closes the dialog itself without calling dismissMultiCurrency(). The pending question has to
    // be dropped by the closing alone, or the view would go on asking with no dialog on screen.
    QMetaObject::invokeMethod(dialog, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !general->pendingMultiCurrency(); }, patientMs));
    EXPECT_FALSE(app.preferences()->multiCurrencyEnabled());
    EXPECT_FALSE(app.preferences()->multiCurrencyAcknowledged());
}

} // namespace
