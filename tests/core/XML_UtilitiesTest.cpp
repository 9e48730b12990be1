/*
 * Checks the helpers that look up, read and write child elements in pugixml trees. Each test
 * builds a document, calls the helpers on its nodes and compares the nodes, the text they give or
 * their raw XML. Nodes are only handles into the document, so the tests keep it in a local
 * variable for as long as they use them.
 */
#include "core/XML_Utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

pugi::xml_document parse(const char* text)
{
    pugi::xml_document document;
    // Comments are dropped by default; without parse_comments the m element in
    // JoinsOnlyDirectTextChildren would simply be empty.
    const pugi::xml_parse_result result =
        document.load_string(text, pugi::parse_default | pugi::parse_comments);
    EXPECT_TRUE(result) << result.description();
    // An xml_document can be moved but not copied, so the tree passes to the caller.
    return document;
}

std::string serialise(const pugi::xml_node& node)
{
    std::ostringstream out;
    // format_raw adds no indents or line breaks, so the tests can compare exact strings.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

TEST(XMLChild, FindsTheFirstMatchIgnoringCase)
{
    pugi::xml_document document = parse("<rate><Rate>1</Rate><rate>2</rate><timebase>25</timebase></rate>");
    const pugi::xml_node root = document.first_child();
    // Both Rate and rate match. The first in document order wins, not the one with the same case.
    const pugi::xml_node found = XML_Utilities::Child(root, "rate");
    ASSERT_TRUE(found);
    EXPECT_STREQ(found.name(), "Rate");
    EXPECT_TRUE(XML_Utilities::Child(root, "TIMEBASE"));
    EXPECT_FALSE(XML_Utilities::Child(root, "ntsc"));
    // Only direct children count.
    EXPECT_FALSE(XML_Utilities::Child(document, "timebase"));
}

TEST(XMLChild, ChildTextIsEmptyForAMissingChild)
{
    pugi::xml_document document =
        parse("<rate><ntsc>TRUE</ntsc><name>Caf\xC3\xA9 \xF0\x9F\x98\x80</name></rate>");
    const pugi::xml_node root = document.first_child();
    EXPECT_EQ(XML_Utilities::ChildText(root, "NTSC"), "TRUE");
    EXPECT_EQ(XML_Utilities::ChildText(root, "name"), QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_EQ(XML_Utilities::ChildText(root, "duration"), "");
}

TEST(XMLText, JoinsOnlyDirectTextChildren)
{
    pugi::xml_document document =
        parse("<r><e>a<b>x</b>c</e><d><![CDATA[data]]></d><m><!-- note --></m><empty/></r>");
    const pugi::xml_node root = document.first_child();
    // x belongs to b, so only a and c are joined.
    EXPECT_EQ(XML_Utilities::getText(root.child("e")), "ac");
    // CDATA is a node type of its own in pugixml and doesn't count as text here.
    EXPECT_EQ(XML_Utilities::getText(root.child("d")), "");
    EXPECT_EQ(XML_Utilities::getText(root.child("m")), "");
    EXPECT_EQ(XML_Utilities::getText(root.child("empty")), "");
}

TEST(XMLText, SetTextChangesTheFirstTextChildOnly)
{
    pugi::xml_document document = parse("<r><e>a<b>x</b>c</e><empty/></r>");
    pugi::xml_node root = document.first_child();
    XML_Utilities::setText(root.child("e"), "new");
    EXPECT_EQ(serialise(root.child("e")), "<e>new<b>x</b>c</e>");
    // The c after b is left alone, so reading back gives more than was set.
    EXPECT_EQ(XML_Utilities::getText(root.child("e")), "newc");

    XML_Utilities::setText(root.child("empty"), "new");
    pugi::xml_node empty = root.child("empty");
    ASSERT_TRUE(empty.first_child());
    // With no text child to change, exactly one is added.
    EXPECT_EQ(empty.first_child().type(), pugi::node_pcdata);
    EXPECT_FALSE(empty.first_child().next_sibling());
    EXPECT_EQ(XML_Utilities::getText(empty), "new");
}

TEST(XMLText, SetTextAppendsAfterCDATA)
{
    pugi::xml_document document = parse("<d><![CDATA[data]]></d>");
    // CDATA isn't taken for a text child, so nothing is overwritten and a new text node goes to
    // the end.
    XML_Utilities::setText(document.first_child(), "t");
    EXPECT_EQ(serialise(document.first_child()), "<d><![CDATA[data]]>t</d>");
}

TEST(XMLText, SetChildTextAppendsOnceThenChanges)
{
    pugi::xml_document document = parse("<clipitem><duration>10</duration></clipitem>");
    pugi::xml_node root = document.first_child();
    XML_Utilities::setChildText(root, "name", "Clip 1");
    EXPECT_EQ(serialise(root), "<clipitem><duration>10</duration><name>Clip 1</name></clipitem>");
    // NAME finds the name element added above, which keeps its spelling; only its text changes.
    XML_Utilities::setChildText(root, "NAME", "Clip 2");
    EXPECT_EQ(serialise(root), "<clipitem><duration>10</duration><name>Clip 2</name></clipitem>");
    // The three characters are stored as they are and escaped when the tree is printed.
    XML_Utilities::setChildText(root, "duration", "<&>");
    EXPECT_EQ(serialise(root), "<clipitem><duration>&lt;&amp;&gt;</duration><name>Clip 2</name></clipitem>");
}

TEST(XMLText, AppendWithEmptyTextStillAddsATextNode)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("sequence");
    const pugi::xml_node added = XML_Utilities::AppendChildWithText(root, "in", "");
    EXPECT_STREQ(added.name(), "in");
    // The returned handle is the new child itself, placed last under root.
    EXPECT_EQ(root.last_child(), added);
    ASSERT_TRUE(added.first_child());
    EXPECT_EQ(added.first_child().type(), pugi::node_pcdata);
    EXPECT_STREQ(added.first_child().value(), "");

    const pugi::xml_node named =
        XML_Utilities::AppendChildWithText(root, "name", QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x8E\xAC"));
    EXPECT_EQ(XML_Utilities::ChildText(root, "name"), QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x8E\xAC"));
    // strcmp looks at the stored bytes, which shows that the tree holds UTF-8 without going back
    // through QString.
    EXPECT_EQ(std::strcmp(named.child_value(), "\xE2\x82\xAC \xF0\x9F\x8E\xAC"), 0);
}

} // namespace
