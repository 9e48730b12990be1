/*
 * Exports small transcripts as HTML pages and checks the exact markup: the frame of the page, the
 * escaping of values, the filling of the template and the choice of columns. The pages are written
 * as files and read back, so the checks cover the UTF-8 mark and the title taken from the file
 * name. One page is also parsed by xmllint, which catches broken markup that a comparison of texts
 * would miss.
 */
#include "FormatsTestSupport.h"

#include "formats/HTMLFormat.h"

using verbexa::test::FormatsTest;
using verbexa::test::runTool;
using verbexa::test::withoutUtf8Mark;

namespace {

class HTMLFormatTest : public FormatsTest
{
};

TEST_F(HTMLFormatTest, TheTemplatesHaveTheirLengths)
{
    // The lengths pin the templates to the character: adding or dropping even a blank in one fails
    // here first, before the longer page comparisons.
    EXPECT_EQ(HTMLFormat::pageTemplate(true, true, false).size(), 402);
    EXPECT_EQ(HTMLFormat::pageTemplate(true, true, true).size(), 405);
}

TEST_F(HTMLFormatTest, APageWithoutRecordsKeepsTheHeaderRow)
{
    HTMLFormat format;
    const QString page = withoutUtf8Mark(exportTo(format, QString(), QStringLiteral("out.html")));
    EXPECT_TRUE(
        page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html>\n\n<head>\n<title>out.html</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>out.html</h1>\n\n\n\n<table>")));
    // With no records the body holds only the template's own line, so a page without captions
    // keeps its table.
    EXPECT_TRUE(page.contains(QStringLiteral("  <tbody>\n\t\t\n  </tbody>")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</html>")));
}

TEST_F(HTMLFormatTest, EveryValueIsEscapedAndThePageReadsAsHtml)
{
    HTMLFormat format;
    format.setSpeakerField(true);
    // The first colon parts speaker from text, so ` "A" <i>` goes into the speaker cell and the
    // script element into the text cell. Both cells, the prologue and the file name in the title
    // must come out escaped.
    const QString page = withoutUtf8Mark(exportTo(
        format,
        QStringLiteral("<b>Pro</b> & [00:00:01.00] \"A\" <i>: <script>x()</script>\n\n [00:00:02.00] b"),
        QStringLiteral("a&b.html")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>a&amp;b.html</title>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p class=\"prologue\">&lt;b&gt;Pro&lt;/b&gt; &amp; </p>")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<td> &quot;A&quot; &lt;i&gt;</td>\n<td>&lt;script&gt;x()&lt;/script&gt;</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.startsWith(QStringLiteral("<!DOCTYPE")));
    const auto lint = runTool(QStringLiteral("xmllint"),
                              {QStringLiteral("--html"), QStringLiteral("--noout"), tmp.file("a&b.html")});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    const auto cells =
        runTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                            QStringLiteral("count(//tbody/tr)"), tmp.file("a&b.html")});
    // Two records give two rows; the header row lies outside tbody and is not counted.
    EXPECT_EQ(cells.out.trimmed(), "2");
}

TEST_F(HTMLFormatTest, PlaceholdersInsideValuesStayText)
{
    HTMLFormat format;
    format.setSpeakerField(true);
    const QString page =
        withoutUtf8Mark(exportTo(format, QStringLiteral("__$ROWS [00:00:01.00] __$TEXT: __$IN __$SPEAKER"),
                                 QStringLiteral("out.html")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p class=\"prologue\">__$ROWS </p>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td> __$TEXT</td>\n<td>__$IN __$SPEAKER</td>")));
    // One row is the header and one the record. A filled-in value that was scanned again would
    // expand its own __$ROWS and raise the count.
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 2);
    QMap<QString, QString> values{{QStringLiteral("a"), QStringLiteral("__$B")},
                                  {QStringLiteral("b"), QStringLiteral("x")}};
    // Keys are lower case and match placeholders in capitals. The value of "a" looks like a
    // placeholder but stays, "b" is filled in, and __$C stays because it has no value.
    EXPECT_EQ(HTMLFormat::renderTemplate(QStringLiteral("__$A __$B __$C"), values), "__$B x __$C");
}

TEST_F(HTMLFormatTest, ColumnsFollowTheOptions)
{
    HTMLFormat format;
    format.setInField(false);
    format.setOutField(false);
    format.setDurationField(true);
    const QString page =
        withoutUtf8Mark(exportTo(format, QStringLiteral("[00:00:01.00] x"), QStringLiteral("out.html")));
    EXPECT_FALSE(page.contains(QStringLiteral("<th>IN</th>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<th>OUT</th>")));
    // The text is the row's only cell: IN and OUT are switched off, and switching the duration on
    // adds no cell to this page.
    EXPECT_TRUE(page.contains(QStringLiteral("\t\t<tr>\n<td>x</td>\n</tr>\n  </tbody>")));
}

} // namespace
