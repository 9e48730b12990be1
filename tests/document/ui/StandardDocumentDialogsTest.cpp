// Documents ask through the program's standard dialogs once the user interface installs them.
#include "BackupTestSupport.h"

#include "controls/DialogUtilities.h"
#include "document/ui/StandardDocumentDialogs.h"

using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

class StandardDocumentDialogsTest : public verbexa::test::BackupTestBase
{
protected:
    void SetUp() override
    {
        BackupTestBase::SetUp();
        DialogUtilities::resetRememberedFiles();
        StandardDocumentDialogs::install();
        ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
        ASSERT_TRUE(QDir().mkpath(home.file("Other")));
    }
};

TEST_F(StandardDocumentDialogsTest, SaveAsGoesThroughTheStandardSaveDialog)
{
    auto document = dirtyDocument("words");
    document->setUntitledIndex(2);
    responder->cancelFile();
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
    EXPECT_EQ(QDir(responder->last().initialFolder).absolutePath(),
              QDir(home.file("Documents")).absolutePath());
    EXPECT_EQ(responder->last().suggestedName, "Talk.verdoc");
    EXPECT_EQ(document->title(), "Copy.verdoc");
}

TEST_F(StandardDocumentDialogsTest, AFileThatIsNoDocumentIsToldInTheStandardMessage)
{
    const QString path = home.file("Documents/Other.verdoc");
    ASSERT_TRUE(writeBytes(path, "app=SomethingElse\n"));
    EXPECT_EQ(TranscriptDocument::openFile(Item(path)), nullptr);
    ASSERT_GE(responder->count(), 1);
    EXPECT_EQ(responder->requests().at(0).title, "Error Opening File");
    EXPECT_EQ(responder->requests().at(0).message, "This does not appear to be an Verbexa file.");
}

} // namespace
