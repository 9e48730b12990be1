/*
 * Checks the bytes and the error state of a text export by saving transcripts through
 * PlainTextFormat into a temporary folder. The success tests set an encoding or line ending,
 * export, and compare the bytes of the file. The failure tests call setExportFIle and
 * exportDocument themselves, read isError and the messages from the format, then look at what is
 * left on disk. Write faults are provoked through the step hook of SafeFileSwapper, which has to
 * be installed before the export.
 */
#include "FormatsTestSupport.h"

#include "core/SafeFileSwapper.h"
#include "formats/BaseTextFormat.h"
#include "formats/PlainTextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

using verbexa::test::FormatsTest;
using verbexa::test::readBytes;
using verbexa::test::writeBytes;

namespace {

class BaseTextFormatTest : public FormatsTest
{
protected:
    // The plain-text export writes the transcript as it is, so it shows what saving does.
    QByteArray save(PlainTextFormat& format, const QString& text)
    {
        return exportTo(format, text, QStringLiteral("out.txt"));
    }
};

TEST_F(BaseTextFormatTest, ANewFormatWritesUtf8WithItsMarkAndLineFeeds)
{
    PlainTextFormat format;
    // The expected literal is split after the mark because a hex escape takes in every hex digit
    // that follows, and the letter a would become part of it. CR LF counts as one break, so the
    // three different breaks become three line feeds.
    EXPECT_EQ(save(format, QStringLiteral("a\r\nb\rc\nd")), QByteArray("\xEF\xBB\xBF"
                                                                       "a\nb\nc\nd"));
}

TEST_F(BaseTextFormatTest, AnUnlistedOrEmptyEncodingWritesUtf8)
{
    for (const char* name : {"", "KOI8-R", "nonsense"}) {
        PlainTextFormat format;
        // The lookup answers UTF-8 for a name it does not list, so setEncoding still gets a usable
        // encoding. A listed name is found whatever its case and comes back in the list's own
        // spelling.
        format.setEncoding(BaseTextFormat::getEncodingByInternetName(QString::fromLatin1(name)));
        EXPECT_EQ(format.getEncoding().internetName(), "UTF-8") << name;
        EXPECT_EQ(save(format, QStringLiteral("é")), QByteArray("\xEF\xBB\xBF\xC3\xA9")) << name;
    }
    EXPECT_EQ(BaseTextFormat::getEncodingByInternetName(QStringLiteral("utf-8")).internetName(), "UTF-8");
    EXPECT_EQ(BaseTextFormat::getEncodingByInternetName(QStringLiteral("WINDOWS-1252")).internetName(),
              "windows-1252");
}

TEST_F(BaseTextFormatTest, CarriageReturnLineFeedGoesIntoEveryBreak)
{
    PlainTextFormat format;
    format.setLineEnding(QStringLiteral("\r\n"));
    EXPECT_EQ(save(format, QStringLiteral("one\ntwo\rthree\r\nfour\n\n")),
              QByteArray("\xEF\xBB\xBF"
                         "one\r\ntwo\r\nthree\r\nfour\r\n\r\n"));
    // A null line ending falls back to the line feed.
    format.setLineEnding(QString());
    EXPECT_EQ(format.getLineEnding(), "\n");
}

struct EncodingRow
{
    const char* name;
    const char* text;     // UTF-8
    const char* expected; // hex of the file
};

TEST_F(BaseTextFormatTest, EachEncodingWritesItsBytesAndOnlyUnicodeGetsAMark)
{
    // The letter é shows the difference: c3a9 in UTF-8, e900 in little-endian UTF-16, e9 in
    // ISO-8859-1 and 8e in macintosh. Just the two Unicode rows begin with a mark, efbbbf or fffe.
    const EncodingRow rows[] = {
        {"UTF-8", "Aé", "efbbbf41c3a9"},     {"UTF-16", "Aé", "fffe4100e900"},
        {"x-mac-japanese", "Aあ", "4182a0"}, {"Shift_JIS", "Aあ", "4182a0"},
        {"x-mac-korean", "A가", "41b0a1"},   {"ISO-8859-1", "Aé", "41e9"},
        {"macintosh", "Aé", "418e"},         {"windows-1252", "A€", "4180"},
    };
    for (const EncodingRow& row : rows) {
        PlainTextFormat format;
        format.setEncoding(BaseTextFormat::getEncodingByInternetName(QString::fromLatin1(row.name)));
        EXPECT_EQ(save(format, QString::fromUtf8(row.text)).toHex(), QByteArray(row.expected)) << row.name;
    }
}

TEST_F(BaseTextFormatTest, AnEmptyTextGivesTheMarkAlone)
{
    const EncodingRow rows[] = {{"UTF-8", "", "efbbbf"}, {"UTF-16", "", "fffe"}, {"macintosh", "", ""}};
    for (const EncodingRow& row : rows) {
        PlainTextFormat format;
        format.setEncoding(BaseTextFormat::getEncodingByInternetName(QString::fromLatin1(row.name)));
        EXPECT_EQ(save(format, QString()).toHex(), QByteArray(row.expected)) << row.name;
    }
}

TEST_F(BaseTextFormatTest, TheListHasEightNamedEncodings)
{
    ASSERT_EQ(TextEncoding::exportEncodings().size(), 8u);
    EXPECT_EQ(BaseTextFormat::getEncodingDisplayName(TextEncoding::utf8()), "Unicode™ (UTF-8)");
    // Built by hand to stand outside the list, yet it still has a display name. The repeated
    // lookups below must not lengthen the list.
    const TextEncoding outside(QStringLiteral("KOI8-R"), QString(), "KOI8-R", TextEncoding::Kind::Other);
    EXPECT_EQ(BaseTextFormat::getEncodingDisplayName(outside), "KOI8-R");
    for (int i = 0; i < 3; ++i)
        (void)BaseTextFormat::getEncodingByInternetName(QStringLiteral("UTF-16"));
    EXPECT_EQ(TextEncoding::exportEncodings().size(), 8u);
}

struct UnencodableRow
{
    const char* encoding;
    QString text;
    // A part the error message must contain, in UTF-8, not the whole message.
    const char* named;
};

TEST_F(BaseTextFormatTest, ACharacterTheEncodingCannotHoldIsAnErrorNamingIt)
{
    // In the first row é fits ISO-8859-1 and ā does not, so the message names ā. The lone
    // surrogate in the last row is joined from a QChar because C++ allows no universal character
    // name for it, and the check looks for its code alone.
    const UnencodableRow rows[] = {
        {"ISO-8859-1", QStringLiteral("Caf\u00e9 \u0101"), "\"\u0101\" (U+0101)"},
        {"windows-1252", QStringLiteral("a\u2192b"), "\"\u2192\" (U+2192)"},
        {"Shift_JIS", QStringLiteral("\u00e9"), "\"\u00e9\" (U+00E9)"},
        {"macintosh", QStringLiteral("x\u0101"), "\"\u0101\" (U+0101)"},
        {"UTF-8", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "U+D800"},
    };
    for (const UnencodableRow& row : rows) {
        // Known content put in place beforehand shows that the refusal comes before the file is
        // replaced.
        ASSERT_TRUE(writeBytes(tmp.file("out.txt"), "previous"));
        PlainTextFormat format;
        format.setEncoding(BaseTextFormat::getEncodingByInternetName(QString::fromLatin1(row.encoding)));
        const auto document = makeDocument(row.text);
        format.setExportFIle(FileUtilities::Item(tmp.file("out.txt")));
        format.exportDocument(*document, std::nullopt);
        ASSERT_TRUE(format.isError()) << row.encoding;
        EXPECT_TRUE(format.getErrorMessage().contains(QString::fromUtf8(row.named)))
            << format.getErrorMessage().toStdString();
        EXPECT_EQ(readBytes(tmp.file("out.txt")), "previous");
    }
}

TEST_F(BaseTextFormatTest, AFailedWriteIsAnErrorAndLeavesThePreviousFile)
{
    ASSERT_TRUE(writeBytes(tmp.file("out.txt"), "previous"));
    // The hook returns an errno value to make a step fail and 0 to let it go on. Here the disk
    // seems full while the text is being written.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::WriteChunk ? ENOSPC : 0; });
    PlainTextFormat format;
    const auto document = makeDocument(QStringLiteral("new text"));
    format.setExportFIle(FileUtilities::Item(tmp.file("out.txt")));
    format.exportDocument(*document, std::nullopt);
    EXPECT_TRUE(format.isError());
    EXPECT_EQ(format.getErrorMessage(), "The file \"out.txt\" could not be written.");
    EXPECT_FALSE(format.getErrorExplanation().isEmpty());
    EXPECT_EQ(readBytes(tmp.file("out.txt")), "previous");
    // Hidden files are listed too, so a leftover temporary file would show up.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

TEST_F(BaseTextFormatTest, AFailedWriteOfANewFileLeavesNoFile)
{
    // Fails at the rename instead of during the writing, so data already written has to be cleaned
    // up.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::Rename ? EIO : 0; });
    PlainTextFormat format;
    const auto document = makeDocument(QStringLiteral("new text"));
    format.setExportFIle(FileUtilities::Item(tmp.file("new.txt")));
    format.exportDocument(*document, std::nullopt);
    EXPECT_TRUE(format.isError());
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// An export onto a link to a device (run as root, it answered "saved" and left a plain file where
// the node was) or onto a FIFO is refused with the reason, and the node stays.
TEST_F(BaseTextFormatTest, AnExportOntoANodeIsRefusedAndTheNodeStays)
{
    for (const verbexa::test::NodeKind& c : verbexa::test::nodeKinds()) {
        SCOPED_TRACE(c.what);
        // A kind of node that cannot be made here is passed over, and the others are still tested.
        if (!verbexa::test::canMakeNode(c))
            continue;
        const QString node = tmp.file(QStringLiteral("node-%1").arg(c.type));
        ASSERT_TRUE(verbexa::test::makeNode(node, c));
        const QString link = tmp.file(QStringLiteral("export-%1.txt").arg(c.type));
        ASSERT_TRUE(QFile::link(node, link));
        PlainTextFormat format;
        const auto document = makeDocument(QStringLiteral("new text"));
        format.setExportFIle(FileUtilities::Item(link));
        format.exportDocument(*document, std::nullopt);
        EXPECT_TRUE(format.isError());
        EXPECT_EQ(format.getErrorMessage(),
                  "The file \"" + QFileInfo(link).fileName() + "\" could not be written.");
        // The explanation names the link and its target, since the kind of node belongs to the
        // target.
        EXPECT_EQ(format.getErrorExplanation(), "Cannot replace " + link + ": it is a link to " + node +
                                                    ", which is " + c.kind + ", not a regular file");
        // Looks at the node itself, as the link could survive while the node was replaced.
        EXPECT_EQ(verbexa::test::nodeType(node), c.type);
    }
}

} // namespace
