#include "FormatsTestSupport.h"

#include "formats/TranscriptImporter.h"
#include "formats/XMLFormat.h"

using verbexa::test::DocumentWindow;
using verbexa::test::FormatsTest;
using verbexa::test::runTool;
using verbexa::test::withoutUtf8Mark;

namespace {

class XMLFormatTest : public FormatsTest
{
protected:
    QString xpathCount(const QString& file, const QString& path)
    {
        return runTool(QStringLiteral("xmllint"),
                       {QStringLiteral("--xpath"), QStringLiteral("count(%1)").arg(path), file})
            .out.trimmed();
    }
};

TEST_F(XMLFormatTest, TheWorkedExample)
{
    XMLFormat format;
    const QString text = withoutUtf8Mark(exportTo(
        format,
        QStringLiteral("[00:00:01.00] Hello there [00:00:04.00] [00:00:05.00] Good morning [00:00:09.00]"),
        QStringLiteral("out.xml")));
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><transcript><prologue></prologue>"
              "<scene id=\"1\" in=\"00:00:01.00\" out=\"00:00:04.00\">Hello there</scene>"
              "<scene id=\"2\" in=\"00:00:05.00\" out=\"00:00:09.00\">Good morning</scene></transcript>");
    EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tmp.file("out.xml")}).exitCode,
              0);
    EXPECT_EQ(xpathCount(tmp.file("out.xml"), QStringLiteral("//scene")), "2");
}

TEST_F(XMLFormatTest, ControlCharactersLeaveTextsAndSpeakersSoTheFileStaysWellFormed)
{
    XMLFormat format;
    format.setSpeakerField(true);
    const QString transcript = QStringLiteral("Pro\x0Blogue [00:00:01.00] An\x01n\x0C: a\x1B<&>\tb") +
                               QChar(0xFFFE) + QStringLiteral(" [00:00:02.00] c") + QChar(0xDC00) +
                               QChar(0xFFFF);
    const QString text = withoutUtf8Mark(exportTo(format, transcript, QStringLiteral("out.xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("<prologue>Prologue</prologue>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("speaker=\"Ann\">a&lt;&amp;&gt;\tb</scene>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("speaker=\"Ann\">c</scene>"))) << text.toStdString();
    const auto lint = runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tmp.file("out.xml")});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    EXPECT_EQ(xpathCount(tmp.file("out.xml"), QStringLiteral("//scene[@speaker='Ann']")), "2");
}

TEST_F(XMLFormatTest, TheDeclarationNamesTheEncodingWritten)
{
    XMLFormat format;
    format.setEncoding(TextEncoding::byInternetName(QStringLiteral("ISO-8859-1")));
    const QByteArray bytes =
        exportTo(format, QStringLiteral("[00:00:01.00] caf\u00e9"), QStringLiteral("out.xml"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("caf\xE9"));
    EXPECT_EQ(xpathCount(tmp.file("out.xml"), QStringLiteral("//scene[.='caf\u00e9']")), "1");
    EXPECT_EQ(XMLFormat::fixXMLencoding(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"),
                                        QStringLiteral("UTF-8")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>");
}

TEST_F(XMLFormatTest, AnExportReadsBackWithItsPrologueLine)
{
    XMLFormat format;
    format.setSpeakerField(true);
    const QString written =
        withoutUtf8Mark(exportTo(format, QStringLiteral("[00:00:01.00] Ann: Hi & bye [00:00:03.00] more"),
                                 QStringLiteral("out.xml"), 30, 5));
    EXPECT_EQ(importWith(format, written),
              "\n[00:00:01.00] Ann: Hi & bye [00:00:02.29]\n\n[00:00:03.00] Ann: more [00:00:05.00]\n\n");
}

struct SceneRow
{
    QString file;
    QString expected;
};

TEST_F(XMLFormatTest, TheReaderTakesEverySceneAtAnyDepth)
{
    const SceneRow rows[] = {
        {QStringLiteral(
             "<r><x><scene in='00:00:01.00'><START>00:00:09.00</START>a</scene></x><Scene>no</Scene></r>"),
         QStringLiteral("[00:00:01.00] a\n\n")},
        {QStringLiteral("<r><scene><Start>00:00:02.00</Start>b</scene></r>"),
         QStringLiteral("[00:00:02.00] b\n\n")},
        {QStringLiteral("<r><scene>own<notes> note </notes></scene><scene>first<i/>second</scene></r>"),
         QStringLiteral("note\n\nfirst\n\n")},
        {QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><r><scene>&x;</scene></r>"),
         QStringLiteral("&x;\n\n")},
        {QStringLiteral("<r/>"), QString()},
    };
    for (const SceneRow& row : rows) {
        XMLFormat format;
        EXPECT_EQ(importWith(format, row.file), row.expected) << row.file.toStdString();
        EXPECT_FALSE(format.isError()) << row.file.toStdString();
    }
}

TEST_F(XMLFormatTest, AMalformedOrEmptyFileIsAnError)
{
    for (const QString& text : {QStringLiteral("<a><b></a>"), QString()}) {
        XMLFormat format;
        EXPECT_EQ(importWith(format, text), "");
        EXPECT_TRUE(format.isError());
        EXPECT_EQ(format.getErrorMessage(), "There was a problem loading the XML file.");
        EXPECT_FALSE(format.getErrorExplanation().isEmpty());
    }
}

} // namespace
