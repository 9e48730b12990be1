/*
 * Exports captions into a Final Cut Pro XML template and reads the result back. The template is
 * set first, because the format refuses to export without a usable one. Structure is checked with
 * XPath through xmllint, while escapes and the declaration are checked in the raw text, since a
 * parser would already have resolved them. The rate conversion is also called directly on small
 * rate elements.
 */
#include "FormatsTestSupport.h"

#include "formats/FinalCutProFormat.h"

using verbexa::test::FormatsTest;
using verbexa::test::runTool;
using verbexa::test::withoutUtf8Mark;

namespace {

class FinalCutProFormatTest : public FormatsTest
{
protected:
    // The template holds one sample generator item, which does not remain beside the exported
    // clips: two captions give two items, not three. The timebase and ntsc values are parameters
    // so that a test can choose the frame rate.
    static QString templateText(const char* timebase = "30", const char* ntsc = "TRUE")
    {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">"
                   "<sequence id=\"Template\"><name>Template</name><media><video><track>"
                   "<generatoritem "
                   "id=\"Text\"><name>Text</name><rate><ntsc>%2</ntsc><timebase>%1</timebase></rate>"
                   "<effect><name>Text</name><parameter><name>Text</name><value>x</value></parameter>"
                   "</effect></generatoritem></track></video></media></sequence></xmeml>")
            .arg(QLatin1String(timebase), QLatin1String(ntsc));
    }
    QString xpath(const QString& expression)
    {
        return verbexa::test::xmllintXPath(tmp.file("out.xml"), expression);
    }
};

TEST_F(FinalCutProFormatTest, EachCaptionBecomesAClipOnTheTemplatesTrack)
{
    FinalCutProFormat format;
    format.setTemplate(templateText("25", "FALSE"));
    exportTo(format, QStringLiteral("[00:00:01.00] one\ntwo [00:00:02.00] __cr__ & <b>"),
             QStringLiteral("out.xml"), 25, 4);
    EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tmp.file("out.xml")}).exitCode,
              0);
    EXPECT_EQ(xpath(QStringLiteral("count(//track/generatoritem)")), "2");
    EXPECT_EQ(xpath(QStringLiteral("string(//sequence/@id)")), "Template_Verbexa");
    // Frames at the template's 25 a second: the first clip starts at 1 s = 25 and ends where the
    // second begins, at 2 s = 50.
    EXPECT_EQ(xpath(QStringLiteral("string(//generatoritem[1]/start)")), "25");
    EXPECT_EQ(xpath(QStringLiteral("string(//generatoritem[1]/end)")), "50");
    EXPECT_EQ(xpath(QStringLiteral("string(//generatoritem[2]/end)")), "101");
    const QString text = withoutUtf8Mark(verbexa::test::readBytes(tmp.file("out.xml")));
    // A line break becomes a carriage return reference, while a literal __cr__ in a caption must
    // come through as it is and not be taken for a break.
    EXPECT_TRUE(text.contains(QStringLiteral("<value>one&#13;two</value>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<value>__cr__ &amp; &lt;b&gt;</value>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<!DOCTYPE xmeml>")));
}

TEST_F(FinalCutProFormatTest, TheDeclarationNamesTheEncodingWritten)
{
    FinalCutProFormat format;
    // With no declaration in the template, the one in the output has to come from the chosen
    // encoding.
    format.setTemplate(templateText().remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    format.setEncoding(TextEncoding::byInternetName(QStringLiteral("ISO-8859-1")));
    const QByteArray bytes =
        exportTo(format, QStringLiteral("[00:00:01;00] caf\u00e9"), QStringLiteral("out.xml"), -29, 4);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.toStdString();
    // xmllint decodes by the declaration, so é comes back right only if the bytes match the
    // encoding named.
    EXPECT_EQ(xpath(QStringLiteral("string(//value)")), "caf\u00e9");
}

struct RefusalRow
{
    QString templ;
    QString transcript;
    // The start of the message, as a parsing error goes on with its details.
    const char* message;
};

TEST_F(FinalCutProFormatTest, TemplatesAndCaptionsItCannotUseAreRefused)
{
    // In the overlap row b starts at 5 s and the caption after it at 4 s. In the last row a time
    // of exactly 12 hours is already refused.
    const RefusalRow rows[] = {
        {QStringLiteral("  \n "), QStringLiteral("[00:00:01.00] a"), "Please provide an XML template."},
        {QStringLiteral("<xmeml><sequence>"), QStringLiteral("[00:00:01.00] a"), "XML parsing error: "},
        {QStringLiteral("<xmeml/>"), QStringLiteral("[00:00:01.00] a"),
         "Could not find a valid template node."},
        {templateText("25", "FALSE"), QStringLiteral("[00:00:01.00] a [00:00:05.00] b [00:00:04.00] c"),
         "Final Cut Pro 7 cannot import subtitles that overlap"},
        {templateText("25", "FALSE"), QStringLiteral("[00:00:01.00] a [12:00:00.00] b"),
         "Final Cut Pro 7 cannot import timecodes greater than 12 hours"},
    };
    for (const RefusalRow& row : rows) {
        FinalCutProFormat format;
        format.setTemplate(row.templ);
        const auto document = makeDocument(row.transcript, 25);
        format.setExportFIle(FileUtilities::Item(tmp.file("out.xml")));
        format.exportDocument(*document, TimeCode::fromSeconds(10));
        ASSERT_TRUE(format.isError()) << row.message;
        EXPECT_TRUE(format.getErrorMessage().startsWith(QString::fromUtf8(row.message)))
            << format.getErrorMessage().toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.file("out.xml")));
    }
}

TEST_F(FinalCutProFormatTest, TheTemplateRateChoosesTheFrameGrid)
{
    pugi::xml_document rate;
    // A timebase of 24 with ntsc TRUE is 2398, and without ntsc it stays 24. The flag may be in
    // lower case, 29.97 without it counts as 30, and 60 stays 60 even with it.
    const struct
    {
        const char* xml;
        qint64 code;
    } rows[] = {{"<rate><timebase>24</timebase><ntsc>TRUE</ntsc></rate>", 2398},
                {"<rate><timebase>24</timebase></rate>", 24},
                {"<rate><timebase>30</timebase><ntsc>true</ntsc></rate>", -29},
                {"<rate><timebase>29.97</timebase></rate>", 30},
                {"<rate><timebase>60</timebase><ntsc>TRUE</ntsc></rate>", 60}};
    for (const auto& row : rows) {
        rate.load_string(row.xml);
        EXPECT_EQ(FinalCutProFormat::fcpRateToFPS(rate.document_element()), row.code) << row.xml;
    }
    // An empty node, as a lookup that finds no rate would give, falls back to 30.
    EXPECT_EQ(FinalCutProFormat::fcpRateToFPS(pugi::xml_node()), 30);
}

} // namespace
