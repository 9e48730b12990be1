#include "TestSupport.h"

#include "app/UndecodableFileName.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using verbexa::test::TempFolder;

namespace {

// A file or folder under a name given by its bytes, which the toolkit can neither make nor remove
// when they are not UTF-8; removed with the object.
class RawEntry
{
public:
    RawEntry(const QByteArray& path, bool folder) : mPath(path), mFolder(folder)
    {
        if (folder) {
            mMade = ::mkdir(path.constData(), 0700) == 0;
        } else {
            const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            mMade = file >= 0 && ::write(file, "x", 1) == 1;
            if (file >= 0)
                ::close(file);
        }
    }
    ~RawEntry()
    {
        if (mMade)
            mFolder ? ::rmdir(mPath.constData()) : ::unlink(mPath.constData());
    }
    RawEntry(const RawEntry&) = delete;
    RawEntry& operator=(const RawEntry&) = delete;
    bool made() const { return mMade; }

private:
    QByteArray mPath;
    bool mFolder;
    bool mMade = false;
};

} // namespace

TEST(UndecodableFileName, ShowsBytesThatAreNotUtf8AsHex)
{
    const struct
    {
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {"bad\xff\xfe.verdoc", R"(bad\xFF\xFE.verdoc)"},
        {"caf\xc3\xa9.verdoc", "caf\xc3\xa9.verdoc"},
        {"cut\xe2\x82.verdoc", R"(cut\xE2\x82.verdoc)"}, // a sequence cut short
        {"long\xc0\xaf", R"(long\xC0\xAF)"},             // an overlong "/"
        {"\xed\xa0\x80surrogate", R"(\xED\xA0\x80surrogate)"},
        {"latin1 \xe9t\xe9", R"(latin1 \xE9t\xE9)"},
        {"\xf0\x9f\x98\x80 smile", "\xf0\x9f\x98\x80 smile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(UndecodableFileName::shown(c.bytes), QString::fromUtf8(c.shown));
    }
}

// The name on disk is found again from the text the toolkit made of it, whether it is the file's
// own or a folder's on the way; a path that names nothing for another reason is not taken for one.
TEST(UndecodableFileName, FindsTheNameOnDiskThatAPathStandsFor)
{
    TempFolder temp;
    const QByteArray base = QFile::encodeName(temp.path());
    RawEntry file(base + "/bad\xff\xfe.verdoc", false);
    ASSERT_TRUE(file.made());
    RawEntry folder(base + "/d\xff", true);
    ASSERT_TRUE(folder.made());
    RawEntry inside(base + "/d\xff/notes.verdoc", false);
    ASSERT_TRUE(inside.made());

    // The text the program is given for each, as the toolkit decodes it.
    const QString filePath = QFile::decodeName(base + "/bad\xff\xfe.verdoc");
    ASSERT_TRUE(filePath.contains(QChar::ReplacementCharacter));
    ASSERT_FALSE(QFile::exists(filePath)) << "the toolkit reaches the file by this text after all";
    const std::optional<UndecodableFileName> ofFile = UndecodableFileName::find(filePath);
    ASSERT_TRUE(ofFile.has_value());
    EXPECT_EQ(ofFile->shownPath(), temp.path() + R"(/bad\xFF\xFE.verdoc)");
    EXPECT_EQ(ofFile->reason(),
              QStringLiteral(R"(The name of the file bad\xFF\xFE.verdoc in )") + temp.path() +
                  R"( holds bytes that are not UTF-8 (\xFF \xFE). Verbexa names files in UTF-8 only )"
                  R"(and cannot open a file by this name: give the file a name in UTF-8 (a file )"
                  R"(manager can rename it) and open it again.)");

    const std::optional<UndecodableFileName> ofFolder =
        UndecodableFileName::find(QFile::decodeName(base + "/d\xff/notes.verdoc"));
    ASSERT_TRUE(ofFolder.has_value());
    EXPECT_EQ(ofFolder->shownPath(), temp.path() + R"(/d\xFF/notes.verdoc)");
    EXPECT_TRUE(
        ofFolder->reason().startsWith(QStringLiteral(R"(The name of the folder d\xFF in )") + temp.path()))
        << ofFolder->reason().toStdString();

    // A relative path, from the folder it is relative to.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    const std::optional<UndecodableFileName> relative =
        UndecodableFileName::find(QFile::decodeName("bad\xff\xfe.verdoc"));
    QDir::setCurrent(before);
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(relative->shownPath(), temp.path() + R"(/bad\xFF\xFE.verdoc)");

    for (const QString& other : QStringList{
             temp.path() + QStringLiteral("/gone.verdoc"),                // nothing there
             temp.path() + QStringLiteral("/gone\uFFFD.verdoc"),          // no name reads so
             QFile::decodeName(base + "/bad\xfe\xff.verdoc").append('x'), // nor so
             temp.path() + QStringLiteral("/nowhere/bad\uFFFD\uFFFD.verdoc"),
         }) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_FALSE(UndecodableFileName::find(other).has_value());
    }
    // A name that holds U+FFFD itself is a name like any other.
    ASSERT_TRUE(verbexa::test::writeBytes(temp.file(QStringLiteral("odd\uFFFD.verdoc")), "x"));
    EXPECT_FALSE(UndecodableFileName::find(temp.file(QStringLiteral("odd\uFFFD.verdoc"))).has_value());
}
