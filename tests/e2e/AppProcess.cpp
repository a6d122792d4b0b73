/*
 * Runs the app as a separate process on an X11 display and drives it from outside, with folders
 * and settings of its own. Log text on standard error tells what the app did, a local socket lists
 * the items it shows, and xdotool and xcb supply the input and the screen pictures. A typical step
 * launches the app, waits until an item or window has stopped changing, then clicks or types at
 * the place found. Most waits poll with a time limit, and callers must check the result, since a
 * failed wait does not end the test.
 */
#include "AppProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include <signal.h>

namespace {

// Blocks until the program ends or patientMs has passed. The exit code is not looked at: a program
// that fails to start simply gives empty text, which callers read as nothing found.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(patientMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create the atom if it does not exist yet. The reply is allocated by
    // xcb and belongs to the caller, hence the free() below.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A tray host announces itself by owning this selection for screen 0. No reply counts as no tray.
bool trayManagerRuns()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(connection,
        xcb_get_selection_owner(connection, internAtom(connection, "_NET_SYSTEM_TRAY_S0")), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    xcb_disconnect(connection);
    return owned;
}

// Whether two grabs differ by more than a text cursor's blink.
bool differs(const QImage &a, const QImage &b)
{
    // A null picture therefore differs from any real one, which is how the waits below notice
    // their first grab.
    if (a.size() != b.size() || a.format() != b.format())
        return true;
    // A caret 2 pixels wide and 20 high changes 40 pixels and is ignored; the 65th changed pixel
    // makes the pictures differ.
    constexpr int blink = 64;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading rows as QRgb needs four bytes a pixel, which holds for the RGB32 images grab()
        // makes.
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (left[x] != right[x] && ++count > blink)
                return true;
        }
    }
    return false;
}

// Whether a window has drawn itself: a window mapped but not drawn yet is one flat colour.
bool drawn(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    // Looks at every fourth pixel both ways, so a 400x600 window takes at most 15,000 reads.
    // Detail that falls between the samples goes unnoticed.
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// Still for this long means the slides and fades (a quarter of a second at most) are over.
constexpr qint64 stillMs = 400;

// Tests may ask by the shown name or by the object name.
bool isNamed(const ShownItem &item, const QString &name)
{
    return item.name == name || item.objectName == name;
}

bool isInside(const QList<ShownItem> &items, const ShownItem &item, const ItemQuery &query)
{
    // The enclosing item must be in the same window and cover the whole rectangle. Shared edges
    // count, so an item that itself bears the name in `within` is inside itself.
    return query.within.isEmpty() || std::any_of(items.begin(), items.end(), [&](const ShownItem &outer) {
        return outer.window == item.window && isNamed(outer, query.within) && outer.rect.contains(item.rect);
    });
}

bool answers(const QList<ShownItem> &items, const ShownItem &item, const ItemQuery &query)
{
    // An empty name matches any item, so a query can ask for the nth item inside another one.
    return item.window == query.window && (query.name.isEmpty() || isNamed(item, query.name))
        && isInside(items, item, query);
}

// Where the item `query` asks for is, when it is wholly in view and not on a page being dragged or flicked.
std::optional<QRect> itemIn(const QList<ShownItem> &items, const ItemQuery &query)
{
    QList<QRect> places;
    for (const ShownItem &item : items) {
        if (item.whole && !item.moving && answers(items, item, query))
            places.append(item.rect);
    }
    // Sorted from top to bottom, then left to right, so nth follows reading order whatever order
    // the app reports. With items at x,y of 200,10 and 20,10 and 5,40, nth 0 is the one at x 20
    // and nth 1 the one at x 200.
    std::sort(places.begin(), places.end(),
        [](const QRect &a, const QRect &b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    return query.nth < places.size() ? std::optional(places.at(query.nth)) : std::nullopt;
}

} // namespace

// Builds the folders and the environment that launch() and runAgain() hand to the app, then starts
// a tray host if asked to. The environment must be complete before the first launch, as a running
// process does not see later changes.
DesktopSession::DesktopSession(bool withTray)
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    for (const char *folder : { "home", "data", "config", "cache", "runtime" })
        QDir().mkpath(m_home.filePath(QString::fromLatin1(folder)));
    // The runtime folder must be open to its owner alone; Qt complains about wider permissions.
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_environment.insert(QStringLiteral("HOME"), m_home.filePath(QStringLiteral("home")));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
    // Window search, clicks and grabs all go through X11, so the app must use that platform too.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Turns on the debug messages that the waitForOutput() calls look for.
    m_environment.insert(
        QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.fennic.pennyloft.app.debug=true"));
    // A text field's caret stays lit, so a picture with one settles.
    m_environment.insert(QStringLiteral("PENNYLOFT_STEADY_CARET"), QStringLiteral("1"));
    // The app tells where its items are, so that each step acts on a control only once it is there.
    m_environment.insert(QStringLiteral("PENNYLOFT_ITEM_PROBE"), probePath());
    // The app must not think it runs under a test.
    for (const QString &name : m_environment.keys()) {
        // keys() returns a list of its own, so removing entries during the loop is fine.
        if (name.startsWith(QLatin1String("XCTest")))
            m_environment.remove(name);
    }
    // The app decides at start whether there is a tray: wait until the tray host owns the tray
    // selection. Now and then the host cannot reach a display that has only just come up and leaves;
    // it is started again then.
    for (int attempt = 0; withTray && !m_trayRuns && attempt < 3; ++attempt) {
        // From the second try on, the earlier host is ended and reaped before its QProcess is
        // replaced. After three failed tries m_trayRuns stays false and the constructor returns
        // all the same.
        if (m_tray) {
            m_tray->kill();
            m_tray->waitForFinished(patientMs);
        }
        m_tray = std::make_unique<QProcess>();
        m_tray->setProcessChannelMode(QProcess::ForwardedChannels);
        m_tray->start(QStringLiteral("trayer"),
            { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                QStringLiteral("true") });
        // The wait that follows ends early when the host exits, so a failed try does not use up
        // the whole of patientMs.
        m_tray->waitForStarted(patientMs);
        (void)QTest::qWaitFor(
            [&] { return (m_trayRuns = trayManagerRuns()) || m_tray->state() == QProcess::NotRunning; },
            patientMs);
    }
}

DesktopSession::~DesktopSession()
{
    // A held host would only take its SIGTERM once it goes on.
    holdTray(false);
    // The app goes first, while its tray host is still there. Each gets patientMs to end by itself
    // before it is killed.
    for (auto *process : { m_app.get(), m_tray.get() }) {
        if (process && process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(patientMs))
                process->kill();
            process->waitForFinished(patientMs);
        }
    }
}

void DesktopSession::holdTray(bool held)
{
    // SIGSTOP freezes the host without ending it, and SIGCONT lets it go on. The check matters: a
    // process that is not running has id 0, and kill() with 0 would signal the test's own process
    // group.
    if (m_tray && m_tray->state() == QProcess::Running)
        ::kill(pid_t(m_tray->processId()), held ? SIGSTOP : SIGCONT);
}

QString DesktopSession::preferencesFile() const
{
    return configHome() + QStringLiteral("/com.fennic.pennyloft/preferences.json");
}

QJsonObject DesktopSession::preferences() const
{
    QFile file(preferencesFile());
    // A missing file and one that is not a JSON object both give an empty object, so callers can't
    // tell these apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool DesktopSession::writePreferences(const QJsonObject &values) const
{
    // The app may never have run in this home, so its settings folder may not exist yet.
    QDir().mkpath(QFileInfo(preferencesFile()).path());
    QFile file(preferencesFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QJsonDocument(values).toJson()) > 0;
}

QProcess &DesktopSession::launch(const QStringList &arguments)
{
    // Replacing m_app destroys the earlier QProcess, which kills its program if that is still
    // running. References returned by earlier calls are no longer valid then.
    m_app = std::make_unique<QProcess>();
    m_app->setProcessEnvironment(m_environment);
    m_app->start(m_executable, arguments);
    m_app->waitForStarted(patientMs);
    return *m_app;
}

// Starts another copy with the same environment and leaves m_app alone. The result is its exit
// code, or nothing if it had to be killed because it outlasted timeoutMs.
std::optional<int> DesktopSession::runAgain(const QStringList &arguments, int timeoutMs)
{
    QProcess second;
    second.setProcessEnvironment(m_environment);
    second.start(m_executable, arguments);
    if (!second.waitForFinished(timeoutMs)) {
        second.kill();
        second.waitForFinished();
        return std::nullopt;
    }
    return second.exitCode();
}

QString DesktopSession::errorOutput()
{
    // Reading empties the process's buffer, so everything is gathered in m_stderr and later
    // searches still see earlier text.
    if (m_app)
        m_stderr += m_app->readAllStandardError();
    return QString::fromUtf8(m_stderr);
}

qsizetype DesktopSession::outputMark()
{
    // Counts characters of the decoded text, not bytes, to match indexOf() in
    // waitForOutputSince(). Take the mark before the action, or a quick answer would lie in front
    // of it.
    return errorOutput().size();
}

bool DesktopSession::waitForOutput(const QString &text, int timeoutMs)
{
    // Searches from the start, so text that was printed before the call counts as well.
    return waitForOutputSince(0, text, timeoutMs);
}

bool DesktopSession::waitForOutputSince(qsizetype mark, const QString &text, int timeoutMs)
{
    // qWaitFor() keeps the event loop running between polls, so the process's output goes on
    // arriving.
    return QTest::qWaitFor([&] { return errorOutput().indexOf(text, mark) >= 0; }, timeoutMs);
}

// Opens a new connection for each call and reads until the closing "end" line. No connection gives
// an empty list, the same as no items.
QList<ShownItem> DesktopSession::items() const
{
    QLocalSocket socket;
    socket.connectToServer(probePath());
    if (!socket.waitForConnected(patientMs))
        return {};
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    // Goes on while data is buffered or the socket is connected, so the last bytes are still read
    // after the app closes its side. Each wait lasts a second at most, which lets the overall
    // limit be checked in between.
    while (!answer.endsWith("end\n") && waited.elapsed() < patientMs
        && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(1000)
            || socket.state() == QLocalSocket::ConnectedState)) {
        answer += socket.readAll();
    }
    QList<ShownItem> found;
    for (const QByteArray &line : answer.split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
        // A valid line has 11 fields: the word "item", three texts, x, y, width, height and three
        // flags where "1" means true. This also drops the "end" line and the empty piece after the
        // last newline.
        if (fields.size() != 11 || fields.first() != u"item")
            continue;
        found.append({ fields[1], fields[2], fields[3],
            QRect(fields[4].toInt(), fields[5].toInt(), fields[6].toInt(), fields[7].toInt()),
            fields[8] == u"1", fields[9] == u"1", fields[10] == u"1" });
    }
    return found;
}

QString DesktopSession::itemList() const
{
    QString text;
    // Asks the app anew, so in a failure message the list can be slightly later than the state
    // that failed.
    for (const ShownItem &item : items()) {
        const QRect &r = item.rect;
        text += QStringList { item.window, item.objectName, item.name,
            QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()) }
                    .join(QStringLiteral(" | "))
            + (item.whole ? QString() : QStringLiteral(" (partly hidden)"))
            + (item.moving ? QStringLiteral(" (moving)") : QString())
            + (item.focused ? QStringLiteral(" (focus)") : QString()) + QLatin1Char('\n');
    }
    return text;
}

// Waits until the item is in view, drawn, and unchanged in place and looks for stillMs. An item
// found at 0 ms that moves for the last time at 100 ms is returned by the first poll at 500 ms or
// later.
std::optional<QRect> DesktopSession::waitForItem(const ItemQuery &query, int timeoutMs) const
{
    std::optional<QRect> place;
    QImage picture;
    QElapsedTimer stillFor;
    const bool still = QTest::qWaitFor(
        [&] {
            const std::optional<QRect> now = itemIn(items(), query);
            // Grabs only the item's own rectangle, so movement elsewhere does not hold it up. An
            // item whose sampled pixels all have one colour never counts as drawn.
            const QImage image = now ? grab(*now) : QImage();
            if (!now || !drawn(image)) {
                // Forgetting the place makes the still time start over once the item is back.
                place.reset();
            } else if (now != place || differs(image, picture)) {
                place = now;
                picture = image;
                stillFor.start();
            } else if (stillFor.elapsed() >= stillMs) {
                return true;
            }
            return false;
        },
        timeoutMs);
    if (!still) {
        // Records a failure but lets the test run on, so the caller must still check for an empty
        // result.
        ADD_FAILURE() << "no \"" << query.name.toStdString() << "\" (" << query.nth << ") inside \""
                      << query.within.toStdString() << "\" stayed in view in \"" << query.window.toStdString()
                      << "\"; the items:\n"
                      << itemList().toStdString();
        return std::nullopt;
    }
    return place;
}

bool DesktopSession::clickItem(const ItemQuery &query) const
{
    const std::optional<QRect> place = waitForItem(query);
    // Without a place there is no click; waitForItem() has already recorded the failure.
    if (place)
        click(place->center());
    return place.has_value();
}

std::optional<QRect> DesktopSession::pressUntilShown(const QString &keys, const ItemQuery &query) const
{
    // The parameter hides the method of the same name, hence the class name in front of the call.
    return scrollUntilShown([&] { DesktopSession::keys(keys); }, query);
}

std::optional<QRect> DesktopSession::scrollUntilShown(
    const std::function<void()> &scroll, const ItemQuery &query) const
{
    // Far more than any page here needs, however it is built.
    constexpr int mostSteps = 60;
    // Looks before each step, so an item already wholly in view needs no scrolling.
    for (int step = 0; step < mostSteps && !itemIn(items(), query); ++step) {
        scroll();
        // Lets the page come to rest before the next look; an item on a moving page does not
        // count, and another step could carry it past.
        if (const std::optional<QRect> area = visibleWindow(query.window))
            waitForRest(*area);
    }
    // Also reached when the steps run out, so that the failure is recorded together with the list
    // of items.
    return waitForItem(query);
}

QString DesktopSession::focusedItem() const
{
    // Looks across all windows. Empty text means that nothing has the focus or that the focused
    // item has no name.
    for (const ShownItem &item : items()) {
        if (item.focused)
            return item.name;
    }
    return {};
}

bool DesktopSession::waitForFocus(const ItemQuery &query, int timeoutMs) const
{
    std::optional<QRect> place;
    QElapsedTimer stillFor;
    const bool still = QTest::qWaitFor(
        [&] {
            std::optional<QRect> now;
            const QList<ShownItem> shown = items();
            for (const ShownItem &item : shown) {
                // An item need not be wholly in view here, unlike in itemIn(). If several focused
                // items match, the last one listed counts.
                if (item.focused && !item.moving && answers(shown, item, query))
                    now = item.rect;
            }
            // Losing the focus is a change as well: it clears the place, and the still time starts
            // over when the focus returns.
            if (now != place) {
                place = now;
                stillFor.start();
            }
            return place && stillFor.elapsed() >= stillMs;
        },
        timeoutMs);
    if (!still) {
        ADD_FAILURE() << "the keyboard never rested on \"" << query.name.toStdString() << "\" inside \""
                      << query.within.toStdString() << "\"; the items:\n"
                      << itemList().toStdString();
    }
    return still;
}

bool DesktopSession::waitForRest(const QRect &area, int timeoutMs) const
{
    QList<ShownItem> shown;
    QImage picture;
    QElapsedTimer stillFor;
    stillFor.start();
    return QTest::qWaitFor(
        [&] {
            const QList<ShownItem> nowShown = items();
            const QImage now = grab(area);
            // Both signs are needed: the list shows moves that change too few pixels, and the
            // picture shows fades that move no item. A timeout returns false and records no
            // failure.
            if (nowShown != shown || differs(now, picture)) {
                shown = nowShown;
                picture = now;
                stillFor.start();
                return false;
            }
            return stillFor.elapsed() >= stillMs;
        },
        timeoutMs);
}

QString DesktopSession::windowTree()
{
    return run(QStringLiteral("xwininfo"),
        { QStringLiteral("-root"), QStringLiteral("-children"), QStringLiteral("-tree") });
}

std::optional<QRect> DesktopSession::trayIconGeometry() const
{
    // The tray host's embedded icon: the app's small window inside the tray's strip.
    const QString tree = windowTree();
    // Matches a window of class "pennyloft" from 16 to 32 pixels each way and captures width,
    // height and the position on the screen. A line ending in "24x24+0+0  +1890+0" gives a 24x24
    // rectangle at 1890,0. The multiline option lets $ match at the end of each line.
    static const QRegularExpression small(
        QStringLiteral(
            R"(\("pennyloft" [^)]*\)\s+(1[6-9]|2[0-9]|3[0-2])x(1[6-9]|2[0-9]|3[0-2])\+-?\d+\+-?\d+\s+\+(\d+)\+(\d+)\s*$)"),
        QRegularExpression::MultilineOption);
    std::optional<QRect> found;
    for (auto it = small.globalMatch(tree); it.hasNext();) {
        const auto match = it.next();
        const QRect rect(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
            match.captured(2).toInt());
        // Until the tray has embedded it, the icon's window sits at the screen's corner.
        if (rect.left() > 0)
            found = rect;
    }
    return found;
}

std::optional<QRect> DesktopSession::waitForTrayIcon(int timeoutMs) const
{
    // Still means embedded: the tray host moves the icon into its strip in steps.
    std::optional<QRect> previous;
    std::optional<QRect> icon;
    const bool still = QTest::qWaitFor(
        [&] {
            // The last reading must be saved before it is replaced, so that two polls in a row are
            // compared. Two polls without an icon do not count as still.
            previous = icon;
            icon = trayIconGeometry();
            return icon && icon == previous;
        },
        timeoutMs);
    return still ? icon : std::nullopt;
}

bool DesktopSession::clickTrayIcon()
{
    const std::optional<QRect> icon = waitForTrayIcon();
    if (!icon)
        return false;
    // Taken before the click, so that the log line of an earlier click can't pass for this one.
    const qsizetype mark = outputMark();
    click(icon->center());
    return waitForOutputSince(mark, QStringLiteral("Tray icon clicked"));
}

bool DesktopSession::launchPastOnboarding()
{
    launch();
    // Needs preferences that already record onboarding as completed, because it waits for the log
    // line that says so.
    return waitForOutput(QStringLiteral("launched"))
        && waitForOutput(QStringLiteral("Onboarding completed before: not shown"));
}

std::optional<QRect> DesktopSession::showPanel(const QString &title)
{
    // The app must be running already; openPanel() launches it first. Each step runs only if the
    // one before it succeeded.
    return clickTrayIcon() && waitForWindow(title, true) ? drawnWindow(title) : std::nullopt;
}

std::optional<QRect> DesktopSession::openPanel(const QString &title)
{
    launch();
    return waitForOutput(QStringLiteral("launched")) ? showPanel(title) : std::nullopt;
}

std::optional<QRect> DesktopSession::pressHotKey()
{
    const QString title = QStringLiteral("Pennyloft");
    const qsizetype mark = outputMark();
    keys(QStringLiteral("shift+alt+e"));
    // Waits for the log line as well as the window, since the window may have been open before the
    // keys were pressed.
    return waitForWindow(title, true) && waitForOutputSince(mark, QStringLiteral("Route editor"))
        ? drawnWindow(title)
        : std::nullopt;
}

std::optional<QRect> DesktopSession::drawnWindow(const QString &title) const
{
    const std::optional<QRect> window = visibleWindow(title);
    // The rectangle was read before the wait for a settled picture, so it tells where the window
    // was at the start of that wait.
    return window && settledImage(*window) ? window : std::nullopt;
}

QStringList DesktopSession::windowIds(const QString &title) const
{
    // xdotool reads the name as a regular expression. The ^ and $ keep "Pennyloft" from matching
    // longer titles, and special characters in a title act as a pattern.
    return run(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + title + QLatin1Char('$') })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QRect> DesktopSession::visibleWindow(const QString &title) const
{
    const QStringList ids = windowIds(title);
    if (ids.isEmpty())
        return std::nullopt;
    const QString geometry = run(QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), ids.first() });
    // The move calls keep the size and the set calls keep the corner, so the lines may come in any
    // order. X=100 with WIDTH=400 covers columns 100 to 499.
    QRect rect;
    for (const QString &line : geometry.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            rect.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            rect.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            rect.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            rect.setHeight(value.toInt());
    }
    return rect;
}

bool DesktopSession::waitForWindow(const QString &title, bool visible, int timeoutMs) const
{
    // Works both ways: with `visible` false it waits for the window to go away.
    return QTest::qWaitFor([&] { return visibleWindow(title).has_value() == visible; }, timeoutMs);
}

void DesktopSession::click(const QPoint &point)
{
    // One xdotool call moves the pointer and then presses the left button, in that order.
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
            QStringLiteral("click"), QStringLiteral("1") });
}

void DesktopSession::keys(const QString &keys, int times)
{
    // Each press is a process of its own, and run() waits for it before the next one starts.
    for (int i = 0; i < times; ++i)
        run(QStringLiteral("xdotool"), { QStringLiteral("key"), keys });
}

void DesktopSession::movePointer(const QPoint &point)
{
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()) });
}

void DesktopSession::movePointerOff(const QRect &panel)
{
    // A point 40 pixels left of the panel and 300 below its top, so that nothing in the panel is
    // drawn as hovered. For a panel at 500,20 it is 460,320.
    movePointer(panel.topLeft() + QPoint(-40, 300));
}

QImage DesktopSession::grab(const QRect &area)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QImage image;
    // A failed connection has no setup data to read, but must still be passed to xcb_disconnect()
    // below.
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // The server refuses a request that reaches past the screen, so the area is cut to it
        // first. This also keeps the numbers within the 16 bits that the casts allow.
        const QRect bounded
            = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
        xcb_get_image_reply_t *reply = bounded.isEmpty()
            ? nullptr
            : xcb_get_image_reply(connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, std::int16_t(bounded.x()),
                    std::int16_t(bounded.y()), std::uint16_t(bounded.width()),
                    std::uint16_t(bounded.height()), ~0U),
                nullptr);
        // The test display is 24 bits deep, four bytes a pixel, as QImage's RGB32.
        if (reply && reply->depth == 24
            && xcb_get_image_data_length(reply) == bounded.width() * bounded.height() * 4) {
            // The image only borrows the reply's memory, so copy() must come before the free()
            // below. The length check above makes sure that rows have no padding: 400x600 must be
            // exactly 960,000 bytes.
            image = QImage(xcb_get_image_data(reply), bounded.width(), bounded.height(), bounded.width() * 4,
                QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    return image;
}

// Saves a picture of the panel once it has settled. Pass the earlier picture as `before` when a
// change is expected; otherwise the old state could be taken for the new one. A failure is
// recorded and a null image returned.
QImage DesktopSession::shootPanel(const QRect &panel, const QString &path, const QImage &before)
{
    movePointerOff(panel);
    const std::optional<QImage> image = settledImage(panel, before);
    EXPECT_TRUE(image) << path.toStdString() << ": the panel kept changing, or never changed";
    if (!image)
        return {};
    EXPECT_TRUE(image->save(path)) << path.toStdString();
    return *image;
}

std::optional<QImage> DesktopSession::settledImage(const QRect &area, const QImage &before, int timeoutMs)
{
    // Without an earlier picture, no change has to be seen first.
    bool changed = before.isNull();
    QImage still;
    QElapsedTimer stillFor;
    std::optional<QImage> settled;
    (void)QTest::qWaitFor(
        [&] {
            const QImage now = grab(area);
            // Once a change has been seen it stays seen, even if the picture goes back to what it
            // was. A failed grab is null and does not count as a change.
            changed = changed || (!now.isNull() && differs(now, before));
            if (!changed || !drawn(now)) {
                // Drops the reference picture, so the still time can only begin with one that is
                // both changed and drawn.
                still = {};
            } else if (still.isNull() || differs(now, still)) {
                still = now;
                stillFor.start();
            } else if (stillFor.elapsed() >= stillMs) {
                // Returns the latest grab, which may differ from the first still one by as much as
                // a caret's blink.
                settled = now;
            }
            return settled.has_value();
        },
        timeoutMs);
    return settled;
}

void DesktopSession::type(const QString &text)
{
    // Leaves 40 ms between keystrokes, so 50 characters take about two seconds. Text that takes
    // longer than patientMs is cut short, because run() then destroys its process.
    run(QStringLiteral("xdotool"),
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text });
}

void DesktopSession::screenshot(const QString &path)
{
    // The area of 32768 by 32768 is larger than the screen, and grab() cuts it down to the whole
    // screen.
    grab(QRect(0, 0, 1 << 15, 1 << 15)).save(path);
}

// Sends the message a window manager sends for its close button, so the app itself decides what
// closing means.
void DesktopSession::requestClose(const QString &windowId)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const auto atom = [&](const char *name) { return internAtom(connection, name); };
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // Expects a decimal id, as windowIds() gives; text such as "0x1a" would become 0.
    event.window = windowId.toUInt();
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(
        connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // The request may still be waiting in xcb's buffer, and disconnecting without a flush could
    // lose it.
    xcb_flush(connection);
    xcb_disconnect(connection);
}
