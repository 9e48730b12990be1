/*
 * Runs documents through real files in a temporary folder and checks what is on disk as well as
 * what comes back. A typical test fills a document, saves it through its backend, reads the keys
 * or bytes separately, then reopens the file into a second object and compares the two. Others
 * open fixtures and damaged input, or make a save fail halfway, and check that the old file, the
 * dirty flag, the messages and the backup hooks stay as they were. Answers to file dialogs are
 * queued on the responder before the call that asks for them; with none queued, the dialog counts
 * as cancelled.
 */
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/Logger.h"
#include "core/SafeFileSwapper.h"
#include "core/StatusLogModel.h"
#include "document/DocumentEnvironment.h"
#include "document/FileBackendVersion2.h"
#include "document/TranscriptDocument.h"
#include "settings/StorageUtilities.h"
#include "settings/VideoAspectRatio.h"
#include "settings/ZDK_DictionaryFile.h"
#include "timecode/TimeCode.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using verbexa::test::MessageRecorder;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

// Loads the file with the dictionary reader alone, so the stored keys can be checked without going
// through TranscriptDocument. EXPECT is used because a function that returns a value cannot hold a
// GoogleTest ASSERT; after a failed load the test goes on with whatever the map holds.
QVariantMap readKeys(const QString& path)
{
    QVariantMap map;
    ZDK_DictionaryFile reader;
    EXPECT_TRUE(reader.load(map, path)) << path.toStdString();
    return map;
}

// Stands in for the real backup handler and writes nothing. The two counters show when a document
// asks for a backup and when it gives one up, which is the case after a successful save and on
// close.
class CountingBackups : public DocumentBackupHandler
{
public:
    void backupDocument(TranscriptDocument&) override { ++backups; }
    void removeBackup(const TranscriptDocument&) override { ++removals; }
    int backups = 0;
    int removals = 0;
};

// Each test gets its own folder tree and log model. Setup runs the base class first and teardown
// runs it last, so the logger is reset while the log model, a member of this fixture, is still
// alive.
class DocumentFileTest : public verbexa::test::DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        // The logger is reached through static calls, so its state would carry over from one test
        // to the next. It is reset before the level and the log window are set, since a reset
        // afterwards could undo them.
        Logger::resetForTesting();
        Logger::setLevel(Logger::LevelWarning);
        Logger::setLogWindow(&logModel);
        // Docs and Media lie side by side, which fixes the relative path the tests expect: from
        // Projects/Docs one step up and then down, "../Media/clip.mov".
        ASSERT_TRUE(QDir().mkpath(tmp.file("Projects/Docs")));
        ASSERT_TRUE(QDir().mkpath(tmp.file("Projects/Media")));
        // The content need not be a playable movie. The tests need a regular file at this path, so
        // that a media record can be resolved to it.
        ASSERT_TRUE(writeBytes(tmp.file("Projects/Media/clip.mov"), "media bytes"));
    }
    void TearDown() override
    {
        Logger::resetForTesting();
        DocumentTestBase::TearDown();
    }

    // Joins all rows with line feeds so that a test can look for one message with contains(),
    // whatever row it landed in. The text grows over the whole test, so a loop that checks it
    // needs messages that differ from round to round.
    QString logText() const
    {
        QStringList lines;
        for (int i = 0; i < logModel.rowCount(); ++i)
            lines.append(logModel.row(i).message);
        return lines.join(u'\n');
    }

    // A fixture copied into Projects/Docs, beside the Media folder.
    QString placeFixture(const QString& name)
    {
        const QString target = tmp.file("Projects/Docs/" + name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(VERBEXA_FIXTURES "/") + name, target));
        // QFile::copy takes over the permissions of the source, so a fixture from a read-only
        // source tree would arrive read-only. Some tests save over the copy, which needs write
        // permission for the owner.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // Builds a document that is dirty and has no file yet, so the caller decides whether to set a
    // file on the backend or to go through the save dialog. The media clip must exist in the
    // temporary folder, which SetUp takes care of.
    std::unique_ptr<TranscriptDocument> filledDocument()
    {
        auto doc = std::make_unique<TranscriptDocument>();
        // The text collects what a format of key=value lines can stumble over: an equals sign, a
        // backslash in the middle and one at the very end, CRLF next to a bare LF, accented
        // letters and a character outside the 16-bit range.
        doc->setTranscript(TranscriptContent::fromString(
            QStringLiteral("[00:00:01.05] Speaker = A\\B said:\r\nline two\nünïcode \U0001F600 end\\")));
        MediaReference media =
            MediaReference::newFileReference(Item(tmp.file("Projects/Media/clip.mov")), std::nullopt);
        media.start = 0;
        media.useEmbeddedTimecode = true;
        media.description = "Main camera";
        // The reference stores a pointer to the ratio, not a copy, so it must point at an object
        // that outlives the media. 16.0 / 9.0 resolves to the choice named "16:9", which the round
        // trip checks by name.
        media.aspectRatio = &VideoAspectRatio::fromDouble(16.0 / 9.0);
        doc->setMedia(media);
        doc->setTimecodeFPS(TimeCode::kRate25);
        doc->setTimecodeFormat("{x}");
        doc->setTimecodeIncludeSource(true);
        doc->setTimecodeOmitFrames(false);
        doc->setTimecodeAllowUnbracketed(true);
        doc->setTranscriptFont("DejaVu Sans");
        doc->setTranscriptFontSize(15);
        // The arguments run top, left, bottom, right. Four different values are used so that a
        // mix-up of two sides shows in the comparison.
        doc->setPrintMargins(TranscriptDocument::newPrintMargins(0.5, 0.25, 1.5, 2.125));
        doc->setPrintUnits(2);
        doc->setAlreadyWarnedFPSConflict(true);
        return doc;
    }

    TempFolder tmp;
    StatusLogModel logModel;
};

// Takes an untitled document through its first save, then checks the exact key set, every value
// after reopening, and finally that a second save gives identical bytes.
TEST_F(DocumentFileTest, SavesAndOpensBackIdentical)
{
    auto doc = filledDocument();
    ASSERT_TRUE(doc->isDirty());
    const QString path = tmp.file("Projects/Docs/Talk.verdoc");
    QStringList recents;
    DocumentEnvironment::setRecentFileHook([&](const QString& p) { recents.append(p); });
    // The answer must be queued before save(), because a document without a file asks for a name
    // during that call. Without it the save would return SaveResultCancelled.
    responder->choose(path);
    // Attached after the document is filled, so the log holds the messages of the save alone and
    // not those of the setters.
    MessageRecorder rec(doc.get());
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    EXPECT_EQ(suggestedNames(), QStringList{"untitled.verdoc"});
    EXPECT_FALSE(doc->isDirty());
    // The list is compared in order: the dirty flag is reported as cleared first, and the change
    // of file follows.
    EXPECT_EQ(rec.log, (QStringList{"transcript.dirty=false", "transcript.change=virtual.file"}));
    EXPECT_EQ(recents, QStringList{path});
    EXPECT_EQ(doc->title(), "Talk.verdoc");

    QStringList keys = readKeys(path).keys();
    keys.sort(Qt::CaseInsensitive);
    // The whole list is compared, so an extra key fails just like a lost one. It has no
    // "backup.name", because a plain save must not write that key.
    EXPECT_EQ(keys, (QStringList{"app",
                                 "file.data",
                                 "file.description",
                                 "file.embedded_tc",
                                 "file.start",
                                 "font.name",
                                 "font.size",
                                 "print.bottom",
                                 "print.left",
                                 "print.right",
                                 "print.top",
                                 "print.units",
                                 "state.aspectratio",
                                 "tc.format",
                                 "tc.includesourcename",
                                 "tc.omitframes",
                                 "tc.unbracketed",
                                 "text",
                                 "timecode.fps",
                                 "type",
                                 "version",
                                 "warned.fpsconflict"}));
    const QString written = QString::fromUtf8(readBytes(path));
    // "app" comes first in alphabetical order, so a file written in sorted order has to begin with
    // this line.
    EXPECT_TRUE(written.startsWith("app=Verbexa\n")) << "sorted keys";

    // A second object is filled from the disk. It shares nothing with doc, so each value checked
    // below must have made the trip through the file.
    auto back = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isDirty());
    EXPECT_EQ(back->transcript().toString(), doc->transcript().toString());
    EXPECT_EQ(back->timecodeFPS(), TimeCode::kRate25);
    EXPECT_EQ(back->timecodeFormat(), "{x}");
    EXPECT_TRUE(back->timecodeIncludeSource());
    EXPECT_FALSE(back->timecodeOmitFrames());
    EXPECT_TRUE(back->timecodeAllowUnbracketed());
    EXPECT_EQ(back->transcriptFont(), "DejaVu Sans");
    EXPECT_EQ(back->transcriptFontSize(), 15);
    EXPECT_EQ(back->printMargins(), doc->printMargins());
    EXPECT_EQ(back->printUnits(), 2);
    EXPECT_TRUE(back->alreadyWarnedFPSConflict());
    MediaReference media = back->media();
    EXPECT_EQ(media.type, "file");
    EXPECT_EQ(media.description, "Main camera");
    EXPECT_TRUE(media.useEmbeddedTimecode);
    EXPECT_EQ(media.aspectRatio->name(), "16:9");
    ASSERT_TRUE(media.getFile());
    EXPECT_EQ(FileUtilities::nativePath(*media.getFile()), tmp.file("Projects/Media/clip.mov"));
    // The stored relative path is counted from the folder of the document, Projects/Docs, and not
    // from the working directory of the test.
    EXPECT_EQ(media.mediaFileDescription->relativePath, "../Media/clip.mov");
    // The file has no "backup.name" key, so the backup name falls back to the title.
    EXPECT_EQ(back->backupName(), "Talk.verdoc");

    // Saving the reopened document writes the same bytes.
    const QByteArray before = readBytes(path);
    // No value is changed between opening and saving. A reader that normalizes something, or a
    // writer whose key order varies, would therefore show up as a difference in the bytes.
    back->setDirty(true, false);
    ASSERT_EQ(back->save(), FileBackend::SaveResultSaved);
    EXPECT_EQ(readBytes(path), before);
}

// Covers media that is not a file: a URL, two offline methods and the undefined reference. Each is
// saved to its own file, checked for exactly the media keys it should leave there, and reopened.
TEST_F(DocumentFileTest, EveryMediaTypeRoundTrips)
{
    struct Case
    {
        MediaReference ref;
        // Listed in sorted order, because QVariantMap returns its keys sorted and the two lists
        // are compared element by element.
        QStringList mediaKeys;
    };
    // The file records a stopwatch by start and end, with no key for the duration. A start of 60
    // and a duration of 90 give an end at 150 seconds, and the reader has to subtract the start to
    // get back to 90.
    auto stopwatch = MediaReference::newOfflineReference("stopwatch", std::nullopt);
    stopwatch.start = 60;
    stopwatch.duration = 90;
    stopwatch.title = "Run";
    auto url = MediaReference::newURLReference("https://media.example/a.mp4", std::nullopt);
    url.useEmbeddedTimecode = false;
    url.start = 12;
    std::vector<Case> cases{
        {url, {"url", "url.description", "url.embedded_tc", "url.start"}},
        {stopwatch,
         {"offline.description", "offline.end", "offline.start", "offline.timermethod", "offline.title"}},
        {MediaReference::newOfflineReference("clock", std::nullopt),
         {"offline.description", "offline.timermethod", "offline.title"}},
        {MediaReference::newUndefinedReference(std::nullopt), {}},
    };
    int n = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.ref.getName().toStdString());
        TranscriptDocument doc;
        doc.setMedia(c.ref);
        const QString path = tmp.file(QStringLiteral("m%1.verdoc").arg(++n));
        // With a file set on the backend, save() writes there directly and no dialog is involved.
        doc.backend().setFile(Item(path));
        ASSERT_EQ(doc.save(), FileBackend::SaveResultSaved);
        const QVariantMap keys = readKeys(path);
        QStringList found;
        for (const QString& k : keys.keys()) {
            // "url" is tested without a dot because the address itself is stored under the bare
            // key "url". The offline and file keys all carry a dotted prefix, and the dot keeps
            // other keys with a similar beginning out of the list.
            if (k.startsWith("url") || k.startsWith("offline.") || k.startsWith("file."))
                found.append(k);
        }
        EXPECT_EQ(found, c.mediaKeys);
        // An undefined reference is called "none" in the file and "undefined" in memory, so the
        // name has to be translated on the way out and again on the way back.
        EXPECT_EQ(keys.value("type").toString(), c.ref.isType("undefined") ? QString("none") : c.ref.type);
        auto back = TranscriptDocument::openFile(Item(path));
        ASSERT_TRUE(back);
        const MediaReference m = back->media();
        EXPECT_EQ(m.type, c.ref.type);
        EXPECT_EQ(m.url, c.ref.url);
        // The condition groups as (url or stopwatch) ? start : 0.0. A clock has no stored start,
        // so it must come back as zero.
        EXPECT_EQ(m.start, c.ref.isType("url") || m.method == "stopwatch" ? c.ref.start : 0.0);
        EXPECT_EQ(m.duration, c.ref.duration);
        EXPECT_EQ(m.title, c.ref.title);
        EXPECT_EQ(m.useEmbeddedTimecode, c.ref.useEmbeddedTimecode);
    }
}

// Opens documents whose media records come from a mac and a Windows system and checks that the
// clip is still found here. The mac document is then saved again, to see that the result is a
// record of this system.
TEST_F(DocumentFileTest, ReadsHandMadeFilesOfOtherSystems)
{
    const QString mac = placeFixture("mac_file_v11.verdoc");
    auto doc = TranscriptDocument::openFile(Item(mac));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->isDirty());
    MediaReference m = doc->media();
    EXPECT_EQ(m.type, "file");
    ASSERT_TRUE(m.getFile()) << "found through the relative path of a mac document";
    EXPECT_EQ(FileUtilities::nativePath(*m.getFile()), tmp.file("Projects/Media/clip.mov"));
    EXPECT_FALSE(m.useEmbeddedTimecode);
    EXPECT_EQ(m.start, 10);
    EXPECT_EQ(m.description, "Interview=A");
    EXPECT_EQ(m.aspectRatio->name(), "4:3");
    EXPECT_EQ(doc->printMargins(), TranscriptDocument::newPrintMargins(0.5, 0.75, 1.5, 2));
    EXPECT_EQ(doc->printUnits(), 2);
    EXPECT_TRUE(doc->alreadyWarnedFPSConflict());
    EXPECT_TRUE(doc->timecodeAllowUnbracketed());
    EXPECT_EQ(doc->timecodeFormat(), "<x>");
    EXPECT_EQ(doc->timecodeFPS(), TimeCode::kRate25);
    EXPECT_TRUE(doc->timecodeIncludeSource());
    // Line endings come back as they were stored: a bare LF after the first line and CRLF after
    // the second, with the backslash and the equals sign intact.
    EXPECT_EQ(doc->transcript().toString(), "Line one\nLine two \\ back=slash\r\nend");
    EXPECT_EQ(doc->transcriptFont(), "Courier");
    EXPECT_EQ(doc->transcriptFontSize(), 14);

    // The next save drops the key nobody reads and records the media as this system's.
    doc->setDirty(true, false);
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    const QVariantMap keys = readKeys(mac);
    EXPECT_FALSE(keys.contains("state.windowpos"));
    // The start read as 10 seconds is written with two-digit hours and a frame field. It is stored
    // here because the document uses its own start and not the embedded timecode.
    EXPECT_EQ(keys.value("file.start").toString(), "00:00:10.00");
    // The record is parsed again to read its platform. "linux" shows that the save built a new
    // description from the resolved file and did not copy the old text through.
    EXPECT_EQ(SavedFileDescription(keys.value("file.data").toString()).platform, "linux");

    auto win = TranscriptDocument::openFile(Item(placeFixture("win_file_v11.verdoc")));
    ASSERT_TRUE(win);
    MediaReference wm = win->media();
    EXPECT_EQ(wm.type, "file");
    EXPECT_TRUE(wm.useEmbeddedTimecode);
    ASSERT_TRUE(wm.getFile());
    EXPECT_EQ(FileUtilities::nativePath(*wm.getFile()), tmp.file("Projects/Media/clip.mov"));
}

// Version 1.0 files must open into the same media model as current ones: an offline session with
// its method set to "none", and a file reference that resolves to the real clip.
TEST_F(DocumentFileTest, UpgradesVersionOneFiles)
{
    auto off = TranscriptDocument::openFile(Item(placeFixture("v10_offline.verdoc")));
    ASSERT_TRUE(off);
    MediaReference m = off->media();
    EXPECT_EQ(m.type, "offline");
    EXPECT_EQ(m.method, "none");
    EXPECT_EQ(m.title, "Old session");
    // The expected description has two lines, with the location on the first, so an old location
    // survives as part of the description.
    EXPECT_EQ(m.description, "Location: Studio B\nFirst take");
    EXPECT_EQ(m.start, 0);
    EXPECT_EQ(off->transcript().toString(), "old text");

    auto file = TranscriptDocument::openFile(Item(placeFixture("v10_file.verdoc")));
    ASSERT_TRUE(file);
    MediaReference fm = file->media();
    EXPECT_EQ(fm.type, "file");
    EXPECT_EQ(fm.description, "old file");
    ASSERT_TRUE(fm.getFile());
    EXPECT_EQ(FileUtilities::nativePath(*fm.getFile()), tmp.file("Projects/Media/clip.mov"));
}

TEST_F(DocumentFileTest, MissingFlagsStopwatchAndBackupNames)
{
    auto url = TranscriptDocument::openFile(Item(placeFixture("url_no_flag.verdoc")));
    ASSERT_TRUE(url);
    // With no flag in the file, the start decides. This one is 10 seconds and not zero, so the
    // document counts as having its own start and embedded timecode reads as off.
    EXPECT_FALSE(url->media().useEmbeddedTimecode);
    EXPECT_EQ(url->media().start, 10);
    EXPECT_EQ(url->media().url, "https://media.example/talk.mp4");

    auto sw = TranscriptDocument::openFile(Item(placeFixture("stopwatch.verdoc")));
    ASSERT_TRUE(sw);
    EXPECT_EQ(sw->media().method, "stopwatch");
    EXPECT_EQ(sw->media().start, 60);
    EXPECT_EQ(sw->media().duration, 0);
    EXPECT_EQ(sw->media().title, "Timer");

    auto backup = TranscriptDocument::openFile(Item(placeFixture("backup.verdoc")));
    ASSERT_TRUE(backup);
    // Backup name and title are separate things: the first comes from the key stored in the file,
    // the second from the name of the file that was opened.
    EXPECT_EQ(backup->backupName(), "Interview 3.5");
    EXPECT_EQ(backup->title(), "backup.verdoc");
}

// A backup goes through a backend of its own, beside the one the document owns. The user's work is
// not saved under its own name by that, so the dirty flag must stay set until the document's own
// backend has written it.
TEST_F(DocumentFileTest, BackupCopiesKeepTheDocumentDirty)
{
    auto doc = filledDocument();
    // The index becomes part of the name, so a document that has no file yet is recorded in the
    // backup as "untitled 2".
    doc->setUntitledIndex(2);
    FileBackendVersion2 backup(Item(tmp.file("123.verdoc")));
    backup.setBackup(true);
    ASSERT_EQ(backup.save(*doc), FileBackend::SaveResultSaved);
    EXPECT_TRUE(doc->isDirty());
    EXPECT_EQ(readKeys(tmp.file("123.verdoc")).value("backup.name").toString(), "untitled 2");

    doc->backend().setFile(Item(tmp.file("own.verdoc")));
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    EXPECT_FALSE(doc->isDirty());
    // The backup setting belongs to the other backend object. A later plain save must not pick it
    // up and leave a "backup.name" key in the user's file.
    EXPECT_FALSE(readKeys(tmp.file("own.verdoc")).contains("backup.name"));
}

TEST_F(DocumentFileTest, SaveAsOffersTheTitleWithTheExtension)
{
    struct Case
    {
        qint64 index;
        const char* file;
        const char* offered;
    };
    // Index 0 gives a bare "untitled", and 2 adds the number. An extension that matches except for
    // letter case is kept as typed. In "Interview 3.5" the part after the last dot is treated as
    // an extension and replaced, which gives "Interview 3.verdoc".
    const Case cases[] = {{0, nullptr, "untitled.verdoc"},
                          {2, nullptr, "untitled 2.verdoc"},
                          {0, "Talk.VERDOC", "Talk.VERDOC"},
                          {0, "Interview 3.5", "Interview 3.verdoc"}};
    for (const Case& c : cases) {
        TranscriptDocument doc;
        doc.setUntitledIndex(c.index);
        if (c.file != nullptr)
            doc.backend().setFile(Item(tmp.file(c.file)));
        // Clears the requests of the previous round, so the list of suggested names holds one
        // entry. No answer is queued afterwards, so saveAs() ends as cancelled, but the name it
        // offered has still been recorded.
        responder->clear();
        EXPECT_EQ(doc.saveAs(), FileBackend::SaveResultCancelled);
        EXPECT_EQ(suggestedNames(), QStringList{c.offered});
    }
}

// A save to a new place that fails must leave no trace: same file, same title, no messages to
// listeners, no entry in the recent files and no backup removed. Otherwise the user would believe
// the work is stored in a file that does not exist.
TEST_F(DocumentFileTest, FailedSaveAsReturnsThreeKeepsTheOldFileAndStaysDirty)
{
    auto doc = filledDocument();
    const QString good = tmp.file("Projects/Docs/Good.verdoc");
    doc->backend().setFile(Item(good));
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    // This change makes the document dirty and also serves as a marker: once "Changed" is found in
    // the old file, the later save is known to have written the new state there.
    doc->setTranscriptFont("Changed");
    ASSERT_TRUE(doc->isDirty());

    // Installed after the first successful save, so that save is not counted and the removals
    // start from zero.
    auto backups = std::make_shared<CountingBackups>();
    DocumentEnvironment::setBackupHandler(backups);
    QStringList recents;
    DocumentEnvironment::setRecentFileHook([&](const QString& p) { recents.append(p); });
    MessageRecorder rec(doc.get());
    // The parent folders are not there, so the writer cannot create the file, whatever rights the
    // test runs with.
    const QString bad = tmp.file("no/such/folder/New.verdoc");
    responder->choose(bad);
    EXPECT_EQ(doc->saveAs(), FileBackend::SaveResultError);
    EXPECT_TRUE(doc->isDirty());
    ASSERT_TRUE(doc->file());
    EXPECT_EQ(FileUtilities::nativePath(*doc->file()), good);
    EXPECT_EQ(doc->title(), "Good.verdoc");
    EXPECT_TRUE(rec.log.isEmpty()) << rec.log.join(',').toStdString();
    EXPECT_TRUE(recents.isEmpty());
    EXPECT_EQ(backups->removals, 0);
    // The writer's own reason, not a code.
    EXPECT_TRUE(logText().contains("Error saving New.verdoc: Cannot write " + bad + " in place"))
        << logText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(bad));

    // The next plain save still goes to the old file.
    EXPECT_EQ(doc->save(), FileBackend::SaveResultSaved);
    EXPECT_EQ(readKeys(good).value("font.name").toString(), "Changed");
    // The failed attempt left the count at zero; the successful save removes the backup exactly
    // once.
    EXPECT_EQ(backups->removals, 1);
}

// Fails the replacement of a file at each step in turn, from creating the temporary file to the
// final rename. Whatever the step, the old content must be untouched, the document must stay dirty
// and its backup must be kept.
TEST_F(DocumentFileTest, FailedSwapIsNoSaveAndTheOldFileStaysWhole)
{
    const SafeFileSwapper::Step steps[] = {SafeFileSwapper::Step::CreateTemporary,
                                           SafeFileSwapper::Step::WriteChunk, SafeFileSwapper::Step::SyncFile,
                                           SafeFileSwapper::Step::Rename};
    for (const SafeFileSwapper::Step failing : steps) {
        SCOPED_TRACE(static_cast<int>(failing));
        auto doc = filledDocument();
        const QString path = tmp.file("Projects/Docs/Swap.verdoc");
        doc->backend().setFile(Item(path));
        // This save runs before the hook is installed, so there is a complete old file whose bytes
        // can be compared after the failure.
        ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
        const QByteArray before = readBytes(path);
        doc->setTranscript(TranscriptContent::fromString("new text that must not count as saved"));
        auto backups = std::make_shared<CountingBackups>();
        DocumentEnvironment::setBackupHandler(backups);
        // The hook returns an errno value for the step that should fail and 0 to let a step go
        // ahead. The step is captured by value, so the hook does not depend on the loop variable.
        SafeFileSwapper::stepHook().install(
            [failing](SafeFileSwapper::Step s) { return s == failing ? EIO : 0; });
        EXPECT_EQ(doc->save(), FileBackend::SaveResultError);
        // Taken out directly after the one save it is meant for. Left in place, it would also
        // break the first save of the next round, which has to succeed.
        SafeFileSwapper::stepHook().reset();
        EXPECT_TRUE(doc->isDirty());
        EXPECT_EQ(backups->removals, 0);
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(QDir(tmp.file("Projects/Docs")).entryList(QDir::Files), QStringList{"Swap.verdoc"});
        // Detaches this round's counter, so the preparing save of the next round runs without a
        // handler.
        DocumentEnvironment::setBackupHandler(nullptr);
    }
}

// A save onto a link to a device node (run as root it answered "saved" and left a plain file where
// the node was) or onto a FIFO is no save: the node stays and the document stays dirty.
TEST_F(DocumentFileTest, ASaveOntoANodeIsNoSaveAndTheNodeStays)
{
    for (const verbexa::test::NodeKind& c : verbexa::test::nodeKinds()) {
        SCOPED_TRACE(c.what);
        // Some kinds of node, such as device nodes, need special rights to create. Those rounds
        // are skipped, and the rest still run.
        if (!verbexa::test::canMakeNode(c))
            continue;
        const QString node = tmp.file(QStringLiteral("node-%1").arg(c.type));
        ASSERT_TRUE(verbexa::test::makeNode(node, c));
        const QString link = tmp.file(QStringLiteral("Linked-%1.verdoc").arg(c.type));
        ASSERT_TRUE(QFile::link(node, link));
        auto doc = filledDocument();
        doc->backend().setFile(Item(link));
        // The document is saved through the link. A writer that swaps a finished file into place
        // would replace the node with a regular file, so the type of the node is compared
        // afterwards.
        EXPECT_EQ(doc->save(), FileBackend::SaveResultError);
        EXPECT_TRUE(doc->isDirty());
        EXPECT_EQ(verbexa::test::nodeType(node), c.type);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // The log keeps the messages of earlier rounds. Link and node names contain the type, so
        // this text can match the message of the current round only.
        EXPECT_TRUE(logText().contains("Cannot replace " + link + ": it is a link to " + node))
            << logText().toStdString();
    }
}

// Follows one document from clean to closed. A backup is written only while there are unsaved
// changes, and it is kept when a save is cancelled, because the changes still exist nowhere else.
TEST_F(DocumentFileTest, BackupHooksFollowSavesAndClose)
{
    auto backups = std::make_shared<CountingBackups>();
    DocumentEnvironment::setBackupHandler(backups);
    TranscriptDocument doc;
    doc.saveBackup();
    EXPECT_EQ(backups->backups, 0) << "a clean document writes no backup";
    doc.setTranscript(TranscriptContent::fromString("x"));
    doc.saveBackup();
    EXPECT_EQ(backups->backups, 1);
    EXPECT_TRUE(doc.isDirty());
    // The document has no file and no answer is queued, so the dialog counts as cancelled.
    EXPECT_EQ(doc.save(), FileBackend::SaveResultCancelled);
    EXPECT_EQ(backups->removals, 0);
    doc.close();
    EXPECT_EQ(backups->removals, 1);
}

// Feeds broken, foreign and extreme files to openFile(). Each must either open as a clean document
// or give one alert with a reason, and in both cases the bytes on disk must stay the same.
TEST_F(DocumentFileTest, DamagedDocumentsGiveAMessageAndWriteNothing)
{
    const QString good = tmp.file("good.verdoc");
    {
        auto doc = filledDocument();
        doc->backend().setFile(Item(good));
        ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    }
    const QByteArray goodBytes = readBytes(good);
    // A named pipe stands in for a movie. Reading from one that nobody writes to would block, so
    // the document must refuse it as media by its type.
    ASSERT_EQ(::mkfifo(tmp.file("Projects/Media/pipe.mov").toLocal8Bit().constData(), 0600), 0);
    // Builds a "file.data" line the way a document would: the description becomes text first, and
    // that text is then encoded for the key=value format.
    auto fileData = [&](const QString& path) -> QString {
        return QStringLiteral("file.data=") +
               StorageUtilities::dfEncode(
                   SavedFileDescription(Item(path), std::nullopt).toString(std::nullopt));
    };
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool opens;
    };
    // The garbage entry passes its length explicitly, since a constructor that looks for the end
    // of the string would stop at the first zero byte. Numbers outside their range, such as -1e999
    // or a font size with twenty digits, and a text of three million characters must not keep a
    // file from opening.
    const std::vector<Case> cases{
        {"truncated", goodBytes.left(goodBytes.size() / 2), false},
        {"garbage", QByteArray("\x00\x01\xff\xfe\x80garbage\x00=\xc3", 13), false},
        {"invalid_utf8", QByteArray("app=Verbexa\ntext=caf\xe9\n"), false},
        {"wrong_keys", QByteArray("hello=world\n=\n==\nno equals sign\n"), false},
        {"empty", QByteArray(), false},
        {"huge_values",
         QByteArray("app=Verbexa\ntimecode.fps=99999999999999999999999\nfont.size=-99999999999999999999\n"
                    "print.top=1e308\nprint.left=-1e999\nstate.aspectratio=nan\ntype=file\nfile.start=" +
                    QByteArray(5000, '9') + "\nfile.embedded_tc=0\nfile.data=" + QByteArray(100000, 'A') +
                    "\ntext=" + QByteArray(3'000'000, 'x') + "\n"),
         true},
        {"fifo_media",
         QString("app=Verbexa\ntype=file\n" + fileData(tmp.file("Projects/Media/pipe.mov"))).toUtf8(), true},
        {"missing_media",
         QString("app=Verbexa\ntype=file\n" + fileData(tmp.file("Projects/Media/gone.mov"))).toUtf8(), true},
        {"bad_platform", "app=Verbexa\ntype=file\nfile.data=Ym9ndXM\\e\tL3gveS5tb3Y\\e\t\tLi4veS5tb3Y\\e\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tmp.file(QStringLiteral("Projects/Docs/%1.verdoc").arg(QLatin1String(c.name)));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        responder->clear();
        std::unique_ptr<TranscriptDocument> doc;
        // A file that cannot be opened is reported by a null result and an alert. An exception
        // that escapes here would reach the caller of openFile().
        ASSERT_NO_THROW(doc = TranscriptDocument::openFile(Item(path)));
        EXPECT_EQ(doc != nullptr, c.opens);
        if (doc) {
            EXPECT_FALSE(doc->isDirty());
            MediaReference m = doc->media();
            // Applies to the two cases with "media" in their name, the pipe and the missing clip.
            // The document opens, but its reference must not offer a file.
            EXPECT_FALSE(m.getFile().has_value() && QString(c.name).contains("media"));
            if (QString(c.name) == u"fifo_media") {
                EXPECT_TRUE(m.getFileRefusal().contains("is not a regular file"))
                    << m.getFileRefusal().toStdString();
            }
            EXPECT_NO_THROW((void)m.getName());
        } else {
            // One message, which names the file and gives the reason.
            const bool damaged = QString(c.name) == u"garbage" || QString(c.name) == u"invalid_utf8";
            const bool cut = QString(c.name) == u"truncated";
            // ASSERT and not EXPECT, because alerts()[0] is read right below and needs at least
            // one entry.
            ASSERT_EQ(alerts().size(), 1);
            EXPECT_EQ(responder->count(), 1);
            // The reason depends on the damage: invalid UTF-8, a file cut off in the middle of a
            // line, or, for the empty file and the one with foreign keys, text that is not a
            // Verbexa document.
            EXPECT_EQ(alerts()[0],
                      QStringLiteral("There was a problem opening file '%1.verdoc'. | %2")
                          .arg(QLatin1String(c.name),
                               damaged ? QStringLiteral("The file is damaged: it is not UTF-8 text.")
                               : cut ? QStringLiteral("The file is damaged: it was cut short (it ends in the "
                                                      "middle of a line), for instance by a copy that "
                                                      "stopped or a full disk.")
                                     : QStringLiteral("This does not appear to be a Verbexa file.")));
            EXPECT_EQ(responder->requests().last().title, "Error Opening File");
        }
        EXPECT_EQ(readBytes(path), c.bytes) << "opening writes nothing";
    }
    // Only the damaged files themselves are in the folder: nothing was written beside them.
    EXPECT_EQ(QDir(tmp.file("Projects/Docs")).entryList(QDir::Files).size(), static_cast<int>(cases.size()));

    // A readable file that is not ours is named as such.
    responder->clear();
    // The fixture is copied into the same folder as the damaged files, so this has to come after
    // the count of files above.
    EXPECT_EQ(TranscriptDocument::openFile(Item(placeFixture("not_ours.verdoc"))), nullptr);
    EXPECT_EQ(responder->count(), 1);
    EXPECT_EQ(alerts(),
              QStringList{"There was a problem opening file 'not_ours.verdoc'. | This does not appear "
                          "to be a Verbexa file."});

    // A document name that is a pipe or a folder is refused without blocking.
    ASSERT_EQ(::mkfifo(tmp.file("pipe.verdoc").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(tmp.file("folder.verdoc")));
    // Opening a pipe for reading normally waits for a writer. There is none here, so a plain open
    // would hang the test instead of failing it.
    EXPECT_EQ(TranscriptDocument::openFile(Item(tmp.file("pipe.verdoc"))), nullptr);
    EXPECT_EQ(TranscriptDocument::openFile(Item(tmp.file("folder.verdoc"))), nullptr);
}

TEST_F(DocumentFileTest, SaveAsElsewhereRecordsTheMediaFromTheNewPlace)
{
    auto doc = filledDocument();
    doc->backend().setFile(Item(tmp.file("Projects/Docs/A.verdoc")));
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    ASSERT_TRUE(QDir().mkpath(tmp.file("Other/Deep")));
    responder->choose(tmp.file("Other/Deep/B.verdoc"));
    ASSERT_EQ(doc->saveAs(), FileBackend::SaveResultSaved);
    EXPECT_EQ(responder->last().initialFolder, tmp.file("Projects/Docs"));
    const SavedFileDescription d(readKeys(tmp.file("Other/Deep/B.verdoc")).value("file.data").toString());
    // Counted from Other/Deep, two steps lead up to the common root and then down into
    // Projects/Media. A path carried over from the first save would still begin with a single step
    // up.
    EXPECT_EQ(d.relativePath, "../../Projects/Media/clip.mov");
    EXPECT_EQ(doc->title(), "B.verdoc");
}

TEST_F(DocumentFileTest, VersionThreeFilesRoundTrip)
{
    const QString path = tmp.file("Projects/Docs/Talk.verbexa3");
    // None of these is a version-three transcript: an object without tags, an array, text that is
    // not JSON, a file tagged as settings, and schema 31 where the accepted one is 30.
    for (const QByteArray& refused : {QByteArray("{}"), QByteArray("[1]"), QByteArray("not json"),
                                      QByteArray(R"({"__type__": "settings", "__schema__": 30})"),
                                      QByteArray(R"({"__type__": "transcript", "__schema__": 31})")}) {
        ASSERT_TRUE(writeBytes(path, refused));
        responder->clear();
        EXPECT_EQ(TranscriptDocument::openFile(Item(path)), nullptr) << refused.toStdString();
        EXPECT_EQ(alerts().size(), 1);
        EXPECT_EQ(readBytes(path), refused);
    }

    // An empty tagged file opens as an empty document; filled and saved, it opens back the same.
    ASSERT_TRUE(
        writeBytes(path, R"({"__type__": "transcript", "__schema__": 30, "text": 5, "timecode.fps": "x"})"));
    // The text is a number and the rate is a string here. Both are passed over without refusing
    // the file, because the type and schema tags are right.
    auto tagged = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->title(), "Talk.verbexa3");
    EXPECT_FALSE(tagged->hasKey(TranscriptDocument::KeyTimecodeFPS))
        << "values of the wrong kind are not taken";
    auto original = filledDocument();
    tagged->setTranscript(original->transcript());
    tagged->setMedia(original->media());
    // Differs from the rate of 25 in the original document, so the value read back must come from
    // this setter.
    tagged->setTimecodeFPS(TimeCode::kRate24);
    tagged->setPrintUnits(3);
    tagged->setPrintMargins(original->printMargins());
    ASSERT_EQ(tagged->save(), FileBackend::SaveResultSaved);
    EXPECT_FALSE(tagged->isDirty());
    auto back = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isDirty());
    EXPECT_EQ(back->transcript().toString(), original->transcript().toString());
    EXPECT_EQ(back->timecodeFPS(), TimeCode::kRate24);
    EXPECT_EQ(back->printUnits(), 3);
    EXPECT_EQ(back->printMargins(), original->printMargins());
    MediaReference media = back->media();
    ASSERT_TRUE(media.getFile());
    EXPECT_EQ(media.mediaFileDescription->relativePath, "../Media/clip.mov");
    EXPECT_FALSE(QString::fromUtf8(readBytes(path)).contains("backup.name"));
}

} // namespace
