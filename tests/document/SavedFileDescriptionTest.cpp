/*
 * Exercises the record by which a document finds its media again: it is built from a file, written
 * as TAB-separated text or as a dictionary, read back, and resolved to a file on disk. The fixture
 * puts a document and its media in sibling folders, and the tests move, delete or rename these to
 * see which route still leads to the file: the alias, the native path or the relative path. The
 * anchor is the document's own file; relative paths are computed from it on writing and resolved
 * against it on lookup. A record holds on to the result of its lookup, so a test that changes the
 * disk and wants a new search builds a new record.
 */
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/FileUtilities.h"
#include "core/NotImplementedError.h"
#include "document/SavedFileDescription.h"
#include "settings/TypedDictionary.h"

#include <QDir>

#include <sys/stat.h>

using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

// Encodes one field as the text form holds it: UTF-8 bytes, then base64. The base64 alphabet has
// no TAB, so encoded fields can be joined by TAB whatever the path contains.
QString b64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

class SavedFileDescriptionTest : public verbexa::test::DocumentTestBase
{
protected:
    void SetUp() override
    {
        DocumentTestBase::SetUp();
        ASSERT_TRUE(QDir().mkpath(tmp.file("Docs")));
        ASSERT_TRUE(QDir().mkpath(tmp.file("Media")));
        ASSERT_TRUE(writeBytes(tmp.file("Media/clip.mov"), "media"));
        ASSERT_TRUE(writeBytes(tmp.file("Docs/talk.verdoc"), "app=Verbexa\n"));
    }
    Item media() const { return Item(tmp.file("Media/clip.mov")); }
    Item anchor() const { return Item(tmp.file("Docs/talk.verdoc")); }

    TempFolder tmp;
};

TEST_F(SavedFileDescriptionTest, EmptyTextIsThisPlatformWithoutFile)
{
    // Braces are needed: with parentheses around QString() this line would declare a function
    // instead of a record.
    SavedFileDescription d{QString()};
    EXPECT_EQ(d.platform, "linux");
    EXPECT_TRUE(d.nativePath.isEmpty());
    EXPECT_TRUE(d.encodedAlias.isEmpty());
    EXPECT_TRUE(d.relativePath.isEmpty());
    EXPECT_EQ(d.getDisplayName(), "Unknown file");
    EXPECT_FALSE(d.getFile(anchor()).has_value());
}

TEST_F(SavedFileDescriptionTest, BuiltFromFileRecordsPathAliasAndRelativePath)
{
    SavedFileDescription d(media(), anchor());
    EXPECT_EQ(d.platform, "linux");
    EXPECT_EQ(d.nativePath, tmp.file("Media/clip.mov"));
    // On this platform the alias is the native path in base64, so decoding it gives the path back.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(d.encodedAlias.toLatin1())), d.nativePath);
    // The relative path starts at the folder that holds the anchor: from Docs one step up, then
    // down into Media.
    EXPECT_EQ(d.relativePath, "../Media/clip.mov");
    EXPECT_EQ(d.getDisplayName(), "clip.mov");
    EXPECT_EQ(d.getDisplayPath(), d.nativePath);

    SavedFileDescription withoutAnchor(media(), std::nullopt);
    EXPECT_TRUE(withoutAnchor.relativePath.isEmpty());
    EXPECT_FALSE(withoutAnchor.encodedAlias.isEmpty());

    // An anchor without a file gives nothing to describe, so the path stays empty.
    SavedFileDescription nothing(std::nullopt, anchor());
    EXPECT_TRUE(nothing.nativePath.isEmpty());
}

TEST_F(SavedFileDescriptionTest, TextFormFieldsAndRoundTrip)
{
    SavedFileDescription d(media(), anchor());
    const QString text = d.toString(anchor());
    const QStringList fields = text.split(u'\t');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0], b64("linux"));
    EXPECT_EQ(fields[1], b64(d.nativePath));
    // The alias is held in its encoded form and is written as it stands; encoding it again like
    // its neighbours would change it on each round trip.
    EXPECT_EQ(fields[2], d.encodedAlias);
    EXPECT_EQ(fields[3], b64("../Media/clip.mov"));

    SavedFileDescription back(text);
    EXPECT_EQ(back.platform, d.platform);
    EXPECT_EQ(back.nativePath, d.nativePath);
    EXPECT_EQ(back.encodedAlias, d.encodedAlias);
    EXPECT_EQ(back.relativePath, d.relativePath);

    // Without a relative path: three fields and no trailing TAB.
    SavedFileDescription loose(
        QStringList{b64("linux"), b64("/nowhere/x.mov"), QStringLiteral("QUJD")}.join(u'\t'));
    const QString looseText = loose.toString(std::nullopt);
    EXPECT_EQ(looseText.split(u'\t').size(), 3);
    EXPECT_FALSE(looseText.endsWith(u'\t'));
}

TEST_F(SavedFileDescriptionTest, ExtraFieldsIgnoredAliasKeptAndWrappedFieldsDecoded)
{
    // This alias is not valid base64. It must come back character for character, which it could
    // not if the record decoded and re-encoded it.
    const QString alias = QStringLiteral("not//base64==?");
    // Fields are taken by position: platform, path, alias, relative path. The fifth and sixth have
    // no meaning here and must not disturb the four before them.
    SavedFileDescription d(
        QStringList{b64("mac"), b64("Disk:a.mov"), alias, b64("..:a.mov"), b64("x"), b64("y")}.join(u'\t'));
    EXPECT_EQ(d.platform, "mac");
    EXPECT_EQ(d.encodedAlias, alias);
    EXPECT_EQ(d.relativePath, "..:a.mov");

    const QString longPath = QStringLiteral("/very/long/") + QString(120, u'p') + QStringLiteral(".mov");
    QString wrapped = b64(longPath);
    // The path has 11 + 120 + 4 = 135 characters, which makes 180 in base64, so the line break
    // falls inside the field and the decoder has to skip it.
    wrapped.insert(76, QStringLiteral("\n"));
    SavedFileDescription w(b64("linux") + u'\t' + wrapped);
    EXPECT_EQ(w.nativePath, longPath);
}

TEST_F(SavedFileDescriptionTest, DictionaryFormAlwaysHoldsFourKeys)
{
    SavedFileDescription d(media(), std::nullopt);
    TypedDictionary dict;
    d.toExistingDict(dict, std::nullopt);
    EXPECT_EQ(dict.getString("platform", "?"), "linux");
    EXPECT_EQ(dict.getString("path", "?"), d.nativePath);
    EXPECT_EQ(dict.getString("saveinfo", "?"), d.encodedAlias);
    // Without an anchor the relative path is stored as an empty string, not left out. The key is
    // checked first, and the "?" default keeps a missing key distinct from an empty value.
    ASSERT_TRUE(dict.hasKey("relativePath"));
    EXPECT_EQ(dict.getString("relativePath", "?"), "");

    SavedFileDescription back(dict);
    EXPECT_EQ(back.nativePath, d.nativePath);
    SavedFileDescription empty{TypedDictionary()};
    EXPECT_EQ(empty.platform, "linux");
}

TEST_F(SavedFileDescriptionTest, FindsFileAfterDocumentMovedOrBothMoved)
{
    // Document moved elsewhere, media stayed: the save information finds it.
    {
        // The record goes through its text form, so the lookup starts from a new object holding
        // just what a saved document would carry.
        SavedFileDescription d(SavedFileDescription(media(), anchor()).toString(anchor()));
        ASSERT_TRUE(QDir().mkpath(tmp.file("Elsewhere")));
        const auto found = d.getFile(Item(tmp.file("Elsewhere/talk.verdoc")));
        ASSERT_TRUE(found);
        EXPECT_EQ(FileUtilities::nativePath(*found), tmp.file("Media/clip.mov"));
    }
    // Both moved together: only the relative path leads there.
    const QString text = SavedFileDescription(media(), anchor()).toString(anchor());
    ASSERT_TRUE(QDir().mkpath(tmp.file("Moved")));
    // Moving both folders under the same parent keeps their places relative to each other, while
    // the absolute path that was recorded leads nowhere.
    ASSERT_TRUE(QDir().rename(tmp.file("Docs"), tmp.file("Moved/Docs")));
    ASSERT_TRUE(QDir().rename(tmp.file("Media"), tmp.file("Moved/Media")));
    SavedFileDescription d(text);
    const Item newAnchor(tmp.file("Moved/Docs/talk.verdoc"));
    // Both absolute routes are shown to fail first, so the file found below must come from the
    // relative path.
    EXPECT_FALSE(d.getFileViaAlias());
    EXPECT_FALSE(d.getFileViaNativePath());
    const auto found = d.getFile(newAnchor);
    ASSERT_TRUE(found);
    EXPECT_EQ(FileUtilities::nativePath(*found), tmp.file("Moved/Media/clip.mov"));

    // Writing it again records the new place.
    const SavedFileDescription refreshed(d.toString(newAnchor));
    EXPECT_EQ(refreshed.nativePath, tmp.file("Moved/Media/clip.mov"));
    EXPECT_EQ(refreshed.relativePath, "../Media/clip.mov");
}

// A foreign record keeps its own delimiter, ':' for mac and '\' for win, and its absolute path
// means nothing on this disk. The relative path is converted before use: "..:Media:clip.mov"
// becomes "../Media/clip.mov", which leads from Docs to the media file. The platform tag is
// matched without regard to letter case, as the "MAC" row shows.
TEST_F(SavedFileDescriptionTest, OtherSystemsResolveOnlyThroughTheirRelativePath)
{
    struct Case
    {
        const char* platform;
        const char* path;
        const char* relative;
        const char* displayName;
    };
    const Case cases[] = {
        {"mac", "Disk:Users:editor:Media:clip.mov", "..:Media:clip.mov", "clip.mov"},
        {"MAC", "Disk:Users:editor:Media:clip.mov", "..:Media:clip.mov", "clip.mov"},
        {"win", "C:\\Media\\clip.mov", "..\\Media\\clip.mov", "clip.mov"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        SavedFileDescription d(
            QStringList{b64(c.platform), b64(c.path), b64(c.path), b64(c.relative)}.join(u'\t'));
        EXPECT_FALSE(d.getFileViaAlias());
        EXPECT_FALSE(d.getFileViaNativePath());
        EXPECT_EQ(d.getDisplayName(), c.displayName);
        const auto found = d.getFile(anchor());
        ASSERT_TRUE(found);
        EXPECT_EQ(FileUtilities::nativePath(*found), tmp.file("Media/clip.mov"));
        // Once found it is written back as this system's record.
        SavedFileDescription rewritten(d.toString(anchor()));
        EXPECT_EQ(rewritten.platform, "linux");
        EXPECT_EQ(rewritten.nativePath, tmp.file("Media/clip.mov"));
    }
    // A record may end after the path. A drive path has no counterpart here and is returned
    // unchanged.
    SavedFileDescription win(QStringList{b64("win"), b64("C:\\Media\\clip.mov")}.join(u'\t'));
    EXPECT_EQ(win.convertedNativePath(), "C:\\Media\\clip.mov");

    // The first part of a mac path is the volume name. The boot volume becomes the root, so its
    // name is dropped; another volume becomes a folder under /Volumes.
    SavedFileDescription boot(
        QStringList{b64("mac"), b64(FileUtilities::bootVolumeName() + ":Users:ed:clip.mov")}.join(u'\t'));
    EXPECT_EQ(boot.convertedNativePath(), "/Users/ed/clip.mov");
    SavedFileDescription other(QStringList{b64("mac"), b64("Media:clip.mov")}.join(u'\t'));
    EXPECT_EQ(other.convertedNativePath(), "/Volumes/Media/clip.mov");
}

TEST_F(SavedFileDescriptionTest, UnknownPlatformIsUnresolvableAndNeverThrows)
{
    for (const QString& tag : {QStringLiteral("beos"), QStringLiteral("\xff\xfe")}) {
        // The relative path would lead to the existing media file if it were tried, so finding
        // nothing shows that an unknown platform closes that route too. The native path mixes
        // three delimiters, and the display name is still the part after the last one.
        SavedFileDescription d(
            QStringList{b64(tag), b64("/x/y:z\\clip.mov"), b64("/x"), b64("../Media/clip.mov")}.join(u'\t'));
        EXPECT_NO_THROW({
            EXPECT_FALSE(d.getFile(anchor()).has_value());
            EXPECT_EQ(d.getDisplayName(), "clip.mov");
            EXPECT_FALSE(d.toString(anchor()).isEmpty());
            TypedDictionary dict;
            d.toExistingDict(dict, anchor());
        });
    }
    // The delimiter lookup itself does throw for an unknown tag, so the record's methods above
    // must not let that exception out.
    EXPECT_THROW(SavedFileDescription::version2PlatformDelimiter("beos"), NotImplementedError);
    EXPECT_EQ(SavedFileDescription::version2PlatformDelimiter("Win"), "\\");
}

TEST_F(SavedFileDescriptionTest, RefusesFoldersAndPipesNamedByADocument)
{
    // Opening a pipe for reading blocks until a writer appears, so it has to be refused by its
    // type, before it is opened.
    ASSERT_EQ(::mkfifo(tmp.file("Media/pipe.mov").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(tmp.file("Media/folder.mov")));
    for (const char* name : {"pipe.mov", "folder.mov"}) {
        SCOPED_TRACE(name);
        const QString path = tmp.file(QStringLiteral("Media/") + QLatin1String(name));
        SavedFileDescription d(
            QStringList{b64("linux"), b64(path), b64(path), b64(QStringLiteral("../Media/") + name)}.join(
                u'\t'));
        EXPECT_FALSE(d.getFile(anchor()).has_value());
        EXPECT_TRUE(d.lastRefusal().contains(path)) << d.lastRefusal().toStdString();
    }
}

TEST_F(SavedFileDescriptionTest, MissIsRememberedAndHitIsCachedForItsAnchor)
{
    SavedFileDescription d(media(), anchor());
    ASSERT_TRUE(QFile::remove(tmp.file("Media/clip.mov")));
    EXPECT_FALSE(d.getFile(anchor()));
    ASSERT_TRUE(writeBytes(tmp.file("Media/clip.mov"), "back"));
    EXPECT_FALSE(d.getFile(anchor())) << "a record that found nothing stays without a file";

    // A missing file keeps its description when written.
    const QString before = d.nativePath;
    SavedFileDescription gone(QStringList{b64("linux"), b64("/gone/x.mov"), b64("/gone/x.mov")}.join(u'\t'));
    const QString text = gone.toString(anchor());
    EXPECT_EQ(SavedFileDescription(text).nativePath, "/gone/x.mov");
    EXPECT_EQ(d.nativePath, before);

    // A new record is needed, since the first one remembers its miss.
    SavedFileDescription hit(media(), anchor());
    ASSERT_TRUE(hit.getFile(anchor()));
    // A hit is not checked against the disk again: the caller can be handed a file that has gone
    // since.
    ASSERT_TRUE(QFile::remove(tmp.file("Media/clip.mov")));
    EXPECT_TRUE(hit.getFile(anchor())) << "the first result is reused for the same anchor";
}

TEST_F(SavedFileDescriptionTest, PathsCompareExactly)
{
    SavedFileDescription a(QStringList{b64("linux"), b64("/m/Clip.mov")}.join(u'\t'));
    SavedFileDescription b(QStringList{b64("linux"), b64("/m/clip.MOV")}.join(u'\t'));
    // This record differs from the first in platform and alias but has the same path, and that
    // counts as not different.
    SavedFileDescription c(QStringList{b64("mac"), b64("/m/Clip.mov"), QStringLiteral("zz")}.join(u'\t'));
    EXPECT_TRUE(a.isDifferent(b));
    EXPECT_FALSE(a.isDifferent(c));
}

} // namespace
