/*
 * Checks text reading and writing, naming, path comparison, revealing, relative paths and saved
 * file records, mostly with real files in a temporary tree. The fixture builds a few folders and
 * afterwards clears the process-wide hooks, desktop services and logger that tests replace.
 * Relative paths and records are checked as round trips: one call writes them, another resolves
 * them, and the result must be the starting file. Mounted volumes, the file manager and disk
 * errors are simulated by installed lambdas. The closing test feeds system files to the same
 * functions and expects refusals.
 */
#include "core/FileUtilities.h"
#include "core/IOException.h"
#include "core/Logger.h"
#include "core/RuntimeException.h"
#include "core/SafeFileSwapper.h"
#include "core/StatusLogModel.h"
#include "system/DesktopServices.h"

#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>

#include <sys/stat.h>

using verbexa::test::readBytes;
using verbexa::test::ScriptedDesktop;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

using FileUtilities::Item;

// A non-ASCII name and one with a character outside the BMP, used throughout.
const QString kAccented = QString::fromUtf8("caf\xC3\xA9");
// The last character takes four bytes in UTF-8 and two QChars in a QString, so code that
// mishandles surrogate pairs shows up.
const QString kEmoji = QString::fromUtf8("clip \xF0\x9F\x8E\xAC");

class FileUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-built
        // tree.
        ASSERT_TRUE(QDir().mkpath(mRoot.file("A/sub")));
        ASSERT_TRUE(QDir().mkpath(mRoot.file("B")));
    }
    void TearDown() override
    {
        // The hooks outlive a test and may hold lambdas that capture this fixture or a test's
        // locals. TearDown also runs after a failed ASSERT, so the next test never calls them.
        FileUtilities::mountedVolumesHook().reset();
        DesktopServices::reset();
        SafeFileSwapper::stepHook().reset();
        Logger::resetForTesting();
    }

    // Cleaned so that results can be compared as exact strings. An empty argument gives the
    // temporary folder itself.
    QString path(const QString& relative) const { return QDir::cleanPath(mRoot.file(relative)); }
    // Creates missing parent folders first. A failed write is reported with EXPECT, since ASSERT
    // works only in functions that return void.
    Item make(const QString& relative, const QByteArray& content = "x") const
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        EXPECT_TRUE(writeBytes(p, content)) << p.toStdString();
        return Item(p);
    }

    TempFolder mRoot;
};

// Reading and writing ---------------------------------------------------------

TEST_F(FileUtilitiesTest, OpenTextFileReadsTheWholeFileInItsEncoding)
{
    // Mixes \r\n with \n on purpose: a read that translated line ends would lose the \r.
    const QString text = QStringLiteral("line 1\r\nline 2\n") + kAccented + u' ' + kEmoji;
    const Item utf8 = make(kAccented + QStringLiteral(".txt"), text.toUtf8());
    EXPECT_EQ(FileUtilities::openTextFile(utf8), text);
    EXPECT_EQ(FileUtilities::readAllText(utf8.filePath()), text);

    // The byte E9 is a whole letter in Latin-1 but an incomplete sequence in UTF-8, so the result
    // depends on the encoding argument being used.
    const Item latin1 = make("latin1.txt", QByteArray("\xE9t\xE9"));
    EXPECT_EQ(FileUtilities::openTextFile(latin1, QStringConverter::Latin1),
              QString::fromUtf8("\xC3\xA9t\xC3\xA9"));

    // A byte-order mark is read like any other character.
    const Item bom = make("bom.txt", QByteArray("\xEF\xBB\xBF{}"));
    // EF BB BF decodes to U+FEFF, so three characters come back. A decoder that strips the mark
    // would return two.
    EXPECT_EQ(FileUtilities::openTextFile(bom), QString(QChar(0xFEFF)) + QStringLiteral("{}"));
    EXPECT_EQ(FileUtilities::openTextFile(make("empty.txt", QByteArray())), "");
}

TEST_F(FileUtilitiesTest, OpenTextFileThrowsForMissingFilesAndFolders)
{
    EXPECT_THROW(FileUtilities::openTextFile(Item(path("missing.txt"))), IOException);
    EXPECT_THROW(FileUtilities::openTextFile(Item(path("A"))), IOException);
    // EXPECT_THROW sees only the type, so the call is repeated to check that the message names the
    // path. No FAIL() is needed here, as a missing throw is already reported above.
    try {
        FileUtilities::openTextFile(Item(path("missing.txt")));
    } catch (const IOException& e) {
        EXPECT_TRUE(e.message().contains(path("missing.txt"))) << e.message().toStdString();
    }
}

TEST_F(FileUtilitiesTest, SaveAsTextWritesAndReplacesWholeFiles)
{
    const Item target(path(kEmoji + QStringLiteral(".json")));
    FileUtilities::saveAsText(QStringLiteral("{\"a\": \"") + kAccented + QStringLiteral("\"}\n"), target);
    EXPECT_EQ(readBytes(target.filePath()),
              (QStringLiteral("{\"a\": \"") + kAccented + QStringLiteral("\"}\n")).toUtf8());

    // Three bytes replace a longer text, so remains of the old content would show if the file were
    // overwritten without being cut.
    FileUtilities::saveAsText(QStringLiteral("\xE9\r\n"), target, QStringConverter::Latin1);
    EXPECT_EQ(readBytes(target.filePath()), QByteArray("\xE9\r\n"));

    // A null string is valid input and gives an empty file.
    FileUtilities::saveAsText(QString(), target);
    EXPECT_EQ(readBytes(target.filePath()), QByteArray());
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(mRoot.path()).entryList(QDir::Files), QStringList{target.fileName()});
}

TEST_F(FileUtilitiesTest, SaveAsTextFailureKeepsThePreviousContent)
{
    const Item target = make("settings.json", "old");
    // The hook is called with the step about to run. A non-zero errno value makes that step fail,
    // here as a full disk; 0 lets it go on.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::WriteChunk ? ENOSPC : 0; });
    EXPECT_THROW(FileUtilities::saveAsText("new content", target), IOException);
    // Removed at once so that the next save fails for a real reason, its missing folder.
    SafeFileSwapper::stepHook().reset();
    // The old bytes must survive, and the folder listing shows that the failed save left no extra
    // file.
    EXPECT_EQ(readBytes(target.filePath()), QByteArray("old"));
    EXPECT_EQ(QDir(mRoot.path()).entryList(QDir::Files), QStringList{"settings.json"});

    EXPECT_THROW(FileUtilities::saveAsText("x", Item(path("no/such/folder/f.json"))), IOException);
    // Saving does not create missing parent folders, not even the topmost one.
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

// Naming ------------------------------------------------------------------------

TEST_F(FileUtilitiesTest, BaseNameDropsOnlyTheLastExtension)
{
    // The cut is made at the last dot, wherever it stands: ".profile" has nothing before it and
    // gives an empty name, while "notes." loses just the dot.
    const struct
    {
        QString name;
        QString expected;
    } cases[] = {{"movie.final.mov", "movie.final"},
                 {"movie", "movie"},
                 {".profile", ""},
                 {"notes.", "notes"},
                 {kEmoji + ".mov", kEmoji},
                 {kAccented + ".a.b", kAccented + ".a"}};
    for (const auto& c : cases)
        EXPECT_EQ(FileUtilities::baseName(Item(path(c.name))), c.expected) << c.name.toStdString();
}

TEST_F(FileUtilitiesTest, ChangeExtensionNamesTheSibling)
{
    const Item doc(path("A/" + kEmoji + ".verdoc"));
    EXPECT_EQ(FileUtilities::changeExtension(doc, "srt").filePath(), path("A/" + kEmoji + ".srt"));
    // A name without an extension gets one appended. Only a path is computed: the next check shows
    // that no file was created.
    EXPECT_EQ(FileUtilities::changeExtension(Item(path("A/notes")), "md").filePath(), path("A/notes.md"));
    EXPECT_FALSE(QFileInfo::exists(path("A/notes.md")));
    // The new extension must be one non-empty part. With "tar.gz" the result would not round-trip,
    // as baseName() takes off only "gz".
    EXPECT_THROW(FileUtilities::changeExtension(doc, ""), RuntimeException);
    EXPECT_THROW(FileUtilities::changeExtension(doc, "tar.gz"), RuntimeException);
}

// Comparing ---------------------------------------------------------------------

TEST_F(FileUtilitiesTest, PathsCompareExactlyAfterCleaning)
{
    const Item lower = make("A/clip.mov");
    const Item upper = make("A/CLIP.mov");
    // Two different files on a case-sensitive file system are never one.
    EXPECT_FALSE(FileUtilities::equals(lower, upper));
    EXPECT_FALSE(FileUtilities::sameFile(lower, upper));
    // Cleaning drops "." and folds "sub/..", which leaves A/clip.mov.
    EXPECT_TRUE(FileUtilities::equals(lower, Item(path("A/./sub/../clip.mov"))));
    EXPECT_TRUE(FileUtilities::sameFile(lower, Item(mRoot.path() + "//A/clip.mov")));
    EXPECT_FALSE(FileUtilities::equals(lower, std::nullopt));
    // Two absent items count as the same file, one absent item never equals a present one.
    EXPECT_TRUE(FileUtilities::sameFile(std::nullopt, std::nullopt));
    EXPECT_FALSE(FileUtilities::sameFile(lower, std::nullopt));
    EXPECT_FALSE(FileUtilities::sameFile(std::nullopt, lower));
    EXPECT_TRUE(FileUtilities::equals(Item(path(kEmoji)), Item(path(kEmoji))));

    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("A")));
    EXPECT_TRUE(FileUtilities::sameFile(Item("clip.mov"), lower));
    // An empty item stands for the current folder.
    EXPECT_EQ(FileUtilities::nativePath(Item()), path("A"));
    QDir::setCurrent(previous);
}

TEST_F(FileUtilitiesTest, VolumesAndAncestors)
{
    const Item clip = make("A/sub/clip.mov");
    EXPECT_EQ(FileUtilities::getVolume(clip).filePath(), "/");
    EXPECT_EQ(FileUtilities::getVolume(Item("/")).filePath(), "/");
    // The root has no parent, which is what ends an upward walk.
    EXPECT_FALSE(FileUtilities::parentOf(Item("/")).has_value());
    EXPECT_EQ(FileUtilities::parentOf(Item("/usr"))->filePath(), "/");

    EXPECT_TRUE(FileUtilities::hasAncestor(clip, Item(path("A"))));
    EXPECT_TRUE(FileUtilities::hasAncestor(clip, Item(path("A/sub"))));
    EXPECT_TRUE(FileUtilities::hasAncestor(clip, Item("/")));
    // A folder counts as its own ancestor, but a file does not, as the clip shows next.
    EXPECT_TRUE(FileUtilities::hasAncestor(Item(path("A")), Item(path("A"))));
    EXPECT_FALSE(FileUtilities::hasAncestor(clip, clip));
    EXPECT_FALSE(FileUtilities::hasAncestor(clip, Item(path("B"))));
    EXPECT_FALSE(FileUtilities::hasAncestor(clip, std::nullopt));
    // The lower-case folder really exists, so the refusal can come only from comparing case and
    // not from a missing folder.
    ASSERT_TRUE(QDir().mkpath(path("a/sub")));
    EXPECT_FALSE(FileUtilities::hasAncestor(clip, Item(path("a"))));
}

// Revealing ---------------------------------------------------------------------

TEST_F(FileUtilitiesTest, RevealAsksTheFileManagerThenOpensTheFolder)
{
    StatusLogModel window;
    Logger::setLogWindow(&window);
    const Item clip = make("A/" + kEmoji + ".mov");
    QStringList calls;
    bool showWorks = true;
    auto desktop = std::make_shared<ScriptedDesktop>();
    // Captures by reference, so changing showWorks later alters the answer without installing a
    // new desktop.
    desktop->fileManager = [&](const QString& p) {
        calls << "show " + p;
        return showWorks;
    };
    desktop->opener = [&](const QUrl& url) {
        calls << "open " + url.toLocalFile();
        return true;
    };
    DesktopServices::install(desktop);
    FileUtilities::reveal(clip);
    EXPECT_EQ(calls, QStringList{"show " + clip.filePath()});
    calls.clear();
    showWorks = false;
    FileUtilities::reveal(clip);
    // When the file manager declines, the fallback opens the containing folder A and not the clip
    // itself. Since that worked, nothing is logged.
    EXPECT_EQ(calls, (QStringList{"show " + clip.filePath(), "open " + path("A")}));
    EXPECT_EQ(window.rowCount(), 0);
}

TEST_F(FileUtilitiesTest, RevealFailuresAreLoggedNeverThrown)
{
    StatusLogModel window;
    Logger::setLogWindow(&window);
    int calls = 0;
    auto desktop = std::make_shared<ScriptedDesktop>();
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a callback returning bool.
    desktop->fileManager = [&](const QString&) -> bool {
        ++calls;
        throw std::runtime_error("bus gone");
    };
    desktop->opener = [](const QUrl&) { return false; };
    DesktopServices::install(desktop);
    const Item clip = make("clip.mov");
    EXPECT_NO_THROW(FileUtilities::reveal(clip));
    EXPECT_NO_THROW(FileUtilities::reveal(Item(path("missing.mov"))));
    // The missing file is reported without asking the file manager, so there is one call but two
    // logged rows.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(window.rowCount(), 2);
    EXPECT_EQ(window.row(0).message, "[file] Failed to reveal " + clip.filePath());
    EXPECT_EQ(window.row(1).message, "[file] Failed to reveal " + path("missing.mov"));
}

// Paths -------------------------------------------------------------------------

TEST(PathNames, EncodeReplacesTheDelimiter)
{
    // ":" and "/" trade places, so a name that contains the delimiter can stand in a joined path
    // without being split.
    EXPECT_EQ(FileUtilities::encodePathName("a:b", ":"), "a/b");
    EXPECT_EQ(FileUtilities::encodePathName("a/b", "/"), "a:b");
    // With a backslash as delimiter nothing is replaced, not even a backslash in the name.
    EXPECT_EQ(FileUtilities::encodePathName("a/b:c\\d", "\\"), "a/b:c\\d");
    // An unsupported character, an empty string and a delimiter longer than one character are all
    // refused with the same text.
    for (const char* bad : {"|", "", "::"}) {
        try {
            FileUtilities::encodePathName("a", bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unknown path delimiter");
        }
    }
}

TEST(PathNames, ColonPathsBecomePosixPaths)
{
    // The name differs between machines, so it is asked for. As the first component, in upper or
    // lower case, it becomes "/"; a foreign name such as Backup goes under /Volumes.
    const QString boot = FileUtilities::bootVolumeName();
    EXPECT_EQ(FileUtilities::absolutePathToNativePath(boot + ":Users:ann:clip.mov"), "/Users/ann/clip.mov");
    EXPECT_EQ(FileUtilities::absolutePathToNativePath(boot.toUpper() + ":Users:ann:clip.mov"),
              "/Users/ann/clip.mov");
    EXPECT_EQ(FileUtilities::absolutePathToNativePath(boot.toLower() + ":Users"), "/Users");
    EXPECT_EQ(FileUtilities::absolutePathToNativePath(boot), "/");
    EXPECT_EQ(FileUtilities::absolutePathToNativePath("Backup:Media:clip.mov"),
              "/Volumes/Backup/Media/clip.mov");
    // "a/b" is a single component of a colon path. Its slash has to become ":" or it would turn
    // into two folders.
    EXPECT_EQ(FileUtilities::absolutePathToNativePath(boot + ":a/b:c"), "/a:b/c");
}

TEST_F(FileUtilitiesTest, RelativePathsLeadFromTheAnchorToTheTarget)
{
    const Item doc = make("A/doc.verdoc");
    // Paths start from the folder of the document, which is A. B/clip.mov therefore needs one step
    // up: "..", "B", "clip.mov". A itself is "." and the temporary folder is "..". The clips are
    // never created, since only paths are compared.
    const struct
    {
        QString target;
        QString expected;
    } cases[] = {
        {"A/clip.mov", "clip.mov"},
        {"A/sub/clip.mov", "sub:clip.mov"},
        {"B/clip.mov", "..:B:clip.mov"},
        {"clip.mov", "..:clip.mov"},
        {"A/doc.verdoc", "doc.verdoc"},
        {"B/" + kEmoji + "/" + kAccented + ".mov", "..:B:" + kEmoji + ":" + kAccented + ".mov"},
        {"A/a:b.mov", "a/b.mov"},
        {"A", "."},
        {"", ".."},
    };
    for (const auto& c : cases) {
        const Item target(path(c.target));
        const QString relative = FileUtilities::relativePath(doc, target);
        EXPECT_EQ(relative, c.expected) << c.target.toStdString();
        // Naming ":" explicitly must give the same text as leaving the delimiter out.
        EXPECT_EQ(FileUtilities::relativePath(doc, target, ":"), c.expected);
        // Leads back from the same anchor, so a slash put in for a colon, as in "a/b.mov", must be
        // turned back into "a:b.mov".
        const FileUtilities::OptionalItem back = FileUtilities::relativeFolderItem(doc, relative);
        ASSERT_TRUE(back.has_value()) << c.target.toStdString();
        EXPECT_TRUE(FileUtilities::sameFile(back, target)) << back->filePath().toStdString();
    }
    EXPECT_EQ(FileUtilities::relativePath(doc, Item(path("B/x/clip.mov")), "/"), "../B/x/clip.mov");
    EXPECT_EQ(FileUtilities::relativePath(doc, Item(path("B/clip.mov")), "\\"), "..\\B\\clip.mov");
    EXPECT_THROW(FileUtilities::relativePath(doc, Item(path("B/clip.mov")), "|"), std::runtime_error);

    // A folder anchor is its own folder; two levels above it.
    const Item deep(path("A/sub"));
    // SetUp created A/sub as a folder, so the walk starts inside it and needs two steps up. Taken
    // as a file it would need one.
    EXPECT_EQ(FileUtilities::relativePath(deep, Item(path("clip.mov"))), "..:..:clip.mov");
}

TEST_F(FileUtilitiesTest, RelativeFolderItemWalksComponents)
{
    const Item doc = make("A/doc.verdoc");
    // The walk begins in the document's folder, and "." components leave the position unchanged.
    EXPECT_EQ(FileUtilities::relativeFolderItem(doc, ".:sub:.:clip.mov")->filePath(), path("A/sub/clip.mov"));
    EXPECT_EQ(FileUtilities::relativeFolderItem(doc, "../B/./x", "/")->filePath(), path("B/x"));
    EXPECT_EQ(FileUtilities::relativeFolderItem(doc, "..\\B", "\\")->filePath(), path("B"));
    // Too many ".." steps pass the top.
    QStringList up;
    for (int i = 0; i < 100; ++i)
        up << "..";
    // A hundred steps exceed the depth of the temporary folder. The result is none, not a path
    // that stops at "/".
    EXPECT_FALSE(FileUtilities::relativeFolderItem(doc, up.join(":")).has_value());
    EXPECT_THROW(FileUtilities::relativeFolderItem(doc, "x", ";"), std::runtime_error);
    // A "/" inside a component stays inside one name: it cannot climb.
    EXPECT_EQ(FileUtilities::relativeFolderItem(doc, "x/../../..")->filePath(), path("A/x:..:..:.."));
}

// Full-save-info records --------------------------------------------------------

TEST_F(FileUtilitiesTest, FullSaveInfoRecordsHoldThreeOrFourFields)
{
    const Item clip = make("B/" + kEmoji + ".mov");
    const Item doc = make("A/doc.verdoc");

    // Without an anchor the record has three fields: the platform, the native path and the save
    // information, which here is the same path again.
    const QString alone = FileUtilities::getFullSaveInfo(clip, std::nullopt);
    EXPECT_FALSE(alone.contains(u'\n'));
    QList<QByteArray> fields = FileUtilities::extractFullSaveInfoFields(alone);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0], "linux");
    EXPECT_EQ(QString::fromUtf8(fields[1]), clip.filePath());
    EXPECT_EQ(QString::fromUtf8(fields[2]), clip.filePath());

    const QString anchored = FileUtilities::getFullSaveInfo(clip, doc);
    // Three tabs separate four fields. The fourth is the relative path from the document, written
    // with "/".
    EXPECT_EQ(anchored.count(u'\t'), 3);
    fields = FileUtilities::extractFullSaveInfoFields(anchored);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(QString::fromUtf8(fields[3]), "../B/" + kEmoji + ".mov");
    // Decoding skips characters that are not base64, so encoding again is what reveals stray ones.
    for (const QString& field : anchored.split(u'\t'))
        EXPECT_EQ(QByteArray::fromBase64(field.toLatin1()).toBase64(), field.toLatin1());

    EXPECT_TRUE(FileUtilities::sameFile(FileUtilities::retrieveFileFromFullSaveInfo(anchored, doc), clip));
    EXPECT_TRUE(
        FileUtilities::sameFile(FileUtilities::retrieveFileFromFullSaveInfo(alone, std::nullopt), clip));
}

// Builds a record by hand in the form getFullSaveInfo() writes: base64 fields joined by tabs. The
// number of fields is not checked, so short records and those of other platforms can be made too.
QString record(const QList<QByteArray>& fields)
{
    QStringList encoded;
    for (const QByteArray& field : fields)
        encoded << QString::fromLatin1(field.toBase64());
    return encoded.join(u'\t');
}

TEST_F(FileUtilitiesTest, RetrieveFollowsAMovedDocumentAndItsMedia)
{
    const Item doc = make("A/doc.verdoc");
    const Item clip = make("A/sub/" + kAccented + ".mov");
    const QString saved = FileUtilities::getFullSaveInfo(clip, doc);
    // Both move together into another folder: the saved path is gone, the relative one still leads there.
    ASSERT_TRUE(QDir().rename(path("A"), path("Moved")));
    // The fourth field leads from the document to "sub" and the clip. Resolved from the new place
    // of the document, it gives the clip under Moved.
    const FileUtilities::OptionalItem found =
        FileUtilities::retrieveFileFromFullSaveInfo(saved, Item(path("Moved/doc.verdoc")));
    EXPECT_TRUE(FileUtilities::sameFile(found, Item(path("Moved/sub/" + kAccented + ".mov"))));
}

TEST_F(FileUtilitiesTest, RetrieveGivesNoneForShortOrDamagedRecords)
{
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo("", std::nullopt));
    // Two fields are one short of the smallest record.
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo(record({"linux", "/x"}), std::nullopt));
    // Four fields are present, but none decodes to anything.
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo("%%%\t***\t\t", std::nullopt));
    // The length is passed because the data begins with a zero byte, which would otherwise end it.
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo(record({"mac", "", QByteArray("\0\1\2", 3)}),
                                                             std::nullopt));
    // A pipe or a device is never taken for the media file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    // The pipe exists at exactly the saved path, so only its type can lead to none. Opening it for
    // reading would block until a writer came.
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo(
        FileUtilities::getFullSaveInfo(Item(path("pipe")), std::nullopt), std::nullopt));
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo(record({"linux", "/dev/null", "/dev/null"}),
                                                             std::nullopt));
}

TEST_F(FileUtilitiesTest, MacRecordsAreFoundByTheirPosixPathOnTheVolumes)
{
    // This volume has a Users folder but not the clip, so the search has to go on to the second
    // one.
    make("volA/Users/other.mov");
    const Item wanted = make("volB/Users/ann/clip.mov");
    // Plain folders stand in for mounted volumes, so no real mount is needed.
    FileUtilities::mountedVolumesHook().install([this] { return QStringList{path("volA"), path("volB")}; });
    // A record written on the other system: an alias that means nothing here, the POSIX native path.
    const QString mac = record({"mac", "/Users/ann/clip.mov", QByteArray("book\0\0\x01mark", 11)});
    EXPECT_TRUE(
        FileUtilities::sameFile(FileUtilities::retrieveFileFromFullSaveInfo(mac, std::nullopt), wanted));
    // The platform name is matched without regard to case. The leading volume name is dropped, and
    // Users, ann and clip.mov are looked up on each volume.
    EXPECT_TRUE(FileUtilities::sameFile(
        FileUtilities::retrieveFileFromFullSaveInfo(
            record({"MAC", "Macintosh HD:Users:ann:clip.mov", "alias"}), std::nullopt),
        wanted));
    // A relative path that leads to nothing goes on to the volumes.
    const QString withRelative = record({"mac", "/Users/ann/clip.mov", "alias", "..:gone:clip.mov"});
    // From A the relative path leads to gone/clip.mov beside it, which does not exist, so the
    // lookup falls through to the native path.
    EXPECT_TRUE(FileUtilities::sameFile(
        FileUtilities::retrieveFileFromFullSaveInfo(withRelative, Item(path("A/doc.verdoc"))), wanted));
    // Other platforms skip the save information and split at "\".
    const QString win = record({"win", "C:\\Users\\ann\\clip.mov", QFile::encodeName(path("A/doc.verdoc"))});
    // The record's third field names this file. It has to exist before the lookup, because
    // otherwise a wrong use of the save information would go unnoticed.
    make("A/doc.verdoc");
    EXPECT_TRUE(
        FileUtilities::sameFile(FileUtilities::retrieveFileFromFullSaveInfo(win, std::nullopt), wanted));
    // A stored path cannot climb out of a volume.
    make("secret.txt");
    // From volA the path Users/../.. arrives at the temporary folder, where secret.txt does exist,
    // so only the refusal to climb can give none.
    EXPECT_FALSE(FileUtilities::retrieveFileFromFullSaveInfo(record({"mac", "/Users/../../secret.txt", "a"}),
                                                             std::nullopt));
}

TEST_F(FileUtilitiesTest, FindPathOnVolumesTriesEachVolumeInOrder)
{
    // The clip is also on vol2, so the order of the list decides. The folder "empty" is never
    // created and must simply be passed over.
    const Item first = make("vol1/Media/clip.mov");
    make("vol2/Media/clip.mov");
    FileUtilities::mountedVolumesHook().install([this] {
        return QStringList{path("empty"), path("vol1"), path("vol2")};
    });
    EXPECT_TRUE(
        FileUtilities::sameFile(FileUtilities::findPathOnVolumes("Unmounted:Media:clip.mov", ":"), first));
    // Both spellings leave Media/clip.mov to be looked for: the colon form drops its volume name,
    // the slash form its leading slash.
    EXPECT_TRUE(FileUtilities::sameFile(FileUtilities::findPathOnVolumes("/Media/clip.mov", "/"), first));
    // An empty component between two slashes is ignored.
    EXPECT_TRUE(FileUtilities::sameFile(FileUtilities::findPathOnVolumes("/Media//clip.mov", "/"), first));
    // A lone name has nothing after a volume part, and neither has "Backup:". Accepting the latter
    // would yield a volume folder as the result.
    EXPECT_FALSE(FileUtilities::findPathOnVolumes("clip.mov", ":"));
    EXPECT_FALSE(FileUtilities::findPathOnVolumes("Backup:", ":"));
    EXPECT_FALSE(FileUtilities::findPathOnVolumes("Backup:Media:none.mov", ":"));
}

TEST(MountedVolumes, ListsTheRootFolder)
{
    const QStringList volumes = FileUtilities::mountedVolumes();
    EXPECT_TRUE(volumes.contains("/")) << volumes.join(", ").toStdString();
    // Uses the real list, in which kernel mounts under /proc must not appear as places to search.
    for (const QString& volume : volumes)
        EXPECT_FALSE(volume.startsWith("/proc")) << volume.toStdString();
}

} // namespace

// Files of /proc and /sys stat as regular files; they are neither read as texts nor found again
// from saved records, and each refusal says why.
TEST_F(FileUtilitiesTest, FilesOfPseudoFileSystemsAreNoOrdinaryFiles)
{
    const QString systemFile = QStringLiteral("it is a file of the system's own, not a file on a disk");
    const QString real = path("real.txt");
    ASSERT_TRUE(writeBytes(real, "text"));
    const struct
    {
        QString path;
        QString problem;
    } cases[] = {
        {QStringLiteral("/proc/self/mem"), systemFile},
        {QStringLiteral("/proc/self/status"), systemFile},
        {QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"), systemFile},
        {QStringLiteral("/dev/null"), QStringLiteral("it is not a regular file")},
        {path("missing.txt"), QStringLiteral("it does not exist")},
        {real, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Paths that this system lacks are skipped, except the one whose expected problem is its
        // absence.
        if (!QFileInfo::exists(c.path) && c.problem != u"it does not exist")
            continue; // a system without that file
        // An empty text means an ordinary file.
        EXPECT_EQ(FileUtilities::ordinaryFileProblem(c.path), c.problem);
        // Writes a record for the path and reads it straight back, so retrieval has to agree with
        // the check above on what is ordinary.
        const FileUtilities::OptionalItem found = FileUtilities::retrieveFileFromFullSaveInfo(
            FileUtilities::getFullSaveInfo(FileUtilities::Item(c.path), std::nullopt), std::nullopt);
        EXPECT_EQ(found.has_value(), c.problem.isEmpty());
        if (c.problem.isEmpty()) {
            EXPECT_EQ(FileUtilities::readFileBytes(c.path, 100), "text");
            continue;
        }
        try {
            // A generous limit, so that the refusal comes from the kind of file and not from its
            // size.
            FileUtilities::readFileBytes(c.path, 1000000);
            ADD_FAILURE() << "read";
        } catch (const IOException& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Could not open ") + c.path + QStringLiteral(": ") + c.problem);
        }
    }
    // Four bytes against a limit of 3: the call throws instead of returning the first three.
    EXPECT_THROW(FileUtilities::readFileBytes(real, 3), IOException) << "larger than allowed";
}
