#pragma once

#include <QObject>

// The in-process notifications between parts that do not know each other. One instance, on
// the main thread; every signal is delivered directly, in the order posted.
class AppBus : public QObject
{
    Q_OBJECT

public:
    static AppBus &instance();

    void postPanelShown();
    void postDismissPanel();
    void postQuickAddExpense();
    void postPanelPinnedChanged();
    void postSettingsOpensOnGeneral();
    // While a dialog of the panel is open the panel is held: losing the focus to it does not hide the panel.
    // Holds nest; each hold is released once.
    void holdPanel();
    void releasePanel();
    bool panelHeld() const { return m_panelHolds > 0; }

signals:
    // The panel was shown: the tracker returns to its calendar.
    void panelShown();
    // Hide the panel.
    void dismissPanel();
    // The quick-add shortcut was pressed: the tracker opens a new expense.
    void quickAddExpense();
    void panelPinnedChanged();
    // The Settings window must show its General tab.
    void settingsOpensOnGeneral();

private:
    AppBus() = default;

    int m_panelHolds = 0;
};
