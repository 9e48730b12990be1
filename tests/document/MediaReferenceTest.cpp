#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "document/MediaReference.h"
#include "settings/TypedDictionary.h"
#include "settings/VideoAspectRatio.h"

using verbexa::test::TempFolder;
using Item = FileUtilities::Item;

namespace {

class MediaReferenceTest : public verbexa::test::DocumentTestBase
{
protected:
    TempFolder tmp;
};

TEST_F(MediaReferenceTest, EmptyDictionaryReadsAsUndefined)
{
    const MediaReference r = MediaReference::fromDict(TypedDictionary(), std::nullopt);
    EXPECT_EQ(r.type, "undefined");
    EXPECT_FALSE(r.useEmbeddedTimecode);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.duration, 0);
    EXPECT_EQ(r.aspectRatio->name(), VideoAspectRatio::fromDouble(0).name());
    EXPECT_EQ(r.getName(), "Select Media Source...");
    EXPECT_EQ(r.hashKey(), "undefined-");
}

TEST_F(MediaReferenceTest, UnknownTypeWritesOnlyTheCommonKeys)
{
    TypedDictionary d;
    d.setString("type", "laserdisc");
    d.setString("url", "http://x");
    MediaReference r = MediaReference::fromDict(d, std::nullopt);
    EXPECT_EQ(r.type, "undefined");
    QStringList keys = r.toDict().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"description", "duration", "embedded", "ratio", "start", "type"}));
}

TEST_F(MediaReferenceTest, DictionaryRoundTripForEveryType)
{
    ASSERT_TRUE(verbexa::test::writeBytes(tmp.file("clip.mov"), "m"));
    const Item doc(tmp.file("talk.verdoc"));
    std::vector<MediaReference> refs{MediaReference::newFileReference(Item(tmp.file("clip.mov")), doc),
                                     MediaReference::newURLReference("https://media.example/a.mp4?x=1", doc),
                                     MediaReference::newOfflineReference("stopwatch", doc),
                                     MediaReference::newUndefinedReference(doc)};
    for (MediaReference& r : refs) {
        SCOPED_TRACE(r.type.toStdString());
        r.start = 12.5;
        r.duration = 30;
        r.description = "desc = with\nbreak";
        r.useEmbeddedTimecode = false;
        r.aspectRatio = &VideoAspectRatio::fromDouble(16.0 / 9.0);
        r.title = r.isType("offline") ? "Session" : "";
        MediaReference back = MediaReference::fromDict(r.toDict(), doc);
        EXPECT_EQ(back.type, r.type);
        EXPECT_EQ(back.start, 12.5);
        EXPECT_EQ(back.duration, 30);
        EXPECT_EQ(back.description, r.description);
        EXPECT_FALSE(back.useEmbeddedTimecode);
        EXPECT_EQ(back.aspectRatio, r.aspectRatio);
        EXPECT_EQ(back.url, r.url);
        EXPECT_EQ(back.method, r.method);
        EXPECT_EQ(back.title, r.title);
        EXPECT_EQ(back.hashKey(), r.hashKey());
    }
    EXPECT_EQ(refs[0].hashKey(), "file-" + tmp.file("clip.mov"));
    EXPECT_EQ(refs[2].hashKey(), "offline-stopwatch");
    ASSERT_TRUE(refs[0].getFile());
}

TEST_F(MediaReferenceTest, FactoriesAndNames)
{
    EXPECT_TRUE(MediaReference::newFileReference(Item("/x/clip.mov"), std::nullopt).useEmbeddedTimecode);
    EXPECT_EQ(MediaReference::newFileReference(std::nullopt, std::nullopt).type, "undefined");
    EXPECT_EQ(MediaReference::newFileReference(Item("/x/clip.mov"), std::nullopt).getName(), "clip.mov");

    struct Case
    {
        MediaReference ref;
        QString name;
    };
    const Case cases[] = {
        {MediaReference::newURLReference("", std::nullopt), "Unknown URL"},
        {MediaReference::newURLReference("not a url", std::nullopt), "not a url"},
        // A query or a fragment may hold a token, user information a password: the name, which
        // the media pane and the snippets show, leaves them out.
        {MediaReference::newURLReference("https://host.example/path/a.mp4?q=1#frag", std::nullopt),
         "/path/a.mp4"},
        {MediaReference::newURLReference("https://me:secret@host.example/a.mp4?token=x", std::nullopt),
         "/a.mp4"},
        {MediaReference::newURLReference("https://me:secret@host.example/a b.mp4?token=x#k", std::nullopt),
         "https://host.example/a b.mp4"},
        {MediaReference::newOfflineReference("clock", std::nullopt), "Time of Day"},
        {MediaReference::newOfflineReference("STOPWATCH", std::nullopt), "Stopwatch"},
        {MediaReference::newOfflineReference("none", std::nullopt), "None"},
        {MediaReference::newUndefinedReference(std::nullopt), "Select Media Source..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ref.getName(), c.name);

    TypedDictionary offline;
    offline.setString("type", "offline");
    EXPECT_EQ(MediaReference::fromDict(offline, std::nullopt).getName(), "untitled");
    EXPECT_EQ(MediaReference::fromDict(offline, std::nullopt).method, "none");
}

TEST_F(MediaReferenceTest, NeedsReload)
{
    auto file = [](const char* p) { return MediaReference::newFileReference(Item(p), std::nullopt); };
    auto off = [](const char* m, double start, double duration) {
        MediaReference r = MediaReference::newOfflineReference(m, std::nullopt);
        r.start = start;
        r.duration = duration;
        return r;
    };
    const MediaReference url = MediaReference::newURLReference("http://a/b", std::nullopt);
    const MediaReference a = file("/m/Clip.mov");
    EXPECT_FALSE(MediaReference::needsReload(&a, nullptr));
    EXPECT_TRUE(MediaReference::needsReload(nullptr, &a));
    EXPECT_TRUE(MediaReference::needsReload(&a, &url));
    EXPECT_FALSE(MediaReference::needsReload(&a, &a));
    // Two names that differ in letter case are two files here.
    const MediaReference b = file("/m/clip.mov");
    EXPECT_TRUE(MediaReference::needsReload(&a, &b));
    const MediaReference clock1 = off("clock", 0, 0), clock2 = off("clock", 5, 0);
    EXPECT_FALSE(MediaReference::needsReload(&clock1, &clock2));
    const MediaReference sw1 = off("stopwatch", 0, 10), sw2 = off("stopwatch", 0, 20),
                         sw3 = off("stopwatch", 1, 10);
    EXPECT_TRUE(MediaReference::needsReload(&sw1, &sw2));
    EXPECT_TRUE(MediaReference::needsReload(&sw1, &sw3));
    EXPECT_FALSE(MediaReference::needsReload(&sw1, &sw1));
    const MediaReference clock3 = off("stopwatch", 0, 0);
    EXPECT_TRUE(MediaReference::needsReload(&clock1, &clock3));
}

TEST_F(MediaReferenceTest, FinishAndValidMediaFile)
{
    MediaReference r = MediaReference::newOfflineReference("stopwatch", std::nullopt);
    r.start = 10;
    r.setFinish(4);
    EXPECT_EQ(r.duration, 0);
    EXPECT_EQ(r.finish(), 10);
    r.setFinish(25);
    EXPECT_EQ(r.duration, 15);

    EXPECT_FALSE(MediaReference::validMediaFile(Item("/x/clip.VERDOC")));
    EXPECT_FALSE(MediaReference::validMediaFile(Item("/x/a.vdc")));
    EXPECT_FALSE(MediaReference::validMediaFile(Item("/x/a.verbexa3")));
    EXPECT_TRUE(MediaReference::validMediaFile(Item("/x/clip.mov")));
    EXPECT_TRUE(MediaReference::validMediaFile(Item("/x/noextension")));
}

TEST_F(MediaReferenceTest, AspectRatioComesFromThePreferences)
{
    prefs().setMediaAspectRatio(VideoAspectRatio::fromDouble(4.0 / 3.0));
    EXPECT_EQ(MediaReference::newUndefinedReference(std::nullopt).aspectRatio->name(), "4:3");
}

} // namespace
