/*
 * Runs SCC export and import end to end on real files. A fixture turns transcript text into a
 * document, hands it to a context and drives the plugin through a dialog hook and a scripted file
 * chooser. Export tests compare the bytes written, the errors and the warnings; import tests
 * compare the transcript lines read back. Several tests also have ffmpeg decode the file, as a
 * judge independent of the encoder and the importer. The context is shared by all steps of a test,
 * so a document has to be set before the plugin runs.
 */
#include "FormatsTestSupport.h"

#include "core/SafeFileSwapper.h"
#include "formats/DFXPPlugin.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataPlugin.h"
#include "formats/SCCPlugin.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using verbexa::test::ffmpegToSubrip;
using verbexa::test::FormatsTest;
using verbexa::test::readBytes;
using verbexa::test::writeBytes;

namespace {

// A pop-on caption is built up unseen after these codes and appears at {EOC}, which is why
// captions that ffmpeg should show end in {EOC}.
const QString kPopOn = QStringLiteral("{RCL}{ENM}{1500}");

// The texts of the cues ffmpeg wrote as SubRip, markup removed and rows joined by " / ".
QStringList cueTexts(const QString& subrip)
{
    // Matches tags in angle brackets and position marks such as {\an7}.
    static const QRegularExpression markup(QStringLiteral(R"(<[^>]*>|\{\\an\d\})"));
    QStringList texts;
    for (const QString& cue : subrip.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        QStringList rows = cue.split(u'\n');
        // A cue is a number, a time range and then its text, so fewer than three rows leave no
        // text to compare.
        if (rows.size() < 3)
            continue;
        rows = rows.mid(2);
        for (QString& row : rows)
            row = row.remove(markup).trimmed();
        texts.append(rows.join(QStringLiteral(" / ")));
    }
    return texts;
}

class SCCPluginTest : public FormatsTest
{
protected:
    SCCPlugin& plugin()
    {
        auto* found = dynamic_cast<SCCPlugin*>(ForeignDataPlugin::getPlugin(QStringLiteral("scc")));
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // A window's context on a document holding the transcript.
    ForeignDataContext& contextFor(const QString& transcript, qint64 rate = 30)
    {
        // Assigning a new document destroys the previous one, so the context's raw pointer has to
        // be set again straight after. Nothing else in the context is touched here, which lets a
        // test import with one document and export with the next.
        mDocument = makeDocument(transcript, rate);
        mContext.document = mDocument.get();
        return mContext;
    }

    // Runs the export as if the dialog had been confirmed with these settings.
    void exportWith(int channel, const QString& prefix, const QString& fileName)
    {
        const QString file = tmp.file(fileName);
        // The hook stands in for the dialog: true confirms and false cancels. Its captures are
        // copies, so it stays valid after this function returns.
        SCCPlugin::exportDialog().install([channel, prefix, file](ForeignDataContext& context) {
            context.pluginSettings().insert(SCCPlugin::kChannelKey, channel);
            context.pluginSettings().insert(SCCPlugin::kPrefixKey, prefix);
            context.pluginSettings().insert(SCCPlugin::kExportFileKey, file);
            return true;
        });
        mContext.prepareForExport();
        plugin().doExport(mContext);
    }

    // Imports the file through the open dialog; the import content, or the errors.
    QString importFile(const QString& path)
    {
        // The answer has to be in place before doImport asks for a file.
        mResponder->choose(path);
        mContext.prepareForImport();
        plugin().doImport(mContext);
        // Returning the errors in place of the content lets one comparison cover success and
        // failure, and shows the message when an import fails unexpectedly.
        return mContext.hasErrors() ? mContext.errors() : mContext.importContent;
    }

    // Owns what the context's document pointer refers to. Members are destroyed in reverse order,
    // so declaring it first keeps the document alive until the context is gone.
    std::unique_ptr<TranscriptDocument> mDocument;
    ForeignDataContext mContext;
};

TEST_F(SCCPluginTest, TheRegistryHoldsTheSccAndTimedTextPlugins)
{
    EXPECT_EQ(plugin().getID(), "scc");
    EXPECT_EQ(plugin().getName(), "Scenarist Closed Caption (SCC)");
    // The id is found in capitals too and yields the same object, not a second one.
    EXPECT_EQ(ForeignDataPlugin::getPlugin(QStringLiteral("SCC")), &plugin());
    ForeignDataPlugin* timedText = ForeignDataPlugin::getPlugin(QStringLiteral("dfxp"));
    ASSERT_NE(dynamic_cast<DFXPPlugin*>(timedText), nullptr);
    EXPECT_EQ(timedText->getName(), "Timed Text (DFXP)");
}

TEST_F(SCCPluginTest, TheWorkedExampleIsWrittenByteForByte)
{
    contextFor(QStringLiteral("[00:00:01.00] HELLO"));
    exportWith(1, kPopOn, QStringLiteral("out.scc"));
    EXPECT_FALSE(mContext.hasErrors()) << mContext.errors().toStdString();
    EXPECT_EQ(readBytes(tmp.file("out.scc")),
              QByteArray("Scenarist_SCC V1.0\n\n00:00:01:00\t9420 94ae 9470 c845 4c4c 4f80\n\n"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SCCPluginTest, EveryCaptionIsOneLineAtItsInTimeWithTheChannelsWords)
{
    // {nop} keeps {RCL} out of the first caption. As it ends the text, the space before it is not
    // trimmed: e520 is the letter e and that space. The third time is 1802 frames at 30, or 60.067
    // seconds, which is nearest to frame 1800 at 29.97 and so reads 00:01:00:00.
    contextFor(QStringLiteral("[00:00:01.00] one {nop}\n[00:00:02.00] {EOC}\n[00:01:00.02] x"));
    exportWith(2, QStringLiteral(" {RCL} "), QStringLiteral("out.scc"));
    EXPECT_EQ(readBytes(tmp.file("out.scc")), QByteArray("Scenarist_SCC V1.0\n\n"
                                                         "00:00:01:00\tef6e e520\n\n"
                                                         "00:00:02:00\t1c20 1c2f\n\n"
                                                         "00:01:00:00\t1c20 f880\n\n"));
}

struct RateCase
{
    qint64 rate;
    const char16_t* transcript;
    const char* time;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class SCCPluginRates : public SCCPluginTest, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(SCCPluginRates, TimesAreAtTwentyNineNinetySevenDropFrameOnlyForADropFrameDocument)
{
    // With no prefix and the single letter a, the words stay 6180 and just the time differs
    // between cases. In the millisecond case 10.010 seconds are 299.9997 frames, which round to
    // 300 and give 00:00:10:00.
    contextFor(QString::fromUtf16(GetParam().transcript), GetParam().rate);
    exportWith(1, QString(), QStringLiteral("out.scc"));
    EXPECT_EQ(readBytes(tmp.file("out.scc")),
              QByteArray("Scenarist_SCC V1.0\n\n") + GetParam().time + QByteArray("\t6180\n\n"));
}

// Frame 1800 at 29.97 is the first label of minute one, which drop-frame numbering calls
// 00:01:00;02; 60 seconds are 1798.2 frames, the nearest 00:00:59:28.
INSTANTIATE_TEST_SUITE_P(
    Rates, SCCPluginRates,
    ::testing::Values(RateCase{TimeCode::kRate2997Drop, u"[00:01:00;02] a", "00:01:00;02"},
                      RateCase{TimeCode::kRate2997, u"[00:01:00.00] a", "00:01:00:00"},
                      RateCase{TimeCode::kRate25, u"[00:01:00.00] a", "00:00:59:28"},
                      RateCase{TimeCode::kRate30, u"[00:00:01.00] a", "00:00:01:00"},
                      RateCase{TimeCode::kRateMilliseconds, u"[00:00:10.010] a", "00:00:10:00"}));

TEST_F(SCCPluginTest, ACancelledDialogWritesAndReportsNothing)
{
    contextFor(QStringLiteral("[00:00:01.00] HELLO"));
    mContext.prepareForExport();
    plugin().doExport(mContext); // no dialog installed: cancelled
    // A dialog that is there but answers false has to end the same way as no dialog at all.
    SCCPlugin::exportDialog().install([](ForeignDataContext&) { return false; });
    plugin().doExport(mContext);
    EXPECT_FALSE(mContext.hasErrors());
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}

TEST_F(SCCPluginTest, AChannelOutsideOneToFourIsReportedAndNoFileChanges)
{
    contextFor(QStringLiteral("[00:00:01.00] HELLO"));
    writeBytes(tmp.file("out.scc"), "kept");
    // The last value is not a number, yet the message has to show it as it was given, not as a
    // converted 0.
    for (const QVariant& channel : {QVariant(0), QVariant(5), QVariant(QStringLiteral("two"))}) {
        mContext.prepareForExport();
        // The settings go in directly and exportToFile is called without the dialog, so the range
        // check under test is the plugin's own.
        mContext.pluginSettings().insert(SCCPlugin::kChannelKey, channel);
        mContext.pluginSettings().insert(SCCPlugin::kExportFileKey, tmp.file("out.scc"));
        plugin().exportToFile(mContext);
        EXPECT_EQ(mContext.errors(), "SCC export channel should be 1-4, not " + channel.toString());
    }
    // The old contents show that a bad channel is refused before the target file is replaced.
    EXPECT_EQ(readBytes(tmp.file("out.scc")), "kept");
}

TEST_F(SCCPluginTest, WithoutAFileTheExportIsUndefined)
{
    contextFor(QStringLiteral("[00:00:01.00] HELLO"));
    // No setting is inserted, so the context names no file to write to.
    plugin().exportToFile(mContext);
    EXPECT_EQ(mContext.errors(), "Export file is undefined.");
}

TEST_F(SCCPluginTest, ANegativeTimeRefusesTheExportNamingTheCaption)
{
    // The first caption could be written, so the missing file shows that one bad time stops the
    // whole export. Captions are counted from one in the message.
    contextFor(QStringLiteral("[00:00:01.00] fine\n[-00:00:02.00] before zero"));
    exportWith(1, kPopOn, QStringLiteral("out.scc"));
    EXPECT_EQ(mContext.errors(),
              "Caption 2 starts at a negative time (-00:00:02:00); SCC files cannot hold times before zero.");
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out.scc")));
}

TEST_F(SCCPluginTest, AFailedWriteIsReportedAndLeavesNoPartialFile)
{
    contextFor(QStringLiteral("[00:00:01.00] HELLO\n[00:00:02.00] again"));
    // The hook is asked about a step before its result counts: 0 lets it go on, an errno value
    // makes it fail. ENOSPC while writing plays a full disk.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::WriteChunk ? ENOSPC : 0; });
    exportWith(1, kPopOn, QStringLiteral("new.scc"));
    EXPECT_TRUE(mContext.errors().startsWith(QStringLiteral("Could not create the export file.\n")))
        << mContext.errors().toStdString();
    // An empty directory also rules out a temporary file left behind.
    EXPECT_TRUE(QDir(tmp.path()).isEmpty()) << QDir(tmp.path()).entryList().join(u' ').toStdString();

    writeBytes(tmp.file("old.scc"), "kept");
    // Failing at the rename tests the moment when the new contents are written but not yet in
    // place: the old file has to keep its bytes, and nothing else may remain beside it.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::Rename ? EIO : 0; });
    exportWith(1, kPopOn, QStringLiteral("old.scc"));
    EXPECT_TRUE(mContext.hasErrors());
    EXPECT_EQ(readBytes(tmp.file("old.scc")), "kept");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.scc")});
}

TEST_F(SCCPluginTest, ValuesWithoutACodeAreListedOnceInOneWarningAfterTheFileIsWritten)
{
    // Each unknown value takes a word of its own, so the letters around it cannot pair up: a is
    // 6180, b is 6280, c is e380 and the space before {#12 4} is 2080. Six values are replaced by
    // 91b6, but the warning lists five, since the backquote occurs twice.
    contextFor(QStringLiteral("[00:00:01.00] a`b`\tc\u00AE{XYZ} {#12 4}"));
    exportWith(1, QString(), QStringLiteral("out.scc"));
    EXPECT_FALSE(mContext.hasErrors());
    EXPECT_EQ(
        messages(),
        QStringList{QStringLiteral(
            "SCC Export Warning: The following values have no SCC equivalent and were converted to '£'")});
    // Listed in order of first appearance, with the tab named because it would be invisible in the
    // message.
    EXPECT_EQ(mResponder->last().explanation, "`, Tab, \u00AE, {XYZ}, {#12 4}");
    EXPECT_EQ(
        readBytes(tmp.file("out.scc")),
        QByteArray(
            "Scenarist_SCC V1.0\n\n00:00:01:00\t6180 91b6 6280 91b6 91b6 e380 91b6 91b6 2080 91b6\n\n"));
}

// ffmpeg's own CEA-608 decoder reads the file: the same texts, each shown from its caption's end
// of caption code until the next one clears it.
TEST_F(SCCPluginTest, FfmpegDecodesTheExportedCaptionsAtTheirTimes)
{
    // {NOP} keeps the pop-on prefix out of the captions that only erase the screen with {EDM}. The
    // first caption is replaced at 3 seconds by the second one's {EOC}; the other two end by
    // erasure at 5 and 10.
    contextFor(
        QStringLiteral("[00:00:01.00] HELLO{EOC}\n[00:00:03.00] Caf\u00E9 x* \u00C1ngel{EOC}\n"
                       "[00:00:05.00] {NOP}{EDM}\n[00:00:08.00] Last one{EOC}\n[00:00:10.00] {NOP}{EDM}"));
    exportWith(1, kPopOn, QStringLiteral("out.scc"));
    ASSERT_FALSE(mContext.hasErrors()) << mContext.errors().toStdString();
    const auto read = ffmpegToSubrip(tmp.file("out.scc"));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // Group 1 is the cue number, 2 to 5 the start, 6 to 9 the end and 10 the single row of text.
    static const QRegularExpression cue(QStringLiteral(
        R"((\d+)\n(\d\d):(\d\d):(\d\d),(\d\d\d) --> (\d\d):(\d\d):(\d\d),(\d\d\d)\n([^\n]*)\n)"));
    QStringList texts;
    QList<double> starts;
    QList<double> ends;
    for (auto it = cue.globalMatch(read.out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Reads four groups in a row, from hours to milliseconds, so 2 gives the start and 6 the
        // end.
        const auto seconds = [&m](int first) {
            return m.captured(first).toInt() * 3600 + m.captured(first + 1).toInt() * 60 +
                   m.captured(first + 2).toInt() + m.captured(first + 3).toInt() / 1000.0;
        };
        starts.append(seconds(2));
        ends.append(seconds(6));
        // The decoder marks up font and position; the text is what is left.
        static const QRegularExpression markup(QStringLiteral(R"(<[^>]*>|\{\\an\d\})"));
        texts.append(m.captured(10).remove(markup).trimmed());
    }
    // Stops the test when the number of cues is wrong, so that the loop below can index three
    // starts and three ends.
    ASSERT_EQ(texts, (QStringList{"HELLO", "Caf\u00E9 x* \u00C1ngel", "Last one"})) << read.out.toStdString();
    // ffmpeg counts the timecode's frames as thirtieths of a second; a few frames either way are
    // the time its decoder takes for the words.
    const double tolerance = 0.1;
    const double expectedStarts[] = {1, 3, 8};
    const double expectedEnds[] = {3, 5, 10};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(starts.at(i), expectedStarts[i], tolerance) << read.out.toStdString();
        EXPECT_NEAR(ends.at(i), expectedEnds[i], tolerance) << read.out.toStdString();
    }
}

// A row holds 32 columns; the file keeps what the captions say, and the warning names the captions
// that ffmpeg's decoder shows cut short.
TEST_F(SCCPluginTest, CaptionsWiderThanARowAreNamedInAWarning)
{
    // Exactly 32 characters: 26 letters and 6 digits.
    const QString row = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    const QStringList captions{
        row + QStringLiteral("{EOC}"),
        row + QStringLiteral("6{EOC}"),
        QStringLiteral("{NOP}{RCL}{ENM}{1528}ABCD{EOC}"),
        QStringLiteral("{NOP}{RCL}{ENM}{1528}ABCDE{EOC}"),
        QStringLiteral("{NOP}{RCL}{ENM}{1400}") + row.left(20) + QStringLiteral("{1500}") + row.left(25) +
            QStringLiteral("{EOC}"),
        QStringLiteral("{NOP}{RCL}{ENM}{1500}") + row.left(31) + QStringLiteral("\u00C1{EOC}"),
        QStringLiteral("{NOP}{RCL}{ENM}{1500}{TO3}") + row.left(29) + QStringLiteral("{EOC}"),
        QStringLiteral("{NOP}{RCL}{ENM}{1500}{TO3}") + row.left(30) + QStringLiteral("{EOC}"),
    };
    QString transcript;
    // Caption n starts at 2n - 1 seconds, so captions 2, 4 and 8 start at 3, 7 and 15, the times
    // the warning has to name.
    for (qsizetype i = 0; i < captions.size(); ++i)
        transcript +=
            QStringLiteral("[00:00:%1.00] ").arg(1 + 2 * i, 2, 10, QLatin1Char('0')) + captions.at(i) + u'\n';
    // Erases the eighth caption, which gives it an end.
    transcript += QStringLiteral("[00:00:20.00] {NOP}{EDM}");
    contextFor(transcript);
    exportWith(1, kPopOn, QStringLiteral("out.scc"));
    ASSERT_FALSE(mContext.hasErrors()) << mContext.errors().toStdString();
    ASSERT_EQ(messages(),
              QStringList{QStringLiteral("SCC Export Warning: The following captions have rows wider "
                                         "than 32 columns; decoders leave out what does not fit")});
    // Just the start is compared, as more text follows the list of captions.
    EXPECT_TRUE(mResponder->last().explanation.startsWith(
        QStringLiteral("Caption 2 at 00:00:03:00, Caption 4 at 00:00:07:00, Caption 8 at 00:00:15:00.\n")))
        << mResponder->last().explanation.toStdString();

    const auto read = ffmpegToSubrip(tmp.file("out.scc"));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // Captions 2, 4 and 8 lose their surplus character here, the same three that the warning
    // names; the other five are shown whole.
    EXPECT_EQ(cueTexts(read.out),
              (QStringList{row, row, QStringLiteral("ABCD"), QStringLiteral("ABCD"),
                           row.left(20) + QStringLiteral(" / ") + row.left(25),
                           row.left(31) + QStringLiteral("\u00C1"), row.left(29), row.left(29)}))
        << read.out.toStdString();
}

TEST_F(SCCPluginTest, AnExportReadsBackAsItsEntitiesInTheDocumentsTimecodes)
{
    contextFor(QStringLiteral("[00:00:01.00] HELLO x* {note}{EOC}\n[00:00:03.00] {NOP}{EDM}{EDM}\n"
                              "[00:00:04.00] {#1520}{#9D2F}"));
    exportWith(1, kPopOn, QStringLiteral("out.scc"));
    ASSERT_FALSE(mContext.hasErrors());
    EXPECT_EQ(importFile(tmp.file("out.scc")), "[00:00:01.00] {RCL}{ENM}{1500}HELLO x* {note}{EOC}\n"
                                               "[00:00:03.00] {EDM}{EDM}\n"
                                               "[00:00:04.00] {RCL}{ENM}{1500}{#1520}{#9d2f}");
    EXPECT_FALSE(mContext.importReplacesEverything);
}

// The caption lines of an SCC file: timecode, tab and words, without line ends or blanks after them.
QStringList captionLines(const QByteArray& bytes)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The header line has no colon, while each caption line has them in its timecode. Trimming
        // has already removed the CR of a CRLF ending.
        if (trimmed.contains(u':'))
            lines.append(trimmed);
    }
    return lines;
}

// A file as caption tools write it: CRLF, pairs of null bytes (8080) and a space at the end of
// most caption lines. Read into a transcript and written back it gives the same words, with no
// warning, and ffmpeg shows the same captions at the same times.
TEST_F(SCCPluginTest, ACaptionToolsFileComesBackWordForWord)
{
    const QString original = QStringLiteral(VERBEXA_FIXTURES "/caption-tool.scc");
    // Import and export both use a non-drop document at 29.97, the rate SCC counts in, so a frame
    // number can come back unchanged.
    contextFor(QString(), TimeCode::kRate2997);
    const QString imported = importFile(original);
    ASSERT_FALSE(mContext.hasErrors()) << imported.toStdString();
    EXPECT_EQ(
        imported.section(u'\n', 0, 0),
        "[00:00:01.12] {RCL}{RCL}{ENM}{ENM}{1404}{1404}{TO2}{TO2}Hello{EDM}{EDM}{#8080}{#8080}{EOC}{EOC}");

    contextFor(imported, TimeCode::kRate2997);
    // The prefix is empty because the imported text already opens with {RCL}{RCL} and the codes
    // after it; another prefix would add words that the original does not have.
    exportWith(1, QString(), QStringLiteral("out.scc"));
    ASSERT_FALSE(mContext.hasErrors()) << mContext.errors().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString() << "\n"
                                      << mResponder->last().explanation.toStdString();
    const QByteArray written = readBytes(tmp.file("out.scc"));
    // Spaces at the line ends are ignored in this comparison, but the 8080 words are not: they
    // were imported as {#8080} and have to be written again.
    EXPECT_EQ(captionLines(written), captionLines(readBytes(original))) << written.toStdString();

    const auto before = ffmpegToSubrip(original);
    const auto after = ffmpegToSubrip(tmp.file("out.scc"));
    ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(cueTexts(before.out),
              (QStringList{"Hello", "Welcome to the show. / [APPLAUSE]", "Thanks, everyone!"}))
        << before.out.toStdString();
    // Compares the complete output, so times, fonts and positions have to agree as well as the
    // texts.
    EXPECT_EQ(after.out, before.out);
}

TEST_F(SCCPluginTest, ACancelledOpenDialogImportsAndReportsNothing)
{
    contextFor(QString());
    mResponder->cancelFile();
    mContext.prepareForImport();
    plugin().doImport(mContext);
    EXPECT_FALSE(mContext.hasErrors());
    EXPECT_FALSE(mContext.hasImportContent());
    // One request means that the file question was asked and no message followed it.
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().kind, DialogRequest::Kind::OpenFile);
    EXPECT_EQ(mResponder->last().filters, QStringList{QStringLiteral("SCC Files (*.scc)")});
}

// One fixture file with two expectations: the transcript the importer gives and the captions
// ffmpeg shows.
struct SpacedFileCase
{
    const char* file;
    const char16_t* imported;
    QStringList shown; // what ffmpeg's decoder shows of the file, cue by cue
};

class SCCPluginSpacedFiles : public SCCPluginTest, public ::testing::WithParamInterface<SpacedFileCase>
{
};

// Many real files put spaces, not a tab, after the timecode. ffmpeg's decoder shows their captions;
// the import reads the same codes.
TEST_P(SCCPluginSpacedFiles, WordsAfterSpacesAreRead)
{
    const QString file = QStringLiteral(VERBEXA_FIXTURES "/") + GetParam().file;
    // Decoding the fixture first shows that its captions are readable to another program, so a
    // mismatch further down points to the importer.
    const auto read = ffmpegToSubrip(file);
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(cueTexts(read.out), GetParam().shown) << read.out.toStdString();
    contextFor(QString(), TimeCode::kRate2997Drop);
    EXPECT_EQ(importFile(file), QString::fromUtf16(GetParam().imported));
}

// In the roll-up file the second cue holds both lines, because {CR} moves the first line up and
// keeps it on screen. In the pop-on file each {EOC} brings up a caption of its own, and {1504}
// starts its second row.
INSTANTIATE_TEST_SUITE_P(
    Files, SCCPluginSpacedFiles,
    ::testing::Values(
        SpacedFileCase{"popon-spaces.scc",
                       u"[00:00:01;00] {RCL}{RCL}{ENM}{ENM}{1400}{1400}HELLO THERE{EOC}{EOC}\n"
                       u"[00:00:03;15] {EDM}{EDM}\n"
                       u"[00:00:04;00] {RCL}{RCL}{ENM}{ENM}{1400}{1400}HOW ARE{1504}{1504}YOU?{EOC}{EOC}\n"
                       u"[00:00:06;00] {EDM}{EDM}",
                       {QStringLiteral("HELLO THERE"), QStringLiteral("HOW ARE / YOU?")}},
        SpacedFileCase{"rollup-spaces.scc",
                       u"[00:00:01;00] {RU2}{RU2}{CR}{CR}{1500}{1500}FIRST LINE\n"
                       u"[00:00:03;00] {RU2}{RU2}{CR}{CR}{1500}{1500}SECOND LINE\n"
                       u"[00:00:05;00] {EDM}{EDM}",
                       {QStringLiteral("FIRST LINE"), QStringLiteral("FIRST LINE / SECOND LINE")}}),
    [](const ::testing::TestParamInfo<SpacedFileCase>& info) {
        // Test names may hold neither dots nor hyphens, so popon-spaces.scc becomes poponspaces.
        QString name = QString::fromLatin1(info.param.file).section(u'.', 0, 0);
        return name.remove(u'-').toStdString();
    });

// One fixture file and what importFile returns for it, which is either the transcript or the error
// message.
struct FixtureCase
{
    const char* file;
    const char16_t* imported;
};

class SCCPluginFixtures : public SCCPluginTest, public ::testing::WithParamInterface<FixtureCase>
{
};

TEST_P(SCCPluginFixtures, AHandMadeFileImportsAsExpected)
{
    // A drop-frame document makes the imported times use a semicolon before the frames.
    contextFor(QString(), TimeCode::kRate2997Drop);
    EXPECT_EQ(importFile(QStringLiteral(VERBEXA_FIXTURES "/") + GetParam().file),
              QString::fromUtf16(GetParam().imported));
}

// A file with just the header is valid and imports as nothing, while an empty file is refused like
// one with a wrong header. Damage inside a file does not stop the import: words that are no codes
// are kept in braces, with # in front when they have four characters, as in {#zzzz} beside {zz}
// and {9420ab}. The error for a file that cannot be opened gives its name without the directory.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SCCPluginFixtures,
    ::testing::Values(
        FixtureCase{"broadcast.scc", u"[00:00:00;00] {RCL}{RCL}{ENM}{ENM}{1500}{1500}HELLO\n"
                                     u"[00:00:02;00] {EOC}{EOC}\n[00:01:00;02] {EDM}{EDM}"},
        FixtureCase{"bom-crlf-upper.scc", u"[00:00:01;00] {RCL}{ENM}{1500}CAF\u00C9\n[00:00:03;00] {EOC}"},
        // Its last line, "note: see", a tab and 9420, has the timecode "note:" and the words up
        // to the tab.
        FixtureCase{"damaged.scc", u"[00:00:00;00] {RCL}{zz}{#zzzz}{#80c8}H{9420ab}\n[00:00:00;00] \n"
                                   u"[00:00:05;00] {#1520}AB{\uFFFD\uFFFD}\n[00:00:00;00] {see}"},
        FixtureCase{"header-only.scc", u""},
        FixtureCase{"bad-header.scc", u"This does not appear to be a Scenarist_SCC V1.0 file."},
        FixtureCase{"empty.scc", u"This does not appear to be a Scenarist_SCC V1.0 file."},
        FixtureCase{"missing.scc", u"Could not open missing.scc for importing."}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) {
        // Removing the hyphens must leave the names distinct, since two tests of one suite cannot
        // share a name.
        QString name = QString::fromLatin1(info.param.file).section(u'.', 0, 0);
        return name.remove(u'-').toStdString();
    });

} // namespace
