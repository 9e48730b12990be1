/*
 * Checks how an update feed becomes a list of items and how the chosen item becomes a verified
 * file on disk. Feeds and items are built from literals, so these tests ask no server; the
 * free-name test adds a temporary folder for names that are already taken. The verification tests
 * run on the UpdaterTest fixture instead: serve() puts a file into its folder, and the responder
 * records the dialog that a failed verification raises.
 */
#include "UpdaterSupport.h"

#include "updater/KelpAppcast.h"
#include "updater/KelpAppcastItem.h"
#include "updater/KelpTaskWindow.h"

#include <QDir>
#include <QFile>

using namespace verbexa::test;

namespace {

// Reduces a comparison to -1, 0 or 1, because CompareVersions may return any magnitude (423
// against 420 gives 3) while the table below holds just the direction.
int sign(qint64 value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

} // namespace

// A missing, empty or non-numeric part counts as zero, so "1.0" equals "1.0.0", "1..2" equals
// "1.0.2" and "a.1" equals "0.1". A part is read up to its first non-digit: "2.1b3" equals "2.1".
// The twenty-one digit case does not fit into 64 bits and must still compare greater than 1, not
// wrap around.
TEST(KelpAppcastTest, VersionsCompareNumericallyPartByPart)
{
    const struct
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"2.1", "2.2", -1},    {"2.1", "2.1.1", -1}, {"423", "420", 1},    {"1.0", "1.0.0", 0},
        {"", "0.0", 0},        {"2.10", "2.9", 1},   {"2.1b3", "2.1", 0},  {"3.1", "3.1.0.0", 0},
        {"3.1", "3.0.0.0", 1}, {"a.1", "0.1", 0},    {"1..2", "1.0.2", 0}, {"100000000000000000000", "1", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(KelpAppcastItem::CompareVersions(c.a, c.b)), c.order) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, or the answer would depend on which side the
        // installed version is passed.
        EXPECT_EQ(sign(KelpAppcastItem::CompareVersions(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
    }
    EXPECT_EQ(KelpAppcastItem::CompareVersions("423", "420"), 3);
}

TEST(KelpAppcastTest, AFeedListsItsItemsInDocumentOrderAndOffersTheFirstNewerOne)
{
    // Holds four items: a 3.1 with a Windows download, a 9 nested inside it, a 3.2 whose address
    // attribute is misspelt in case, and one without an enclosure. Element names vary in case on
    // purpose, since ITEM, Item and item all have to be found.
    const QString feed = QStringLiteral(
        "<rss xmlns:sparkle='x'><channel>"
        "<ITEM><enclosure url='https://h/Verbexa%203.1.zip' length='12abc' md5hash='AB' sparkle:version='3.1'"
        " w32url='https://h/w.exe' w32length='7' w32md5hash='cd'/>"
        "<sparkle:releaseNotesLink>\n   https://h/notes 3.1.html \n</sparkle:releaseNotesLink>"
        "<sparkle:releaseNotesLink>https://h/second.html</sparkle:releaseNotesLink>"
        "<item><enclosure sparkle:version='9' sparkle:shortVersionString='Nine'/></item></ITEM>"
        "<Item><enclosure sparkle:version='3.2' URL='https://h/ignored.zip'/></Item>"
        "<item><title>no enclosure</title></item>"
        "</channel></rss>");
    const KelpAppcast appcast(nullptr, feed);
    EXPECT_FALSE(appcast.parseFailed());
    EXPECT_EQ(appcast.getSource(), feed);
    const auto& items = appcast.getItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->version, "3.1");
    EXPECT_EQ(items[0]->displayVersion(), "3.1");
    EXPECT_EQ(items[0]->macURL, "https://h/Verbexa%203.1.zip");
    // The length attribute is "12abc"; its leading digits count and the rest is dropped.
    EXPECT_EQ(items[0]->macSize, 12);
    EXPECT_EQ(items[0]->DownloadSignature(0), "AB");
    EXPECT_EQ(items[0]->DownloadURL(2), "https://h/w.exe");
    EXPECT_EQ(items[0]->DownloadSize(2), 7);
    EXPECT_EQ(items[0]->DownloadSignature(2), "cd");
    // The first of the two release notes links wins, with the line breaks and spaces around it
    // trimmed but the space inside it kept.
    EXPECT_EQ(items[0]->noteURL, "https://h/notes 3.1.html");
    // The address keeps its %20, while the file name derived from it is decoded.
    EXPECT_EQ(items[0]->getFileName(0), "Verbexa 3.1.zip");
    // The nested item comes after the one that holds it.
    EXPECT_EQ(items[1]->displayVersion(), "Nine");
    // Attribute names are exact: "URL" is not "url".
    EXPECT_EQ(items[2]->version, "3.2");
    EXPECT_EQ(items[2]->macURL, QString());
    EXPECT_EQ(items[2]->getFileName(0), "unknown");
    // An item without an enclosure still takes its place in the list, with an empty version.
    EXPECT_EQ(items[3]->version, QString());
    // The first newer item wins, not the newest.
    ASSERT_NE(appcast.updateForVersion("3.0.0.0"), nullptr);
    EXPECT_EQ(appcast.updateForVersion("3.0.0.0")->version, "3.1");
    EXPECT_EQ(appcast.updateForVersion("3.1.0.0")->version, "9");
    EXPECT_EQ(appcast.updateForVersion("10"), nullptr);
}

TEST(KelpAppcastTest, TheRootElementIsNeverAnItemAndTextThatIsNoXmlHasNone)
{
    EXPECT_TRUE(KelpAppcast(nullptr, "<item><enclosure sparkle:version='5'/></item>").getItems().isEmpty());
    // Each text has to set parseFailed() as well as give no items: an empty list alone could also
    // come from a sound feed that has nothing to offer.
    for (const char* text : {"not xml at all", "<rss><item></rss>", ""}) {
        const KelpAppcast appcast(nullptr, QString::fromUtf8(text));
        EXPECT_TRUE(appcast.parseFailed()) << text;
        EXPECT_TRUE(appcast.getItems().isEmpty()) << text;
    }
}

TEST(KelpAppcastTest, NodeTextJoinsTrimmedTextPiecesAndSkipsCData)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<a> one <b> two </b><![CDATA[ three ]]><!-- four --> five </a>"));
    // Pieces are trimmed before they are joined, so no space remains between them. pugixml keeps
    // the CDATA section as a node under its default options, so leaving out "three" is the work of
    // getNodeText().
    EXPECT_EQ(KelpAppcastItem::getNodeText(document.child("a")), "onetwofive");
    // Child names match regardless of case, unlike attribute names.
    EXPECT_EQ(KelpAppcastItem::ChildText(document.child("a"), "B"), "two");
    EXPECT_EQ(KelpAppcastItem::ChildText(document.child("a"), "c"), QString());
    EXPECT_EQ(KelpAppcastItem::getNodeText(pugi::xml_node()), QString());
}

// One level of recursion for each of the 200000 nested items would overflow the stack. The
// enclosure sits in the innermost item, which comes last in document order, so its version also
// shows that the walk got to the bottom.
TEST(KelpAppcastTest, AVeryDeeplyNestedFeedIsReadWithoutExhaustingTheStack)
{
    QString feed = QStringLiteral("<rss>");
    for (int i = 0; i < 200000; ++i)
        feed += QStringLiteral("<item>");
    feed += QStringLiteral("<enclosure sparkle:version='4'/>");
    for (int i = 0; i < 200000; ++i)
        feed += QStringLiteral("</item>");
    feed += QStringLiteral("</rss>");
    const KelpAppcast appcast(nullptr, feed);
    ASSERT_EQ(appcast.getItems().size(), 200000);
    EXPECT_EQ(appcast.getItems().constLast()->version, "4");
}

// The path is decoded first and cut after its last slash or backslash second; the other order
// would let %2F bring a folder back into the name. "a%2F..%2F..%2Fescape.bin" becomes
// "a/../../escape.bin" and then "escape.bin". Query and fragment do not count, and an empty name,
// a dot name or one with a control character becomes "unknown".
TEST(KelpAppcastTest, TheDownloadNameIsOnePlainFileNameOfTheAddress)
{
    const struct
    {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://h/dl/Verbexa%203.1.zip", "Verbexa 3.1.zip"},
        {"", "unknown"},
        {"https://h/dl/", "unknown"},
        {"https://h/..%2F..%2F.bashrc", ".bashrc"},
        {"https://h/a%2F..%2F..%2Fescape.bin", "escape.bin"},
        {"https://h/..%5C..%5Cwin.exe", "win.exe"},
        {"https://h/%2E%2E", "unknown"},
        {"https://h/.", "unknown"},
        {"https://h/Update.zip?token=%2F..%2Fx", "Update.zip"},
        {"https://h/Update.zip#part", "Update.zip"},
        {"https://h/bad%00name.zip", "unknown"},
        {"https://h/line%0Abreak.zip", "unknown"},
        {"https://h/%C3%A9t%C3%A9.zip", "\xc3\xa9t\xc3\xa9.zip"},
    };
    for (const auto& c : cases) {
        KelpAppcastItem item;
        item.macURL = QString::fromUtf8(c.url);
        EXPECT_EQ(item.getFileName(0), QString::fromUtf8(c.name)) << c.url;
    }
}

TEST(KelpAppcastTest, PlatformCodesChooseTheDownload)
{
    EXPECT_EQ(KelpUpdater::getRealPlatform(0), 1);
    EXPECT_EQ(KelpUpdater::getRealPlatform(1), 1);
    EXPECT_EQ(KelpUpdater::getRealPlatform(2), 2);
}

// The number goes before the last dot: "archive.tar.gz" gives "archive.tar 1.gz". A name that ends
// in a dot loses it, and ".profile" is all extension, so its number follows an empty base.
TEST(KelpAppcastTest, FreeNamesCountUpBeforeTheExtension)
{
    TempFolder folder;
    const struct
    {
        const char* name;
        QStringList taken;
        const char* result;
    } cases[] = {
        {"Update.zip", {}, "Update.zip"},   {"Update.zip", {"Update.zip", "Update 1.zip"}, "Update 2.zip"},
        {"README", {"README"}, "README 1"}, {"archive.tar.gz", {"archive.tar.gz"}, "archive.tar 1.gz"},
        {"notes.", {"notes."}, "notes 1"},  {".profile", {".profile"}, " 1.profile"},
    };
    int round = 0;
    for (const auto& c : cases) {
        // A folder for each case keeps the names taken in one from blocking those of the next.
        const QString sub = folder.file(QString::number(++round));
        ASSERT_TRUE(QDir().mkpath(sub));
        for (const QString& name : c.taken)
            ASSERT_TRUE(writeBytes(QDir(sub).filePath(name), "x"));
        const FileUtilities::Item unique =
            KelpUpdater::getUniqueFolderItem(QFileInfo(QDir(sub).filePath(c.name)));
        EXPECT_EQ(unique.fileName(), QString::fromUtf8(c.result)) << c.name;
        // The result lies under the canonical path, which differs from the given one when the
        // temporary folder is reached through a link.
        EXPECT_EQ(unique.absolutePath(), QFileInfo(sub).canonicalFilePath());
        EXPECT_FALSE(unique.exists());
    }
    // A link under the name counts as taken, even one that leads nowhere.
    const QString sub = folder.file("links");
    ASSERT_TRUE(QDir().mkpath(sub));
    // QFileInfo::exists() follows links and is false for this one, so a search that relied on it
    // alone would hand out the name.
    ASSERT_TRUE(QFile::link(folder.file("nowhere"), QDir(sub).filePath("Update.zip")));
    EXPECT_EQ(KelpTaskWindow::getDownloadLocation(sub, "Update.zip").fileName(), "Update 1.zip");
}

// A suite of its own, because GoogleTest does not let TEST and TEST_F share a suite name.
class KelpVerificationTest : public UpdaterTest
{
};

// The digest compares without regard to case, and an item that announces no digest fails instead
// of skipping the check. A failure raises exactly one dialog, a success none.
TEST_F(KelpVerificationTest, ADownloadVerifiesOnlyWithTheAnnouncedSizeAndDigest)
{
    const QByteArray bytes("the update's bytes");
    serve("update.zip", bytes);
    const QString path = folder.file("update.zip");
    const struct
    {
        qint64 size;
        QString md5;
        bool verifies;
        const char* message;
    } cases[] = {
        {bytes.size(), md5Hex(bytes), true, nullptr},
        {bytes.size(), md5Hex(bytes).toUpper(), true, nullptr},
        {bytes.size() + 1, md5Hex(bytes), false, "Verification error: File size mismatch."},
        {bytes.size(), md5Hex("other"), false, "Verification error: File hash mismatch."},
        {bytes.size(), QString(), false, "Verification error: File hash mismatch."},
    };
    for (const auto& c : cases) {
        responder->clear();
        KelpAppcastItem item;
        item.macSize = c.size;
        item.macSignature = c.md5;
        EXPECT_EQ(item.verifyDownloadedUpdate(QFileInfo(path), 0), c.verifies) << c.md5.toStdString();
        if (c.message) {
            ASSERT_EQ(responder->count(), 1);
            EXPECT_EQ(responder->last().message, c.message);
        } else {
            EXPECT_EQ(responder->count(), 0);
        }
    }
}

TEST_F(KelpVerificationTest, DigestsAreOfTheWholeFileInLowerCase)
{
    serve("empty", QByteArray());
    EXPECT_EQ(KelpAppcastItem::CalculateFileHash(QFileInfo(folder.file("empty"))),
              "d41d8cd98f00b204e9800998ecf8427e");
    // 3 MiB and 17 bytes with one odd byte near the start: a digest that missed the uneven end or
    // the beginning would differ.
    QByteArray large(3 * 1024 * 1024 + 17, 'v');
    large[12345] = 'w';
    serve("large", large);
    EXPECT_EQ(KelpAppcastItem::CalculateFileHash(QFileInfo(folder.file("large"))), md5Hex(large));
    // A file that cannot be read gives an empty string, unlike the empty file above, which has a
    // real digest.
    EXPECT_EQ(KelpAppcastItem::CalculateFileHash(QFileInfo(folder.file("missing"))), QString());
    EXPECT_EQ(KelpAppcastItem::CalculateFileHash(std::nullopt), QString());
}
