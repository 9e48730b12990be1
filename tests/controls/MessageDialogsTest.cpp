#include "ControlsTestSupport.h"
#include "TestSupport.h"

#include "controls/DialogUtilities.h"
#include "core/CoreAlert.h"
#include "timecode/TimeCode.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

using verbexa::test::ScriptedDialogs;
using verbexa::test::whenShown;
using Button = DialogAnswer::Button;
using Icon = DialogRequest::Icon;
using Modality = DialogRequest::Modality;

namespace {

struct FakeDocument
{
    QString mTitle;
    QString title() const { return mTitle; }
};

void expectButton(const DialogRequest::Button& b, bool visible, const QString& caption)
{
    EXPECT_EQ(b.visible, visible);
    if (visible) {
        EXPECT_EQ(b.caption, caption);
    }
}

} // namespace

TEST(MessageDialogs, DisplayMessageIsANoteWithOKOnly)
{
    ScriptedDialogs dialogs;
    dialogs.responder->press(Button::Action);
    DialogUtilities::dlgDisplayMessage("The message", "The explanation", "The title");
    ASSERT_EQ(dialogs.responder->count(), 1);
    const DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.kind, DialogRequest::Kind::Message);
    EXPECT_EQ(r.title, "The title");
    EXPECT_EQ(r.message, "The message");
    EXPECT_EQ(r.explanation, "The explanation");
    EXPECT_EQ(r.icon, Icon::Note);
    expectButton(r.action, true, QString()); // the toolkit's OK
    EXPECT_FALSE(r.cancel.visible);
    EXPECT_FALSE(r.alternate.visible);
    EXPECT_EQ(r.modality, Modality::Application);
}

TEST(MessageDialogs, ConfirmActionTexts)
{
    ScriptedDialogs dialogs;
    dialogs.responder->press(Button::Action);
    EXPECT_TRUE(DialogUtilities::dlgConfirmAction("Delete", "Delete the backup?", ""));
    const DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.icon, Icon::Caution);
    EXPECT_EQ(r.title, "Are You Sure?");
    expectButton(r.action, true, "Delete");
    expectButton(r.cancel, true, "Cancel");
    EXPECT_FALSE(r.alternate.visible);
    EXPECT_EQ(r.message, "Delete the backup?");
    EXPECT_EQ(r.explanation, "");
    EXPECT_EQ(r.modality, Modality::Application);
}

TEST(MessageDialogs, ConfirmOverwriteTextsAndNamesTheFileOnly)
{
    ScriptedDialogs dialogs;
    dialogs.responder->press(Button::Alternate);
    EXPECT_TRUE(DialogUtilities::dlgConfirmOverwrite(QFileInfo("/some/folder/out ^1 %s.srt")));
    const DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.icon, Icon::Caution);
    EXPECT_EQ(r.title, "Replace This File?");
    expectButton(r.action, true, "Cancel");
    EXPECT_FALSE(r.cancel.visible);
    expectButton(r.alternate, true, "Replace");
    // The name is put in once and not scanned again.
    EXPECT_EQ(r.message, "The file \"out ^1 %s.srt\" already exists. Are you sure you want to replace it?");
    EXPECT_EQ(r.explanation, "");
}

TEST(MessageDialogs, ConfirmOverwriteWithoutAFileRaisesBeforeShowing)
{
    ScriptedDialogs dialogs;
    EXPECT_THROW(DialogUtilities::dlgConfirmOverwrite(FileUtilities::OptionalItem()), NilObjectException);
    EXPECT_EQ(dialogs.responder->count(), 0);
}

TEST(MessageDialogs, SaveChangesTextsAsASheet)
{
    ScriptedDialogs dialogs;
    QWidget window;
    dialogs.responder->press(Button::Action);
    const FakeDocument doc{"untitled 3 %s"};
    EXPECT_EQ(DialogUtilities::dlgSaveChanges(&doc, &window), 1);
    const DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.title, "There Are Unsaved Changes");
    EXPECT_EQ(r.message, "Do you want to save changes to document \"untitled 3 %s\" before closing?");
    EXPECT_EQ(r.icon, Icon::Caution);
    expectButton(r.action, true, "Save");
    expectButton(r.cancel, true, "Cancel");
    expectButton(r.alternate, true, "&Don't Save");
    EXPECT_EQ(r.explanation, "");
    EXPECT_EQ(r.modality, Modality::Sheet);
    EXPECT_EQ(r.parent.data(), &window);
}

TEST(MessageDialogs, SaveChangesWithoutADocumentRaisesBeforeShowing)
{
    ScriptedDialogs dialogs;
    const FakeDocument* none = nullptr;
    EXPECT_THROW(DialogUtilities::dlgSaveChanges(none, nullptr), NilObjectException);
    EXPECT_EQ(dialogs.responder->count(), 0);
}

// Only "Don't Save" itself may discard the changes.
TEST(MessageDialogs, SaveChangesAnswerMapping)
{
    const struct
    {
        Button pressed;
        qint64 expected;
    } cases[] = {
        {Button::Action, 1},
        {Button::Alternate, 2},
        {Button::Cancel, 0},
        {Button::None, 0},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        dialogs.responder->press(c.pressed);
        EXPECT_EQ(DialogUtilities::dlgSaveChanges("Doc", nullptr), c.expected) << int(c.pressed);
    }
}

TEST(MessageDialogs, BooleanPromptsAnswerMapping)
{
    using Prompt = std::function<bool()>;
    const struct
    {
        const char* name;
        Prompt prompt;
        Button yes;
    } prompts[] = {
        {"confirmAction", [] { return DialogUtilities::dlgConfirmAction("Go", "m", "e"); }, Button::Action},
        {"confirmOverwrite", [] { return DialogUtilities::dlgConfirmOverwrite(QFileInfo("/tmp/a.txt")); },
         Button::Alternate},
        {"override", [] { return DialogUtilities::dlgOverrideConflictingShortcut("Play", "F5"); },
         Button::Action},
        {"frameRate",
         [] {
             return DialogUtilities::dlgSwitchToMediaFrameRate(nullptr, TimeCode::kRate30,
                                                               TimeCode::kRate2997Drop);
         },
         Button::Action},
    };
    for (const auto& p : prompts) {
        for (Button b : {Button::None, Button::Action, Button::Cancel, Button::Alternate}) {
            ScriptedDialogs dialogs;
            dialogs.responder->press(b);
            EXPECT_EQ(p.prompt(), b == p.yes) << p.name << " button " << int(b);
        }
    }
}

TEST(MessageDialogs, OverrideConflictingShortcutNamesTriggerFirst)
{
    ScriptedDialogs dialogs;
    dialogs.responder->press(Button::Cancel);
    EXPECT_FALSE(DialogUtilities::dlgOverrideConflictingShortcut("Play Pause", "Ctrl+P"));
    const DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.icon, Icon::Caution);
    EXPECT_EQ(r.title, "");
    expectButton(r.action, true, "Reassign");
    expectButton(r.cancel, true, "Cancel");
    EXPECT_FALSE(r.alternate.visible);
    EXPECT_EQ(r.message, "This trigger (Ctrl+P) is already used by the shortcut 'Play Pause'. Do you want to "
                         "reassign it to the current shortcut?");
    EXPECT_EQ(r.explanation, "All shortcuts must have unique triggers.");
    EXPECT_EQ(r.modality, Modality::Application);
}

TEST(MessageDialogs, SwitchToMediaFrameRateTexts)
{
    const struct
    {
        qint64 transcript, media;
        const char* transcriptName;
        const char* mediaName;
    } cases[] = {
        {30, -29, "30 fps", "29.97 fps DF"},
        {25, 12345, "25 fps", "unknown"},
        {0, 2398, "undefined", "23.98 fps"},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        QWidget window;
        dialogs.responder->press(Button::Action);
        EXPECT_TRUE(DialogUtilities::dlgSwitchToMediaFrameRate(&window, c.transcript, c.media));
        const DialogRequest r = dialogs.responder->last();
        EXPECT_EQ(r.title, "Adjust Transcript Frame Rate?");
        EXPECT_EQ(r.message, QStringLiteral("Your media (") + c.mediaName +
                                 ") uses one frame rate while your transcript (" + c.transcriptName +
                                 ") uses another. Would you like adjust your transcript to use the media's "
                                 "frame rate?");
        EXPECT_EQ(r.explanation, "If your movie has visible timecode, adjusting your transcript's frame rate "
                                 "will keep all displayed timecodes in sync.");
        expectButton(r.action, true, "Use Media Rate");
        expectButton(r.cancel, true, "Leave As Is");
        EXPECT_FALSE(r.alternate.visible);
        EXPECT_EQ(r.icon, Icon::Default);
        EXPECT_EQ(r.modality, Modality::Sheet);
        EXPECT_EQ(r.parent.data(), &window);
    }
}

TEST(MessageDialogs, WithoutAnyResponderCoreQuestionsCountAsCancelled)
{
    DialogResponder::Scope none(nullptr);
    DialogRequest request;
    request.message = "Discard?";
    const DialogAnswer answer = DialogResponder::ask(request);
    EXPECT_EQ(answer.button, Button::None);
    EXPECT_FALSE(answer.file.has_value());
}

// ---- the real message box, driven from its own event loop ----

namespace {

QPushButton* buttonNamed(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == caption)
            return qobject_cast<QPushButton*>(b);
    }
    return nullptr;
}

} // namespace

TEST(RealMessageBox, SaveChangesEndings)
{
    using Action = std::function<void(QMessageBox*)>;
    const struct
    {
        const char* name;
        Action act;
        qint64 expected;
    } cases[] = {
        {"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, 0},
        {"close box", [](QMessageBox* b) { b->close(); }, 0},
        {"hidden without a button", [](QMessageBox* b) { b->hide(); }, 0},
        {"Cancel", [](QMessageBox* b) { buttonNamed(b, "Cancel")->click(); }, 0},
        {"Return", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, 1},
        {"Save", [](QMessageBox* b) { buttonNamed(b, "Save")->click(); }, 1},
        {"Don't Save", [](QMessageBox* b) { buttonNamed(b, "&Don't Save")->click(); }, 2},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QString seenText;
        Qt::WindowModality seenModality = Qt::NonModal;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        auto act = c.act;
        auto ran = whenShown<QMessageBox>([&, act](QMessageBox* box) {
            seenText = box->text();
            seenModality = box->windowModality();
            seenIcon = box->icon();
            act(box);
        });
        EXPECT_EQ(DialogUtilities::dlgSaveChanges("Notes", &window), c.expected) << c.name;
        EXPECT_TRUE(*ran) << c.name;
        EXPECT_EQ(seenText, "Do you want to save changes to document \"Notes\" before closing?");
        EXPECT_EQ(seenModality, Qt::WindowModal);
        EXPECT_EQ(seenIcon, QMessageBox::Warning);
    }
}

TEST(RealMessageBox, ConfirmOverwriteDefaultsToCancel)
{
    using Action = std::function<void(QMessageBox*)>;
    const struct
    {
        const char* name;
        Action act;
        bool expected;
    } cases[] = {
        {"Return", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
        {"Replace", [](QMessageBox* b) { buttonNamed(b, "Replace")->click(); }, true},
    };
    for (const auto& c : cases) {
        int buttonCount = 0;
        auto act = c.act;
        auto ran = whenShown<QMessageBox>([&, act](QMessageBox* box) {
            buttonCount = int(box->buttons().size());
            act(box);
        });
        EXPECT_EQ(DialogUtilities::dlgConfirmOverwrite(QFileInfo("/tmp/x.vtt")), c.expected) << c.name;
        EXPECT_TRUE(*ran);
        EXPECT_EQ(buttonCount, 2) << "no separate cancel button";
    }
}

TEST(RealMessageBox, DisplayMessageShowsTitleTextAndExplanation)
{
    QString title, text, informative;
    int buttons = 0;
    auto ran = whenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        buttons = int(box->buttons().size());
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        QTest::keyClick(box, Qt::Key_Return);
    });
    DialogUtilities::dlgDisplayMessage("Message <b>x</b>", "Explanation", "Title");
    EXPECT_TRUE(*ran);
    EXPECT_EQ(title, "Title");
    EXPECT_EQ(text, "Message <b>x</b>");
    EXPECT_EQ(informative, "Explanation");
    EXPECT_EQ(buttons, 1);
}

namespace {

// The text a label shows, as QLabel decides it: markup when the format is rich text, or when it is
// automatic and the text looks like markup; the text itself otherwise.
QString shownText(const QLabel* label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

} // namespace

// Texts come from anywhere (file names, exception messages): every text of a message box is shown
// as written, the explanation as well as the message, never read as markup.
TEST(RealMessageBox, EveryTextIsShownAsWritten)
{
    const QString message = QStringLiteral("<b>x</b> & y");
    const QString explanation = QStringLiteral("<b>x</b> & y\n<i>/tmp/a&b.txt</i>  two  spaces");
    QStringList shown;
    bool allPlain = true;
    auto ran = whenShown<QMessageBox>([&](QMessageBox* box) {
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue; // the icon
            shown << shownText(label);
            allPlain = allPlain && label->textFormat() == Qt::PlainText;
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    DialogUtilities::dlgDisplayMessage(message, explanation, QStringLiteral("<b>Title</b>"));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.contains(message)) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(shown.contains(explanation)) << shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(allPlain);
}

// A message may carry a path or an address the program could not open: its texts can be selected
// with the mouse, to be copied elsewhere.
TEST(RealMessageBox, EveryTextCanBeSelectedToCopy)
{
    int texts = 0;
    bool allSelectable = true;
    auto ran = whenShown<QMessageBox>([&](QMessageBox* box) {
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue; // the icon
            ++texts;
            allSelectable =
                allSelectable && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        }
        QTest::keyClick(box, Qt::Key_Return);
    });
    DialogUtilities::dlgDisplayMessage(QStringLiteral("No program could open the web page."),
                                       QStringLiteral("https://example.invalid/applink/"),
                                       QStringLiteral("T"));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(texts, 2);
    EXPECT_TRUE(allSelectable);
}

// On this desktop a sheet blocks only its own window, so another window's menu can close a
// document window, deleted on close, while its save-changes prompt is up, or quit the program. The
// prompt then answers Cancel and touches nothing of the window or of itself afterwards.
TEST(RealMessageBox, SaveChangesSurvivesTheDestructionOfItsWindow)
{
    using Ending = std::function<void(QWidget*)>;
    const struct
    {
        const char* name;
        Ending end;
    } cases[] = {
        {"closed", [](QWidget* w) { w->close(); }},
        {"deleted", [](QWidget* w) { delete w; }},
        {"deleted later", [](QWidget* w) { w->deleteLater(); }},
    };
    for (const auto& c : cases) {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(400, 300);
        window->show();
        const QPointer<QWidget> alive(window);
        Qt::WindowModality seenModality = Qt::NonModal;
        auto end = c.end;
        auto ran = whenShown<QMessageBox>([&, end](QMessageBox* box) {
            seenModality = box->windowModality();
            QTimer::singleShot(10, window, [window, end] { end(window); });
        });
        EXPECT_EQ(DialogUtilities::dlgSaveChanges("Notes", window), DialogUtilities::SaveChangesCancel)
            << c.name;
        EXPECT_TRUE(*ran) << c.name;
        EXPECT_EQ(seenModality, Qt::WindowModal) << c.name;
        ASSERT_TRUE(verbexa::test::waitUntil([&] { return alive.isNull(); })) << c.name;
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr) << c.name;
    }
}

// ---- front window ----

TEST(DialogFrontmost, OnlyAnApplicationModalDialogCounts)
{
    EXPECT_FALSE(DialogUtilities::isDialogFrontmost()); // no window at all

    QWidget document;
    document.show();
    EXPECT_FALSE(DialogUtilities::isDialogFrontmost());

    QWidget floating(nullptr, Qt::Tool);
    floating.show();
    EXPECT_FALSE(DialogUtilities::isDialogFrontmost());

    const struct
    {
        const char* name;
        Qt::WindowModality modality;
        bool expected;
    } cases[] = {
        {"modal dialog", Qt::ApplicationModal, true},
        {"sheet", Qt::WindowModal, false},
    };
    for (const auto& c : cases) {
        QDialog dialog(&document);
        dialog.setWindowModality(c.modality);
        bool seen = !c.expected;
        auto ran = whenShown<QDialog>([&](QDialog* d) {
            seen = DialogUtilities::isDialogFrontmost();
            d->reject();
        });
        dialog.exec();
        EXPECT_TRUE(*ran) << c.name;
        EXPECT_EQ(seen, c.expected) << c.name;
    }
    EXPECT_FALSE(DialogUtilities::isDialogFrontmost());
}

TEST(MessageDialogs, StandardInstallationRoutesCoreAlertsThroughTheResponder)
{
    DialogUtilities::installStandardResponder();
    EXPECT_NE(DialogResponder::installed(), nullptr);
    {
        ScriptedDialogs dialogs; // a test's script still wins while it is installed
        CoreAlert::show({"Error", "Something failed.", "Details.", CoreAlert::Icon::Stop});
        ASSERT_EQ(dialogs.responder->count(), 1);
        EXPECT_EQ(dialogs.responder->last().title, "Error");
        EXPECT_EQ(dialogs.responder->last().message, "Something failed.");
        EXPECT_EQ(dialogs.responder->last().explanation, "Details.");
        EXPECT_EQ(dialogs.responder->last().icon, Icon::Stop);
    }
    DialogResponder::install(nullptr);
}

TEST(MessageDialogs, ACoreAlertForAWindowIsAskedOverThatWindowOnly)
{
    DialogUtilities::installStandardResponder();
    QObject window;
    {
        ScriptedDialogs dialogs;
        CoreAlert::Alert alert{"", "For the window.", "", CoreAlert::Icon::Caution};
        alert.parent = &window;
        CoreAlert::show(alert);
        CoreAlert::show({"", "For everybody.", "", CoreAlert::Icon::Note});
        ASSERT_EQ(dialogs.responder->count(), 2);
        EXPECT_EQ(dialogs.responder->requests().at(0).parent.data(), &window);
        EXPECT_EQ(dialogs.responder->requests().at(0).modality, DialogRequest::Modality::Sheet);
        EXPECT_EQ(dialogs.responder->requests().at(1).parent.data(), nullptr);
        EXPECT_EQ(dialogs.responder->requests().at(1).modality, DialogRequest::Modality::Application);
    }
    DialogResponder::install(nullptr);
}
