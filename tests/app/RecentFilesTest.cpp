/*
 * Checks the recent files list from the menu down to the bytes on disk. Documents go in through
 * the manager, which keeps a menu of entries, writes a binary store and passes chosen entries to a
 * target; the tests compare captions, store bytes and what the target received. A fixture joins a
 * temporary folder, a menu, a recording target and a manager aimed at a store in that folder.
 * Damaged or unusual stores are planted there before load() is called. Adding and clearing write
 * the store at once, so it is read straight afterwards.
 */
#include "TestSupport.h"
#include "app/RecentFileItem.h"
#include "app/RecentFileManager.h"
#include "app/RecentFileStore.h"
#include "app/RecentFileTarget.h"

#include "core/Logger.h"
#include "core/StatusLogModel.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Keeps requests in the order they came, in two lists, so that a test can tell an opened path from
// a reported caption.
struct RecordingTarget : RecentFileTarget
{
    QStringList opened;
    QStringList errors;
    void openRecentFile(const QString& path) override { opened.append(path); }
    void openRecentFileError(const QString& caption) override { errors.append(caption); }
};

// Numbers in the store are four bytes, lowest first: 2 becomes 02 00 00 00. The size is passed on
// because the zero bytes would otherwise end the array early.
QByteArray u32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QString touch(const TempFolder& folder, const QString& name)
{
    const QString path = folder.file(name);
    writeBytes(path, "doc");
    return path;
}

// The order of the members matters: the manager is given the target and the menu, so they are made
// before it and destroyed after it, and the store path needs the folder.
struct Fixture
{
    TempFolder folder;
    QMenu menu;
    RecordingTarget target;
    RecentFileManager manager{target, &menu};
    QString store = folder.file("recents.bin");
    Fixture() { manager.setFile(store); }
    QStringList captions() const
    {
        QStringList out;
        // Items are numbered from 1, so the last index equals the count.
        for (qint64 n = 1; n <= manager.countItems(); ++n)
            out.append(manager.getNthItem(n)->text());
        return out;
    }
};

} // namespace

TEST(RecentFiles, StoreBytesFollowTheLayoutExactly)
{
    Fixture f;
    const QString a = touch(f.folder, "a.verdoc");
    const QString b = touch(f.folder, "b.verdoc");
    f.manager.addFile(a);
    f.manager.addFile(b);
    const QByteArray pathA = QFileInfo(a).canonicalFilePath().toUtf8();
    const QByteArray pathB = QFileInfo(b).canonicalFilePath().toUtf8();
    // A count comes first, then for every entry a caption with a one-byte length and a block with
    // a four-byte length, and after the last entry the paths in the same order. Here block and
    // path are both the canonical path. The length bytes have literals of their own because
    // "\x08b" would be read as a single hex escape.
    const QByteArray expected = u32(2) + QByteArray("\x08") + "b.verdoc" + u32(pathB.size()) + pathB +
                                QByteArray("\x08") + "a.verdoc" + u32(pathA.size()) + pathA +
                                u32(pathB.size()) + pathB + u32(pathA.size()) + pathA;
    EXPECT_EQ(readBytes(f.store), expected);
    // The separator and "Clear Menu" close the menu.
    ASSERT_EQ(f.menu.actions().size(), 4);
    EXPECT_TRUE(f.menu.actions()[2]->isSeparator());
    EXPECT_EQ(f.menu.actions()[3]->text(), "Clear Menu");
}

TEST(RecentFiles, ALoadedStoreIsWrittenBackUnchanged)
{
    // Caption lengths count UTF-8 bytes, so the four letters of "Bärn" give 5. The block "xyz" is
    // no path, and the second entry has an empty block and an empty path; both must survive the
    // round trip.
    const QByteArray stored = u32(2) + QByteArray("\x05") + "Bärn" + u32(3) + "xyz" + QByteArray("\x01") +
                              "q" + u32(0) + u32(4) + "/p/q" + u32(0);
    Fixture f;
    ASSERT_TRUE(writeBytes(f.store, stored));
    f.manager.load();
    EXPECT_EQ(f.captions(), (QStringList{"Bärn", "q"}));
    f.manager.save();
    EXPECT_EQ(readBytes(f.store), stored);
}

// A damaged store keeps what was read before the damage, and no length is trusted.
TEST(RecentFiles, DamagedStoresKeepTheEntriesBeforeTheDamage)
{
    const QByteArray one = QByteArray("\x03") + "one" + u32(4) + "/one";
    const QByteArray two = QByteArray("\x03") + "two" + u32(4) + "/two";
    // A length of 0xFFFFFFF0 would be -16 as a signed 32-bit number, so a plain "not too large"
    // test could miss it. two.left(5) stops after the first byte of the block length. The last two
    // cases break in the path list, when both captions are already complete.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QStringList captions;
    } cases[] = {
        {"empty", QByteArray(), {}},
        {"count cut short", QByteArray("\x02\x00", 2), {}},
        {"huge count", u32(0xFFFFFFFF) + one + two, {"one", "two"}},
        {"huge caption length", u32(2) + one + QByteArray("\xFF") + "tw", {"one"}},
        {"huge save-information length",
         u32(2) + one + QByteArray("\x03") + "two" + u32(0xFFFFFFF0) + "/two",
         {"one"}},
        {"cut inside the second entry", u32(2) + one + two.left(5), {"one"}},
        {"paths missing", u32(2) + one + two, {"one", "two"}},
        {"huge path length", u32(2) + one + two + u32(4) + "/one" + u32(0x7FFFFFFF), {"one", "two"}},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_TRUE(writeBytes(f.store, c.bytes));
        f.manager.load();
        EXPECT_EQ(f.captions(), c.captions) << c.what;
    }
}

TEST(RecentFiles, ElevenAdditionsKeepTheLastTenNewestFirst)
{
    Fixture f;
    QStringList expected;
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("doc%1.verdoc").arg(i);
        f.manager.addFile(touch(f.folder, name));
        expected.prepend(name);
    }
    // After the loop the list runs from doc11 down to doc1; the oldest falls out.
    expected.removeLast();
    EXPECT_EQ(f.captions(), expected);
    EXPECT_EQ(RecentFileStore::decode(readBytes(f.store)).size(), 10);
}

TEST(RecentFiles, AStoreOfTwelveShowsAllUntilTheNextAddition)
{
    // The limit of ten applies when a file is added, not on loading: twelve entries stay twelve,
    // then the new one remains with nine of the old.
    QList<RecentFileStore::Record> records;
    for (int i = 0; i < 12; ++i)
        records.append({QByteArray::number(i), QByteArray("/x/") + QByteArray::number(i), QByteArray()});
    Fixture f;
    writeBytes(f.store, RecentFileStore::encode(records));
    f.manager.load();
    EXPECT_EQ(f.manager.countItems(), 12);
    f.manager.addFile(touch(f.folder, "new.verdoc"));
    EXPECT_EQ(f.manager.countItems(), 10);
    EXPECT_EQ(f.manager.getNthItem(1)->text(), "new.verdoc");
}

TEST(RecentFiles, ClearMenuLeavesAZeroCount)
{
    Fixture f;
    f.manager.addFile(touch(f.folder, "a.verdoc"));
    const QList<QAction*> actions = f.menu.actions();
    actions.last()->trigger();
    EXPECT_EQ(f.manager.countItems(), 0);
    EXPECT_EQ(readBytes(f.store), u32(0));
}

TEST(RecentFiles, ChoosingAnEntryOpensItWithoutReorderingOrWriting)
{
    Fixture f;
    const QString a = touch(f.folder, "a.verdoc");
    const QString b = touch(f.folder, "b.verdoc");
    f.manager.addFile(a);
    f.manager.addFile(b);
    // With the store gone, a write caused by the choice would show as a new file. Item 2 is a, the
    // older entry.
    QFile::remove(f.store);
    f.manager.getNthItem(2)->trigger();
    EXPECT_EQ(f.target.opened, QStringList{QFileInfo(a).canonicalFilePath()});
    EXPECT_EQ(f.captions(), (QStringList{"b.verdoc", "a.verdoc"}));
    EXPECT_FALSE(QFile::exists(f.store));
}

TEST(RecentFiles, AnEntryWhoseFileIsGoneReportsItsCaption)
{
    Fixture f;
    writeBytes(f.store,
               RecentFileStore::encode({{"gone.verdoc", f.folder.file("gone.verdoc").toUtf8(), {}}}));
    f.manager.load();
    f.manager.getNthItem(1)->trigger();
    // The second try shows that a failure leaves the entry in its place.
    f.manager.getNthItem(1)->trigger();
    EXPECT_EQ(f.target.errors, (QStringList{"gone.verdoc", "gone.verdoc"}));
    EXPECT_EQ(f.manager.countItems(), 1);
}

// The same file reached by a symbolic link or "..": one entry. Letter case makes another file.
TEST(RecentFiles, EntriesCompareByCanonicalPathExactly)
{
    Fixture f;
    QDir(f.folder.path()).mkdir("sub");
    const QString a = touch(f.folder, "A.verdoc");
    // This needs a file system that tells letter case apart; otherwise it would be the same file
    // as A.verdoc.
    const QString lower = touch(f.folder, "a.verdoc");
    QFile::link(a, f.folder.file("link.verdoc"));
    f.manager.addFile(a);
    f.manager.addFile(f.folder.file("link.verdoc"));
    f.manager.addFile(f.folder.file("sub/../A.verdoc"));
    EXPECT_EQ(f.manager.countItems(), 1);
    f.manager.addFile(lower);
    EXPECT_EQ(f.captions(), (QStringList{"a.verdoc", "A.verdoc"}));

    // Entries read from the store match by their stored path, exactly as well.
    f.manager.save();
    // The second manager knows the documents from the stored bytes alone. Adding A again moves it
    // in front of a and makes no third entry.
    Fixture g;
    writeBytes(g.store, readBytes(f.store));
    g.manager.load();
    g.manager.addFile(f.folder.file("sub/../A.verdoc"));
    EXPECT_EQ(g.captions(), (QStringList{"A.verdoc", "a.verdoc"}));
}

TEST(RecentFiles, LongCaptionsAreCutAtACharacterBoundary)
{
    const QString caption = QString(200, QChar(0x00E4)); // 400 bytes in UTF-8
    // The one-byte length allows 255 bytes. With two bytes to a letter, 127 letters fill 254, and
    // byte 255 would be half a letter.
    const QByteArray stored = RecentFileStore::storedCaption(caption);
    EXPECT_LE(stored.size(), 255);
    EXPECT_EQ(QString::fromUtf8(stored), QString(127, QChar(0x00E4)));
}

// A store that is no regular file (a FIFO stopped the start-up for good), or one far larger than
// any this program writes, is not read: it is logged, moved aside, the list starts empty, and the
// next addition writes a real store in its place.
TEST(RecentFiles, AStoreThatCannotBeReadIsSetAsideAndTheListStartsEmpty)
{
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> plant;
        const char* reason;
    } cases[] = {
        {"FIFO", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; },
         "it is not a regular file"},
        {"link to a device", [](const QString& file) { return QFile::link("/dev/zero", file); },
         "it is not a regular file"},
        {"too large",
         [](const QString& file) {
             QFile out(file);
             // resize() gives the file its 64 MiB without the test having to write that much data.
             return out.open(QIODevice::WriteOnly) && out.resize(64 * 1024 * 1024);
         },
         "it is larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ASSERT_TRUE(c.plant(f.store));
        StatusLogModel log;
        // The logger is shared by the whole process, so it starts from a reset here. It is reset
        // again after load() because it was given the address of a log that ends with this pass of
        // the loop.
        Logger::resetForTesting();
        Logger::setLogWindow(&log);
        f.manager.load();
        Logger::resetForTesting();
        EXPECT_EQ(f.manager.countItems(), 0);
        QStringList lines;
        for (int i = 0; i < log.rowCount(); ++i)
            lines.append(log.row(i).message);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().startsWith("[recent] Moved the recent files list " + f.store + " to " +
                                             f.store + ".rejected-"))
            << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(c.reason)) << lines.first().toStdString();
        // exists() follows links and is false for a dangling one, so the link itself is asked
        // about as well.
        EXPECT_FALSE(QFileInfo::exists(f.store) || QFileInfo(f.store).isSymLink());

        f.manager.addFile(touch(f.folder, "a.verdoc"));
        EXPECT_TRUE(QFileInfo(f.store).isFile() && !QFileInfo(f.store).isSymLink());
        EXPECT_EQ(RecentFileStore::decode(readBytes(f.store)).size(), 1);
    }
}
