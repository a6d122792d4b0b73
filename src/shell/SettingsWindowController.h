#pragma once

#include "AISettingsView.h"
#include "AboutSettingsView.h"
#include "GeneralSettingsView.h"
#include "SettingsView.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class AppState;

// Owns the one Settings window: built by the first show and kept, so that it comes back on the tab the
// user left it on unless General was asked for.
class SettingsWindowController : public QObject
{
    Q_OBJECT

public:
    static constexpr int width = 480;

    // The state must outlive the controller.
    explicit SettingsWindowController(AppState &appState, QObject *parent = nullptr);
    ~SettingsWindowController() override;

    void show();

    QQuickWindow *window() const { return m_window; }
    SettingsView *view() const { return m_view; }
    GeneralSettingsView *general() const { return m_general; }
    AboutSettingsView *about() const { return m_about; }
    // None while the AI tab is not shown.
    AISettingsView *ai() const { return m_ai; }

private:
    void generalAppears();

    AppState &m_appState;
    QPointer<QQuickWindow> m_window;
    QPointer<SettingsView> m_view;
    QPointer<GeneralSettingsView> m_general;
    QPointer<AboutSettingsView> m_about;
    QPointer<AISettingsView> m_ai;
};
