/*
 * Drives a FeedbackForm against a local HTTP server and checks what may be sent, what reaches the
 * server and how the form moves from sending to sent or failed. A test builds its form with
 * makeForm, sets a message, calls send and runs the event loop in waitUntilSent; then it reads the
 * form or the last body the server recorded. The server and the client belong to the fixture, so
 * they outlive the forms, which are local to the tests.
 */
#include "FeedbackForm.h"
#include "LocalHTTPServer.h"
#include "LoopbackHTTPClient.h"
#include "OnlineTestSupport.h"
#include "Patience.h"
#include "QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using SendState = FeedbackForm::SendState;

class FeedbackFormTest : public ::testing::Test
{
protected:
    // Success is the default reply, so a test has to set its own just to make the server fail.
    FeedbackFormTest() { server.setReply("/api/feedback", { 204, "" }); }

    std::unique_ptr<FeedbackForm> makeForm(const QString &siteHost)
    {
        return std::make_unique<FeedbackForm>(configForSite(siteHost), http, [] {
            // The store path lies under the home directory so that a test can see it shortened to
            // ~ in the diagnostics text.
            return FeedbackDiagnostics { u"Pennyloft 1.2.0 (27)"_qs, u"Linux"_qs, {}, {},
                QDir::homePath() + u"/data/default.store"_qs, std::nullopt };
        });
    }

    void waitUntilSent(FeedbackForm &form)
    {
        QSignalSpy changed(&form, &FeedbackForm::stateChanged);
        // The state is read before the first wait, so a send that has already ended returns at
        // once. ASSERT_TRUE leaves just this helper on a time-out; the calling test goes on and
        // fails at its own check of the state.
        while (form.state() == SendState::sending)
            ASSERT_TRUE(changed.wait(patientMs));
    }

    QJsonObject lastBody() const
    {
        // With no request recorded this gives an empty object, since last() must not be called on
        // an empty list.
        return server.requests().isEmpty() ? QJsonObject()
                                           : QJsonDocument::fromJson(server.requests().last().body).object();
    }

    LocalHTTPServer server;
    LoopbackHTTPClient http;
};

TEST_F(FeedbackFormTest, OnlyAMessageWithTextCanBeSent)
{
    struct Row {
        QString message;
        bool canSend;
        bool placeholder;
    };
    const auto form = makeForm(siteHostOf(server));
    // The two rules differ on blank text: spaces, a line break and a tab hide the placeholder,
    // which goes by emptiness, but still can't be sent.
    for (const Row &row : { Row { u""_qs, false, true }, Row { u"  \n\t"_qs, false, false },
             Row { u" hi "_qs, true, false } }) {
        form->setMessage(row.message);
        EXPECT_EQ(form->canSend(), row.canSend) << row.message.toStdString();
        EXPECT_EQ(form->showsPlaceholder(), row.placeholder) << row.message.toStdString();
    }
    EXPECT_EQ(form->sendTitle(), u"Send"_qs);
}

TEST_F(FeedbackFormTest, ASuccessfulSendThanksAndClosesAfterOnePointFourSeconds)
{
    const auto form = makeForm(siteHostOf(server));
    QSignalSpy closed(form.get(), &FeedbackForm::closeRequested);
    form->setMessage(u"  It works  "_qs);
    form->send();
    // The reply can't be handled before the event loop runs, so the sending state is certain to be
    // seen here.
    EXPECT_EQ(form->state(), SendState::sending);
    EXPECT_EQ(form->sendTitle(), u"Sending…"_qs);
    EXPECT_FALSE(form->canSend());
    QElapsedTimer sinceSent;
    waitUntilSent(*form);
    // The clock starts once the test has seen the sent state, a little after the form entered it.
    // The measured time can thus fall just short of 1.4 s, which is why the bound below is 1300.
    sinceSent.start();
    EXPECT_EQ(form->state(), SendState::sent);
    EXPECT_TRUE(form->showsThankYou());
    // The spaces around the text arrive as typed: the blank check doesn't trim what is sent.
    EXPECT_EQ(lastBody().value(u"message"_qs).toString(), u"  It works  "_qs);
    EXPECT_EQ(lastBody().value(u"email"_qs).toString(), u""_qs);
    // The diagnostics go masked, as the preview shows them.
    EXPECT_EQ(lastBody().value(u"diagnostics"_qs).toString(), form->diagnosticsText());
    EXPECT_EQ(form->diagnosticsText(), u"Pennyloft 1.2.0 (27)\nLinux\nData file: ~/data/default.store"_qs);

    EXPECT_EQ(closed.count(), 0);
    ASSERT_TRUE(closed.wait(patientMs));
    // A lower bound, not a speed: the thank-you stays its full time; a busy machine only makes it longer.
    EXPECT_GE(sinceSent.elapsed(), 1300);
}

TEST_F(FeedbackFormTest, DiagnosticsSwitchedOffAreNotSent)
{
    const auto form = makeForm(siteHostOf(server));
    form->setShowingDiagnostics(true);
    form->setAttachDiagnostics(false);
    // The frame follows the preview's own state, shown or not.
    EXPECT_EQ(form->frameHeight(), 480);
    form->setMessage(u"Hi"_qs);
    form->send();
    waitUntilSent(*form);
    EXPECT_EQ(form->state(), SendState::sent);
    // The key itself has to be absent; an empty text under it would fail here.
    EXPECT_FALSE(lastBody().contains(u"diagnostics"_qs));
}

TEST_F(FeedbackFormTest, EachFailureHasItsSentenceUntilTheNextSend)
{
    struct Row {
        QString siteHost;
        int status;
        QString sentence;
    };
    // Status 0 is a filler for the rows whose request never gets to the local server: the first
    // has no host, and the last names port 1, where a connection is expected to be refused.
    const Row rows[] = {
        { QString(), 0, u"Feedback isn't set up for this build yet."_qs },
        { siteHostOf(server), 500, u"Couldn't send right now. Please try again."_qs },
        { u"127.0.0.1:1"_qs, 0, u"Couldn't reach the server. Check your connection."_qs },
    };
    for (const Row &row : rows) {
        server.setReply("/api/feedback", { row.status, "" });
        const auto form = makeForm(row.siteHost);
        form->setMessage(u"Hi"_qs);
        form->send();
        waitUntilSent(*form);
        EXPECT_EQ(form->state(), SendState::failed);
        EXPECT_EQ(form->failureSentence(), row.sentence);
        // Typing keeps the sentence; sending again replaces it.
        form->setMessage(u"Hi again"_qs);
        EXPECT_EQ(form->failureSentence(), row.sentence);
        EXPECT_TRUE(form->canSend());
        form->send();
        // The old sentence goes as soon as send is called, before the outcome of the second try is
        // known.
        EXPECT_EQ(form->failureSentence(), QString());
        EXPECT_EQ(form->sendTitle(), u"Sending…"_qs);
        // The second send has to end as well, or it would still be running when the form is
        // destroyed and the next row changes the reply.
        waitUntilSent(*form);
    }
}

TEST_F(FeedbackFormTest, ThePreviewToggleAndTheFrame)
{
    const auto form = makeForm(siteHostOf(server));
    EXPECT_TRUE(form->attachDiagnostics());
    // The diagnostics are attached by default while their preview starts folded; unfolding it adds
    // 140 to the height, from 340 to 480.
    EXPECT_EQ(form->frameHeight(), 340);
    EXPECT_EQ(form->diagnosticsToggleTitle(), u"See exactly what's sent"_qs);
    EXPECT_EQ(form->diagnosticsToggleSymbol(), u"chevron.down"_qs);
    form->toggleDiagnostics();
    EXPECT_EQ(form->frameHeight(), 480);
    EXPECT_EQ(form->diagnosticsToggleTitle(), u"Hide what's sent"_qs);
    EXPECT_EQ(form->diagnosticsToggleSymbol(), u"chevron.up"_qs);
}

TEST_F(FeedbackFormTest, AThankYouScreenThatGoesAwayClosesTheFormAtOnce)
{
    const auto form = makeForm(siteHostOf(server));
    QSignalSpy closed(form.get(), &FeedbackForm::closeRequested);
    form->viewHidden();
    // Hiding the view before anything was sent is not a reason to close.
    EXPECT_EQ(closed.count(), 0);
    form->setMessage(u"Hi"_qs);
    form->send();
    waitUntilSent(*form);
    form->viewHidden();
    // The close comes from within viewHidden, with no event loop in between. The 2000 ms wait that
    // follows is longer than the 1.4 s thank-you, so a timer left running would show up as a
    // second signal.
    EXPECT_EQ(closed.count(), 1);
    // The thank-you timer no longer runs.
    EXPECT_FALSE(closed.wait(2000));
}

} // namespace
