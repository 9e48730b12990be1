#include "core/ParsedURL.h"
#include "core/NetworkUtilities.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase
{
    const char* url;
    bool valid;
    const char* scheme;
    const char* credentials;
    const char* domain;
    const char* port;
    const char* path;
    const char* query;
    const char* fragment;
};

class ParsedURLTable : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(ParsedURLTable, SplitsTheParts)
{
    const UrlCase& c = GetParam();
    const ParsedURL url(QString::fromUtf8(c.url));
    EXPECT_EQ(url.original(), QString::fromUtf8(c.url));
    EXPECT_EQ(url.isValid(), c.valid);
    EXPECT_EQ(url.scheme(), c.scheme);
    EXPECT_EQ(url.credentials(), c.credentials);
    EXPECT_EQ(url.domain(), c.domain);
    EXPECT_EQ(url.port(), c.port);
    EXPECT_EQ(url.path(), c.path);
    EXPECT_EQ(url.query(), c.query);
    EXPECT_EQ(url.fragment(), c.fragment);
}

const UrlCase kUrlCases[] = {
    {"https://ann:secret@media.example.com:8443/v/clip.mp4?t=10&x=y#part-2", true, "https", "ann:secret",
     "media.example.com", ":8443", "/v/clip.mp4", "t=10&x=y", "part-2"},
    {"http://example.com", true, "http", "", "example.com", "", "", "", ""},
    {"http://example.com/", true, "http", "", "example.com", "", "/", "", ""},
    // A second URL in the query does not move the scheme or the host.
    {"http://a.com/?u=http://b.com/x", true, "http", "", "a.com", "", "/", "u=http://b.com/x", ""},
    {"https://a.com/watch?next=https://youtube.com/v#t", true, "https", "", "a.com", "", "/watch",
     "next=https://youtube.com/v", "t"},
    // User names with dots or hyphens are credentials, not the host.
    {"https://john.doe@youtube.com/watch", true, "https", "john.doe", "youtube.com", "", "/watch", "", ""},
    {"http://a.com@evil.example/x", true, "http", "a.com", "evil.example", "", "/x", "", ""},
    // Three slashes: no domain right after "://".
    {"file:///Users/ann/clip.mov", false, "", "", "", "", "", "", ""},
    // The rest fails the path pattern, the authority is kept.
    {"http://example.com/a b", false, "http", "", "example.com", "", "", "", ""},
    {"http://example.com/a?", false, "http", "", "example.com", "", "", "", ""},
    {"http://example.com/a#frag.ment", false, "http", "", "example.com", "", "", "", ""},
    // No scheme.
    {"://example.com/x", false, "", "", "example.com", "", "/x", "", ""},
    {"example.com/x", false, "", "", "", "", "", "", ""},
    {"my scheme://example.com/x", false, "", "", "", "", "", "", ""},
    {"1http://example.com/x", false, "", "", "", "", "", "", ""},
    {"", false, "", "", "", "", "", "", ""},
    // A line feed at the very end is allowed after the URL, one inside is not.
    {"http://example.com/x\n", true, "http", "", "example.com", "", "/x", "", ""},
    {"http://example.com/x\ny", false, "", "", "", "", "", "", ""},
    {"svn+ssh://host.example/repo", true, "svn+ssh", "", "host.example", "", "/repo", "", ""},
    {"http://example.com/caf\xC3\xA9?q=\xF0\x9F\x98\x80", true, "http", "", "example.com", "", "/caf\xC3\xA9",
     "q=\xF0\x9F\x98\x80", ""},
};

INSTANTIATE_TEST_SUITE_P(Urls, ParsedURLTable, ::testing::ValuesIn(kUrlCases));

TEST(ParsedURL, PathWithQueryAndFragment)
{
    EXPECT_EQ(ParsedURL("http://example.com").pathWithQueryAndFragment(), "");
    EXPECT_EQ(ParsedURL("http://example.com/a/b?x=1#f").pathWithQueryAndFragment(), "/a/b?x=1#f");
    EXPECT_EQ(ParsedURL("http://example.com/a#f").pathWithQueryAndFragment(), "/a#f");
    EXPECT_EQ(ParsedURL("http://example.com/a?x").pathWithQueryAndFragment(), "/a?x");
}

TEST(EncodeFormData, KeepsSpecialCharactersOutOfTheStructure)
{
    QVariantMap fields;
    fields.insert("a&b= \xC3\xA9", "x=y&z \xF0\x9F\x98\x80");
    fields.insert("count", 3);
    fields.insert("flag", true);
    const QString body = NetworkUtilities::encodeFormData(fields);
    EXPECT_EQ(body, "a%26b%3D%20%C3%A9=x%3Dy%26z%20%F0%9F%98%80&count=3&flag=true");
    const QStringList pairs = body.split(u'&');
    EXPECT_EQ(pairs.size(), fields.size());
    for (const QString& pair : pairs)
        EXPECT_EQ(pair.count(u'='), 1) << pair.toStdString();
    EXPECT_EQ(NetworkUtilities::encodeFormData({}), "");
    EXPECT_EQ(NetworkUtilities::encodeFormData({{"", ""}}), "=");
    // Fields whose order matters keep it.
    EXPECT_EQ(NetworkUtilities::encodeOrderedFormData({{"z", "1 2"}, {"a", "&"}}), "z=1%202&a=%26");
}

} // namespace
