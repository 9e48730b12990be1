// Another program writes a document's file while the document is open and before its window
// has noticed: a save must ask, naming the file, before it replaces the other program's text, and
// must not ask when the file on disk is still what the document last read or wrote.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "document/FileBackendVersion3.h"
#include "document/TranscriptDocument.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Item = FileUtilities::Item;
using Button = DialogAnswer::Button;

namespace {

class ChangedOnDiskSaveTest : public verbexa::test::DocumentTestBase
{
protected:
    // A document saved to the file, then edited.
    std::unique_ptr<TranscriptDocument> savedAndEdited(const QString& path)
    {
        auto doc = std::make_unique<TranscriptDocument>();
        if (path.endsWith(QStringLiteral(".verbexa3")))
            doc->setBackend(std::make_unique<FileBackendVersion3>(Item(path)));
        else
            doc->backend().setFile(Item(path));
        doc->setTranscript(TranscriptContent::fromString(QStringLiteral("As saved by this window.")));
        EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
        doc->setTranscript(TranscriptContent::fromString(QStringLiteral("Edited in this window since.")));
        EXPECT_TRUE(doc->isDirty());
        return doc;
    }

    static QString transcriptOf(const QString& path)
    {
        auto doc = TranscriptDocument::openFile(Item(path));
        return doc ? doc->transcript().toString() : QStringLiteral("<not a document>");
    }

    // What another program does to the file.
    struct Change
    {
        const char* what;
        std::function<void(const QString& path)> make;
        bool asks;
    };

    std::vector<Change> changes() const
    {
        return {
            {"appended to",
             [](const QString& path) {
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::Append));
                 file.write("\n");
             },
             true},
            {"rewritten at the same size and time",
             [](const QString& path) {
                 const QDateTime time = QFileInfo(path).lastModified();
                 QByteArray bytes = readBytes(path);
                 const qsizetype at = bytes.indexOf("window");
                 ASSERT_GE(at, 0);
                 bytes.replace(at, 6, "editor");
                 ASSERT_TRUE(writeBytes(path, bytes));
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
                 file.close();
                 ASSERT_EQ(QFileInfo(path).lastModified(), time);
             },
             true},
            {"replaced by another file",
             [](const QString& path) {
                 const QString other = path + QStringLiteral(".new");
                 QByteArray bytes = readBytes(path);
                 bytes.replace("As saved by this window.", "Saved by another program.");
                 ASSERT_TRUE(writeBytes(other, bytes));
                 ASSERT_TRUE(QFile::remove(path));
                 ASSERT_TRUE(QFile::rename(other, path));
             },
             true},
            {"only touched",
             [](const QString& path) {
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                              QFileDevice::FileModificationTime));
             },
             false},
            {"written again with the same bytes",
             [](const QString& path) {
                 const QString other = path + QStringLiteral(".new");
                 ASSERT_TRUE(writeBytes(other, readBytes(path)));
                 ASSERT_TRUE(QFile::remove(path));
                 ASSERT_TRUE(QFile::rename(other, path));
             },
             false},
            {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, false},
        };
    }

    TempFolder tmp;
};

TEST_F(ChangedOnDiskSaveTest, ASaveAsksBeforeItReplacesAnotherProgramsVersion)
{
    for (const char* name : {"Talk.verdoc", "Talk.verbexa3"}) {
        for (const Change& change : changes()) {
            SCOPED_TRACE(std::string(name) + ", " + change.what);
            const QString path = tmp.file(QLatin1String(name));
            auto doc = savedAndEdited(path);
            change.make(path);
            const QByteArray theirs = readBytes(path);
            responder->clear();
            // Cancel: nothing is written.
            responder->press(Button::Cancel);
            const FileBackend::SaveResult result = doc->save();
            if (!change.asks) {
                EXPECT_EQ(responder->count(), 0) << "nothing to ask";
                EXPECT_EQ(result, FileBackend::SaveResultSaved);
                EXPECT_EQ(transcriptOf(path), "Edited in this window since.");
                QFile::remove(path);
                continue;
            }
            ASSERT_EQ(responder->count(), 1);
            const DialogRequest asked = responder->last();
            EXPECT_EQ(asked.title, "File Changed on Disk");
            EXPECT_EQ(asked.message, QStringLiteral("\"%1\" was changed by another program since this window "
                                                    "opened or saved it.")
                                         .arg(QLatin1String(name)));
            EXPECT_EQ(asked.explanation,
                      "Replace writes this window's text over the other program's version of " + path +
                          ", which is then lost. Save As keeps that version and saves this window's text to "
                          "another file. Cancel saves nothing.");
            EXPECT_EQ(asked.action.caption, "Save As...");
            EXPECT_EQ(asked.alternate.caption, "Replace");
            EXPECT_TRUE(asked.alternate.visible);
            EXPECT_TRUE(asked.cancel.visible);
            EXPECT_EQ(result, FileBackend::SaveResultCancelled);
            EXPECT_TRUE(doc->isDirty());
            EXPECT_EQ(readBytes(path), theirs) << "the other program's version stays";

            // Closed without an answer: the same.
            EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
            EXPECT_EQ(readBytes(path), theirs);

            // Save As: the other version stays, this window's text goes to the file chosen.
            const QString elsewhere = tmp.file(QStringLiteral("Mine-") + QLatin1String(name));
            responder->press(Button::Action);
            responder->choose(elsewhere);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(readBytes(path), theirs);
            EXPECT_EQ(transcriptOf(elsewhere), "Edited in this window since.");
            EXPECT_EQ(doc->file(), Item(elsewhere));
            EXPECT_FALSE(doc->isDirty());

            // Replace: written over, as asked.
            auto again = savedAndEdited(path);
            change.make(path);
            responder->clear();
            responder->press(Button::Alternate);
            EXPECT_EQ(again->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(responder->count(), 1);
            EXPECT_EQ(transcriptOf(path), "Edited in this window since.");
            // And the next save has nothing to ask: the file is what it wrote.
            again->setDirty(true, false);
            EXPECT_EQ(again->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(responder->count(), 1);
            QFile::remove(path);
            QFile::remove(elsewhere);
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
}

// The window looks at the file each time it comes to the front (fileIsModified), and the question
// of a save takes it away from the front: the look that follows the answer must not tell of the
// change again, nor make the next save forget it. Until this document replaces the file or goes
// elsewhere, every save asks; a further change is told once.
TEST_F(ChangedOnDiskSaveTest, UntilReplacedOrSavedElsewhereEverySaveOfAChangedFileAsks)
{
    for (const char* name : {"Talk.verdoc", "Talk.verbexa3"}) {
        for (const Change& change : changes()) {
            if (!change.asks)
                continue;
            SCOPED_TRACE(std::string(name) + ", " + change.what);
            const QString path = tmp.file(QLatin1String(name));
            auto doc = savedAndEdited(path);
            change.make(path);
            const QByteArray theirs = readBytes(path);
            responder->clear();

            responder->press(Button::Cancel);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
            ASSERT_EQ(responder->count(), 1);
            EXPECT_FALSE(doc->fileIsModified()) << "the question told of this change";
            for (int attempt = 0; attempt < 2; ++attempt) {
                responder->press(Button::Cancel);
                EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
                EXPECT_EQ(responder->count(), 2 + attempt) << "every save asks";
                EXPECT_EQ(responder->last().title, "File Changed on Disk");
                EXPECT_FALSE(doc->fileIsModified());
                EXPECT_EQ(readBytes(path), theirs);
            }

            // The other program writes again: the look tells of it, once, and a save still asks.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("\n\n");
            file.close();
            const QByteArray newer = readBytes(path);
            EXPECT_TRUE(doc->fileIsModified());
            EXPECT_FALSE(doc->fileIsModified());
            responder->press(Button::Cancel);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
            EXPECT_EQ(responder->count(), 4);
            EXPECT_EQ(readBytes(path), newer);

            // Replace: then the file is this document's again, and nothing is asked or told.
            responder->press(Button::Alternate);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(responder->count(), 5);
            EXPECT_EQ(transcriptOf(path), "Edited in this window since.");
            EXPECT_FALSE(doc->fileIsModified());
            doc->setDirty(true, false);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(responder->count(), 5);

            // Save As from the question: the new file is what the document wrote; the old one is
            // no longer its concern.
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("\n");
            file.close();
            responder->press(Button::Action);
            const QString elsewhere = tmp.file(QStringLiteral("Mine-") + QLatin1String(name));
            responder->choose(elsewhere);
            doc->setDirty(true, false);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(doc->file(), Item(elsewhere));
            EXPECT_FALSE(doc->fileIsModified());
            doc->setDirty(true, false);
            EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(responder->count(), 7);
            QFile::remove(path);
            QFile::remove(elsewhere);
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
}

// The check costs a look at the file's status, not a read of it: a save reads nothing of a file
// whose status shows it is still what the document read (here written an hour before it was
// opened), and still asks when another program wrote it in place since with the same size.
TEST_F(ChangedOnDiskSaveTest, ASaveReadsNothingOfAFileWhoseStatusShowsItUnchanged)
{
    for (const char* name : {"Talk.verdoc", "Talk.verbexa3"}) {
        SCOPED_TRACE(name);
        const QString path = tmp.file(QLatin1String(name));
        savedAndEdited(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
        int reads = 0;
        FileSystem::readFailureHook().install([&](const QString& read) {
            reads += QFileInfo(read).absoluteFilePath() == QFileInfo(path).absoluteFilePath() ? 1 : 0;
            return 0;
        });
        auto doc = TranscriptDocument::openFile(Item(path));
        ASSERT_TRUE(doc);
        ASSERT_EQ(reads, 1);
        doc->setTranscript(TranscriptContent::fromString(QStringLiteral("Edited in this window since.")));
        responder->clear();
        EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
        EXPECT_EQ(reads, 1) << "the file on disk was read again to be compared";
        EXPECT_EQ(responder->count(), 0);

        // Another program's version of the same size, its time set back: the status differs, the
        // content is read and the save asks.
        ASSERT_TRUE(verbexa::test::waitUntil([&] {
            FileStatus status;
            return FileSystem::status(path, status) == 0 && FileSystem::statusShowsLaterWrites(status);
        }));
        const QDateTime time = QFileInfo(path).lastModified();
        QByteArray bytes = readBytes(path);
        const qsizetype at = bytes.indexOf("window");
        ASSERT_GE(at, 0);
        bytes.replace(at, 6, "editor");
        ASSERT_TRUE(writeBytes(path, bytes));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        file.close();
        doc->setDirty(true, false);
        responder->press(Button::Cancel);
        EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
        EXPECT_EQ(responder->count(), 1);
        EXPECT_EQ(readBytes(path), bytes);
        FileSystem::readFailureHook().reset();
        QFile::remove(path);
    }
}

} // namespace
