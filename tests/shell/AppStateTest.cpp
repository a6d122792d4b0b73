/*
 * Exercises AppState over a temporary folder: the pin's two signals, the life of the surfaces,
 * dark mode, the keyring service's name and when the keyring is asked. Each test gets its state
 * from makeState, which asks for an in-memory store and shares the fixture's preferences. AppBus
 * and Appearance are single instances, so what a test sets there outlasts its state.
 */
#include "AppState.h"
#include "AppBus.h"
#include "Appearance.h"
#include "InMemorySecretStore.h"
#include "MenuBarSurface.h"
#include "SecretServiceStore.h"
#include "Surface.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AppStateTest : public testing::Test
{
protected:
    // A null `secrets` leaves the choice to AppState, which then makes a SecretServiceStore; the
    // default keeps secrets in memory.
    std::unique_ptr<AppState> makeState(const AppConfig &config = AppConfig::current(),
        std::unique_ptr<SecretStore> secrets = std::make_unique<InMemorySecretStore>())
    {
        AppStateOptions options;
        options.inMemoryStore = true;
        options.autostartFile = dir.filePath(QStringLiteral("autostart/app.desktop"));
        return std::make_unique<AppState>(config, defaults, std::move(secrets), nullptr, options);
    }

    // Must stay above `defaults`, whose initializer takes its path from here; members are
    // destroyed in reverse, so the folder goes last.
    QTemporaryDir dir;
    UserDefaults defaults { dir.filePath(QStringLiteral("preferences.json")) };
};

TEST_F(AppStateTest, PinPostsOnEverySetButNotifiesOnlyOnChange)
{
    auto state = makeState();
    QSignalSpy posted(&AppBus::instance(), &AppBus::panelPinnedChanged);
    QSignalSpy changed(state.get(), &AppState::panelPinnedChanged);
    // The pin is already off, so this posts on the bus without a change. After false, true, true
    // the bus has 3 posts and the state 1 change.
    state->setPanelPinned(false);
    EXPECT_EQ(posted.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    state->setPanelPinned(true);
    state->setPanelPinned(true);
    EXPECT_EQ(posted.count(), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(state->panelPinned());
}

TEST_F(AppStateTest, SurfacesStartOnceAndAfreshAfterStopping)
{
    auto state = makeState();
    state->showPrimarySurface(); // nothing to show yet: harmless
    state->startSurfaces();
    ASSERT_EQ(state->surfaces().size(), 1u);
    // Valid only until stopSurfaces() empties the list, so the last check counts surfaces instead
    // of comparing addresses.
    const Surface *first = state->surfaces().front().get();
    EXPECT_EQ(first->name(), QStringLiteral("Menu bar"));
    state->startSurfaces();
    ASSERT_EQ(state->surfaces().size(), 1u);
    EXPECT_EQ(state->surfaces().front().get(), first);
    state->stopSurfaces();
    EXPECT_TRUE(state->surfaces().empty());
    state->startSurfaces();
    ASSERT_EQ(state->surfaces().size(), 1u);
}

TEST_F(AppStateTest, DarkModeIsStoredAndAppliedAtOnce)
{
    auto state = makeState();
    state->setDarkMode(false);
    EXPECT_FALSE(Appearance::instance().isDark());
    // Read through a second UserDefaults on the same path, so the check does not rest on what
    // `defaults` holds in memory. contains() then proves the key was written, which a false alone
    // would not.
    EXPECT_FALSE(UserDefaults(defaults.path()).boolValue(QStringLiteral("darkMode")));
    EXPECT_TRUE(UserDefaults(defaults.path()).contains(QStringLiteral("darkMode")));
    state->setDarkMode(true);
    EXPECT_TRUE(Appearance::instance().isDark());
}

TEST_F(AppStateTest, TheKeyringServiceIsNamedAfterTheBundle)
{
    auto named = makeState(AppConfig::current(), nullptr);
    auto *store = dynamic_cast<SecretServiceStore *>(&named->secrets());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->service(), QStringLiteral("com.fennic.pennyloft.secrets"));

    // An empty property map has no bundle identifier to put in front, so only the suffix is left
    // as the name.
    auto unnamed = makeState(AppConfig(QVariantMap {}), nullptr);
    store = dynamic_cast<SecretServiceStore *>(&unnamed->secrets());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->service(), QStringLiteral(".secrets"));
}

// Counts every question put to the keyring.
class CountingSecretStore final : public SecretStore
{
public:
    // The store is moved into AppState, so the count lives in the test and is reached by
    // reference.
    explicit CountingSecretStore(int &asked)
        : m_asked(asked)
    { }
    std::optional<QString> string(const QString &) override { return ++m_asked, std::nullopt; }
    void set(const QString &, const QString &) override { ++m_asked; }
    void remove(const QString &) override { ++m_asked; }
    bool contains(const QString &) override { return ++m_asked, false; }
    Presence presence(const QString &) override { return ++m_asked, Presence::none; }

private:
    int &m_asked;
};

TEST_F(AppStateTest, WithAIOffTheStartNeverAsksTheKeyring)
{
    const struct {
        const char *mode;
        bool asks;
    } cases[] { { "off", false }, { "", false }, { "byok", true }, { "proxyWithBYOK", true } };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.mode);
        AppConfig config = AppConfig::current();
        config.aiMode = QString::fromUtf8(row.mode);
        // Declared before `state`, whose store writes to it for as long as it lives.
        int asked = 0;
        auto state = makeState(config, std::make_unique<CountingSecretStore>(asked));
        EXPECT_EQ(asked > 0, row.asks);
    }
}

} // namespace
