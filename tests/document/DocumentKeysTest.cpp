// Every key of the ".verdoc" file, written from a document whose settings all differ from the
// preferences' defaults and read back; and hand-made files read by the version-2 backend.
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/ZanException.h"
#include "document/FileBackendVersion2.h"
#include "document/TranscriptDocument.h"
#include "settings/PrintMargins.h"
#include "settings/StorageUtilities.h"
#include "settings/VideoAspectRatio.h"
#include "settings/ZDK_DictionaryFile.h"
#include "timecode/TimeCode.h"

#include <QDir>

#include <functional>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

// The file's lines as key -> text, read independently of the document reader: split at LF, cut
// at the first "=", decode both sides.
QMap<QString, QString> fileLines(const QString& path)
{
    // The map sorts by key, so a comparison with the expected lines does not depend on their order
    // in the file. For a repeated key, the last line wins.
    QMap<QString, QString> lines;
    const QString text = QString::fromUtf8(readBytes(path));
    // Splitting at LF works because a line break inside a value is stored in encoded form. A raw
    // one would leave a piece without a key, which the check below reports.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // The first equals sign ends the key, so one inside a key has to be encoded, while
        // anything after the cut belongs to the value.
        const qsizetype cut = line.indexOf(u'=');
        // A result of -1 means there is no separator and 0 means the key is empty; both are
        // malformed lines.
        EXPECT_GT(cut, 0) << line.toStdString();
        lines.insert(StorageUtilities::dfDecode(line.left(cut)),
                     StorageUtilities::dfDecode(line.mid(cut + 1)));
    }
    return lines;
}

// Gives each test a document folder and a media folder side by side, and two ways to get a file:
// save() writes a document through its backend, and fixture() puts down bytes exactly as given.
class DocumentKeysTest : public verbexa::test::DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        ASSERT_TRUE(QDir().mkpath(tmp.file("Docs")));
        ASSERT_TRUE(QDir().mkpath(tmp.file("Media")));
        ASSERT_TRUE(writeBytes(tmp.file("Media/clip.mov"), "media"));
    }
    // Settings that all differ from the preferences' defaults ("[x]", 30, Helvetica 12, margins
    // 1/1/1/1 inches, every flag off).
    static void changeEverySetting(TranscriptDocument& doc)
    {
        // Mixes the characters the format has to encode with some it could lose: equals sign,
        // backslash, CRLF and bare LF, a tab, an emoji and a backslash as the last character.
        doc.setTranscript(TranscriptContent::fromString(
            QStringLiteral("[00:00:01.05] A = B \\ C\r\nline two\n\ttabbed \U0001F600\\")));
        doc.setTimecodeFPS(TimeCode::kRate25);
        doc.setTimecodeFormat(QStringLiteral("{x}"));
        doc.setTimecodeIncludeSource(true);
        doc.setTimecodeOmitFrames(true);
        doc.setTimecodeAllowUnbracketed(true);
        doc.setTranscriptFont(QStringLiteral("DejaVu Serif"));
        doc.setTranscriptFontSize(9);
        doc.setPrintMargins(TranscriptDocument::newPrintMargins(0.5, 0.25, 1.5, 2.125));
        doc.setPrintUnits(3);
        doc.setAlreadyWarnedFPSConflict(true);
    }

    // The file is set on the backend first, so the save goes there without a dialog. A failure is
    // recorded with EXPECT, because ASSERT cannot be used in a function that returns a value.
    QString save(TranscriptDocument& doc, const QString& name)
    {
        const QString path = tmp.file(QStringLiteral("Docs/") + name);
        doc.backend().setFile(Item(path));
        EXPECT_EQ(doc.save(), FileBackend::SaveResultSaved);
        return path;
    }

    QString fixture(const QString& name, const QByteArray& bytes)
    {
        const QString path = tmp.file(QStringLiteral("Docs/") + name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    TempFolder tmp;
};

// The lines changeEverySetting() must produce, in decoded form. Flags are written as 1, and
// numbers without trailing zeros. The "type" and "state.aspectratio" keys are left out because
// they depend on the media, and each test adds them.
const QMap<QString, QString> kSettingLines{
    {"app", "Verbexa"},
    {"version", "1.1"},
    {"print.top", "0.5"},
    {"print.left", "0.25"},
    {"print.bottom", "1.5"},
    {"print.right", "2.125"},
    {"print.units", "3"},
    {"warned.fpsconflict", "1"},
    {"tc.unbracketed", "1"},
    {"tc.format", "{x}"},
    {"timecode.fps", "25"},
    {"tc.includesourcename", "1"},
    {"tc.omitframes", "1"},
    {"text", "[00:00:01.05] A = B \\ C\r\nline two\n\ttabbed \U0001F600\\"},
    {"font.name", "DejaVu Serif"},
    {"font.size", "9"},
};

// For each kind of media the file is checked in three ways: its lines against the full expected
// set, the reopened document against the original, and the bytes after a second save against the
// first.
TEST_F(DocumentKeysTest, EveryKeyIsWrittenAndReadBackForEveryMediaType)
{
    struct Case
    {
        const char* what;
        // A function rather than a finished reference, so each round of the loop builds its own
        // media when it needs it.
        std::function<MediaReference()> media;
        QMap<QString, QString> mediaLines; // besides the settings; file.data is checked apart
    };
    const Case cases[] = {
        {"file, own start",
         [this] {
             MediaReference m =
                 MediaReference::newFileReference(Item(tmp.file("Media/clip.mov")), std::nullopt);
             m.useEmbeddedTimecode = false;
             // At 25 frames per second, 0.48 seconds are 12 frames, so the line reads
             // "00:00:12.12". The last field counts frames, not hundredths.
             m.start = 12.48;
             m.description = "Camera = 1\nwide";
             m.aspectRatio = &VideoAspectRatio::fromDouble(16.0 / 9.0);
             return m;
         },
         {{"type", "file"},
          {"file.embedded_tc", "0"},
          {"file.description", "Camera = 1\nwide"},
          {"file.start", "00:00:12.12"},
          {"state.aspectratio", "1.777778"}}},
        {"url, own start",
         [] {
             MediaReference m =
                 MediaReference::newURLReference("https://media.example/a b.mp4?x=1", std::nullopt);
             m.useEmbeddedTimecode = false;
             // One hour and 0.2 seconds: 0.2 times 25 is 5 frames, written as "01:00:00.05".
             m.start = 3600.2;
             m.description = "stream";
             m.aspectRatio = &VideoAspectRatio::fromDouble(2.35);
             return m;
         },
         {{"type", "url"},
          {"url", "https://media.example/a b.mp4?x=1"},
          {"url.embedded_tc", "0"},
          {"url.description", "stream"},
          {"url.start", "01:00:00.05"},
          {"state.aspectratio", "2.35"}}},
        {"stopwatch",
         [] {
             MediaReference m = MediaReference::newOfflineReference("stopwatch", std::nullopt);
             m.title = "Session";
             m.description = "desk";
             // 0.4 seconds at 25 frames per second are 10 frames, which gives "00:01:00.10".
             m.start = 60.4;
             // The finish is a position and not a length. 150 seconds are stored as they are, as
             // the end "00:02:30.00".
             m.setFinish(150);
             m.aspectRatio = &VideoAspectRatio::fromDouble(4.0 / 3.0);
             return m;
         },
         {{"type", "offline"},
          {"offline.title", "Session"},
          {"offline.description", "desk"},
          {"offline.timermethod", "stopwatch"},
          {"offline.start", "00:01:00.10"},
          {"offline.end", "00:02:30.00"},
          {"state.aspectratio", "1.333333"}}},
        {"clock",
         [] {
             MediaReference m = MediaReference::newOfflineReference("clock", std::nullopt);
             m.title = "Wall";
             // Set on purpose although a clock has no start of its own. The expected lines hold no
             // "offline.start", and the reopened reference must report zero.
             m.start = 99;
             return m;
         },
         {{"type", "offline"},
          {"offline.title", "Wall"},
          {"offline.description", ""},
          {"offline.timermethod", "clock"},
          {"state.aspectratio", "0"}}},
        {"undefined",
         [] { return MediaReference::newUndefinedReference(std::nullopt); },
         {{"type", "none"}, {"state.aspectratio", "0"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TranscriptDocument doc;
        const MediaReference original = c.media();
        // The media goes in before the settings, so the frame rate and the conflict flag set by
        // changeEverySetting() are the last word when the document is saved. The times set in
        // seconds above are therefore written at 25 frames per second.
        doc.setMedia(original);
        changeEverySetting(doc);
        const QString path = save(doc, QStringLiteral("keys%1.verdoc").arg(++n));

        // Starts from a copy of the common lines and adds those of this media type, so the result
        // is the complete content of the file.
        QMap<QString, QString> expected = kSettingLines;
        for (auto it = c.mediaLines.begin(); it != c.mediaLines.end(); ++it)
            expected.insert(it.key(), it.value());
        QMap<QString, QString> written = fileLines(path);
        if (original.isType("file")) {
            // take() also removes the entry from the map. It holds the path of the temporary
            // folder, so it is checked field by field here, and what remains can be compared as a
            // whole.
            const SavedFileDescription d(written.take("file.data"));
            EXPECT_EQ(d.platform, "linux");
            EXPECT_EQ(d.nativePath, tmp.file("Media/clip.mov"));
            EXPECT_EQ(d.relativePath, "../Media/clip.mov");
        }
        // Comparing whole maps catches keys that should not be there, such as the URL keys in a
        // file document, as well as missing or wrong ones.
        EXPECT_EQ(written, expected);

        auto back = TranscriptDocument::openFile(Item(path));
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->isDirty());
        EXPECT_EQ(back->transcript().toString(), doc.transcript().toString());
        EXPECT_EQ(back->timecodeFPS(), TimeCode::kRate25);
        EXPECT_EQ(back->timecodeFormat(), "{x}");
        EXPECT_TRUE(back->timecodeIncludeSource());
        EXPECT_TRUE(back->timecodeOmitFrames());
        EXPECT_TRUE(back->timecodeAllowUnbracketed());
        EXPECT_EQ(back->transcriptFont(), "DejaVu Serif");
        EXPECT_EQ(back->transcriptFontSize(), 9);
        EXPECT_EQ(back->printMargins(), TranscriptDocument::newPrintMargins(0.5, 0.25, 1.5, 2.125));
        EXPECT_EQ(back->printUnits(), 3);
        EXPECT_TRUE(back->alreadyWarnedFPSConflict()) << "the file's flag stands after the media is set";
        EXPECT_EQ(back->backupName(), back->title()) << "no backup.name in a plain save";

        const MediaReference m = back->media();
        EXPECT_EQ(m.type, original.type);
        EXPECT_EQ(m.method, original.method);
        EXPECT_EQ(m.title, original.title);
        EXPECT_EQ(m.url, original.url);
        EXPECT_EQ(m.description, original.description);
        EXPECT_EQ(m.aspectRatio->name(), original.aspectRatio->name());
        // A file or URL has its own start only while embedded timecode is off. Among the offline
        // methods the stopwatch alone keeps one, and an undefined reference has none.
        const bool ownStart = !original.isType("undefined") && !original.isType("offline")
                                  ? !original.useEmbeddedTimecode
                                  : original.method == "stopwatch";
        // The chosen starts fall on whole frames, for example 12.48 seconds on frame 312 at 25
        // frames per second, so nothing is lost by storing them as timecode.
        EXPECT_DOUBLE_EQ(m.start, ownStart ? original.start : 0.0);
        EXPECT_DOUBLE_EQ(m.duration, original.method == "stopwatch" ? original.duration : 0.0);
        // The files of offline and undefined media contain no embedded timecode key, so there is
        // no stored flag to compare for them.
        if (!original.isType("undefined") && !original.isType("offline")) {
            EXPECT_EQ(m.useEmbeddedTimecode, original.useEmbeddedTimecode);
        }

        // Saved again unchanged, the file is the same to the byte.
        const QByteArray before = readBytes(path);
        back->setDirty(true, false);
        ASSERT_EQ(back->save(), FileBackend::SaveResultSaved);
        EXPECT_EQ(readBytes(path), before);
    }
}

// The expected lines are the common settings, the two keys of a document without media, and
// "backup.name". The maps are compared whole, so a backup may differ from a plain save in that one
// key and nothing else.
TEST_F(DocumentKeysTest, ABackupCopyAddsOnlyTheBackupName)
{
    TranscriptDocument doc;
    changeEverySetting(doc);
    doc.setUntitledIndex(3);
    const QString path = tmp.file("Docs/777.verdoc");
    // The braces matter: with parentheses around Item(path), C++ would read this line as the
    // declaration of a function with a parameter named path.
    FileBackendVersion2 backup{Item(path)};
    backup.setBackup(true);
    ASSERT_EQ(backup.save(doc), FileBackend::SaveResultSaved);
    QMap<QString, QString> expected = kSettingLines;
    expected.insert("type", "none");
    expected.insert("state.aspectratio", "0");
    expected.insert("backup.name", "untitled 3");
    EXPECT_EQ(fileLines(path), expected);
    auto back = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->backupName(), "untitled 3");
    // The title follows the name of the backup file, while the name of the original document is
    // kept apart in backupName().
    EXPECT_EQ(back->title(), "777.verdoc");
}

// A text setting that differs from the preference only in letter case is the user's choice: the
// file must hold it as the document has it.
TEST_F(DocumentKeysTest, TextSettingsKeepTheirLetterCaseAgainstThePreferences)
{
    // The preferences are set before the document is made and differ from its later values in
    // letter case alone. A comparison that ignores case would take those values for the defaults
    // and lose the user's spelling.
    prefs().setTranscriptFont("DejaVu Sans");
    prefs().setTimecodeFormat("tc x");
    TranscriptDocument doc;
    doc.setTranscriptFont("dejavu sans");
    doc.setTimecodeFormat("TC x");
    const QString path = save(doc, "case.verdoc");
    const QMap<QString, QString> written = fileLines(path);
    EXPECT_EQ(written.value("font.name"), "dejavu sans");
    EXPECT_EQ(written.value("tc.format"), "TC x");
    auto back = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->transcriptFont(), "dejavu sans");
    EXPECT_EQ(back->timecodeFormat(), "TC x");
}

TEST_F(DocumentKeysTest, MissingSettingsOpenAsThePreferencesAndAreWrittenOnTheNextSave)
{
    // Each preference is moved away from its default first. A value found in the opened document
    // can then be traced to the preferences and not to a default built into the reader.
    prefs().setTimecodeFPS(TimeCode::kRate24);
    prefs().setTimecodeFormat("<x>");
    prefs().setTimecodeIncludeSource(true);
    prefs().setTimecodeOmitFrames(true);
    prefs().setTimecodeAllowUnbracketed(true);
    prefs().setTranscriptFont("Courier");
    prefs().setTranscriptFontSize(18);
    prefs().setPrintUnits(2);
    prefs().setPrintMargins(PrintMargins::newPrintMargins(2, 3, 4, 5));
    // Contains only the line that marks it as a Verbexa file and a text, so every setting has to
    // be filled in from elsewhere.
    const QString path = fixture("bare.verdoc", "app=Verbexa\ntext=bare\n");
    auto doc = TranscriptDocument::openFile(Item(path));
    ASSERT_TRUE(doc);
    // Filling in the missing settings is part of opening and does not count as a change by the
    // user.
    EXPECT_FALSE(doc->isDirty());
    EXPECT_EQ(doc->timecodeFPS(), TimeCode::kRate24);
    EXPECT_EQ(doc->timecodeFormat(), "<x>");
    EXPECT_TRUE(doc->timecodeIncludeSource());
    EXPECT_TRUE(doc->timecodeOmitFrames());
    EXPECT_TRUE(doc->timecodeAllowUnbracketed());
    EXPECT_EQ(doc->transcriptFont(), "Courier");
    EXPECT_EQ(doc->transcriptFontSize(), 18);
    EXPECT_EQ(doc->printUnits(), 2);
    EXPECT_EQ(doc->printMargins(), PrintMargins::newPrintMargins(2, 3, 4, 5));
    EXPECT_EQ(doc->media().type, "undefined");
    // The document now holds the values: later preference changes no longer reach it.
    prefs().setTimecodeFPS(TimeCode::kRate30);
    EXPECT_EQ(doc->timecodeFPS(), TimeCode::kRate24);

    doc->setDirty(true, false);
    ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
    const QMap<QString, QString> written = fileLines(path);
    // All the filled-in values must now be in the file, so it no longer depends on the preferences
    // of whoever opens it next. The rate is 24, the value at the time of opening, and not the 30
    // set afterwards.
    const QMap<QString, QString> expected{
        {"timecode.fps", "24"}, {"tc.format", "<x>"},    {"tc.includesourcename", "1"},
        {"tc.omitframes", "1"}, {"tc.unbracketed", "1"}, {"font.name", "Courier"},
        {"font.size", "18"},    {"print.units", "2"},    {"print.top", "2"},
        {"print.left", "3"},    {"print.bottom", "4"},   {"print.right", "5"},
        {"type", "none"},       {"text", "bare"},        {"warned.fpsconflict", "0"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(written.value(it.key(), "<missing>"), it.value()) << it.key().toStdString();
}

// Opens small files written by hand, checks how each media record is understood, then saves them
// and checks which media keys remain. Types and methods are recognized in any letter case, and
// keys that do not belong to the recognized type are gone after the save.
TEST_F(DocumentKeysTest, HandMadeMediaRecordsReadAsTheFormatSays)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* type;
        const char* method;
        // In seconds, worked out from the rate in the file. At 25 frames per second "0:00:01.20"
        // is 1 + 20/25 = 1.8, and "0:01:00.12" is 60 + 12/25 = 60.48.
        double start;
        // The end minus the start, again in seconds: "0:01:30.12" is 90.48, and less 60.48 that
        // leaves 30. A stopwatch without stored times gets one hour.
        double duration;
        bool embedded;
        // The name of the matching choice. 1.333333 is recognized as "4:3", while 1.5 matches none
        // and falls back to "Use Media Ratio", as does a file without the key.
        const char* ratio;
        QStringList mediaKeysAfterSave; // the media keys of the next save, sorted
    };
    const QStringList fileKeys{"file.data", "file.description", "file.embedded_tc", "file.start"};
    const QStringList urlKeys{"url", "url.description", "url.embedded_tc", "url.start"};
    // If the embedded flag is missing, the exact text of the start decides. "0:00:00.00" means
    // embedded timecode, while "0:00:00:00", also zero but with a colon before the frames, means
    // the document has its own start.
    const Case cases[] = {
        {"embedded flag on: the stored start is not used, and is written back from the reference",
         "app=Verbexa\ntype=File\nfile.embedded_tc=1\nfile.start=0:00:10.00\nfile.data=\n", "file", "", 0, 0,
         true, "Use Media Ratio", fileKeys},
        {"flag missing, start of zero written as 0:00:00.00: embedded",
         "app=Verbexa\ntype=file\nfile.start=0:00:00.00\n", "file", "", 0, 0, true, "Use Media Ratio",
         fileKeys},
        {"flag missing, same zero written differently: not embedded",
         "app=Verbexa\ntype=file\nfile.start=0:00:00:00\n", "file", "", 0, 0, false, "Use Media Ratio",
         fileKeys},
        {"url in mixed case, flag off, start at the file's rate",
         "app=Verbexa\ntimecode.fps=25\ntype=Url\nurl=HTTP://Host/A.mp4\nurl.embedded_tc=0\n"
         "url.start=0:00:01.20\n",
         "url", "", 1.8, 0, false, "Use Media Ratio", urlKeys},
        {"stopwatch frames at 25 fps",
         "app=Verbexa\ntimecode.fps=25\ntype=offline\noffline.timermethod=STOPWATCH\n"
         "offline.start=0:01:00.12\noffline.end=0:01:30.12\n",
         "offline",
         "stopwatch",
         60.48,
         30,
         true,
         "Use Media Ratio",
         {"offline.description", "offline.end", "offline.start", "offline.timermethod", "offline.title"}},
        {"stopwatch without times: the defaults 0 to one hour",
         "app=Verbexa\ntype=offline\noffline.timermethod=stopwatch\n",
         "offline",
         "stopwatch",
         0,
         3600,
         true,
         "Use Media Ratio",
         {"offline.description", "offline.end", "offline.start", "offline.timermethod", "offline.title"}},
        {"clock ignores a stored start",
         "app=Verbexa\ntype=offline\noffline.timermethod=Clock\noffline.start=0:05:00\n",
         "offline",
         "clock",
         0,
         0,
         true,
         "Use Media Ratio",
         {"offline.description", "offline.timermethod", "offline.title"}},
        {"unknown method",
         "app=Verbexa\ntype=offline\noffline.timermethod=sundial\n",
         "offline",
         "none",
         0,
         0,
         true,
         "Use Media Ratio",
         {"offline.description", "offline.timermethod", "offline.title"}},
        {"type none with stray url keys",
         "app=Verbexa\ntype=none\nurl=http://x/\nurl.start=0:00:09.00\n",
         "undefined",
         "",
         0,
         0,
         true,
         "Use Media Ratio",
         {}},
        {"empty type",
         "app=Verbexa\ntype=\nstate.aspectratio=1.333333\n",
         "undefined",
         "",
         0,
         0,
         true,
         "4:3",
         {}},
        {"unknown type, ratio that matches no choice",
         "app=Verbexa\ntype=laserdisc\nstate.aspectratio=1.5\n",
         "undefined",
         "",
         0,
         0,
         true,
         "Use Media Ratio",
         {}},
        {"version 1.0 URL",
         "version=1.0\ntype=QuickTime URL\nlocation=https://old.example/t.mov\n"
         "description=old stream\nmediastart=0:00:04.00\n",
         "url", "", 4, 0, false, "Use Media Ratio", urlKeys},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = fixture(QStringLiteral("hand%1.verdoc").arg(++n), c.bytes);
        auto doc = TranscriptDocument::openFile(Item(path));
        ASSERT_TRUE(doc);
        EXPECT_FALSE(doc->isDirty());
        const MediaReference m = doc->media();
        EXPECT_EQ(m.type, c.type);
        // Only offline media has a method to compare. The empty strings in the other rows of the
        // table just fill the column.
        if (m.isType("offline")) {
            EXPECT_EQ(m.method, c.method);
        }
        // The expected values are decimal fractions and the times are computed from frame counts,
        // so a tiny rounding difference is allowed.
        EXPECT_NEAR(m.start, c.start, 1e-9);
        EXPECT_NEAR(m.duration, c.duration, 1e-9);
        // For offline and undefined media the flag is not compared; the true in those rows carries
        // no expectation.
        if (m.isType("file") || m.isType("url")) {
            EXPECT_EQ(m.useEmbeddedTimecode, c.embedded);
        }
        EXPECT_EQ(m.aspectRatio->name(), c.ratio);

        // The document is saved over the hand-made file without any edit, so the lines read next
        // show how the record looks once it is written in the current form.
        doc->setDirty(true, false);
        ASSERT_EQ(doc->save(), FileBackend::SaveResultSaved);
        const QMap<QString, QString> written = fileLines(path);
        QStringList mediaKeys;
        for (const QString& key : written.keys()) {
            if (key.startsWith("file.") || key.startsWith("url") || key.startsWith("offline."))
                mediaKeys.append(key);
        }
        EXPECT_EQ(mediaKeys, c.mediaKeysAfterSave);
        EXPECT_EQ(written.value("type"), QString(c.type) == u"undefined" ? QString("none") : QString(c.type));
        if (m.isType("file")) {
            EXPECT_EQ(written.value("file.start"), c.embedded ? "00:00:00.00" : written.value("file.start"));
        }
    }

    // The version 1.0 URL keeps its address and description.
    auto old = TranscriptDocument::openFile(Item(tmp.file(QStringLiteral("Docs/hand%1.verdoc").arg(n))));
    // The counter still holds the number of the last row, so the version 1.0 URL must stay at the
    // end of the table. The loop has already saved that file again, so this also shows that
    // address and description survive the conversion.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->media().url, "https://old.example/t.mov");
    EXPECT_EQ(old->media().description, "old stream");
}

// Looks at failures that come before any content is parsed. A backend used directly throws an
// exception, while openFile() turns the failure into an alert and a null result.
TEST_F(DocumentKeysTest, BackendOpenChecksComeBeforeTheFormat)
{
    TranscriptDocument doc;
    FileBackendVersion2 none(std::nullopt);
    // Caught by hand because the message is checked as well as the type. FAIL() ends the test if
    // open() returns normally.
    try {
        none.open(doc);
        FAIL() << "no exception";
    } catch (const ZanException& e) {
        EXPECT_EQ(e.message(), "Undefined file");
    }

    // A name of the right extension that is no file gives the I/O reason.
    ASSERT_TRUE(QDir().mkpath(tmp.file("Docs/folder.verbexa3")));
    // Drops earlier requests, so the single alert counted below must come from this open.
    responder->clear();
    EXPECT_EQ(TranscriptDocument::openFile(Item(tmp.file("Docs/folder.verbexa3"))), nullptr);
    ASSERT_EQ(alerts().size(), 1);
    // Only the beginning is compared, up to the mark of an I/O error. The detail after it is left
    // open.
    EXPECT_TRUE(alerts()[0].startsWith("There was a problem opening file 'folder.verbexa3'. | IO Error: "))
        << alerts()[0].toStdString();

    // An empty backup name is no backup name.
    auto blank = TranscriptDocument::openFile(Item(fixture("blank.verdoc", "app=Verbexa\nbackup.name=\n")));
    ASSERT_TRUE(blank);
    // The empty value is not stored at all, so backupName() falls back to the title, just as if
    // the key were missing from the file.
    EXPECT_FALSE(blank->hasKey(TranscriptDocument::KeyBackupName));
    EXPECT_EQ(blank->backupName(), "blank.verdoc");
}

} // namespace
