/*
 * Drives the media source dialog through its three pages (file, URL, offline) and checks what it
 * shows and what it stores in the document. Most storing tests follow one path: open() puts a
 * reference into the document and fills a dialog from it, the test edits controls, dismiss(true)
 * acts as OK, and the document's media is read back. File choices and messages go to a scripted
 * responder, so no test waits for a person. Answers must be queued before the click that needs
 * them. The last test runs the dialog modally and presses its buttons from a timer.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "controls/CP_PushButton.h"
#include "controls/DialogUtilities.h"
#include "controls/FileDialogFilters.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "mediainfo/DefineMediaDialog.h"
#include "timecode/TimeCodeFormatter.h"
#include "timecode/ui/TimeCodeField.h"
#include "timecode/ui/TimeCodeFieldHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using verbexa::test::MessageRecorder;
using verbexa::test::TempFolder;

namespace {

// Returns a new formatter with the same settings on each call, so a dialog that stores times and
// one that reopens them read and write timecodes alike.
TimeCodeFormatter formatter()
{
    TimeCodeFormatter made(TimeCode::kRate30, false);
    made.defaultTemplate(false);
    made.setWrapper(QStringLiteral("[x]"));
    return made;
}

class DefineMediaDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Remembered files live outside the fixture, so they are cleared here to keep one test's
        // choice from affecting the next. Installing this test's own responder also makes count()
        // start from its own requests.
        DialogUtilities::resetRememberedFiles();
        DialogResponder::install(responder);
    }

    // A clean document holding the reference, and a dialog filled from it.
    void open(const MediaReference& media)
    {
        // The media goes in first and the flags afterwards, so anything setMedia() does to them is
        // overwritten. Each test then starts clean and already warned, and a change in either flag
        // must come from the dialog.
        document.setMedia(media);
        document.setAlreadyWarnedFPSConflict(true);
        document.setDirty(false, true);
        // Loops call open() once per case; the assignment destroys the dialog of the previous
        // case, so pointers to its controls must not be kept across calls.
        dialog = std::make_unique<DefineMediaDialog>();
        dialog->setDocument(&document, formatter());
    }

    MediaReference fileReference(const QString& path)
    {
        return MediaReference::newFileReference(QFileInfo(path), std::nullopt);
    }

    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    TempFolder folder;
    // Declared before the dialog because members are destroyed in reverse order: the dialog was
    // given a pointer to this document and has to go first.
    TranscriptDocument document;
    std::unique_ptr<DefineMediaDialog> dialog;
};

TEST_F(DefineMediaDialogTest, TheFormHasItsControlsCaptionsAndTips)
{
    // No document is set, so these are the values the form has straight after construction.
    DefineMediaDialog form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Media Source"));
    EXPECT_EQ(form.size(), QSize(550, 464));
    // Its controls keep the designed size; on a 640 by 480 screen the window is made lower and
    // scrolls.
    const QWidget* content = form.findChild<QWidget*>(QStringLiteral("ScrollingContent"));
    // An ASSERT, since the next lines dereference the pointer.
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->size(), QSize(550, 464));
    EXPECT_EQ(content->minimumHeight(), 464);
    // The limit lies below the content's 464, so a window at its minimum height can't show the
    // whole form and has to scroll.
    EXPECT_LE(form.minimumHeight(), 455);
    EXPECT_TRUE(form.isModal());
    EXPECT_FALSE(form.acceptDrops());
    ASSERT_EQ(form.sourceTypePopup()->count(), 3);
    EXPECT_EQ(form.sourceTypePopup()->itemText(0), QStringLiteral("Media File"));
    EXPECT_EQ(form.sourceTypePopup()->itemText(1), QStringLiteral("Media URL"));
    EXPECT_EQ(form.sourceTypePopup()->itemText(2), QStringLiteral("Offline Media"));
    EXPECT_EQ(form.typePanel()->currentIndex(), 0);
    EXPECT_TRUE(form.okButton()->isDefault());
    EXPECT_EQ(form.okButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(form.selectMediaFileButton()->text(), QStringLiteral("&Select File..."));
    EXPECT_EQ(form.selectAnyFileButton()->text(), QStringLiteral("Let me select any file"));
    EXPECT_FALSE(form.selectAnyFileButton()->isChecked());
    EXPECT_EQ(form.fileLocation()->text(), QStringLiteral("Select a media file."));
    EXPECT_EQ(form.fileLocation()->textFormat(), Qt::PlainText);
    EXPECT_EQ(form.fileTimeCodePopup()->itemText(0), QStringLiteral("Use Media Timecode"));
    EXPECT_EQ(form.fileTimeCodePopup()->itemText(1), QStringLiteral("Start at Custom Time:"));
    // isHidden() is asked instead of isVisible() because the form is never shown here. Until a
    // window is shown isVisible() is false for all its children, whereas isHidden() tells whether
    // the control itself was hidden.
    EXPECT_TRUE(form.fileStartTime()->isHidden());
    EXPECT_TRUE(form.fileTimeHelp()->isHidden());
    EXPECT_TRUE(form.urlStartTime()->isHidden());
    EXPECT_TRUE(form.urlTimeHelp()->isHidden());
    // Unlike the file and URL pages, the offline page shows its times from the start, even though
    // its timer method is "none".
    EXPECT_FALSE(form.offlineStart()->isHidden());
    EXPECT_FALSE(form.offlineEnd()->isHidden());
    EXPECT_FALSE(form.offlineTimeHelp()->isHidden());
    EXPECT_TRUE(form.offlineTimeRadio(0)->isChecked());
    EXPECT_EQ(form.offlineTimeRadio(0)->text(), QStringLiteral("None"));
    EXPECT_EQ(form.offlineTimeRadio(1)->text(), QStringLiteral("Use stopwatch timer"));
    EXPECT_EQ(form.offlineTimeRadio(2)->text(), QStringLiteral("Use time of day"));
    EXPECT_EQ(form.urlField()->toolTip(), QStringLiteral("URL pointing to the media resource."));
    EXPECT_EQ(form.offlineTitle()->toolTip(), QStringLiteral("Name of the offline media."));
    EXPECT_EQ(form.offlineEnd()->toolTip(), QStringLiteral("The timecode of the end of the segment."));
    EXPECT_EQ(form.fileDescription()->toolTip(),
              QStringLiteral("A description of the media file, or any other notes you'd like to track."));
    EXPECT_EQ(form.urlDescription()->toolTip(),
              QStringLiteral("An optional description of the media resource."));
    EXPECT_EQ(form.offlineDescription()->toolTip(),
              QStringLiteral("Optional description of the timing specifics."));
    EXPECT_EQ(form.fileTimeCodePopup()->toolTip(), DefineMediaDialog::UseMediaTimecodeHelp);
}

// Each label's accelerator focuses its control.
TEST_F(DefineMediaDialogTest, TheLabelsFocusTheirControls)
{
    DefineMediaDialog form;
    // Captions repeat: "Description:" stands on three pages and "&Timecode:" on two. A caption
    // alone therefore can't identify a label, and each entry pairs it with the control it should
    // focus.
    const std::pair<const char*, QWidget*> labels[] = {
        {"Media URL:", form.urlField()},         {"Description:", form.fileDescription()},
        {"Description:", form.urlDescription()}, {"Description:", form.offlineDescription()},
        {"&Timecode:", form.fileStartTime()},    {"&Timecode:", form.urlStartTime()},
        {"Title:", form.offlineTitle()},         {"Start &Time:", form.offlineStart()},
        {"End &Time:", form.offlineEnd()},
    };
    const QList<QLabel*> all = form.findChildren<QLabel*>();
    for (const auto& entry : labels) {
        const char* caption = entry.first;
        QWidget* control = entry.second;
        // A label counts only if both its text and its buddy match, so a "Description:" label tied
        // to the wrong page's editor doesn't satisfy the entry.
        const bool found = std::any_of(all.begin(), all.end(), [&](QLabel* label) {
            return label->text() == QString::fromLatin1(caption) && label->buddy() == control;
        });
        EXPECT_TRUE(found) << caption;
    }
}

TEST_F(DefineMediaDialogTest, TheSourceTypeChoosesThePage)
{
    DefineMediaDialog form;
    // Type names match in any of the letter cases tried here, and unknown or empty names fall back
    // to the file page.
    const std::pair<const char*, int> types[] = {
        {"file", 0},    {"url", 1},       {"URL", 1}, {"offline", 2},
        {"Offline", 2}, {"undefined", 0}, {"", 0},    {"tape", 0},
    };
    for (const auto& [type, page] : types) {
        // Moves to a different page first, so that setType() has to do the switching. For page 2
        // this shows (2 + 1) % 3 = 0; without it a setType() that did nothing could pass when two
        // neighbouring rows expect the same page.
        form.showPanel((page + 1) % 3);
        form.setType(QString::fromLatin1(type));
        EXPECT_EQ(form.typePanel()->currentIndex(), page) << type;
        EXPECT_EQ(form.sourceTypePopup()->currentIndex(), page) << type;
    }
    // The reverse direction: whatever spelling came in, the type is read from the current row and
    // given back in lower case.
    const std::pair<int, const char*> rows[] = {{0, "file"}, {1, "url"}, {2, "offline"}};
    for (const auto& [row, type] : rows) {
        form.showPanel(row);
        EXPECT_EQ(form.getType(), QString::fromLatin1(type));
    }
    // The user's pick shows its page at once; the program's showPanel does not run the handler.
    const int handled = form.popupChangesHandled();
    form.sourceTypePopup()->setCurrentIndex(1);
    EXPECT_EQ(form.typePanel()->currentIndex(), 1);
    EXPECT_EQ(form.popupChangesHandled(), handled + 1);
    // The page must change while the count stays at one more than before, which shows that the
    // program's own switch didn't pass through the user's handler.
    form.showPanel(2);
    EXPECT_EQ(form.typePanel()->currentIndex(), 2);
    EXPECT_EQ(form.sourceTypePopup()->currentText(), QStringLiteral("Offline Media"));
    EXPECT_EQ(form.popupChangesHandled(), handled + 1);
}

TEST_F(DefineMediaDialogTest, TheTimerMethodSetsTheRadioGroup)
{
    DefineMediaDialog form;
    struct Case
    {
        const char* method;
        // Expected state of the three buttons in the order none, stopwatch, clock.
        std::array<bool, 3> checked;
        const char* read;
    };
    // The last two rows matter most: an empty or unknown method unchecks all three buttons, yet
    // reads back as "none", the same as when the first button is checked. Code that needs to tell
    // the two states apart has to look at the buttons.
    const Case cases[] = {
        {"none", {true, false, false}, "none"},   {"stopwatch", {false, true, false}, "stopwatch"},
        {"clock", {false, false, true}, "clock"}, {"CLOCK", {false, false, true}, "clock"},
        {"", {false, false, false}, "none"},      {"sundial", {false, false, false}, "none"},
    };
    for (const Case& c : cases) {
        form.setOfflineTimerMethod(QString::fromLatin1(c.method));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form.offlineTimeRadio(i)->isChecked(), c.checked[size_t(i)])
                << c.method << " radio " << i;
        EXPECT_EQ(form.getOfflineTimerMethod(), QString::fromLatin1(c.read)) << c.method;
    }
    // Clicking a button after all were cleared chooses it alone again.
    form.setOfflineTimerMethod(QString());
    // Two clicks are needed: the first shows that a button can be chosen from the cleared state,
    // the second that choosing another unchecks it, so the group is exclusive again.
    form.offlineTimeRadio(1)->click();
    EXPECT_EQ(form.getOfflineTimerMethod(), QStringLiteral("stopwatch"));
    form.offlineTimeRadio(2)->click();
    EXPECT_FALSE(form.offlineTimeRadio(1)->isChecked());
    EXPECT_EQ(form.getOfflineTimerMethod(), QStringLiteral("clock"));
}

TEST_F(DefineMediaDialogTest, ACustomStartTimeShowsItsFieldAndChangesTheTip)
{
    DefineMediaDialog form;
    struct Pair
    {
        QComboBox* popup;
        QWidget* field;
        QWidget* help;
    };
    // The file and URL pages carry the same trio of controls and must behave alike, so both run
    // through the same steps.
    for (const Pair& p : {Pair{form.fileTimeCodePopup(), form.fileStartTime(), form.fileTimeHelp()},
                          Pair{form.urlTimeCodePopup(), form.urlStartTime(), form.urlTimeHelp()}}) {
        // Row 1 is the custom time and row 0 the media's own timecode; useEmbeddedValue() is true
        // for row 0.
        p.popup->setCurrentIndex(1);
        EXPECT_FALSE(p.field->isHidden());
        EXPECT_FALSE(p.help->isHidden());
        EXPECT_EQ(p.popup->toolTip(), DefineMediaDialog::CustomTimeHelp);
        EXPECT_FALSE(form.useEmbeddedValue(p.popup));
        p.popup->setCurrentIndex(0);
        EXPECT_TRUE(p.field->isHidden());
        EXPECT_TRUE(p.help->isHidden());
        EXPECT_EQ(p.popup->toolTip(), DefineMediaDialog::UseMediaTimecodeHelp);
        EXPECT_TRUE(form.useEmbeddedValue(p.popup));
        // The popup stands on row 0 at this point, so the call has a change to make. Setting the
        // choice from code must update the field and the tip just as the user's pick does.
        form.setEmbeddedMenu(p.popup, false);
        EXPECT_FALSE(p.field->isHidden());
        EXPECT_EQ(p.popup->toolTip(), DefineMediaDialog::CustomTimeHelp);
    }
}

TEST_F(DefineMediaDialogTest, ChoosingAFileAsksThroughTheStandardDialog)
{
    const QString first = folder.file(QStringLiteral("talk one.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(first, "x"));
    // The media types, as the file-type manager gives them at start-up.
    FileDialogFilters::Source source;
    // The flag tells whether any file may be chosen; the dialog's checkbox decides which of the
    // two lists is requested.
    source.openFileTypes = [](bool any) {
        return any ? FileDialogFilters::defaultAnyFile()
                   : QStringList{QStringLiteral("Media Files (*.mp4 *.mov)")};
    };
    FileDialogFilters::setSource(source);
    DefineMediaDialog form;
    // The answer is queued before the click, since the click asks for the file at once and the
    // checks follow directly after it.
    responder->choose(first);
    form.selectMediaFileButton()->click();
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, QStringLiteral("Select a Media File"));
    const QStringList mediaOnly = responder->last().filters;
    // The media types first, every file after them.
    EXPECT_EQ(mediaOnly,
              (QStringList{QStringLiteral("Media Files (*.mp4 *.mov)"), QStringLiteral("Any File (*)")}));
    EXPECT_EQ(form.fileLocation()->text(), QDir::toNativeSeparators(first));
    // Checked before the dereference below, as the dialog may hold no file.
    ASSERT_TRUE(form.mediaFile());
    EXPECT_EQ(form.mediaFile()->absoluteFilePath(), first);

    // Cancelled: nothing changes.
    responder->cancelFile();
    form.selectMediaFileButton()->click();
    EXPECT_EQ(form.fileLocation()->text(), QDir::toNativeSeparators(first));
    // The label and the stored file are checked separately: clearing just one of them on Cancel
    // would leave the form showing a file that OK doesn't store.
    EXPECT_EQ(form.mediaFile()->absoluteFilePath(), first);

    // "Let me select any file" offers every file.
    form.selectAnyFileButton()->setChecked(true);
    // Cancelling is enough here, because the filters are recorded with the request whatever the
    // answer is.
    responder->cancelFile();
    form.selectMediaFileButton()->click();
    EXPECT_EQ(responder->last().filters, FileDialogFilters::defaultAnyFile());
    // The source was set for the whole program, so it is put back for the tests that run after
    // this one.
    FileDialogFilters::resetSource();
}

// One round trip: make builds the reference from the media file's path, page is the index it
// should open on, and shows checks the filled controls.
struct ReferenceCase
{
    const char* name;
    std::function<MediaReference(const QString& mediaFile)> make;
    int page;
    // What the form shows, checked after filling.
    std::function<void(DefineMediaDialog&, const QString& mediaFile)> shows;
};

// Each kind of reference fills its own page, and OK gives a new, equal reference back.
TEST_F(DefineMediaDialogTest, EachKindOfReferenceFillsItsPageAndComesBackOnOK)
{
    const QString media = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(media, "x"));
    // Each case sets fields that matter to its page, and some also check that the other pages keep
    // their defaults, so a value written to the wrong page is noticed.
    const ReferenceCase cases[] = {
        {"file",
         [this](const QString& path) {
             MediaReference r = fileReference(path);
             // Turning the embedded timecode off is what makes the start time count: the popup
             // goes to row 1 and the start field appears with 30 seconds.
             r.useEmbeddedTimecode = false;
             r.start = 30;
             // The tags must come back as typed. An editor filled with this as HTML would lose
             // them from its plain text, and the stored description would differ.
             r.description = QStringLiteral("Interview, <i>part</i> one");
             return r;
         },
         0,
         [](DefineMediaDialog& d, const QString& path) {
             EXPECT_EQ(d.fileLocation()->text(), QDir::toNativeSeparators(path));
             EXPECT_EQ(d.fileTimeCodePopup()->currentIndex(), 1);
             EXPECT_FALSE(d.fileStartTime()->isHidden());
             EXPECT_DOUBLE_EQ(d.fileStartTime()->getSeconds(), 30.0);
             EXPECT_EQ(d.fileDescription()->toPlainText(), QStringLiteral("Interview, <i>part</i> one"));
             EXPECT_EQ(d.urlField()->text(), QString());
             EXPECT_EQ(d.getOfflineTimerMethod(), QStringLiteral("none"));
             // Without an offline reference the end field shows one hour, 3600 seconds, as a
             // starting value.
             EXPECT_DOUBLE_EQ(d.offlineEnd()->getSeconds(), 3600.0);
         }},
        {"url",
         [](const QString&) {
             MediaReference r = MediaReference::newURLReference(
                 QStringLiteral("https://media.example.com/a.mp4"), std::nullopt);
             r.useEmbeddedTimecode = false;
             r.start = 30;
             r.description = QStringLiteral("stream");
             return r;
         },
         1,
         [](DefineMediaDialog& d, const QString&) {
             EXPECT_EQ(d.urlField()->text(), QStringLiteral("https://media.example.com/a.mp4"));
             EXPECT_DOUBLE_EQ(d.urlStartTime()->getSeconds(), 30.0);
             EXPECT_FALSE(d.useEmbeddedValue(d.urlTimeCodePopup()));
             // The embedded choice is applied to both popups, even though the start time goes to
             // the URL page alone and the file page stays at 0.
             EXPECT_FALSE(d.useEmbeddedValue(d.fileTimeCodePopup()));
             EXPECT_EQ(d.fileLocation()->text(), DefineMediaDialog::NoFileText);
             EXPECT_DOUBLE_EQ(d.fileStartTime()->getSeconds(), 0.0);
         }},
        {"clock",
         [](const QString&) {
             MediaReference r = MediaReference::newOfflineReference(QStringLiteral("clock"), std::nullopt);
             r.title = QStringLiteral("Court session");
             // The form shows an end time but the reference holds a duration: 600 + 3000 gives the
             // 3600 seconds expected in the end field, and OK has to turn that back into 3000.
             r.start = 600;
             r.duration = 3000;
             r.description = QStringLiteral("room 2");
             return r;
         },
         2,
         [](DefineMediaDialog& d, const QString&) {
             EXPECT_EQ(d.offlineTitle()->text(), QStringLiteral("Court session"));
             EXPECT_TRUE(d.offlineTimeRadio(2)->isChecked());
             EXPECT_DOUBLE_EQ(d.offlineStart()->getSeconds(), 600.0);
             EXPECT_DOUBLE_EQ(d.offlineEnd()->getSeconds(), 3600.0);
             EXPECT_EQ(d.offlineDescription()->toPlainText(), QStringLiteral("room 2"));
         }},
        {"stopwatch",
         [](const QString&) {
             MediaReference r =
                 MediaReference::newOfflineReference(QStringLiteral("stopwatch"), std::nullopt);
             // Starting at 0 makes end and duration equal, 90 seconds. This also shows that the
             // one-hour starting value gives way to a real duration.
             r.start = 0;
             r.duration = 90;
             return r;
         },
         2,
         [](DefineMediaDialog& d, const QString&) {
             EXPECT_TRUE(d.offlineTimeRadio(1)->isChecked());
             EXPECT_DOUBLE_EQ(d.offlineEnd()->getSeconds(), 90.0);
         }},
    };
    for (const ReferenceCase& c : cases) {
        const MediaReference original = c.make(media);
        // The lambdas return new references, so this copy is free to serve as the expected value
        // after the dialog has stored its own.
        open(original);
        EXPECT_EQ(dialog->typePanel()->currentIndex(), c.page) << c.name;
        c.shows(*dialog, media);
        // Created after open(), so that a message sent while the reference was being put in isn't
        // counted. OK must then announce the change exactly once.
        MessageRecorder recorder(&document, QStringLiteral("^transcript\\.media\\.change$"));
        dialog->dismiss(true);
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(recorder.messages.size(), 1u) << c.name;
        EXPECT_TRUE(document.isDirty()) << c.name;
        // The warning given for the old media doesn't apply to newly stored media, so OK resets
        // the flag that open() had set.
        EXPECT_FALSE(document.alreadyWarnedFPSConflict()) << c.name;
        const MediaReference stored = document.media();
        EXPECT_EQ(stored.type, original.type) << c.name;
        EXPECT_EQ(stored.hashKey(), original.hashKey()) << c.name;
        EXPECT_DOUBLE_EQ(stored.start, original.start) << c.name;
        // A duration is kept for offline media alone; file and URL references are expected back
        // with 0.
        EXPECT_DOUBLE_EQ(stored.duration,
                         original.isType(MediaReference::TypeOffline) ? original.duration : 0.0)
            << c.name;
        EXPECT_EQ(stored.description, original.description) << c.name;
        EXPECT_EQ(stored.title, original.title) << c.name;
        EXPECT_EQ(stored.method, original.method) << c.name;
        EXPECT_EQ(stored.url, original.url) << c.name;
        // An offline source keeps using the embedded timecode, whatever the popups show.
        EXPECT_EQ(stored.useEmbeddedTimecode,
                  original.isType(MediaReference::TypeOffline) || original.useEmbeddedTimecode)
            << c.name;
    }
}

TEST_F(DefineMediaDialogTest, AnUndefinedReferenceOpensOnTheFilePageAndOKStoresAnUndefinedOne)
{
    open(MediaReference::newUndefinedReference(std::nullopt));
    EXPECT_EQ(dialog->typePanel()->currentIndex(), 0);
    EXPECT_EQ(dialog->fileLocation()->text(), QStringLiteral("Select a media file."));
    // Both popups follow the undefined reference's default, in contrast to the cases above that
    // switch it off.
    EXPECT_TRUE(dialog->useEmbeddedValue(dialog->fileTimeCodePopup()));
    EXPECT_TRUE(dialog->useEmbeddedValue(dialog->urlTimeCodePopup()));
    EXPECT_DOUBLE_EQ(dialog->fileStartTime()->getSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(dialog->urlStartTime()->getSeconds(), 0.0);
    EXPECT_EQ(dialog->getOfflineTimerMethod(), QStringLiteral("none"));
    EXPECT_DOUBLE_EQ(dialog->offlineStart()->getSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(dialog->offlineEnd()->getSeconds(), 3600.0);
    // No file was chosen, so accepting the form can't produce a file reference. It still stores a
    // new undefined one and marks the document as changed.
    dialog->dismiss(true);
    const MediaReference stored = document.media();
    EXPECT_EQ(stored.type, MediaReference::TypeUndefined);
    EXPECT_DOUBLE_EQ(stored.start, 0.0);
    EXPECT_DOUBLE_EQ(stored.duration, 0.0);
    EXPECT_EQ(stored.description, QString());
    EXPECT_TRUE(stored.useEmbeddedTimecode);
    EXPECT_TRUE(document.isDirty());
}

// The two strings are typed into the form; the numbers are the expected seconds in the stored
// reference and in the end field of a dialog opened on it.
struct OfflineTimes
{
    const char* start;
    const char* end;
    double storedStart;
    double storedDuration;
    double reopenedEnd;
};

TEST_F(DefineMediaDialogTest, OfflineStartAndEndBecomeStartAndDuration)
{
    // First row: 3600 - 600 stores a duration of 3000. Second row: the end, 300, lies before the
    // start, 600, so the duration is held at 0 instead of -300 and the reopened end is 600 + 0 =
    // 600. Third row: a stored zero length reopens as 0, not as the one-hour starting value.
    const OfflineTimes cases[] = {
        {"0:10:00", "1:00:00", 600, 3000, 3600},
        {"0:10:00", "0:05:00", 600, 0, 600},
        {"0:00:00", "0:00:00", 0, 0, 0},
    };
    for (const OfflineTimes& c : cases) {
        open(MediaReference::newUndefinedReference(std::nullopt));
        // The page has to be chosen first, because OK reads the page that is showing.
        dialog->sourceTypePopup()->setCurrentIndex(2);
        dialog->offlineTimeRadio(1)->click();
        dialog->offlineStart()->setTime(QString::fromLatin1(c.start));
        dialog->offlineEnd()->setTime(QString::fromLatin1(c.end));
        dialog->dismiss(true);
        const MediaReference stored = document.media();
        EXPECT_EQ(stored.method, QStringLiteral("stopwatch"));
        EXPECT_DOUBLE_EQ(stored.start, c.storedStart) << c.start << " " << c.end;
        EXPECT_DOUBLE_EQ(stored.duration, c.storedDuration) << c.start << " " << c.end;
        // A fresh dialog proves that the times come from the document and not from fields left
        // over in the first one.
        DefineMediaDialog again;
        again.setDocument(&document, formatter());
        EXPECT_DOUBLE_EQ(again.offlineStart()->getSeconds(), c.storedStart);
        EXPECT_DOUBLE_EQ(again.offlineEnd()->getSeconds(), c.reopenedEnd);
    }
}

// Only http and https can be played: anything else is answered with a message, and nothing is
// stored until the URL is usable.
TEST_F(DefineMediaDialogTest, AUrlThatCannotBePlayedIsRefusedWithAMessage)
{
    // Covers empty and blank text, schemes other than http and https, a missing colon after
    // "http", and an address with a proper scheme but no host.
    const char* refused[] = {"",
                             "   ",
                             "ftp://media.example.com/a.mp4",
                             "file:///etc/passwd",
                             "http//media.example.com",
                             "javascript:alert(1)",
                             "rtmp://media.example.com/live",
                             "av://lavfi:sine",
                             "http://"};
    for (const char* url : refused) {
        // An offline reference is used so that an unwanted store would be visible: its type would
        // change from offline to something else.
        open(MediaReference::newOfflineReference(QStringLiteral("clock"), std::nullopt));
        // The window must really be shown, or the isVisible() check after OK would say nothing
        // about whether the dialog stayed open.
        dialog->show();
        // Drops the previous address's message, so the count of 1 below belongs to this address.
        responder->clear();
        dialog->sourceTypePopup()->setCurrentIndex(1);
        dialog->urlField()->setText(QString::fromLatin1(url));
        dialog->okButton()->click();
        EXPECT_EQ(responder->count(), 1) << url;
        EXPECT_EQ(responder->last().title, QStringLiteral("Select Media Source")) << url;
        EXPECT_FALSE(responder->last().message.isEmpty()) << url;
        EXPECT_TRUE(dialog->isVisible()) << url;
        EXPECT_EQ(document.media().type, MediaReference::TypeOffline) << url;
        // A refusal must leave no trace: the document isn't dirty and the warned flag from open()
        // still stands.
        EXPECT_FALSE(document.isDirty()) << url;
        EXPECT_TRUE(document.alreadyWarnedFPSConflict()) << url;
        // The whole entry is selected, so typing replaces it. For the empty address both sides are
        // empty strings.
        EXPECT_EQ(dialog->urlField()->selectedText(), dialog->urlField()->text()) << url;
        dialog->hide();
    }

    // Spaces around the address are removed and an upper-case scheme is accepted, but the stored
    // text keeps the letter case that was typed. Query text and a port number are kept too.
    const std::pair<const char*, const char*> accepted[] = {
        {"https://media.example.com/a.mp4?x=1", "https://media.example.com/a.mp4?x=1"},
        {"  HTTP://127.0.0.1:8080/a.mp3 ", "HTTP://127.0.0.1:8080/a.mp3"},
    };
    for (const auto& [typed, stored] : accepted) {
        open(MediaReference::newUndefinedReference(std::nullopt));
        responder->clear();
        dialog->sourceTypePopup()->setCurrentIndex(1);
        dialog->urlField()->setText(QString::fromLatin1(typed));
        // dismiss(true) is called directly, without showing the window; the responder's count of 0
        // shows that no message was raised on the way.
        dialog->dismiss(true);
        EXPECT_EQ(responder->count(), 0) << typed;
        EXPECT_EQ(document.media().url, QString::fromLatin1(stored)) << typed;
        EXPECT_EQ(document.media().type, MediaReference::TypeURL) << typed;
    }
}

TEST_F(DefineMediaDialogTest, OnlyThePageShowingIsStored)
{
    open(MediaReference::newUndefinedReference(std::nullopt));
    // The URL page is filled with an address that would be accepted, then left. If OK looked at
    // filled fields instead of the current page, it would store this URL.
    dialog->sourceTypePopup()->setCurrentIndex(1);
    dialog->urlField()->setText(QStringLiteral("https://media.example.com/a.mp4"));
    dialog->urlDescription()->setPlainText(QStringLiteral("dropped"));
    dialog->sourceTypePopup()->setCurrentIndex(0);
    dialog->fileDescription()->setPlainText(QStringLiteral("kept"));
    dialog->dismiss(true);
    const MediaReference stored = document.media();
    // The file page has no file, so the type is undefined, yet the description typed on that page
    // is still stored.
    EXPECT_EQ(stored.type, MediaReference::TypeUndefined);
    EXPECT_EQ(stored.url, QString());
    EXPECT_EQ(stored.description, QStringLiteral("kept"));
}

TEST_F(DefineMediaDialogTest, AMissingMediaFileShowsItsPathButOKStoresUndefined)
{
    const QString media = folder.file(QStringLiteral("gone.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(media, "x"));
    // The reference is made while the file exists and the file is removed afterwards, which gives
    // a reference whose path no longer leads anywhere.
    const MediaReference original = fileReference(media);
    ASSERT_TRUE(QFile::remove(media));
    open(original);
    EXPECT_EQ(dialog->fileLocation()->text(), QDir::toNativeSeparators(media));
    // The label may show the old path, but the dialog holds no file for it. OK works from the held
    // file, hence the undefined reference below.
    EXPECT_FALSE(dialog->mediaFile());
    dialog->dismiss(true);
    EXPECT_EQ(document.media().type, MediaReference::TypeUndefined);
}

// The modal run: Cancel (and Escape) leave the document alone, OK stores.
TEST_F(DefineMediaDialogTest, TheModalRunEndsWithOKOrCancel)
{
    // Set up by hand instead of with open(), because defineMedia() creates the dialog it runs.
    document.setMedia(MediaReference::newOfflineReference(QStringLiteral("clock"), std::nullopt));
    document.setAlreadyWarnedFPSConflict(true);
    document.setDirty(false, true);
    // defineMedia() blocks until the dialog closes, so the action has to be queued beforehand; the
    // timer then fires inside the dialog's own event loop. The inner lambda copies the action,
    // since the one passed to press() is a temporary that is gone by the time the timer runs.
    auto press = [](const std::function<void(DefineMediaDialog&)>& action) {
        QTimer::singleShot(0, [action] {
            // The running dialog can't be reached through the fixture, so it is found as the
            // active modal widget. The cast gives null if some other window is in front.
            auto* running = qobject_cast<DefineMediaDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(running, nullptr);
            action(*running);
        });
    };
    press([](DefineMediaDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); });
    DefineMediaDialog::defineMedia(document, formatter());
    EXPECT_FALSE(document.isDirty());
    EXPECT_TRUE(document.alreadyWarnedFPSConflict());
    // The original method is still there, so Cancel stored nothing.
    EXPECT_EQ(document.media().method, QStringLiteral("clock"));

    press([](DefineMediaDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    DefineMediaDialog::defineMedia(document, formatter());
    EXPECT_FALSE(document.isDirty());

    press([](DefineMediaDialog& d) {
        // Changes the method from clock to stopwatch before OK, so the stored value can be told
        // apart from the one the document started with.
        d.offlineTimeRadio(1)->click();
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    DefineMediaDialog::defineMedia(document, formatter());
    EXPECT_TRUE(document.isDirty());
    EXPECT_EQ(document.media().method, QStringLiteral("stopwatch"));
    // Once the last run has returned, no modal window may remain to block the tests that follow.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
