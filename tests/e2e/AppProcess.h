#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The real executable on the test's X display, with fresh XDG folders and a tray host, driven with
// xdotool. Everything it starts is stopped when it goes.
class DesktopSession
{
public:
    explicit DesktopSession(bool withTray = true);
    ~DesktopSession();

    // The tray host took the tray (sessions made with a tray only).
    bool trayRuns() const { return m_trayRuns; }
    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }
    QString configHome() const { return m_home.filePath(QStringLiteral("config")); }
    QString preferencesFile() const;
    QJsonObject preferences() const;
    // Writes the app's preferences file before a launch; false when it could not be written.
    bool writePreferences(const QJsonObject &values) const;
    QProcessEnvironment environment() const { return m_environment; }
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }

    // The program launch() and runAgain() start; the application built for the tests unless changed.
    void setExecutable(const QString &path) { m_executable = path; }

    // Starts pennyloft with `arguments`; its standard error is collected.
    QProcess &launch(const QStringList &arguments = {});
    // Runs another pennyloft to its end and gives its exit code (none when it did not end in time).
    std::optional<int> runAgain(const QStringList &arguments, int timeoutMs);
    QString errorOutput();
    // Waits until the app's standard error holds `text`.
    bool waitForOutput(const QString &text, int timeoutMs = 10000);

    std::optional<QRect> trayIconGeometry() const;
    static QString windowTree();
    // The visible top-level window titled `title`, if any.
    std::optional<QRect> visibleWindow(const QString &title) const;
    bool waitForWindow(const QString &title, bool visible, int timeoutMs = 5000) const;
    QStringList windowIds(const QString &title) const;

    static void click(const QPoint &point);
    static void keys(const QString &keys);
    // Types `text` as the keyboard would.
    static void type(const QString &text);
    static void screenshot(const QString &path);
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    static void requestClose(const QString &windowId);

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_executable = QStringLiteral(PENNYLOFT_EXECUTABLE);
    std::unique_ptr<QProcess> m_tray;
    std::unique_ptr<QProcess> m_app;
    QByteArray m_stderr;
    bool m_trayRuns = false;
};

// A test of the real executable: skipped where there is no X display.
class DesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
    }
};
