/*
 * Exports short transcripts through PlainTextFormat with timecode stripping off and on and
 * compares the text after withoutUtf8Mark() has run on it; a second test covers the option's
 * default, its stored value and the import description.
 */
#include "FormatsTestSupport.h"

#include "formats/PlainTextFormat.h"

using verbexa::test::FormatsTest;
using verbexa::test::withoutUtf8Mark;

namespace {

class PlainTextFormatTest : public FormatsTest
{
};

struct StripRow
{
    QString transcript;
    bool strip;
    QString expected;
};

TEST_F(PlainTextFormatTest, ExportsAsTypedOrWithoutTimecodes)
{
    // Stripping takes out the bracketed code alone: the space on either side stays, so Hello and
    // world end up two spaces apart, and a transcript that is just a code becomes empty. Line
    // breaks survive too.
    const StripRow rows[] = {
        {QStringLiteral("Pro [00:00:01.00] Hello [00:00:05.00] world"), false,
         QStringLiteral("Pro [00:00:01.00] Hello [00:00:05.00] world")},
        {QStringLiteral("Hello [00:00:05.00] world"), true, QStringLiteral("Hello  world")},
        {QStringLiteral("no timecode\nat all"), true, QStringLiteral("no timecode\nat all")},
        {QStringLiteral("[00:00:05.00]"), true, QString()},
        {QStringLiteral("[00:00:05.00] line"), true, QStringLiteral(" line")},
        {QStringLiteral("Prologue [00:00:05.00]\n[00:00:06.00] "), true, QStringLiteral("Prologue \n ")},
    };
    for (const StripRow& row : rows) {
        PlainTextFormat format;
        format.setStripTimeCodes(row.strip);
        EXPECT_EQ(withoutUtf8Mark(exportTo(format, row.transcript, QStringLiteral("out.txt"))), row.expected)
            << row.transcript.toStdString();
    }
}

TEST_F(PlainTextFormatTest, TheOptionIsStoredAsOneOrZero)
{
    PlainTextFormat format;
    EXPECT_FALSE(format.getStripTimeCodes());
    format.setStripTimeCodes(true);
    EXPECT_EQ(format.options().value(QStringLiteral("strip_timecodes")), "1");
    EXPECT_TRUE(
        format.getImportDescription().startsWith(QStringLiteral("Text files will be imported as is.")));
}

} // namespace
