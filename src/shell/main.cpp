#include "AppConfig.h"
#include "AppDelegate.h"
#include "AppState.h"
#include "ItemProbe.h"
#include "QmlImports.h"
#include "QuitSignals.h"
#include "SingleInstance.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>
#include <QQuickWindow>
#include <QStyleHints>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Wayland lets no client place its windows or keep them on top: run through XWayland unless the user
// chose a platform.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland"
        && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

// Qt Quick's software renderer draws the panel in about half the memory of Mesa's OpenGL, shows it sooner
// and spends less time per frame; a small panel needs no GPU. QT_QUICK_BACKEND or QSG_RHI_BACKEND still
// choose.
void preferSoftwareRenderer()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Qt's raster engine hands each fill taller than about a hundred lines to the global thread pool, split over
// every core. The software renderer repaints the panel's sliding day that way on each frame, and waking all
// the pool's threads for slices of a small window costs more CPU than the slices save; one helper keeps the
// hand-off and drops the rest. Nothing else of ours runs on that pool.
void drawFillsOnOneHelper()
{
    if (QQuickWindow::sceneGraphBackend() == u"software"
        || qEnvironmentVariable("QT_QUICK_BACKEND") == u"software")
        QThreadPool::globalInstance()->setMaxThreadCount(1);
}

// The request of a launch with no argument or only --quick-add; none for anything the parser must see.
std::optional<SingleInstance::Request> plainRequest(int argc, char *argv[])
{
    if (argc == 1)
        return SingleInstance::Request::Show;
    if (argc == 2 && std::strcmp(argv[1], "--quick-add") == 0)
        return SingleInstance::Request::QuickAdd;
    return std::nullopt;
}

// The end-to-end tests wait for a picture of the panel to stay the same: a blinking caret never would.
void holdTheCaretStill()
{
    if (qEnvironmentVariableIsSet("PENNYLOFT_STEADY_CARET"))
        QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void nameTheApplication()
{
    const AppConfig &config = AppConfig::current();
    QCoreApplication::setApplicationName(config.name);
    QCoreApplication::setApplicationVersion(config.versionString());
}

// The launch's request, from the options; --help, --version and an unknown option answer and end the process.
SingleInstance::Request readOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A personal income and expense tracker in the system tray."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption quickAdd(
        QStringLiteral("quick-add"), QStringLiteral("Open the panel on a new expense."));
    parser.addOption(quickAdd);
    // Qt's own answer to a mistyped option is the one line; the usage says what would have been right.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s: %s\n\n%s", qUtf8Printable(QCoreApplication::applicationName()),
            qUtf8Printable(parser.errorText()), qUtf8Printable(parser.helpText()));
        std::exit(2);
    }
    parser.process(app);
    return parser.isSet(quickAdd) ? SingleInstance::Request::QuickAdd : SingleInstance::Request::Show;
}

// Whether the launch only asks for the help or the version text, which need no display.
bool asksOnlyForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : { "-h", "--help", "-?", "--help-all", "-v", "--version" }) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Why X11, the platform the application runs on unless told otherwise, has no display to show the panel on:
// none is set (a Wayland display alone is not one), or the one set does not answer. Qt would end the process
// with advice to reinstall it. Empty when the display answers or another platform was chosen.
QByteArray unreachableDisplay(int argc, char *argv[])
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return {};
    QByteArray display = qgetenv("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        for (const char *option : { "-platform", "--platform" }) {
            if (std::strcmp(argv[i], option) == 0)
                return {};
        }
        for (const char *option : { "-display", "--display" }) {
            if (std::strcmp(argv[i], option) == 0 && i + 1 < argc)
                display = argv[i + 1];
        }
    }
    if (display.isEmpty())
        return "DISPLAY is not set";
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers ? QByteArray() : "the display " + display + " can't be reached";
}

} // namespace

int main(int argc, char *argv[])
{
    preferX11();
    // A second launch hands over before it builds anything: the running one shows its panel that much sooner.
    if (const auto request = plainRequest(argc, argv); request && SingleInstance::handOverAtOnce(*request))
        return 0;
    const bool textOnly = asksOnlyForText(argc, argv);
    if (const QByteArray noDisplay = textOnly ? QByteArray() : unreachableDisplay(argc, argv);
        textOnly || !noDisplay.isEmpty()) {
        // The application object needs a display; a core one is enough to print the text.
        const QCoreApplication reader(argc, argv);
        nameTheApplication();
        readOptions(reader);
        if (textOnly)
            return 0;
        std::fprintf(stderr, "%s: no display to show the panel on: %s\n",
            qUtf8Printable(QCoreApplication::applicationName()), noDisplay.constData());
        return 1;
    }
    preferSoftwareRenderer();
    QApplication app(argc, argv);
    drawFillsOnOneHelper();
    holdTheCaretStill();
    nameTheApplication();
    QApplication::setDesktopFileName(AppConfig::current().bundleID);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/qt/qml/Pennyloft/Design/icons/pennyloft.svg")));
    // Closing the Settings, onboarding, feedback or What's New window never quits.
    QApplication::setQuitOnLastWindowClosed(false);
    const SingleInstance::Request request = readOptions(app);

    // One process per user, decided before the store is opened.
    SingleInstance instance;
    if (!instance.claim())
        return instance.handOver(request) ? 0 : 1;

    // Logout, Ctrl+C or a closed terminal quit as the tray menu's Quit does: the store is closed, nothing is
    // left beside it. Caught from here on, before the store opens, and handled once the event loop runs.
    QuitSignals quitSignals;
    const std::unique_ptr<ItemProbe> probe = ItemProbe::fromEnvironment();
    AppDelegate delegate(UserDefaults::standard());
    QObject::connect(&quitSignals, &QuitSignals::received, &delegate.appState(), &AppState::quit);
    QObject::connect(&instance, &SingleInstance::requested, &delegate, [&](SingleInstance::Request r) {
        if (r == SingleInstance::Request::QuickAdd)
            delegate.quickAddExpense();
        else
            delegate.applicationShouldHandleReopen();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();
    if (request == SingleInstance::Request::QuickAdd)
        delegate.quickAddExpense();
    return QApplication::exec();
}
