#include "FormatsTestSupport.h"

#include "formats/SubripFormat.h"

#include <QRegularExpression>

using verbexa::test::ffmpegToSubrip;
using verbexa::test::FormatsTest;
using verbexa::test::pythonToSubrip;
using verbexa::test::readBytes;
using verbexa::test::runTool;
using verbexa::test::TempFolder;
using verbexa::test::ToolResult;
using verbexa::test::withoutUtf8Mark;
using verbexa::test::writeBytes;

namespace {

class SubripFormatTest : public FormatsTest
{
};

const QString kExample =
    QStringLiteral("[00:00:01.00] Hello there.\n[00:00:04.15] How are you?\nFine. [00:00:07.00]");

TEST_F(SubripFormatTest, TheWorkedExample)
{
    SubripFormat format;
    const QString text = withoutUtf8Mark(exportTo(format, kExample, QStringLiteral("out.srt")));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:04,499\nHello there.\n\n"
                    "2\n00:00:04,500 --> 00:00:07,000\nHow are you?\nFine.\n");
    EXPECT_EQ(format.getPreferredExtension(), ".srt");
}

TEST_F(SubripFormatTest, FfmpegReadsTheSameCuesToTheMillisecond)
{
    SubripFormat format;
    const QString transcript = QStringLiteral(
        "Before. [00:00:01.00] INTERVIEWER: Hello & welcome\n[00:00:02.10] Second\n\nafter a blank line "
        "[00:01:00.00] Third [00:01:02.00]");
    const QString written = withoutUtf8Mark(exportTo(format, transcript, QStringLiteral("out.srt")));
    const auto read = ffmpegToSubrip(tmp.file("out.srt"));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, "1\n00:00:01,000 --> 00:00:02,332\nINTERVIEWER: Hello & welcome\n\n"
                        "2\n00:00:02,333 --> 00:00:59,999\nSecond\nafter a blank line\n\n"
                        "3\n00:01:00,000 --> 00:01:02,000\nThird\n\n");
    EXPECT_FALSE(written.contains(QStringLiteral("Before.")));
}

TEST_F(SubripFormatTest, ABlankLineInsideACaptionIsDroppedSoTheCueStaysWhole)
{
    SubripFormat format;
    const QString text = withoutUtf8Mark(exportTo(
        format, QStringLiteral("[00:00:01.00] one\n\n  \ntwo [00:00:03.00]"), QStringLiteral("out.srt")));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:03,000\none\ntwo\n");
    const auto read = ffmpegToSubrip(tmp.file("out.srt"));
    EXPECT_EQ(read.out, "1\n00:00:01,000 --> 00:00:03,000\none\ntwo\n\n");
}

// A caption holding a number and a timing line of its own stays one cue: its arrow is broken, so
// no reader starts a phantom cue there, and a line holding only a number before a line that starts
// like a timing gets an invisible word joiner, since some readers start a cue at that pair alone.
TEST_F(SubripFormatTest, ALineShapedLikeATimingLineStaysInItsCue)
{
    SubripFormat format;
    const QString text =
        withoutUtf8Mark(exportTo(format,
                                 QStringLiteral("[00:00:01.00] a\n2\n00:00:05,000 --> 00:00:06,000\n"
                                                "fake\n[00:00:03.00] Chapter\n12 \n10:30:00 sharp\n"
                                                "[00:00:05.00] Count:\n3\n[00:00:07.00] -1\n2.5\n"
                                                "1.2.3 done\n[00:00:09.00] 2\nnext [00:00:11.00]"),
                                 QStringLiteral("out.srt")));
    EXPECT_EQ(text, "1\n00:00:01,000 --> 00:00:02,999\na\n2\u2060\n00:00:05,000 -- > 00:00:06,000\nfake\n\n"
                    "2\n00:00:03,000 --> 00:00:04,999\nChapter\n12 \u2060\n10:30:00 sharp\n\n"
                    "3\n00:00:05,000 --> 00:00:06,999\nCount:\n3\n\n"
                    "4\n00:00:07,000 --> 00:00:08,999\n-1\n2.5\u2060\n1.2.3 done\n\n"
                    "5\n00:00:09,000 --> 00:00:11,000\n2\nnext\n");
    // Every reader finds the five cues with their text as written; the Python readers are the
    // strict ones about a number line before a timing.
    const ToolResult reads[] = {ffmpegToSubrip(tmp.file("out.srt")),
                                pythonToSubrip("srt", tmp.file("out.srt")),
                                pythonToSubrip("pysrt", tmp.file("out.srt"))};
    for (const ToolResult& read : reads) {
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_EQ(read.out, text + u'\n');
    }
    EXPECT_EQ(SubripFormat::escapeCueText(QStringLiteral("a ---> b -->")), "a --- > b -- >");
}

// The text of every cue of a reader's SubRip text, its rows joined by line feeds.
QStringList cueTexts(const QString& subrip)
{
    QStringList texts;
    for (const QString& cue : subrip.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        texts.append(cue.section(u'\n', 2));
    return texts;
}

// The pixels of a SubRip cue of the text as libass shows it, burnt into a frame by ffmpeg's
// subtitles filter.
QByteArray burntIn(const TempFolder& tmp, const QString& text, const QString& name)
{
    const QString subrip = tmp.file(name + QStringLiteral(".srt"));
    EXPECT_TRUE(writeBytes(subrip, ("1\n00:00:00,000 --> 00:00:05,000\n" + text + u'\n').toUtf8()));
    const QString frame = tmp.file(name + QStringLiteral(".gray"));
    const ToolResult burnt =
        runTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                 QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("color=black:s=640x160:d=1"), QStringLiteral("-vf"),
                 QStringLiteral("subtitles=") + subrip, QStringLiteral("-frames:v"), QStringLiteral("1"),
                 QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                 QStringLiteral("gray"), frame});
    EXPECT_EQ(burnt.exitCode, 0) << burnt.err.toStdString();
    const QByteArray pixels = readBytes(frame);
    EXPECT_EQ(pixels.size(), 640 * 160);
    return pixels;
}

struct MarkCase
{
    const char16_t* caption;
    QStringList unshown; // what players leave out of it
    bool readByFfmpeg;   // ffmpeg's reader keeps the text as written (libass may still hide some)
    QStringList shown;   // brackets players show
};

// Transcription marks stay in the file as typed, where the Python readers keep them; ffmpeg's
// reader, and the players built on it, take them for tags and leave them out. The warning after
// the export names exactly the captions that ffmpeg reads, or libass shows, with text missing.
TEST_F(SubripFormatTest, CaptionsWhoseMarksPlayersDropAreNamedInAWarning)
{
    const MarkCase cases[] = {
        {u"He said <inaudible> and left.", {"<inaudible>"}, false, {}},
        {u"Both: <crosstalk>", {"<crosstalk>"}, false, {}},
        {u"<LAUGHING & WHOOPS!> Thank you!", {"<LAUGHING & WHOOPS!>"}, false, {}},
        {u"Keep <i>this</i> in italics, <b>bold</b> and <u>under</u>.", {}, true, {}},
        {u"Math: 1 < 2 and 3 > 2, an arrow <-> and < spaced>.",
         {},
         true,
         {"< 2 and 3 >", "<->", "< spaced>"}},
        {u"Closed </inaudible>, short <x/> and empty <> marks.", {"</inaudible>", "<x/>", "<>"}, false, {}},
        {u"Guillemets <<quoted>> stay.", {}, true, {"<<quoted>>"}},
        {u"Across <inaudible\nlines> stays.", {}, true, {"<inaudible", "lines>"}},
        {u"Noise {laughs} here.", {"{laughs}"}, true, {}},
        {u"Codes {RCL}{ENM}HELLO{EOC}", {"{RCL}", "{ENM}", "{EOC}"}, true, {}},
        {u"Close } first, then a lone { brace.", {}, true, {"}", "{"}},
        {u"A plain caption.", {}, true, {}},
    };
    QStringList captions;
    QString transcript;
    QStringList named;
    for (const MarkCase& c : cases) {
        const QString time = QStringLiteral("00:00:%1").arg(1 + 2 * captions.size(), 2, 10, QLatin1Char('0'));
        captions.append(QString::fromUtf16(c.caption));
        transcript += QLatin1Char('[') + time + QStringLiteral(".00] ") + captions.last() + u'\n';
        if (!c.unshown.isEmpty())
            named.append(QStringLiteral("Caption %1 at %2,000: ").arg(captions.size()).arg(time) +
                         c.unshown.join(QStringLiteral(", ")));
    }
    SubripFormat format;
    exportTo(format, transcript, QStringLiteral("out.srt"), 30, 30);

    ASSERT_EQ(messages(),
              QStringList{QStringLiteral("SubRip Export Warning: The following captions have text in "
                                         "angle brackets or braces that players take for tags and "
                                         "leave out")});
    EXPECT_EQ(mResponder->last().explanation,
              named.join(u'\n') +
                  QStringLiteral("\n\nTo show such text, write it in other brackets, such as [inaudible]."));

    const ToolResult ffmpeg = ffmpegToSubrip(tmp.file("out.srt"));
    ASSERT_EQ(ffmpeg.exitCode, 0) << ffmpeg.err.toStdString();
    const QStringList read = cueTexts(ffmpeg.out);
    ASSERT_EQ(read.size(), captions.size()) << ffmpeg.out.toStdString();
    for (qsizetype n = 0; n < captions.size(); ++n) {
        SCOPED_TRACE(captions.at(n).toStdString());
        const MarkCase& c = cases[n];
        EXPECT_EQ(read.at(n) == captions.at(n), c.readByFfmpeg) << read.at(n).toStdString();
        // What libass shows of the caption is what it shows of the caption without the named
        // marks, and the brackets it shows are there to see.
        if (c.unshown.isEmpty() && c.shown.isEmpty())
            continue;
        const QByteArray shown = burntIn(tmp, captions.at(n), QStringLiteral("caption%1").arg(n));
        QString without = captions.at(n);
        for (const QString& mark : c.unshown)
            without.remove(mark);
        if (!c.unshown.isEmpty()) {
            EXPECT_TRUE(shown == burntIn(tmp, without, QStringLiteral("without%1").arg(n)))
                << without.toStdString();
        }
        for (qsizetype k = 0; k < c.shown.size(); ++k) {
            EXPECT_FALSE(shown == burntIn(tmp, QString(captions.at(n)).remove(c.shown.at(k)),
                                          QStringLiteral("shown%1-%2").arg(n).arg(k)))
                << c.shown.at(k).toStdString();
        }
    }
    for (const char* reader : {"srt", "pysrt"}) {
        const ToolResult python = pythonToSubrip(QString::fromLatin1(reader), tmp.file("out.srt"));
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
        EXPECT_EQ(cueTexts(python.out), captions) << reader;
    }
}

// A long transcript full of marks names the first captions and counts the rest.
TEST_F(SubripFormatTest, TheWarningNamesTenCaptionsAndCountsTheRest)
{
    QString transcript;
    for (int n = 0; n < 13; ++n)
        transcript += QStringLiteral("[00:00:%1.00] word <inaudible>\n").arg(n + 1, 2, 10, QLatin1Char('0'));
    SubripFormat format;
    exportTo(format, transcript, QStringLiteral("out.srt"), 30, 20);
    ASSERT_EQ(messages().size(), 1);
    const QString explanation = mResponder->last().explanation;
    EXPECT_TRUE(explanation.startsWith(QStringLiteral("Caption 1 at 00:00:01,000: <inaudible>\n")))
        << explanation.toStdString();
    EXPECT_TRUE(explanation.contains(QStringLiteral(
        "\nCaption 10 at 00:00:10,000: <inaudible>\nand 3 more captions\n\nTo show such text")))
        << explanation.toStdString();
    EXPECT_FALSE(explanation.contains(QStringLiteral("Caption 11"))) << explanation.toStdString();
}

TEST_F(SubripFormatTest, ANegativeTimeRefusesTheExportNamingTheCaption)
{
    SubripFormat format;
    const auto document = makeDocument(QStringLiteral("[00:00:01.00] fine [-00:00:01.00] before zero"));
    format.setExportFIle(FileUtilities::Item(tmp.file("out.srt")));
    format.exportDocument(*document, TimeCode::fromSeconds(5));
    ASSERT_TRUE(format.isError());
    EXPECT_EQ(format.getErrorMessage(), "Caption 2 starts at a negative time (-00:00:01,000).");
    EXPECT_FALSE(QFileInfo::exists(tmp.file("out.srt")));
}

TEST_F(SubripFormatTest, TextWithoutTimecodesGivesTheMarkAlone)
{
    SubripFormat format;
    EXPECT_EQ(exportTo(format, QStringLiteral("no timecodes here"), QStringLiteral("out.srt")),
              "\xEF\xBB\xBF");
}

TEST_F(SubripFormatTest, CrLfReachesEveryBreakAndTheLastCueEndsAtTheEndTime)
{
    SubripFormat format;
    format.setLineEnding(QStringLiteral("\r\n"));
    const QByteArray bytes =
        exportTo(format, QStringLiteral("[99:00:00.00] a\nb"), QStringLiteral("out.srt"), 30, 360001);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF"
                     "1\r\n99:00:00,000 --> 100:00:01,000\r\na\r\nb\r\n");
}

} // namespace
