// Documents ask through the program's standard dialogs once the user interface installs them.
#include "BackupTestSupport.h"

#include "ModalWindows.h"
#include "controls/DialogUtilities.h"
#include "controls/StandardDialogResponder.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

// The standard responder, with the script in place of the dialogs it would show.
class ScriptedStandardResponder : public StandardDialogResponder
{
public:
    // Shares the fixture's own script object, so answers queued there reach these dialogs and
    // their requests can be read back from it.
    explicit ScriptedStandardResponder(std::shared_ptr<ScriptedDialogResponder> script)
        : mScript(std::move(script))
    {
    }

protected:
    // Only the two points where a dialog would appear are replaced; whatever the standard
    // responder does around them still runs and is part of the test.
    DialogAnswer showMessage(const DialogRequest& request) override { return mScript->respond(request); }
    DialogAnswer showFileDialog(const DialogRequest& request) override { return mScript->respond(request); }

private:
    std::shared_ptr<ScriptedDialogResponder> mScript;
};

// Differs from the base fixture in the installed responder: documents talk to the standard one,
// which in turn consults the script.
class StandardDocumentDialogsTest : public verbexa::test::BackupTestBase
{
protected:
    void SetUp() override
    {
        BackupTestBase::SetUp();
        DialogUtilities::resetRememberedFiles();
        // Must follow the base SetUp, since it wraps the responder the base provides and has to be
        // the last one installed.
        DialogResponder::install(std::make_shared<ScriptedStandardResponder>(responder));
        ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
        ASSERT_TRUE(QDir().mkpath(home.file("Other")));
    }
};

TEST_F(StandardDocumentDialogsTest, SaveAsGoesThroughTheStandardSaveDialog)
{
    auto document = dirtyDocument("words");
    // The index becomes part of the suggested name, here "untitled 2.verdoc".
    document->setUntitledIndex(2);
    responder->cancelFile();
    // Cancelling must leave the document unsaved and dirty, so that the second save asks again.
    EXPECT_EQ(document->save(), FileBackend::SaveResultCancelled);
    ASSERT_EQ(responder->count(), 1);
    const DialogRequest cancelled = responder->last();
    EXPECT_EQ(cancelled.kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(cancelled.title, "Save Document As");
    EXPECT_EQ(cancelled.suggestedName, "untitled 2.verdoc");
    EXPECT_TRUE(cancelled.filters.join(' ').contains("*.verdoc"))
        << cancelled.filters.join(' ').toStdString();
    EXPECT_TRUE(document->isDirty());

    const QString first = home.file("Documents/Talk.verdoc");
    responder->choose(first);
    ASSERT_EQ(document->save(), FileBackend::SaveResultSaved);
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(document->title(), "Talk.verdoc");
    ASSERT_TRUE(TranscriptDocument::openFile(Item(first)));

    // Save As starts in the folder of the document's own file.
    responder->clear();
    responder->choose(home.file("Other/Copy.verdoc"));
    ASSERT_EQ(document->saveAs(), FileBackend::SaveResultSaved);
    ASSERT_EQ(responder->count(), 1);
    // Both sides pass through QDir, so a difference in spelling such as a trailing slash does not
    // fail the comparison.
    EXPECT_EQ(QDir(responder->last().initialFolder).absolutePath(),
              QDir(home.file("Documents")).absolutePath());
    EXPECT_EQ(responder->last().suggestedName, "Talk.verdoc");
    // After Save As the document belongs to the new file and takes its title from it.
    EXPECT_EQ(document->title(), "Copy.verdoc");
}

// A transcript saved through the real save dialog, under the name a user types there, opens again:
// the dialog offers only the document extension that opens, and the older ".vdc" that a user may
// still type gets it added.
TEST_F(StandardDocumentDialogsTest, ADocumentSavedThroughTheRealDialogOpensAgain)
{
    // Takes the script out of the way, so saveAs below opens a real file dialog.
    DialogResponder::install(std::make_shared<StandardDialogResponder>());
    for (const QString& typed : {QStringLiteral("talk.vdc"), QStringLiteral("talk")}) {
        SCOPED_TRACE(typed.toStdString());
        auto document = dirtyDocument("[00:00:01.00] Said once.");
        QStringList filters;
        bool ran = false;
        // Registered before saveAs, because that call does not return until the dialog is closed.
        verbexa::test::whenModal<QFileDialog>([&](QFileDialog* d) {
            ran = true;
            filters = d->nameFilters();
            d->selectFile(home.file("Documents/" + typed));
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            // Queued, it runs after this callback has returned.
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        ASSERT_EQ(document->saveAs(), FileBackend::SaveResultSaved);
        // Shows that the callback met a dialog, without which the filters would say nothing.
        EXPECT_TRUE(ran);
        EXPECT_EQ(filters, QStringList{"Verbexa Document (*.verdoc)"});
        ASSERT_TRUE(document->file().has_value());
        const QString written = document->file()->absoluteFilePath();
        EXPECT_TRUE(written.endsWith(".verdoc")) << written.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.file("Documents/talk.vdc")));

        std::unique_ptr<TranscriptDocument> reopened;
        // Opening may throw as well as return null, so the two failures are checked apart.
        ASSERT_NO_THROW(reopened = TranscriptDocument::openFile(Item(written)));
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->transcript().toString(), "[00:00:01.00] Said once.");
        // The document is released before its file is removed, and the removal gives the second
        // name an empty folder to start with.
        document.reset();
        ASSERT_TRUE(QFile::remove(written));
    }
}

TEST_F(StandardDocumentDialogsTest, AFileThatIsNoDocumentIsToldInTheStandardMessage)
{
    const QString path = home.file("Documents/Other.verdoc");
    ASSERT_TRUE(writeBytes(path, "app=SomethingElse\n"));
    // A refused file gives null after the message; this standard message names the file and puts
    // the reason in the explanation.
    EXPECT_EQ(TranscriptDocument::openFile(Item(path)), nullptr);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->requests().at(0).title, "Error Opening File");
    EXPECT_EQ(responder->requests().at(0).message, "There was a problem opening file 'Other.verdoc'.");
    EXPECT_EQ(responder->requests().at(0).explanation, "This does not appear to be a Verbexa file.");
}

} // namespace

namespace {

TEST_F(StandardDocumentDialogsTest, AnUnwritablePlaceIsRefusedAndTheChosenFolderRemembered)
{
    auto document = dirtyDocument("words");
    // The folder "Missing" was never made, so the first choice cannot be written. The three
    // answers serve the save dialog, the message about it, and the save dialog that then comes up
    // again.
    responder->choose(home.file("Missing/Talk.verdoc"));
    responder->press(DialogAnswer::Button::Action);
    responder->choose(home.file("Documents/Talk"));
    ASSERT_EQ(document->save(), FileBackend::SaveResultSaved);
    ASSERT_EQ(responder->count(), 3);
    EXPECT_EQ(responder->requests().at(0).kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(responder->requests().at(1).title, "File Not Writeable");
    EXPECT_EQ(responder->requests().at(1).message, "That file is not writeable.");
    EXPECT_EQ(responder->requests().at(2).kind, DialogRequest::Kind::SaveFile);
    // "Talk" was chosen without an extension, and both the title and the file have it added.
    EXPECT_EQ(document->title(), "Talk.verdoc");
    EXPECT_TRUE(QFileInfo::exists(home.file("Documents/Talk.verdoc")));

    // The next untitled document starts where the last one was saved.
    auto second = dirtyDocument("more");
    responder->clear();
    // Cancelled on purpose: only the folder in which the dialog starts is of interest, and nothing
    // more is written.
    responder->cancelFile();
    EXPECT_EQ(second->save(), FileBackend::SaveResultCancelled);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(QDir(responder->last().initialFolder).absolutePath(),
              QDir(home.file("Documents")).absolutePath());
}

} // namespace
