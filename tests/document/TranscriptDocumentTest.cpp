/*
 * Checks the document as a dictionary with typed access: settings fall back to the preferences
 * until the document stores its own, and a real change marks it dirty and sends messages in a
 * fixed order. Further tests cover titles, media entries, print settings, export names, data
 * formats, opening and saving. MessageRecorder writes the messages down as "name=value" texts,
 * which makes their order and number testable. The preferences, the format factory and the dialog
 * responder lie outside the document, so tests set them before the call that reads them. The last
 * test drives a document and a plain dictionary through the same random steps and compares what
 * can be observed of both.
 */
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/DialogResponder.h"
#include "core/TypeError.h"
#include "document/DocumentEnvironment.h"
#include "document/FileBackend.h"
#include "document/TranscriptDocument.h"
#include "settings/PrintMargins.h"
#include "timecode/TimeCode.h"

#include <QDir>

#include <random>

using verbexa::test::MessageRecorder;
using verbexa::test::TempFolder;
using Item = FileUtilities::Item;

namespace {

class TranscriptDocumentTest : public verbexa::test::DocumentTestBase
{
protected:
    TempFolder tmp;
};

// A format with just enough state to tell one copy from another. The constructor takes the id
// alone, so clone has to carry the option over by hand; without that the data format test would
// lose the setting it looks for.
class FakeFormat : public DocumentDataFormat
{
public:
    explicit FakeFormat(QString id) : mId(std::move(id)) {}
    QString id() const override { return mId; }
    std::shared_ptr<DocumentDataFormat> clone() const override
    {
        auto copy = std::make_shared<FakeFormat>(mId);
        copy->option = option;
        return copy;
    }
    QString option;

private:
    QString mId;
};

// Knows two ids and gives null for others. Each successful call makes a new object, which the data
// format test relies on when it expects two requests to differ.
class FakeFormats : public DocumentDataFormatFactory
{
public:
    std::shared_ptr<DocumentDataFormat> create(const QString& id) const override
    {
        if (id == u"subrip" || id == u"vtt")
            return std::make_shared<FakeFormat>(id);
        return nullptr;
    }
};

TEST_F(TranscriptDocumentTest, NewDocumentIsCleanUntitledAndFollowsThePreferences)
{
    TranscriptDocument doc;
    EXPECT_FALSE(doc.isDirty());
    EXPECT_FALSE(doc.file());
    EXPECT_EQ(doc.title(), "untitled");
    EXPECT_EQ(doc.media().type, "undefined");
    EXPECT_EQ(doc.transcript().toString(), "");

    // The rate is read from the preferences at each call, so the document follows 25 and then 30.
    // Once it stores its own 24, a later change of the preferences no longer reaches it.
    prefs().setTimecodeFPS(TimeCode::kRate25);
    EXPECT_EQ(doc.timecodeFPS(), TimeCode::kRate25);
    prefs().setTimecodeFPS(TimeCode::kRate30);
    EXPECT_EQ(doc.timecodeFPS(), TimeCode::kRate30);
    doc.setTimecodeFPS(TimeCode::kRate24);
    prefs().setTimecodeFPS(TimeCode::kRate25);
    EXPECT_EQ(doc.timecodeFPS(), TimeCode::kRate24);

    // These are set after the document was built, so the getters pass only if they look at the
    // preferences when asked, not at construction.
    prefs().setTranscriptFont("Courier");
    prefs().setTranscriptFontSize(17);
    prefs().setTimecodeFormat("<x>");
    prefs().setTimecodeIncludeSource(true);
    prefs().setTimecodeOmitFrames(true);
    prefs().setTimecodeAllowUnbracketed(true);
    prefs().setPrintUnits(3);
    EXPECT_EQ(doc.transcriptFont(), "Courier");
    EXPECT_EQ(doc.transcriptFontSize(), 17);
    EXPECT_EQ(doc.timecodeFormat(), "<x>");
    EXPECT_TRUE(doc.timecodeIncludeSource());
    EXPECT_TRUE(doc.timecodeOmitFrames());
    EXPECT_TRUE(doc.timecodeAllowUnbracketed());
    EXPECT_EQ(doc.printUnits(), 3);
    EXPECT_EQ(doc.printMargins(), prefs().printMargins());
}

TEST_F(TranscriptDocumentTest, TitlesOfNewAndSavedDocuments)
{
    // Indexes 0 and 1 both give the bare title; a number is shown from 2 on.
    const struct
    {
        qint64 index;
        const char* title;
    } cases[] = {{0, "untitled"}, {1, "untitled"}, {2, "untitled 2"}, {3, "untitled 3"}};
    for (const auto& c : cases) {
        TranscriptDocument doc;
        doc.setUntitledIndex(c.index);
        EXPECT_EQ(doc.title(), c.title);
    }
    TranscriptDocument doc;
    // The title follows the name given to the backend; the file itself does not exist.
    doc.backend().setFile(Item(tmp.file("Talk.verdoc")));
    EXPECT_EQ(doc.title(), "Talk.verdoc");
}

TEST_F(TranscriptDocumentTest, ChangesMarkDirtyAndAnnounceInOrder)
{
    TranscriptDocument doc;
    MessageRecorder rec(&doc);
    doc.setTimecodeFPS(TimeCode::kRate25);
    doc.setTranscriptFont("Times");
    // The dirty message comes before the change that caused it, and it is sent once: the font
    // change finds the document dirty already.
    EXPECT_EQ(rec.log, (QStringList{"transcript.dirty=true", "transcript.change=timecode.fps",
                                    "transcript.change=transcript.font"}));
    EXPECT_TRUE(doc.isDirty());

    rec.clear();
    doc.setTimecodeFPS(TimeCode::kRate25);
    doc.setTranscriptFont("Times");
    EXPECT_TRUE(rec.log.isEmpty()) << "storing the held value sends nothing";

    // Made clean so that the next change announces dirty again. The recorder is cleared
    // afterwards, so a message from the reset itself would not count.
    doc.setDirty(false, false);
    rec.clear();
    doc.setTranscript(TranscriptContent::fromString("Hello [00:00:01.00] world"));
    // An equal transcript is recognised by its content, so the second call adds nothing to the
    // log.
    doc.setTranscript(TranscriptContent::fromString("Hello [00:00:01.00] world"));
    EXPECT_EQ(rec.log, (QStringList{"transcript.dirty=true", "transcript.change=transcript"}));
    EXPECT_EQ(doc.transcript().toString(), "Hello [00:00:01.00] world");

    rec.clear();
    // The document is dirty already, yet the message is sent: a true second argument announces the
    // state even without a change.
    doc.setDirty(true, true);
    EXPECT_EQ(rec.log, QStringList{"transcript.dirty=true"});
}

TEST_F(TranscriptDocumentTest, MediaSetterAlwaysStoresAndAnnouncesReload)
{
    TranscriptDocument doc;
    // Set beforehand so that the test can see new media take the flag back, with a message of its
    // own before the one for the media.
    doc.setAlreadyWarnedFPSConflict(true);
    doc.setDirty(false, false);
    MessageRecorder rec(&doc);

    doc.setMedia(MediaReference::newURLReference("http://a/b.mp4", std::nullopt));
    EXPECT_EQ(rec.log, (QStringList{"transcript.dirty=true", "transcript.change=already.warned.fps.conflict",
                                    "transcript.change=media", "transcript.media.change=true"}));
    EXPECT_FALSE(doc.alreadyWarnedFPSConflict());
    EXPECT_EQ(doc.media().url, "http://a/b.mp4");

    doc.setDirty(false, false);
    rec.clear();
    // The same source with another start is stored and announced as well, but
    // transcript.media.change now says false, as no reload is needed. The warning flag is already
    // false and sends no message.
    MediaReference same = doc.media();
    same.start = 3;
    doc.setMedia(same);
    EXPECT_EQ(rec.log, (QStringList{"transcript.dirty=true", "transcript.change=media",
                                    "transcript.media.change=false"}));
    EXPECT_EQ(doc.media().start, 3);
}

TEST_F(TranscriptDocumentTest, BrokenMediaEntryReadsAsUndefined)
{
    TranscriptDocument doc;
    // The raw array goes round setMedia, so a damaged entry reaches the reader. A number in place
    // of an object, and an object whose fields have the wrong types, both read as undefined media.
    doc.setAutoArray(TranscriptDocument::KeyMedia, QJsonArray{QJsonValue(42)});
    EXPECT_EQ(doc.media().type, "undefined");
    doc.setAutoArray(TranscriptDocument::KeyMedia, QJsonArray{QJsonObject{{"type", 7}, {"start", "x"}}});
    EXPECT_EQ(doc.media().type, "undefined");
}

TEST_F(TranscriptDocumentTest, TimecodeTextsUseTheDocumentSettings)
{
    TranscriptDocument doc;
    EXPECT_EQ(doc.formatTimeCode(nullptr), "");
    EXPECT_EQ(doc.formatRawTimeCode(nullptr), "");
    doc.setTimecodeFPS(TimeCode::kRate25);
    // The x in the format is the place of the raw timecode, so "[x]" puts it in brackets.
    doc.setTimecodeFormat("[x]");
    // 3723.5 seconds are 1 hour, 2 minutes and 3.5 seconds. The expected texts come from toString
    // itself, so what is tested is which arguments the document passes on, not the digits.
    const TimeCode t = TimeCode::fromSeconds(3723.5);
    EXPECT_EQ(doc.formatRawTimeCode(&t), t.toString(25, false, false, "."));
    EXPECT_EQ(doc.formatTimeCode(&t), "[" + t.toString(25, false, false, ".") + "]");
    doc.setTimecodeOmitFrames(true);
    EXPECT_EQ(doc.formatTimeCode(&t), "[" + t.toString(25, false, true, ".") + "]");
}

TEST_F(TranscriptDocumentTest, PrintUnitsAndMargins)
{
    TranscriptDocument doc;
    // Units are stored as text and read as numbers: pt is 1, cm is 2, mm is 3. Reading ignores
    // letter case, and the setter writes the text form back.
    doc.setString(TranscriptDocument::KeyPrintUnits, "CM");
    EXPECT_EQ(doc.printUnits(), 2);
    doc.setString(TranscriptDocument::KeyPrintUnits, "pt");
    EXPECT_EQ(doc.printUnits(), 1);
    doc.setPrintUnits(3);
    EXPECT_EQ(doc.getString(TranscriptDocument::KeyPrintUnits, ""), "mm");

    // The arguments are the edges top, left, bottom, right. The rectangle holds left and top as
    // its origin and the distances as its size: width 2 - 0.75 = 1.25, height 1.5 - 0.5 = 1.0.
    // oldPrintMargins adds them up again, and these values are exact in binary, so plain equality
    // holds.
    const QRectF m = TranscriptDocument::newPrintMargins(0.5, 0.75, 1.5, 2);
    EXPECT_EQ(m, QRectF(0.75, 0.5, 1.25, 1.0));
    double top = 0, left = 0, bottom = 0, right = 0;
    TranscriptDocument::oldPrintMargins(m, top, left, bottom, right);
    EXPECT_EQ(top, 0.5);
    EXPECT_EQ(left, 0.75);
    EXPECT_EQ(bottom, 1.5);
    EXPECT_EQ(right, 2);
    doc.setPrintMargins(m);
    EXPECT_EQ(doc.printMargins(), m);
}

TEST_F(TranscriptDocumentTest, ExportFileDefaults)
{
    TranscriptDocument doc;
    doc.setUntitledIndex(2);
    // The default is worked out at each call, not fixed by the first: without a file it is the
    // title on the desktop, then it moves beside the document once that has a file.
    EXPECT_EQ(doc.exportFile().fileName(), "untitled 2.xml");
    EXPECT_EQ(doc.exportFile().absolutePath(), QDir(DocumentEnvironment::desktopFolder()).absolutePath());
    doc.backend().setFile(Item(tmp.file("Interview 3.5.verdoc")));
    // Only the last suffix is replaced, so the dot in "3.5" survives.
    EXPECT_EQ(doc.exportFile().absoluteFilePath(), tmp.file("Interview 3.5.xml"));
    doc.setExportFile(Item(tmp.file("chosen.srt")));
    EXPECT_EQ(doc.exportFile().absoluteFilePath(), tmp.file("chosen.srt"));
}

TEST_F(TranscriptDocumentTest, DataFormatsAreKeptPerDocument)
{
    TranscriptDocument doc;
    EXPECT_EQ(doc.getDataFormat("subrip"), nullptr) << "no formats installed yet";
    DocumentEnvironment::setDataFormatFactory(std::make_shared<FakeFormats>());
    // A format that was not stored is made anew at each request, so the two differ. The earlier
    // null was not remembered either: the same id is found once a factory is installed.
    const auto a = doc.getDataFormat("subrip");
    const auto b = doc.getDataFormat("subrip");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(doc.getDataFormat("nonesuch"), nullptr);
    static_cast<FakeFormat&>(*a).option = "utf-16";
    // The document keeps a copy, so later changes to the caller's object do not reach it. From
    // here on the same stored object is handed out each time.
    doc.setDataFormat(*a);
    const auto stored = doc.getDataFormat("subrip");
    EXPECT_EQ(stored, doc.getDataFormat("subrip"));
    EXPECT_NE(stored, a);
    EXPECT_EQ(static_cast<FakeFormat&>(*stored).option, "utf-16");
}

TEST_F(TranscriptDocumentTest, OpenFileChoosesTheBackendByExtension)
{
    // None of these files exists, yet the answer is a TypeError and not an alert about a missing
    // file: the extension is judged first.
    for (const char* name : {"Notes.vdc", "Notes.txt", "Notes"})
        EXPECT_THROW(TranscriptDocument::openFile(Item(tmp.file(name))), TypeError) << name;

    // The extension matches in capitals too, so this one gets as far as the missing file and ends
    // with null and one alert.
    EXPECT_EQ(TranscriptDocument::openFile(Item(tmp.file("Missing.VERDOC"))), nullptr);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0], "There was a problem opening file 'Missing.VERDOC'. | File " +
                               tmp.file("Missing.VERDOC") + " does not exist");
}

} // namespace

namespace {

TEST_F(TranscriptDocumentTest, WithoutInstalledDialogsSaveIsCancelled)
{
    // With nobody to ask for a file name, saving an untitled document counts as cancelled, and the
    // text stays unsaved and dirty.
    DialogResponder::install(nullptr);
    TranscriptDocument doc;
    doc.setTranscript(TranscriptContent::fromString("unsaved"));
    EXPECT_EQ(doc.save(), FileBackend::SaveResultCancelled);
    EXPECT_TRUE(doc.isDirty());
    EXPECT_FALSE(doc.file());
}

TEST_F(TranscriptDocumentTest, NoticesAChangeOnDiskOnce)
{
    TranscriptDocument doc;
    const QString path = tmp.file("Watched.verdoc");
    doc.backend().setFile(Item(path));
    // A file was named but not yet read or written, so there is no earlier state to compare the
    // disk with.
    EXPECT_FALSE(doc.fileIsModified()) << "never read or written";
    ASSERT_EQ(doc.save(), FileBackend::SaveResultSaved);
    EXPECT_FALSE(doc.fileIsModified());
    ASSERT_TRUE(verbexa::test::writeBytes(path, "app=Verbexa\ntext=changed by another program, longer\n"));
    // The call that reports the change also marks it as reported, so a caller has to act on the
    // first true.
    EXPECT_TRUE(doc.fileIsModified());
    EXPECT_FALSE(doc.fileIsModified()) << "told once";
    // Told, not replaced: the save still asks before it writes over the other program's text.
    doc.setDirty(true, false);
    // The answer has to be waiting before save is called, because the question comes up inside it.
    // Clearing first makes the count below cover this save alone.
    responder->clear();
    responder->press(DialogAnswer::Button::Alternate);
    ASSERT_EQ(doc.save(), FileBackend::SaveResultSaved);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, QStringLiteral("File Changed on Disk"));
    EXPECT_FALSE(doc.fileIsModified());
}

TEST_F(TranscriptDocumentTest, FileReferenceTexts)
{
    ASSERT_TRUE(verbexa::test::writeBytes(tmp.file("clip.mov"), "m"));
    const Item docFile(tmp.file("Talk.verdoc"));
    MediaReference ref = MediaReference::newFileReference(Item(tmp.file("clip.mov")), docFile);
    EXPECT_EQ(ref.getFileDisplayName(), "clip.mov");
    EXPECT_EQ(ref.getFileDisplayPath(), tmp.file("clip.mov"));
    // The save information of a reference is the text form of the record. Media in the document's
    // own folder gets its bare name as relative path.
    const SavedFileDescription d(ref.getFullSaveInfo());
    EXPECT_EQ(d.nativePath, tmp.file("clip.mov"));
    EXPECT_EQ(d.relativePath, "clip.mov");
}

} // namespace

namespace {

// A plain dictionary that stores the transcript at once, as every other key is stored, and
// writes down the keys it reports.
class EagerDictionary : public TypedDictionary
{
public:
    QStringList changed;
    void setTranscript(const TranscriptContent& content)
    {
        // The comparison is made with what the stored JSON reads back as, not with the object last
        // passed in. Equal content is not written and so reports no key.
        TranscriptContent stored;
        stored.addJSONItems(getDictArray(TranscriptDocument::KeyTranscript));
        if (!stored.equals(content))
            setDictArray(TranscriptDocument::KeyTranscript, content.toJSONList());
    }

protected:
    // Keeps the reported keys in order, to be held against the document's messages at the end of a
    // round.
    void keyChanged(const QString& key) override { changed.append(key); }
};

// Two draws in three make content from a text of zero to three pieces; the rest hand over zero to
// two runs as JSON items. Such short texts make empty and repeated content frequent, which is
// where a wrong comparison would show.
TranscriptContent randomContent(std::mt19937& random)
{
    // Near-equal texts (letter case, one character more) and forms that JSON might not keep:
    // surrogate halves alone, byte-order marks, line ends, escapes.
    static const QString pieces[] = {QStringLiteral("a"),
                                     QStringLiteral("A"),
                                     QStringLiteral("é"),
                                     QStringLiteral("\U0001F600"),
                                     QString(QChar(0xD800)),
                                     QString(QChar(0xDC01)),
                                     QStringLiteral("\uFEFF"),
                                     QStringLiteral("\n"),
                                     QStringLiteral("\r\n"),
                                     QStringLiteral("=\\"),
                                     QStringLiteral("[01:02:03.04] "),
                                     QString(QChar(0))};
    const auto text = [&] {
        QString t;
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            t += pieces[random() % (sizeof pieces / sizeof *pieces)];
        return t;
    };
    if (random() % 3 != 0)
        return TranscriptContent::fromString(text());
    QList<TypedDictionary> runs;
    for (int n = static_cast<int>(random() % 3); n > 0; --n) {
        TypedDictionary run;
        run.setString(QStringLiteral("t"), text());
        runs.append(run);
    }
    TranscriptContent content;
    content.addJSONItems(runs);
    return content;
}

void expectSameContent(const TranscriptContent& actual, const TranscriptContent& expected)
{
    // A fatal failure leaves this helper at once, so the loop does not index past the shorter
    // content; the calling test goes on.
    ASSERT_EQ(actual.runCount(), expected.runCount());
    for (int i = 0; i < actual.runCount(); ++i)
        EXPECT_EQ(actual.runAt(i).runText, expected.runAt(i).runText);
}

TEST_F(TranscriptDocumentTest, TheTranscriptReadsAsIfStoredAtOnceThroughRandomChanges)
{
    const QString& key = TranscriptDocument::KeyTranscript;
    // The fixed seed repeats the same steps in each run, and the trace names round and step, so a
    // failure can be found again.
    std::mt19937 random(3737);
    for (int round = 0; round < 40; ++round) {
        TranscriptDocument doc;
        // The pattern is anchored at both ends, so dirty messages stay out and the recorded
        // parameters are just the changed keys.
        MessageRecorder rec(&doc, QStringLiteral("^transcript\\.change$"));
        EagerDictionary eager;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
            // Three cases in ten set the transcript; replacing the whole dictionary comes up about
            // once in forty steps, as it needs a second draw.
            switch (random() % 10) {
            case 0:
            case 1:
            case 2: {
                const TranscriptContent content = randomContent(random);
                doc.setTranscript(content);
                eager.setTranscript(content);
                break;
            }
            case 3:
                EXPECT_EQ(doc.value(key), eager.value(key));
                break;
            case 4:
                EXPECT_EQ(doc.keys(), eager.keys());
                EXPECT_EQ(doc.hasKey(key), eager.hasKey(key));
                break;
            case 5: {
                // The copy is a plain dictionary without the document's own methods, so the
                // transcript has to be in the copied data already.
                const TypedDictionary copy(doc);
                EXPECT_EQ(copy.toJSONBytes(), eager.toJSONBytes());
                break;
            }
            case 6:
                doc.removeKey(key);
                eager.removeKey(key);
                break;
            case 7: {
                // Writing the list under the key goes round setTranscript, and a later read of the
                // transcript must show this list and not the content set before.
                const QList<TypedDictionary> list = randomContent(random).toJSONList();
                doc.setDictArray(key, list);
                eager.setDictArray(key, list);
                break;
            }
            case 8: {
                const qint64 rate = static_cast<qint64>(random() % 3);
                doc.setTimecodeFPS(rate);
                eager.setInteger(TranscriptDocument::KeyTimecodeFPS, rate);
                break;
            }
            default:
                if (random() % 4 == 0)
                    doc.setInternalDictionary(eager.copyInternalDictionary());
                break;
            }
            // Expected content takes the same way through JSON as the stored one, so pieces that
            // JSON might alter do not cause a false difference.
            TranscriptContent expected;
            expected.addJSONItems(eager.getDictArray(key));
            expectSameContent(doc.transcript(), expected);
            EXPECT_EQ(doc.hasKey(key), eager.hasKey(key));
        }
        EXPECT_EQ(doc.toJSONBytes(), eager.toJSONBytes());
        // Compares order and number of the reported keys: a change told late, twice or not at all
        // fails here even if the contents agree.
        EXPECT_EQ(rec.firstParams(), eager.changed);
    }
}

} // namespace
