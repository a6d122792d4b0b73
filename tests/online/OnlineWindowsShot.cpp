/*
 * Sets up a local server with canned release notes, throwaway preferences and both window
 * controllers, then opens the scene named by the first argument and runs the event loop. The
 * What's New scenes fetch the notes through their controller; the feedback scenes work on the
 * form, filling it in and sending it where the scene calls for that. A scene that needs another
 * server reply sets it before its request is made.
 */
#include "Appearance.h"
#include "FeedbackForm.h"
#include "FeedbackWindowController.h"
#include "LocalHTTPServer.h"
#include "LoopbackHTTPClient.h"
#include "OnlineTestSupport.h"
#include "PreferencesStore.h"
#include "UserDefaults.h"
#include "WhatsNewController.h"

#include <QApplication>
#include <QDir>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_OnlinePlugin)

// Opens one of the online windows against a local site, for a person to look at:
//   online_windows_shot
//   whatsnew-one|whatsnew-all|whatsnew-failed|feedback-empty|feedback|feedback-sent|feedback-failed [light |
//   milliseconds before sending]
// It quits by itself after 20 s.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // In feedback-sent the window closes itself after the thank-you; the program has to go on
    // running without it.
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QApplication::arguments();
    // With no argument this is an empty text, which matches no scene and ends in the error branch.
    const QString scene = arguments.value(1);
    // Dark is the default; the word "light" is looked for among all the arguments.
    Appearance::instance().setDark(!arguments.contains(u"light"_qs));

    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"preferences.json"_qs));
    PreferencesStore preferences(defaults);
    // The stored preference has to agree with the appearance just chosen, since the diagnostics
    // report on the preferences.
    preferences.setDarkMode(Appearance::instance().isDark());
    LocalHTTPServer server;
    LoopbackHTTPClient http;
    QQmlEngine engine;
    const AppConfig config = configForSite(siteHostOf(server));

    // Version 1.2.0 is the one configForSite gives the app, so it is the release shown after an
    // update. The bold tags around "Search" should appear as typed, which shows by eye that the
    // text isn't read as markup.
    server.setReply("/releases.json", { 200, R"({"releases": [
        {"version": "1.2.0", "date": "June 2025", "platforms": ["linux"], "items": [
            {"tag": "new", "text": "Budgets can carry last month's unspent amount into the next one."},
            {"tag": "new", "text": "A reports screen with six months of income and spending, the net-worth line and where the money went, by category and by person."},
            {"tag": "fixed", "text": "The calendar no longer skips a day when the clocks change."},
            {"tag": "improved", "text": "<b>Search</b> is faster on large ledgers."}]},
        {"version": "1.1.0", "date": "May 2025", "platforms": ["linux"], "items": [
            {"tag": "new", "text": "Recurring rules: monthly, quarterly and weekly."},
            {"tag": "changed", "text": "Amounts can be hidden from the panel's footer."}]},
        {"version": "1.0.0", "date": "April 2025", "platforms": ["linux", "mac"], "items": [
            {"tag": "new", "text": "First release."}]}]})" });

    WhatsNewController whatsNew(config, preferences, http, engine);
    FeedbackWindowController feedback(
        config, http,
        [] {
            return FeedbackDiagnostics::StoreFileSummary {
                QDir::homePath() + u"/.local/share/com.fennic.pennyloft/default.store"_qs, 1'482'752
            };
        },
        engine);
    feedback.setPreferences(&preferences);
    feedback.setRecordCounts([] { return FeedbackDiagnostics::RecordCounts { 3, 43, 1250, 4, 6, 2 }; });

    if (scene == u"whatsnew-one") {
        // The app counts as updated because 1.1.0 differs from its own 1.2.0. With no last seen
        // version it would be a first launch, and no window would open.
        preferences.setLastSeenVersion(u"1.1.0"_qs);
        whatsNew.presentIfUpdated();
    } else if (scene == u"whatsnew-all") {
        whatsNew.showAll();
    } else if (scene == u"whatsnew-failed") {
        // This has to replace the notes set above before showAll asks for them.
        server.setReply("/releases.json", { 503, "down" });
        whatsNew.showAll();
    } else if (scene.startsWith(u"feedback")) {
        feedback.show();
        FeedbackForm *form = feedback.form();
        if (scene == u"feedback-empty")
            return app.exec();
        form->setMessage(
            u"The reports screen is great. Could the net-worth line start at the first account's opening date?"_qs);
        form->setEmail(u"ada@example.org"_qs);
        // This scene leaves the filled form unsent, with the diagnostics preview open.
        if (scene == u"feedback") {
            form->setShowingDiagnostics(true);
        } else {
            // Any other name that starts with "feedback" gets the successful reply. The send below
            // waits for the second argument in milliseconds, or 2500 without one. The form is the
            // timer's context, so nothing is sent if the form is deleted first.
            if (scene == u"feedback-failed")
                server.setReply("/api/feedback", { 500, "" });
            else
                server.setReply("/api/feedback", { 204, "" });
            // Late enough for the window to be drawn; the thank-you screen stays 1.4 s.
            QTimer::singleShot(arguments.value(2, u"2500"_qs).toInt(), form, &FeedbackForm::send);
        }
    } else {
        // No event loop has started yet, so returning is enough to end the program.
        QTextStream(stderr) << "unknown scene: " << scene << '\n';
        return 2;
    }
    QTimer::singleShot(20000, &app, &QApplication::quit);
    return app.exec();
}
