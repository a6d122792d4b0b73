#pragma once

#include <QUrl>
#include <QVariantMap>

#include <functional>

class QQmlEngine;
class QQuickWindow;

// The application's windows are QML files of its modules; these build and show them one way.
namespace QmlWindow {

// The engine a window is made with, asked for only when a window is made: the application makes its
// engine when a window is first shown.
class EngineSource
{
public:
    EngineSource(QQmlEngine &engine)
        : m_engine([&engine]() -> QQmlEngine & { return engine; })
    { }
    explicit EngineSource(std::function<QQmlEngine &()> engine)
        : m_engine(std::move(engine))
    { }

    QQmlEngine &operator()() const { return m_engine(); }

private:
    std::function<QQmlEngine &()> m_engine;
};

// The window `url` makes, with its required properties set and owned by C++; none (and a logged
// reason) when the file does not load or does not make a window.
QQuickWindow *create(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties);

void centreOnScreen(QQuickWindow &window);

// Shows the window, puts it in front of the others and gives it the keyboard.
void present(QQuickWindow &window);

} // namespace QmlWindow
