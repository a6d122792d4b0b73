/*
 * Opens the real feedback window and checks its life: built by the first show, merely hidden by
 * the title bar, dropped together with its form by Cancel or after a successful send. The tests
 * act on controller.form() or emit clicked on a named item, then look at the window, its items and
 * the request the server got. The controller lets go of a window before the object is necessarily
 * gone, so QPointer and qWaitFor are used to follow the deletion.
 */
#include "FeedbackWindowController.h"
#include "FeedbackForm.h"
#include "LocalHTTPServer.h"
#include "LoopbackHTTPClient.h"
#include "OnlineTestSupport.h"
#include "Patience.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "QuickItems.h"
#include "UserDefaults.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// A statically linked QML plugin has to be imported by name, or the engine may not find its
// module. The macro declares a function defined in the plugin, so it must stay outside the unnamed
// namespace.
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_OnlinePlugin)

namespace {

class FeedbackWindowControllerTest : public ::testing::Test
{
protected:
    FeedbackWindowControllerTest()
        : defaults(dir.filePath(u"preferences.json"_qs))
        , preferences(defaults)
        , controller(configForSite(siteHostOf(server)), http, storeFile(), engine)
    {
        server.setReply("/api/feedback", { 204, "" });
    }

    static FeedbackWindowController::StoreFileSummarySource storeFile()
    {
        return [] {
            return FeedbackDiagnostics::StoreFileSummary { QDir::homePath() + u"/data/default.store"_qs,
                2048 };
        };
    }

    // The order of these members matters. Each is built from ones above it or from nothing, and
    // destruction runs upwards from the bottom, so the controller goes while its engine and client
    // still exist, and the directory goes last.
    QTemporaryDir dir;
    UserDefaults defaults;
    PreferencesStore preferences;
    LocalHTTPServer server;
    LoopbackHTTPClient http;
    QQmlEngine engine;
    FeedbackWindowController controller;
};

TEST_F(FeedbackWindowControllerTest, TheFirstShowBuildsTheWindowAndLaterShowsBringItBack)
{
    EXPECT_EQ(controller.window(), nullptr);
    controller.show();
    QPointer<QQuickWindow> window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), u"Send Feedback"_qs);
    EXPECT_EQ(window->size(), QSize(440, 340));
    controller.form()->setMessage(u"Half a thought"_qs);

    // The title bar's close only hides it, with the form as it was.
    window->close();
    EXPECT_FALSE(window->isVisible());
    controller.show();
    // The same window comes back; a rebuilt one would have another address.
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller.form()->message(), u"Half a thought"_qs);
    // The form keeping its message is not enough: the editor on screen has to show it too.
    EXPECT_EQ(itemNamed(window, u"messageEditor"_qs)->property("text").toString(), u"Half a thought"_qs);
}

TEST_F(FeedbackWindowControllerTest, CancelDropsTheFormSoTheNextShowStartsEmpty)
{
    controller.show();
    QPointer<QQuickWindow> first = controller.window();
    controller.form()->setMessage(u"Never mind"_qs);
    controller.form()->setShowingDiagnostics(true);
    // The window follows the form's height at once, without a turn of the event loop.
    EXPECT_EQ(first->height(), 480);
    // Emitting the signal directly needs neither a mouse position nor the focus.
    QMetaObject::invokeMethod(itemNamed(first, u"cancel"_qs), "clicked");
    EXPECT_EQ(controller.window(), nullptr);
    // The click comes from an item inside the window, so the window may have to outlive the
    // handler; the wait gives the event loop time to delete it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, patientMs));

    controller.show();
    ASSERT_NE(controller.window(), nullptr);
    // The message, the open preview and the height are all back at their defaults, which shows
    // that a new form was made.
    EXPECT_EQ(controller.form()->message(), QString());
    EXPECT_FALSE(controller.form()->showingDiagnostics());
    EXPECT_TRUE(controller.form()->attachDiagnostics());
    EXPECT_EQ(controller.window()->height(), 340);
}

TEST_F(FeedbackWindowControllerTest, ASentMessageThanksAndTheWindowClosesByItself)
{
    controller.setPreferences(&preferences);
    // Six different counts, so that two swapped kinds would show in the text checked below.
    controller.setRecordCounts([] { return FeedbackDiagnostics::RecordCounts { 1, 2, 3, 4, 5, 6 }; });
    controller.show();
    QPointer<QQuickWindow> window = controller.window();
    controller.form()->setMessage(u"Love it"_qs);
    QMetaObject::invokeMethod(itemNamed(window, u"send"_qs), "clicked");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller.form() && controller.form()->showsThankYou(); }, patientMs));
    EXPECT_TRUE(isShown(itemNamed(window, u"sentState"_qs)));
    EXPECT_FALSE(isShown(itemNamed(window, u"composer"_qs)));
    ASSERT_EQ(server.requests().size(), 1);
    const QString diagnostics
        = QJsonDocument::fromJson(server.requests()[0].body).object().value(u"diagnostics"_qs).toString();
    // The match ends at "(2": the 2048 bytes are shown as a size that starts with 2, and the rest
    // of its format is left open.
    EXPECT_TRUE(
        diagnostics.contains(u"\n1 accounts, 2 categories, 3 transactions, 4 recurring rules, 5 budgets, "
                             u"6 people\nData file: ~/data/default.store (2"_qs))
        << diagnostics.toStdString();
    EXPECT_TRUE(diagnostics.contains(u"\nAppearance: "_qs));

    // Nothing is clicked here; the end of the thank-you time closes the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, patientMs));
    EXPECT_EQ(controller.window(), nullptr);
}

TEST_F(FeedbackWindowControllerTest, AFailedSendShowsItsSentenceInTheWindow)
{
    server.setReply("/api/feedback", { 500, "" });
    controller.show();
    QQuickWindow *window = controller.window();
    controller.form()->setMessage(u"Hello"_qs);
    controller.form()->send();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller.form()->state() == FeedbackForm::SendState::failed; }, patientMs));
    QQuickItem *failure = itemNamed(window, u"failure"_qs);
    EXPECT_TRUE(isShown(failure));
    EXPECT_EQ(failure->property("text").toString(), u"Couldn't send right now. Please try again."_qs);
}

TEST_F(FeedbackWindowControllerTest, ClosingTheFormWhileSendingDoesNotCancelTheSend)
{
    server.setReply("/api/feedback", { 200, "{}" });
    controller.show();
    // The controller forgets the form on cancel, so the test needs its own pointer, one that turns
    // null on deletion.
    QPointer<FeedbackForm> form = controller.form();
    form->setMessage(u"Sent as the window closes"_qs);
    form->send();
    form->cancel();
    EXPECT_EQ(controller.window(), nullptr);
    // The request is counted after the cancel and with the window already dropped, so its arrival
    // shows that the send was left to finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, patientMs));
    // The dropped form goes once its send has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }, patientMs));
}

} // namespace
