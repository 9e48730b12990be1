// Saving and autosaving where the folder cannot be written (simulated: permission bits do not
// stop root): the file is then written in place, and when that fails too the save reports 3 with
// a log line, the autosave logs and goes on, and nothing half-written is left.
#include "BackupTestSupport.h"

#include "core/InPlaceWriteJournal.h"
#include "core/SafeFileSwapper.h"

#include <cerrno>

using verbexa::test::readBytes;
using Item = FileUtilities::Item;
using Step = SafeFileSwapper::Step;

namespace {

class UnwritableFolderTest : public verbexa::test::BackupTestBase
{
protected:
    // As the program does at start-up: what a write in place overwrites is kept in the backups
    // folder meanwhile.
    void SetUp() override
    {
        BackupTestBase::SetUp();
        InPlaceWriteJournal::folderSource().install([] { return AppLocations::backupFolder(); });
    }

    void TearDown() override
    {
        SafeFileSwapper::stepHook().reset();
        SafeFileSwapper::folderWritableCheck().reset();
        BackupTestBase::TearDown();
    }
};

TEST_F(UnwritableFolderTest, SaveReturnsThreeAndAutosaveGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    ASSERT_FALSE(AppLocations::backupFolder().isEmpty());
    const QString path = home.file("Documents/Talk.verdoc");
    auto document = dirtyDocument("as saved");
    document->backend().setFile(Item(path));
    ASSERT_EQ(document->save(), FileBackend::SaveResultSaved);
    const QByteArray saved = readBytes(path);
    document->setTranscript(TranscriptContent::fromString("unsaved work, rather longer than before"));

    SafeFileSwapper::folderWritableCheck().install([](const QString&) { return false; });
    for (const Step failing : {Step::WriteInPlace, Step::TruncateInPlace}) {
        SCOPED_TRACE(static_cast<int>(failing));
        logModel.clear();
        SafeFileSwapper::stepHook().install([failing](Step s) { return s == failing ? EACCES : 0; });
        EXPECT_NO_THROW(document->saveBackup());
        EXPECT_NO_THROW(document->saveBackup());
        EXPECT_FALSE(manager->backupFileOf(*document).has_value());
        EXPECT_TRUE(backupNames().isEmpty()) << "no half-written backup is left";
        EXPECT_TRUE(logText().contains("[backup] Could not write a backup of Talk.verdoc"))
            << logText().toStdString();

        FileBackend::SaveResult result{};
        EXPECT_NO_THROW(result = document->save());
        EXPECT_EQ(result, FileBackend::SaveResultError);
        EXPECT_TRUE(document->isDirty());
        EXPECT_EQ(readBytes(path), saved) << "the document file keeps its previous content";
        EXPECT_TRUE(logText().contains("[file] Error saving Talk.verdoc")) << logText().toStdString();
    }
    EXPECT_EQ(dialogsShown(), 0);

    // Written in place once the write works: a backup, then the save that removes it.
    SafeFileSwapper::stepHook().reset();
    document->saveBackup();
    ASSERT_TRUE(manager->backupFileOf(*document).has_value());
    EXPECT_EQ(document->save(), FileBackend::SaveResultSaved);
    EXPECT_FALSE(document->isDirty());
    EXPECT_TRUE(backupNames().isEmpty());
    auto back = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->transcript().toString(), "unsaved work, rather longer than before");
}

} // namespace
