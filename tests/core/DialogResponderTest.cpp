/*
 * Checks how dialog requests reach whichever responder is installed. A test installs a scripted
 * responder for the lifetime of a scope object, queues answers or sets a handler, and then asks
 * through the static entry point. Scopes nest like a stack, and leaving one brings back the
 * responder that was there before.
 */
#include "core/DialogResponder.h"
#include "ScriptedDialogResponder.h"

#include <gtest/gtest.h>

using Button = DialogAnswer::Button;

TEST(DialogResponder, ScriptedAnswersComeInOrderAndRequestsAreRecorded)
{
    auto scripted = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(scripted);
    scripted->press(Button::Alternate);
    scripted->choose("/tmp/a.verdoc");

    DialogRequest question;
    question.title = "Q";
    question.alternate = {"Discard", true};
    // Takes the queued button press; the file dialog after it takes the queued path. Answers are
    // used up in the order they were queued.
    EXPECT_EQ(DialogResponder::ask(question).button, Button::Alternate);
    const DialogAnswer file = DialogResponder::ask(DialogRequest::fileDialog(DialogRequest::Kind::OpenFile));
    ASSERT_TRUE(file.file.has_value());
    EXPECT_EQ(*file.file, "/tmp/a.verdoc");

    // Nothing left in the script: answered as closed, and counted.
    EXPECT_EQ(DialogResponder::ask(question).button, Button::None);
    EXPECT_EQ(scripted->unexpectedRequests(), 1);
    // The unanswered request is recorded too, so the count is 3 and not 2.
    ASSERT_EQ(scripted->count(), 3);
    EXPECT_EQ(scripted->requests()[0].title, "Q");
    EXPECT_EQ(scripted->requests()[0].alternate.caption, "Discard");
    EXPECT_EQ(scripted->requests()[1].kind, DialogRequest::Kind::OpenFile);
}

TEST(DialogResponder, HandlerAnswersFromTheRequest)
{
    auto scripted = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope(scripted);
    // Computes the answer from the request, with nothing queued. A default request has no visible
    // cancel button and so gets Action.
    scripted->setHandler([](const DialogRequest& r) {
        return r.cancel.visible ? DialogAnswer::pressed(Button::Cancel)
                                : DialogAnswer::pressed(Button::Action);
    });
    DialogRequest withCancel;
    withCancel.cancel = {"Cancel", true};
    EXPECT_EQ(DialogResponder::ask(withCancel).button, Button::Cancel);
    EXPECT_EQ(DialogResponder::ask(DialogRequest()).button, Button::Action);
}

TEST(DialogResponder, ScopesRestoreTheResponderBefore)
{
    auto outer = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope a(outer);
    {
        auto inner = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::Scope b(inner);
        EXPECT_EQ(DialogResponder::installed(), inner);
        {
            // A null responder is a valid scope: it hides `inner` until the closing brace, where
            // the scope's destructor puts it back.
            DialogResponder::Scope none(nullptr);
            EXPECT_EQ(DialogResponder::installed(), nullptr);
            // Without a responder nothing can be asked: the answer is "closed", never a choice.
            const DialogAnswer answer = DialogResponder::ask(DialogRequest());
            EXPECT_EQ(answer.button, Button::None);
            EXPECT_FALSE(answer.file.has_value());
        }
        EXPECT_EQ(DialogResponder::installed(), inner);
    }
    EXPECT_EQ(DialogResponder::installed(), outer);
}
