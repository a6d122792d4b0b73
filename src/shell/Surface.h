#pragma once

#include <QString>

#include <functional>

class AppState;

// One user-interface surface of the application, kept in AppState's surfaces.
class Surface
{
public:
    virtual ~Surface() = default;

    virtual QString name() const = 0;
    // Begin showing the surface's entry point for `appState`.
    virtual void start(AppState &appState) = 0;
    // Tear everything down.
    virtual void stop() = 0;
    // Bring the surface's main content on screen.
    virtual void show() = 0;
    // Hide the content when it is on screen, else show it.
    virtual void toggle() = 0;
    // Runs `then` once the content is off screen with no show of it waiting: at once when it is, or when the
    // content never hides by itself. Gives whether `then` waits.
    virtual bool whenPutAway(std::function<void()> then) = 0;
};
