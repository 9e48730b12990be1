/*
 * Tests the open, media and save dialogs of DialogUtilities: the folder they start in, their
 * filters, the files they remember, and what they do on cancel or an unsuitable name. The scripted
 * tests queue answers in the responder, call a launcher, and read the recorded request back, so no
 * window opens. Answers are used in the order they were queued. The last three tests put another
 * responder scope over the scripted one and act on a real QFileDialog through whenShown. The
 * remembered files and the filter source are static, so the fixture resets them around each test.
 */
#include "ControlsTestSupport.h"
#include "TestSupport.h"

#include "controls/DialogUtilities.h"
#include "controls/FileDialogFilters.h"
#include "controls/StandardDialogResponder.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using verbexa::test::ScriptedDialogs;
using verbexa::test::TempFolder;
using Kind = DialogRequest::Kind;

namespace {

class FileDialogs : public ::testing::Test
{
protected:
    // Resets on both sides of a test: here against state left by earlier code in the same program,
    // and in TearDown so that nothing is passed on.
    void SetUp() override
    {
        DialogUtilities::resetRememberedFiles();
        FileDialogFilters::resetSource();
        // A folder for each role, so the initial folder of a request tells by itself which rule
        // chose it.
        for (const char* sub : {"docs", "media", "other", "saved"})
            QDir(temp.path()).mkpath(sub);
    }
    void TearDown() override
    {
        DialogUtilities::resetRememberedFiles();
        FileDialogFilters::resetSource();
    }
    // Only builds the path. Names under folders that SetUp does not make, such as "nowhere", stay
    // missing on purpose.
    QString path(const QString& relative) const { return QDir(temp.path()).filePath(relative); }
    // Creates the file with one byte in it and returns its path, for tests that need a file that
    // exists.
    QString touch(const QString& relative) const
    {
        verbexa::test::writeBytes(path(relative), "x");
        return path(relative);
    }

    TempFolder temp;
    // Installed for as long as the fixture lives; the tests with a real dialog open an inner scope
    // over it.
    ScriptedDialogs dialogs;
};

} // namespace

// The first choice sets the folder for the next dialog: after docs/a.verdoc the second request
// starts in docs. The flag selects the filter, false for the document patterns and true for any
// file.
TEST_F(FileDialogs, DocumentDialogRemembersTheFolderOfTheLastChoice)
{
    const QString doc = touch("docs/a.verdoc");
    // The answer has to be queued before the launcher is called, because the call asks and returns
    // in one go.
    dialogs.responder->choose(doc);
    const auto first = DialogUtilities::dlgSelectDocFile(false);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->absoluteFilePath(), doc);
    DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.kind, Kind::OpenFile);
    EXPECT_EQ(r.title, "Select a Verbexa Document");
    EXPECT_EQ(r.filters, QStringList{"Verbexa Document (*.verdoc *.verbexa3)"});
    EXPECT_EQ(r.initialFolder, ""); // first dialog of the run: the toolkit's default

    dialogs.responder->cancelFile();
    EXPECT_FALSE(DialogUtilities::dlgSelectDocFile(true).has_value());
    r = dialogs.responder->last();
    EXPECT_EQ(r.initialFolder, path("docs"));
    EXPECT_EQ(r.filters, QStringList{"Any File (*)"});
    // Cancelling leaves the remembered file alone.
    ASSERT_TRUE(DialogUtilities::mLastOpenedDocFile.has_value());
    EXPECT_EQ(DialogUtilities::mLastOpenedDocFile->absoluteFilePath(), doc);
}

// Goes through the folder rules from the weakest to the strongest, each step adding a source that
// must win over the ones before it. The folder is empty at first, then docs from the opened
// document, then other from the reference file, and finally media from the last chosen media file.
TEST_F(FileDialogs, MediaDialogFolderRules)
{
    const QString reference = touch("other/ref.verdoc");
    const QString media = touch("media/clip.mp4");
    const QString doc = touch("docs/a.verdoc");

    // Nothing remembered and no reference: the default folder.
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSelectMediaFile(std::nullopt, true);
    EXPECT_EQ(dialogs.responder->last().initialFolder, "");

    // A document opened earlier is the last fallback.
    dialogs.responder->choose(doc);
    DialogUtilities::dlgSelectDocFile(false);
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSelectMediaFile(std::nullopt, true);
    EXPECT_EQ(dialogs.responder->last().initialFolder, path("docs"));

    // The reference file comes before it.
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSelectMediaFile(QFileInfo(reference), true);
    EXPECT_EQ(dialogs.responder->last().initialFolder, path("other"));
    EXPECT_EQ(dialogs.responder->last().title, "Select a Media File");
    // The cancelled dialogs have left no media file behind, so the folders so far came from the
    // weaker rules alone.
    EXPECT_FALSE(DialogUtilities::mLastOpenedMediaFile.has_value());

    // Once a media file was chosen, its folder wins over any reference file.
    dialogs.responder->choose(media);
    const auto chosen = DialogUtilities::dlgSelectMediaFile(QFileInfo(reference), true);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->absoluteFilePath(), media);
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSelectMediaFile(QFileInfo(reference), false);
    EXPECT_EQ(dialogs.responder->last().initialFolder, path("media"));
}

// The launcher's flag reaches the file type source inverted: true asks it with false, and false
// with true. Two calls leave two questions in the list, so the "Any File (*)" that follows the
// media types in the first request is added without asking the source for it.
TEST_F(FileDialogs, MediaFilterAsksTheFileTypesWithTheInvertedFlag)
{
    QList<bool> asked;
    FileDialogFilters::Source source;
    // Refers to the local list, so this source must not outlive the test's dialogs; TearDown takes
    // it out again.
    source.openFileTypes = [&asked](bool anyFile) {
        asked.append(anyFile);
        return anyFile ? QStringList{"Any File (*)"} : QStringList{"All Media Files (*.mp4 *.wav)"};
    };
    FileDialogFilters::setSource(source);

    dialogs.responder->cancelFile();
    DialogUtilities::dlgSelectMediaFile(std::nullopt, true);
    // The media types first, every file after them.
    EXPECT_EQ(dialogs.responder->last().filters,
              (QStringList{"All Media Files (*.mp4 *.wav)", "Any File (*)"}));
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSelectMediaFile(std::nullopt, false);
    EXPECT_EQ(dialogs.responder->last().filters, QStringList{"Any File (*)"});
    EXPECT_EQ(asked, (QList<bool>{false, true}));
}

// The folder comes from the file passed in, or else from the last save, or else it is empty. With
// saved/new.verdoc remembered, a call without a file starts in saved, while one with
// other/current.verdoc starts in other.
TEST_F(FileDialogs, SaveAsFolderAndSuggestedName)
{
    const QString current = touch("other/current.verdoc");
    const QString target = path("saved/new.verdoc"); // does not exist yet: its folder decides

    dialogs.responder->choose(target);
    const auto saved = DialogUtilities::dlgSaveDocumentAs(std::nullopt, "untitled.verdoc");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->absoluteFilePath(), target);
    DialogRequest r = dialogs.responder->last();
    EXPECT_EQ(r.kind, Kind::SaveFile);
    EXPECT_EQ(r.title, "Save Document As");
    EXPECT_EQ(r.suggestedName, "untitled.verdoc");
    EXPECT_EQ(r.initialFolder, "");
    // Only the extension a document is opened by again.
    EXPECT_EQ(r.filters, QStringList{"Verbexa Document (*.verdoc)"});

    // Without a file: the folder of the last save; with one: that file's folder.
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSaveDocumentAs(std::nullopt, "b");
    EXPECT_EQ(dialogs.responder->last().initialFolder, path("saved"));
    dialogs.responder->cancelFile();
    DialogUtilities::dlgSaveDocumentAs(QFileInfo(current), "c");
    EXPECT_EQ(dialogs.responder->last().initialFolder, path("other"));
    // The two cancelled dialogs in between must not have changed the remembered save.
    ASSERT_TRUE(DialogUtilities::mLastSavedDocFile.has_value());
    EXPECT_EQ(DialogUtilities::mLastSavedDocFile->absoluteFilePath(), target);
}

// The extension is appended, never swapped: "notes.vdc" becomes "notes.vdc.verdoc". In "Interview
// 3.5" the ".5" does not count as a document extension either, so the result is "Interview
// 3.5.verdoc".
TEST_F(FileDialogs, SaveAsNameWithoutExtensionGetsTheDocumentExtension)
{
    touch("saved/keep.txt");
    dialogs.responder->choose(path("saved/notes"));
    const auto saved = DialogUtilities::dlgSaveDocumentAs(std::nullopt, "untitled.verdoc");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->absoluteFilePath(), path("saved/notes.verdoc"));
    EXPECT_EQ(dialogs.responder->last().defaultSuffix, "verdoc");

    // Any other extension, the older ".vdc" too, would give a document that cannot be opened
    // again: the document extension is added to it.
    for (const char* name : {"notes.vdc", "Interview 3.5", "notes.txt"}) {
        // Puts the name into each failure message, since the loop runs the same checks for all the
        // names.
        SCOPED_TRACE(name);
        dialogs.responder->choose(path(QStringLiteral("saved/") + name));
        const auto other = DialogUtilities::dlgSaveDocumentAs(std::nullopt, "untitled.verdoc");
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(other->absoluteFilePath(), path(QStringLiteral("saved/") + name + ".verdoc"));
    }
    // ".verdoc" in any letter case is kept as typed.
    dialogs.responder->choose(path("saved/LOUD.VERDOC"));
    const auto loud = DialogUtilities::dlgSaveDocumentAs(std::nullopt, "untitled.verdoc");
    ASSERT_TRUE(loud.has_value());
    EXPECT_EQ(loud->absoluteFilePath(), path("saved/LOUD.VERDOC"));
}

// The name with the document extension added is one nobody was asked about replacing: the dialog
// comes again offering it, and the file under it is left alone until the user agrees.
TEST_F(FileDialogs, AnAddedExtensionThatNamesAFileAsksAgainWithThatName)
{
    // This is the name that the choice "notes.vdc" turns into, so the file exists before anyone
    // has agreed to replace it.
    const QString kept = touch("saved/notes.vdc.verdoc");
    dialogs.responder->choose(path("saved/notes.vdc"));
    dialogs.responder->choose(kept); // the user agrees to replace it
    const auto saved = DialogUtilities::dlgSaveDocumentAs(std::nullopt, "untitled.verdoc");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->absoluteFilePath(), kept);
    const auto& requests = dialogs.responder->requests();
    // One call, two dialogs. The second answer already ends in ".verdoc" and is the name that was
    // offered, so it is accepted although the file exists, and no third dialog follows.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].kind, Kind::SaveFile);
    EXPECT_EQ(requests[1].suggestedName, "notes.vdc.verdoc");
    EXPECT_EQ(requests[1].initialFolder, path("saved"));

    // The same clash again, but now the user backs out of the second dialog. The call must then
    // return nothing rather than the name with the extension added.
    dialogs.responder->choose(path("saved/notes.vdc"));
    dialogs.responder->cancelFile();
    EXPECT_FALSE(DialogUtilities::dlgSaveDocumentAs(std::nullopt, "untitled.verdoc").has_value());
}

TEST_F(FileDialogs, UnwriteableTargetIsReportedAndAskedAgain)
{
    // A folder that does not exist and a folder in place of the file cannot be written.
    const QString missingFolder = path("nowhere/doc.verdoc");
    // The name has no extension, yet the folder itself is expected to be refused; it must not slip
    // through as a new file "saved.verdoc".
    const QString aFolder = path("saved");
    const QString good = path("saved/ok.verdoc");

    // The answers alternate because each refused choice brings a notice before the dialog returns.
    // All five are used up by the single call below.
    dialogs.responder->choose(missingFolder);
    dialogs.responder->press(DialogAnswer::Button::Action); // the notice
    dialogs.responder->choose(aFolder);
    dialogs.responder->press(DialogAnswer::Button::Action); // the notice
    dialogs.responder->choose(good);
    const auto saved = DialogUtilities::dlgSaveDocumentAs(std::nullopt, "doc.verdoc");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->absoluteFilePath(), good);

    const auto& requests = dialogs.responder->requests();
    // Requests 0, 2 and 4 are save dialogs, and 1 and 3 are the notices between them.
    ASSERT_EQ(requests.size(), 5);
    for (int i : {1, 3}) {
        EXPECT_EQ(requests[i].kind, Kind::Message);
        EXPECT_EQ(requests[i].title, "File Not Writeable");
        EXPECT_EQ(requests[i].message, "That file is not writeable.");
        EXPECT_EQ(requests[i].explanation, "Make sure you are not saving to a read-only directory.");
    }
    // Asked again with the same dialog settings.
    for (int i : {2, 4}) {
        EXPECT_EQ(requests[i].kind, Kind::SaveFile);
        // The name suggested again is the one the caller gave, not the one that was just refused.
        EXPECT_EQ(requests[i].suggestedName, "doc.verdoc");
        EXPECT_EQ(requests[i].initialFolder, requests[0].initialFolder);
        EXPECT_EQ(requests[i].title, requests[0].title);
    }
}

// A refused choice is not a save. After first.verdoc is saved, nowhere/x.verdoc is refused and the
// next dialog cancelled, so first.verdoc must still be the remembered file.
TEST_F(FileDialogs, CancelAfterUnwriteableLeavesTheLastSaveAlone)
{
    dialogs.responder->choose(path("saved/first.verdoc"));
    DialogUtilities::dlgSaveDocumentAs(std::nullopt, "first.verdoc");
    dialogs.responder->choose(path("nowhere/x.verdoc"));
    dialogs.responder->press(DialogAnswer::Button::Action);
    dialogs.responder->cancelFile();
    EXPECT_FALSE(DialogUtilities::dlgSaveDocumentAs(std::nullopt, "x.verdoc").has_value());
    ASSERT_TRUE(DialogUtilities::mLastSavedDocFile.has_value());
    EXPECT_EQ(DialogUtilities::mLastSavedDocFile->absoluteFilePath(), path("saved/first.verdoc"));
}

// A file that does not exist yet is judged by its folder: saved/new.verdoc passes because saved
// exists, and missing/new.verdoc fails. A folder is not a valid target, even one that files can be
// created in.
TEST_F(FileDialogs, WriteableRules)
{
    const QString existing = touch("saved/exists.verdoc");
    EXPECT_TRUE(DialogUtilities::isWriteable(QFileInfo(existing)));
    EXPECT_TRUE(DialogUtilities::isWriteable(QFileInfo(path("saved/new.verdoc"))));
    EXPECT_FALSE(DialogUtilities::isWriteable(QFileInfo(path("missing/new.verdoc"))));
    EXPECT_FALSE(DialogUtilities::isWriteable(QFileInfo(path("saved"))));
}

TEST_F(FileDialogs, RealOpenDialogStartsInTheRememberedFolderAndReturnsTheChoice)
{
    DialogResponder::Scope real(nullptr); // no script: the dialogs use the real file dialog
    const QString doc = touch("docs/real.verdoc");
    // Set directly, so that the test needs only one real dialog run.
    DialogUtilities::mLastOpenedDocFile = QFileInfo(touch("docs/earlier.verdoc"));
    QString shownFolder;
    QStringList filters;
    // Has to be set up before the launcher is called, because that call blocks until the dialog
    // ends. The values are copied out while the dialog is open.
    auto ran = verbexa::test::whenShown<QFileDialog>([&](QFileDialog* d) {
        shownFolder = d->directory().absolutePath();
        filters = d->nameFilters();
        d->selectFile(doc);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    const auto chosen = DialogUtilities::dlgSelectDocFile(false);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(shownFolder, path("docs"));
    EXPECT_EQ(filters, QStringList{"Verbexa Document (*.verdoc *.verbexa3)"});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->absoluteFilePath(), doc);
}

TEST_F(FileDialogs, RealSaveDialogCancelledReturnsNothing)
{
    DialogResponder::Scope real(nullptr);
    auto ran = verbexa::test::whenShown<QFileDialog>([&](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(DialogUtilities::dlgSaveDocumentAs(std::nullopt, "n.verdoc").has_value());
    // An empty answer would also result if no dialog had opened at all; this flag shows that one
    // did and was rejected.
    EXPECT_TRUE(*ran);
    EXPECT_FALSE(DialogUtilities::mLastSavedDocFile.has_value());
}

TEST_F(FileDialogs, RealFileDialogShowsTheRequestsMessageAboveItsFilesAsPlainText)
{
    // Names the standard responder explicitly, because this test asks with its own request instead
    // of going through a launcher.
    DialogResponder::Scope real(std::make_shared<StandardDialogResponder>());
    struct Case
    {
        Kind kind;
        QString message;
    };
    // The tags and the ampersand in the second message must appear as typed. The empty message in
    // the third must add no label at all.
    const Case cases[] = {
        {Kind::SaveFile, QStringLiteral("Exported Image Name")},
        {Kind::OpenFile, QStringLiteral("<b>Pick</b> one & more")},
        {Kind::SaveFile, QString()},
    };
    for (const Case& c : cases) {
        DialogRequest request = DialogRequest::fileDialog(c.kind);
        request.title = QStringLiteral("Save Current Frame");
        request.message = c.message;
        request.initialFolder = path("saved");
        request.suggestedName = QStringLiteral("Frame 00-00-05.00.jpg");
        // Declared inside the loop, so that no case sees the values of the one before. They are
        // filled while the dialog is open and checked after it has closed.
        QString title;
        bool found = false;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        bool visible = false;
        bool above = false;
        auto ran = verbexa::test::whenShown<QFileDialog>([&](QFileDialog* d) {
            title = d->windowTitle();
            QLabel* shown = d->findChild<QLabel*>(StandardDialogResponder::FileDialogMessageName);
            found = shown != nullptr;
            if (shown) {
                text = shown->text();
                format = shown->textFormat();
                visible = shown->isVisible();
                // Above the list of files and the name line alike.
                above = true;
                for (QWidget* other : d->findChildren<QWidget*>()) {
                    // Compares the lower edge of the message with the upper edge of each visible
                    // line edit and of the file list, which Qt's own file dialog names "listView".
                    // Both points are mapped to the dialog, as the widgets can have different
                    // parents. Hidden widgets are left out, because their position says nothing
                    // about what the user sees.
                    if ((qobject_cast<QLineEdit*>(other) ||
                         other->objectName() == QStringLiteral("listView")) &&
                        other->isVisible())
                        above = above && shown->mapTo(d, QPoint(0, shown->height())).y() <=
                                             other->mapTo(d, QPoint(0, 0)).y();
                }
            }
            d->reject();
        });
        // Blocks until the callback rejects the dialog, so the answer holds no file.
        EXPECT_FALSE(DialogResponder::ask(request).file.has_value());
        ASSERT_TRUE(*ran);
        EXPECT_EQ(title, QStringLiteral("Save Current Frame"));
        // Without a label there is no text, format or position to check, so the case ends here.
        if (c.message.isEmpty()) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found) << c.message.toStdString();
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_TRUE(visible);
        EXPECT_TRUE(above) << c.message.toStdString();
    }
}
