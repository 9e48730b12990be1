// Another program writes a document's file while the document is open and before its window
// has noticed: a save must ask, naming the file, before it replaces the other program's text, and
// must not ask when the file on disk is still what the document last read or wrote.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/InPlaceWriteJournal.h"
#include "core/SafeFileSwapper.h"
#include "document/FileBackendVersion3.h"
#include "document/TranscriptDocument.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <functional>
#include <iostream>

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

    // Another program, a shell given the file as $1 and a second file as $2.
    static void runShell(const QString& command, const QString& path, const QString& other = QString())
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), command, QStringLiteral("sh"), path, other}),
                  0)
            << command.toStdString();
    }

    // The file as another program's version of it: a document still, of the same size.
    static QByteArray theirVersionOf(const QByteArray& bytes, const char* word = "editor")
    {
        QByteArray theirs = bytes;
        const qsizetype at = theirs.indexOf("window");
        EXPECT_GE(at, 0);
        theirs.replace(at, 6, word);
        return theirs;
    }

    // The files beside the document (the other program's source removed).
    QStringList besides(const QString& name) const
    {
        QStringList files = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(name);
        return files;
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

// Another program writes the file while a save runs, after the save looked at it: once the save's
// temporary file is complete, while it is written, or, in a folder that cannot be written, just
// before the save would write over the file. The save stops before it replaces anything and asks
// as it does about a file changed before it began; the other version stays whole.
TEST_F(ChangedOnDiskSaveTest, AVersionWrittenWhileTheSaveRunsIsNeverReplaced)
{
    TempFolder journal;
    InPlaceWriteJournal::folderSource().install([&journal] { return journal.path(); });
    struct Writer
    {
        const char* what;
        // $1 the file, $2 the other program's version of it.
        const char* command;
    };
    const Writer writers[] = {
        {"written in place", "cat \"$2\" > \"$1\""},
        {"renamed over", "cp \"$2\" \"$1.new\" && mv \"$1.new\" \"$1\""},
    };
    using Step = SafeFileSwapper::Step;
    for (const char* name : {"Talk.verdoc", "Talk.verbexa3"}) {
        for (const bool inPlace : {false, true}) {
            for (const Step at : {Step::CheckTarget, Step::WriteChunk}) {
                if (inPlace && at == Step::WriteChunk)
                    continue;
                for (const Writer& writer : writers) {
                    SCOPED_TRACE(std::string(name) + (inPlace ? ", in place, " : ", swapped, ") +
                                 (at == Step::WriteChunk ? "while the new content is written, "
                                                         : "at the last look, ") +
                                 writer.what);
                    const QString path = tmp.file(QLatin1String(name));
                    auto doc = savedAndEdited(path);
                    const QByteArray theirs = theirVersionOf(readBytes(path));
                    const QString source = journal.file(QStringLiteral("theirs"));
                    ASSERT_TRUE(writeBytes(source, theirs));
                    const QString folder = tmp.path();
                    SafeFileSwapper::folderWritableCheck().install(
                        [inPlace, folder](const QString& asked) { return !inPlace || asked != folder; });
                    int acted = 0;
                    SafeFileSwapper::stepHook().install([&](Step step) {
                        if (step == at && acted++ == 0)
                            runShell(QString::fromUtf8(writer.command), path, source);
                        return 0;
                    });
                    responder->clear();
                    responder->press(Button::Cancel);
                    EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
                    SafeFileSwapper::stepHook().reset();
                    EXPECT_GE(acted, 1);
                    EXPECT_EQ(readBytes(path), theirs) << "the other program's version stays whole";
                    EXPECT_TRUE(doc->isDirty());
                    EXPECT_EQ(besides(QLatin1String(name)), QStringList{}) << "nothing left beside it";
                    ASSERT_EQ(responder->count(), 1);
                    const DialogRequest asked = responder->last();
                    EXPECT_EQ(asked.title, "File Changed on Disk");
                    EXPECT_EQ(asked.message,
                              QStringLiteral("\"%1\" was changed by another program while this window was "
                                             "saving it.")
                                  .arg(QLatin1String(name)));
                    EXPECT_EQ(asked.alternate.caption, "Replace");

                    // Replace: now written, over the version the question was about.
                    responder->press(Button::Alternate);
                    EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
                    EXPECT_EQ(responder->count(), 2);
                    EXPECT_EQ(transcriptOf(path), "Edited in this window since.");
                    EXPECT_FALSE(doc->isDirty());
                    SafeFileSwapper::folderWritableCheck().reset();
                    QFile::remove(path);
                    QFile::remove(source);
                }
            }
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
}

// The question answers what the user saw: a version written while "File Changed on Disk" is up is
// asked about again, and Replace never writes over it unasked.
TEST_F(ChangedOnDiskSaveTest, AVersionWrittenWhileTheQuestionIsUpIsAskedAboutAgain)
{
    for (const char* name : {"Talk.verdoc", "Talk.verbexa3"}) {
        for (const bool renamed : {false, true}) {
            SCOPED_TRACE(std::string(name) + (renamed ? ", renamed over" : ", written in place"));
            const QString path = tmp.file(QLatin1String(name));
            auto doc = savedAndEdited(path);
            const QByteArray first = theirVersionOf(readBytes(path), "editor");
            ASSERT_TRUE(writeBytes(path, first));
            // Written while the first question is up; the same size, so only the content tells.
            const QByteArray second = theirVersionOf(readBytes(path).replace("editor", "window"), "writer");
            ASSERT_EQ(second.size(), first.size());
            const QString source = path + QStringLiteral(".second");
            ASSERT_TRUE(writeBytes(source, second));
            const QString command =
                renamed ? QStringLiteral("cp \"$2\" \"$1.new\" && mv \"$1.new\" \"$1\" && rm \"$2\"")
                        : QStringLiteral("cat \"$2\" > \"$1\" && rm \"$2\"");
            responder->clear();
            int questions = 0;
            responder->setHandler([&](const DialogRequest& request) {
                ++questions;
                EXPECT_EQ(request.title, "File Changed on Disk");
                if (questions == 1) {
                    runShell(command, path, source);
                    return DialogAnswer::pressed(Button::Alternate);
                }
                return DialogAnswer::pressed(Button::Cancel);
            });
            EXPECT_EQ(doc->save(), FileBackend::SaveResultCancelled);
            EXPECT_EQ(questions, 2) << "asked again about the version written meanwhile";
            EXPECT_EQ(readBytes(path), second);
            EXPECT_TRUE(doc->isDirty());

            // Replace with nothing written meanwhile: written.
            responder->setHandler([&](const DialogRequest&) {
                ++questions;
                return DialogAnswer::pressed(Button::Alternate);
            });
            EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
            EXPECT_EQ(questions, 3);
            EXPECT_EQ(transcriptOf(path), "Edited in this window since.");
            responder->setHandler(nullptr);
            QFile::remove(path);
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
}

// A real race: another program writes the file once, at a random moment, while this window saves
// it again and again. Whenever its version lands, the next save must see it and ask; Cancel keeps
// it. Before the saves looked at the file just before the rename, a version that landed while the
// temporary file was written was replaced without a word.
TEST_F(ChangedOnDiskSaveTest, SavesBesideAnotherWriterNeverReplaceItsVersionUnasked)
{
    const QString path = tmp.file(QStringLiteral("Talk.verdoc"));
    auto doc = std::make_unique<TranscriptDocument>();
    doc->backend().setFile(Item(path));
    const QString text =
        QStringLiteral("[00:00:01.00] A long transcript typed in this window.\n").repeated(40'000);
    doc->setTranscript(TranscriptContent::fromString(text));
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    QElapsedTimer timer;
    timer.start();
    doc->setDirty(true, false);
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    const qint64 saveMs = std::max<qint64>(timer.elapsed(), 5);
    const QByteArray theirs = theirVersionOf(readBytes(path));
    const QString source = tmp.file(QStringLiteral("theirs"));
    ASSERT_TRUE(writeBytes(source, theirs));
    QRandomGenerator random(20270101);
    int replacedUnasked = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const bool renamed = round % 2 == 1;
        // Somewhere within the next few saves.
        const double delay = random.bounded(static_cast<int>(saveMs * 4)) / 1000.0;
        QProcess writer;
        writer.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("sleep %1; ").arg(delay, 0, 'f', 3) +
                          (renamed ? QStringLiteral("cp \"$2\" \"$1.new\" && mv \"$1.new\" \"$1\"")
                                   : QStringLiteral("cat \"$2\" > \"$1\"")),
                      QStringLiteral("sh"), path, source});
        ASSERT_TRUE(writer.waitForStarted(10000));
        responder->clear();
        responder->setHandler([](const DialogRequest&) { return DialogAnswer::pressed(Button::Cancel); });
        // Saves until one asks; the last one after the writer is done.
        bool asked = false;
        for (int saves = 0; !asked && saves < 10'000; ++saves) {
            const bool writerDone = writer.state() == QProcess::NotRunning || writer.waitForFinished(0);
            doc->setDirty(true, false);
            asked = doc->save() == FileBackend::SaveResultCancelled;
            if (writerDone)
                break;
        }
        if (writer.state() != QProcess::NotRunning) {
            ASSERT_TRUE(writer.waitForFinished(30000));
        }
        if (!asked) {
            doc->setDirty(true, false);
            asked = doc->save() == FileBackend::SaveResultCancelled;
        }
        replacedUnasked += readBytes(path) == theirs ? 0 : 1;
        EXPECT_TRUE(asked) << "the other version was replaced without a question";
        EXPECT_EQ(readBytes(path), theirs);
        // This window's text again, as the user asks.
        responder->setHandler([](const DialogRequest&) { return DialogAnswer::pressed(Button::Alternate); });
        doc->setDirty(true, false);
        ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
        responder->setHandler(nullptr);
    }
    std::cout << "other program's versions replaced unasked: " << replacedUnasked
              << " of 12 (a save takes about " << saveMs << " ms)" << std::endl;
    QFile::remove(source);
}

// Save As asks too: onto the document's own file, as Save does; onto another file, when another
// program writes there while the save runs. "Save As..." in the question asks for another name.
TEST_F(ChangedOnDiskSaveTest, SaveAsNeverReplacesAVersionWrittenWhileItSavesNorOneItDidNotSee)
{
    using Step = SafeFileSwapper::Step;
    for (const char* name : {"Talk.verdoc", "Talk.verbexa3"}) {
        SCOPED_TRACE(name);
        const QString extension = QFileInfo(QLatin1String(name)).suffix();
        const QString path = tmp.file(QLatin1String(name));
        auto doc = savedAndEdited(path);
        const QByteArray theirs = theirVersionOf(readBytes(path));
        ASSERT_TRUE(writeBytes(path, theirs));

        // Onto its own file: the change is asked about, as by Save.
        responder->clear();
        responder->choose(path);
        responder->press(Button::Cancel);
        EXPECT_EQ(doc->saveAs(), FileBackend::SaveResultCancelled);
        ASSERT_EQ(responder->count(), 2);
        EXPECT_EQ(responder->last().title, "File Changed on Disk");
        EXPECT_EQ(readBytes(path), theirs);
        EXPECT_EQ(doc->file(), Item(path));

        // Onto another file, which another program writes while the save runs; then "Save As..."
        // in the question, and a third name.
        const QString other = tmp.file(QStringLiteral("Other.") + extension);
        const QString third = tmp.file(QStringLiteral("Third.") + extension);
        ASSERT_TRUE(writeBytes(other, "an older file of the user's"));
        const QString source = tmp.file(QStringLiteral("source"));
        ASSERT_TRUE(writeBytes(source, "the other program's version"));
        int acted = 0;
        SafeFileSwapper::stepHook().install([&](Step step) {
            if (step == Step::CheckTarget && acted++ == 0)
                runShell(QStringLiteral("cat \"$2\" > \"$1\""), other, source);
            return 0;
        });
        responder->clear();
        responder->choose(other);
        responder->press(Button::Action);
        responder->choose(third);
        EXPECT_EQ(doc->saveAs(), FileBackend::SaveResultSaved);
        SafeFileSwapper::stepHook().reset();
        ASSERT_EQ(responder->count(), 3);
        EXPECT_EQ(
            responder->requests()[1].message,
            QStringLiteral("\"Other.%1\" was changed by another program while this window was saving it.")
                .arg(extension));
        EXPECT_EQ(readBytes(other), "the other program's version");
        EXPECT_EQ(transcriptOf(third), "Edited in this window since.");
        EXPECT_EQ(doc->file(), Item(third));
        EXPECT_FALSE(doc->isDirty());

        // Onto a new name that another program takes while the save runs: Cancel keeps both.
        const QString fresh = tmp.file(QStringLiteral("Fresh.") + extension);
        doc->setDirty(true, false);
        acted = 0;
        SafeFileSwapper::stepHook().install([&](Step step) {
            if (step == Step::CheckTarget && acted++ == 0)
                runShell(QStringLiteral("cat \"$2\" > \"$1\""), fresh, source);
            return 0;
        });
        responder->clear();
        responder->choose(fresh);
        responder->press(Button::Cancel);
        EXPECT_EQ(doc->saveAs(), FileBackend::SaveResultCancelled);
        SafeFileSwapper::stepHook().reset();
        EXPECT_EQ(responder->count(), 2);
        EXPECT_EQ(readBytes(fresh), "the other program's version");
        EXPECT_EQ(doc->file(), Item(third)) << "the document keeps the file it has";
        EXPECT_TRUE(doc->isDirty());
        for (const QString& file : {path, other, third, fresh, source})
            QFile::remove(file);
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{});
}

} // namespace
