#pragma once

#include "OnboardingView.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

class AppState;

// Owns the one onboarding window: built by the first show and kept, so that closing it only hides it
// and a later show brings back the same step.
class OnboardingWindowController : public QObject
{
    Q_OBJECT

public:
    explicit OnboardingWindowController(QObject *parent = nullptr);
    ~OnboardingWindowController() override;

    void show(AppState &appState);
    // Hides the window; it is kept.
    void close();

    QQuickWindow *window() const { return m_window; }
    OnboardingView *view() const { return m_view; }

private:
    QPointer<QQuickWindow> m_window;
    QPointer<OnboardingView> m_view;
};
