/*
 * Builds Markdown text from chunks and compares the whole result of toString. Calls such as
 * header, paragraph, code and list each add one chunk; toString joins the chunks with an empty
 * line and ends the text with a line feed. Reading leaves the stream as it was, so more chunks can
 * follow.
 */
#include "core/MarkdownOutputStream.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownOutputStream, NewStreamIsEmpty)
{
    MarkdownOutputStream stream;
    // Without chunks even the closing line feed is left out.
    EXPECT_EQ(stream.toString(), "");
}

TEST(MarkdownOutputStream, ChunksAreSeparatedByOneEmptyLine)
{
    MarkdownOutputStream stream;
    stream.header(1, "A");
    stream.paragraph("B");
    EXPECT_EQ(stream.toString(), "# A\n\nB\n");
    stream.paragraph("C");
    EXPECT_EQ(stream.toString(), "# A\n\nB\n\nC\n");
}

TEST(MarkdownOutputStream, HeaderLevels)
{
    const struct
    {
        qint64 level;
        const char* text;
        // The level is the number of "#" signs. Zero and negative levels give none, but the blank
        // before the text stays.
        const char* expected;
    } cases[] = {{3, "Preferences", "### Preferences\n"},
                 {4, "x", "#### x\n"},
                 {0, "x", " x\n"},
                 {-2, "x", " x\n"},
                 {2, "", "## \n"}};
    for (const auto& c : cases) {
        MarkdownOutputStream stream;
        stream.header(c.level, c.text);
        EXPECT_EQ(stream.toString(), c.expected) << c.level << " " << c.text;
    }
}

TEST(MarkdownOutputStream, CodeBlocksLoseTrailingWhiteSpaceOnly)
{
    MarkdownOutputStream stream;
    // The indentation of the first line must survive, while the blank lines and the tab at the end
    // go.
    stream.code("  {\n    \"a\": 1\n  }\n\n  \t\n", "json");
    stream.code("trace", "");
    EXPECT_EQ(stream.toString(), "```json\n  {\n    \"a\": 1\n  }\n```\n\n```\ntrace\n```\n");
}

TEST(MarkdownOutputStream, ListsAndEmptyLists)
{
    MarkdownOutputStream stream;
    // Line breaks inside an item are neither indented nor escaped.
    stream.list({"macOS", "two\nlines", "\xF0\x9F\x98\x80"});
    EXPECT_EQ(stream.toString(), QString::fromUtf8("- macOS\n- two\nlines\n- \xF0\x9F\x98\x80\n"));

    MarkdownOutputStream empty;
    empty.paragraph("a");
    empty.list({});
    empty.paragraph("b");
    // An empty list still counts as a chunk, so its two separators meet and leave four line feeds
    // in a row.
    EXPECT_EQ(empty.toString(), "a\n\n\n\nb\n");
}

TEST(MarkdownOutputStream, RawOfAnotherStreamKeepsItsLineFeed)
{
    MarkdownOutputStream inner;
    inner.header(2, "Info");
    inner.paragraph("x");
    MarkdownOutputStream outer;
    outer.paragraph("before");
    outer.raw(inner.toString());
    outer.paragraph("after");
    // The inner text brings its own final line feed, which adds to the separator: three line feeds
    // before "after".
    EXPECT_EQ(outer.toString(), "before\n\n## Info\n\nx\n\n\nafter\n");
    // Reading does not change the stream.
    EXPECT_EQ(outer.toString(), outer.toString());
    outer.addChunk("*raw* text");
    EXPECT_TRUE(outer.toString().endsWith("after\n\n*raw* text\n"));
}

} // namespace
