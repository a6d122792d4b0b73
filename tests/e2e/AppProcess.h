#pragma once

#include "Patience.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// One named item of the app's shown windows, as the app's item probe tells it: where it is on the screen,
// whether all of it is in view, whether a page it is on is being dragged or flicked, whether it has the
// keyboard. The item is known by its name (what a screen reader would say: its text, placeholder or
// accessible name) or its object name.
struct ShownItem {
    QString window;
    QString objectName;
    QString name;
    QRect rect;
    bool whole = false;
    bool moving = false;
    bool focused = false;

    bool operator==(const ShownItem &) const = default;
};

// The item a step acts on: the `nth` from the top of those named (or object-named) `name` (any, when empty)
// that are wholly in view in the window titled `window`, and, when `within` is given, inside an item so
// named.
struct ItemQuery {
    ItemQuery(QString itemName, QString container = {}, int index = 0,
        QString windowTitle = QStringLiteral("Pennyloft"))
        : name(std::move(itemName))
        , within(std::move(container))
        , nth(index)
        , window(std::move(windowTitle))
    { }

    QString name;
    QString within;
    int nth;
    QString window;
};

// The real executable on the test's X display, with fresh XDG folders and a tray host, driven with
// xdotool. Everything it starts is stopped when it goes. Wait on what the app shows or logs, never a fixed
// time: after an action, wait for its log line (the app logs at debug level, e.g. "Tray icon clicked",
// "Route editor", "Posted PennyloftQuickAddExpense", "Saving failed", "Onboarding completed before: not
// shown"), for the store or the preferences file to change, or for settledImage(area, grab taken before the
// action).
class DesktopSession
{
public:
    explicit DesktopSession(bool withTray = true);
    ~DesktopSession();

    // The tray host took the tray (sessions made with a tray only).
    bool trayRuns() const { return m_trayRuns; }
    // Stops the tray host where it is, or lets it go on: a held host keeps the tray but places no icon
    // until it goes on, as a tray host busy at the app's start does.
    void holdTray(bool held);
    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }
    // The app's store file in this session's data home.
    QString storeFile() const { return dataHome() + QStringLiteral("/com.fennic.pennyloft/Pennyloft.store"); }
    QString configHome() const { return m_home.filePath(QStringLiteral("config")); }
    QString preferencesFile() const;
    QJsonObject preferences() const;
    // Writes the app's preferences file before a launch; false when it could not be written.
    bool writePreferences(const QJsonObject &values) const;
    QProcessEnvironment environment() const { return m_environment; }
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }

    // The program launch() and runAgain() start; the application built for the tests unless changed.
    void setExecutable(const QString &path) { m_executable = path; }

    // Starts pennyloft with `arguments`; its standard error (with the app's debug lines) is collected.
    QProcess &launch(const QStringList &arguments = {});
    // Runs another pennyloft to its end and gives its exit code (none when it did not end in time).
    std::optional<int> runAgain(const QStringList &arguments, int timeoutMs = patientMs);
    // All the app has written to standard error so far.
    QString errorOutput();
    // Where the output ends now: pass it to waitForOutputSince to wait only for lines written later.
    qsizetype outputMark();
    // Waits until the app's standard error holds `text`.
    bool waitForOutput(const QString &text, int timeoutMs = patientMs);
    // Waits until the app writes `text` after `mark` (from outputMark()).
    bool waitForOutputSince(qsizetype mark, const QString &text, int timeoutMs = patientMs);

    // Where the tray host has embedded the app's tray icon, if it has yet.
    std::optional<QRect> trayIconGeometry() const;
    // Waits until the tray icon is embedded and has stopped moving; gives where it is.
    std::optional<QRect> waitForTrayIcon(int timeoutMs = patientMs) const;
    // Clicks the tray icon and waits until the app has taken the click. The app ignores a click that comes
    // within 250 ms of the panel hiding: a test that shows the panel right after hiding it waits that long.
    bool clickTrayIcon();
    // Launches the app and waits until it has passed its onboarding decision (the preferences say it was
    // completed), by when its hot key is taken; false when it did not (errorOutput() tells what it said).
    bool launchPastOnboarding();
    // Clicks the tray icon of the running app and waits until the panel is drawn; gives where the panel is
    // (none when a step failed: errorOutput() tells what the app said).
    std::optional<QRect> showPanel(const QString &title = QStringLiteral("Pennyloft"));
    // Launches the app, clicks its tray icon and waits until the panel is drawn; gives where the panel is
    // (none when a step failed: errorOutput() tells what the app said).
    std::optional<QRect> openPanel(const QString &title = QStringLiteral("Pennyloft"));
    // Presses the quick-add hot key and waits until the panel is drawn on a new expense; gives where the
    // panel is (none when a step failed: errorOutput() tells what the app said).
    std::optional<QRect> pressHotKey();
    // The named items of the app's shown windows now (none when the app did not answer).
    QList<ShownItem> items() const;
    // The items as text, for failure messages.
    QString itemList() const;
    // Waits until the item `query` asks for is drawn and stays where it is; gives where it is. Wait for this
    // before acting on a control: a busy app may still be building, sliding or scrolling the page it is on.
    std::optional<QRect> waitForItem(const ItemQuery &query, int timeoutMs = patientMs) const;
    // Clicks the middle of that item once it is there; false when it never was.
    bool clickItem(const ItemQuery &query) const;
    // Presses `keys` (e.g. "Next") until the item is wholly in view, letting the page come to rest after each
    // press (a page built as it scrolls may take more presses than its finished length would), then waits
    // for it as waitForItem does.
    std::optional<QRect> pressUntilShown(const QString &keys, const ItemQuery &query) const;
    // The same with another step that scrolls, e.g. a turn of the mouse wheel.
    std::optional<QRect> scrollUntilShown(const std::function<void()> &scroll, const ItemQuery &query) const;
    // Waits until the keyboard is on the item `query` asks for (in view or not) and it has come to rest:
    // press the keys that move the focus, then this, then the key that acts on what has it.
    bool waitForFocus(const ItemQuery &query, int timeoutMs = patientMs) const;
    // The name of the item with the keyboard, empty when none has it.
    QString focusedItem() const;
    // Waits until the items of the app's windows and the picture of `area` have stayed the same for a
    // moment: a page that scrolls, slides or is being built has come to rest.
    bool waitForRest(const QRect &area, int timeoutMs = patientMs) const;

    // The X window tree, for failure messages.
    static QString windowTree();
    // The visible top-level window titled `title`, if any.
    std::optional<QRect> visibleWindow(const QString &title) const;
    // Waits until the window titled `title` is shown (or gone, when `visible` is false).
    bool waitForWindow(const QString &title, bool visible, int timeoutMs = patientMs) const;
    // The ids of the visible windows titled `title`, e.g. for requestClose.
    QStringList windowIds(const QString &title) const;

    // Clicks the left button at `point` of the screen.
    static void click(const QPoint &point);
    // Presses `keys` in xdotool's words (e.g. "ctrl+comma", "Escape") in the window that has the keyboard,
    // `times` times over.
    static void keys(const QString &keys, int times = 1);
    // Moves the pointer without clicking.
    static void movePointer(const QPoint &point);
    // Moves the pointer off the panel, so that no tooltip covers what is shot of it.
    static void movePointerOff(const QRect &panel);
    // The screen's pixels in `area` now (a null image when the display cannot be read).
    static QImage grab(const QRect &area);
    // Waits until `area` is drawn (not one flat colour), differs from `before` when one is given, then stays
    // unchanged for a moment; gives that image. Pass the grab taken before an action whenever the action
    // shows something: a busy app may take longer than that moment to draw its first new frame.
    static std::optional<QImage> settledImage(
        const QRect &area, const QImage &before = {}, int timeoutMs = patientMs);
    // Saves `panel` at `path` once it shows something else than `before` (when given) and has settled, the
    // pointer away so that no tooltip covers it; gives what was saved (a null image when it never settled).
    static QImage shootPanel(const QRect &panel, const QString &path, const QImage &before = {});
    // Types `text` as the keyboard would.
    static void type(const QString &text);
    // Saves the whole screen as it is now.
    static void screenshot(const QString &path);
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    static void requestClose(const QString &windowId);

private:
    // The visible window titled `title` once it has drawn itself and settled.
    std::optional<QRect> drawnWindow(const QString &title) const;

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString probePath() const { return m_home.filePath(QStringLiteral("runtime/item-probe")); }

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

// A point of the panel, from its top-left corner.
inline QPoint at(const QRect &panel, int x, int y)
{
    return panel.topLeft() + QPoint(x, y);
}

// The month header's icon buttons, counted from the right (0 is accounts and categories).
inline QPoint headerButton(const QRect &panel, int fromRight)
{
    return { panel.x() + panel.width() - 12 - 12 - fromRight * 28, panel.y() + 10 + 12 };
}

// The footer's buttons, counted from the right (0 is Settings).
inline QPoint footerButton(const QRect &panel, int fromRight)
{
    return { panel.x() + panel.width() - 12 - 11 - fromRight * 30, panel.y() + panel.height() - 8 - 11 };
}
