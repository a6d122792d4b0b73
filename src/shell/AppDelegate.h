#pragma once

#include <QObject>

#include <memory>

class AppState;
class HotKeyManager;
class UserDefaults;

// Builds the root state, starts the tray surface and the quick-add shortcut when the application has
// launched, shows onboarding or the new version's notes a moment later, and tears down at the end.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(UserDefaults &defaults, QObject *parent = nullptr);
    ~AppDelegate() override;

    AppState &appState() const { return *m_appState; }
    HotKeyManager *quickAddHotKeyManager() const { return m_quickAddHotKeyManager.get(); }

    void applicationDidFinishLaunching();
    // A second launch asked this one to show the panel.
    void applicationShouldHandleReopen();
    // `pennyloft --quick-add`, or the shortcut: the panel, then a new expense.
    void quickAddExpense();
    void applicationWillTerminate();

private:
    void registerHotKey();

    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<HotKeyManager> m_quickAddHotKeyManager;
    QMetaObject::Connection m_quickAddOnShow;
};
