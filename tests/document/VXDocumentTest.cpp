/*
 * Exercises the key=value store behind a document: the fill-ins a fresh store receives, how values
 * are set, converted and announced, which files count as the program's own, and how older files
 * are brought up to the current form when opened. Most tests write raw bytes to a temporary file,
 * open it in a new store and read elements back by key. Messages collect in a responder shared by
 * a whole test, so it must be cleared before a case whose messages are compared.
 */
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "document/SavedFileDescription.h"
#include "document/VXDocument.h"
#include "timecode/TimeCode.h"

using verbexa::test::MessageRecorder;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;
using Item = FileUtilities::Item;

namespace {

class VXDocumentTest : public verbexa::test::DocumentTestBase
{
protected:
    // The counter rises before it is used, so calls give f1.verdoc, f2.verdoc and so on, and no
    // case reads bytes left by an earlier one. A failed write is only an EXPECT, because ASSERT
    // cannot be used in a function that returns a value.
    QString fileWith(const QByteArray& bytes)
    {
        const QString path = tmp.file(QStringLiteral("f%1.verdoc").arg(++mCount));
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    TempFolder tmp;
    int mCount = 0;
};

// Kept in sorted order, because it is compared with sorted keys and with the lines of a saved
// file. A new fill-in has to be inserted at its sorted place.
const QStringList kFillIns{
    "app",           "font.name",      "font.size",    "print.bottom", "print.left",
    "print.right",   "print.top",      "print.units",  "tc.format",    "tc.includesourcename",
    "tc.omitframes", "tc.unbracketed", "timecode.fps", "version"};

TEST_F(VXDocumentTest, NewStoreHoldsTheFillInsOnly)
{
    // Set before the store is built, since the fill-ins take their values from the preferences: 25
    // and Courier come back below.
    prefs().setTimecodeFPS(TimeCode::kRate25);
    prefs().setTranscriptFont("Courier");
    VXDocument store;
    QStringList keys = store.storedKeys();
    keys.sort();
    EXPECT_EQ(keys, kFillIns);
    EXPECT_EQ(store.getElement("version"), "1.1");
    EXPECT_EQ(store.getElement("app"), "Verbexa");
    EXPECT_EQ(store.getElement("timecode.fps"), "25");
    EXPECT_EQ(store.getElement("font.name"), "Courier");
    EXPECT_EQ(store.getElement("print.units"), "1");
    // Neither "type" nor "offline.title" is among the stored keys, yet both have a value: reading
    // falls back to a default without storing it.
    EXPECT_EQ(store.getType(), "none");
    EXPECT_EQ(store.getElement("offline.title"), "Untitled");
    EXPECT_FALSE(store.isDirty());

    const QString path = tmp.file("new.verdoc");
    store.setFile(Item(path));
    ASSERT_EQ(store.save(), FileBackend::SaveResultSaved);
    const QString text = QString::fromUtf8(readBytes(path));
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Keeps the text before the first equals sign, so "version=1.1" becomes "version" and only
    // keys and their order are compared.
    for (QString& line : lines)
        line = line.section(u'=', 0, 0);
    EXPECT_EQ(lines, kFillIns) << "stored elements only, in sorted order";
}

TEST_F(VXDocumentTest, ElementAccessAndAnnouncements)
{
    VXDocument store;
    // The pattern lets through only names starting with "element." or "document.", so other
    // messages cannot upset the exact comparisons.
    MessageRecorder rec(&store, QStringLiteral("^(element|document)\\."));
    store.setElement("type", "none");
    EXPECT_EQ(rec.log, (QStringList{"document.dirty=true", "element.changed=type"}))
        << "a value equal to its default is stored and announced";
    EXPECT_FALSE(store.missingElement("type"));
    rec.clear();
    store.setElement("type", "NONE");
    EXPECT_TRUE(rec.log.isEmpty()) << "letter case alone is no change";
    EXPECT_EQ(store.getElement("type"), "none");

    store.setElementDouble("print.top", 0.333333333);
    // Doubles are stored as shortened text: nine decimals go in and six come back.
    EXPECT_EQ(store.getElement("print.top"), "0.333333");
    store.setElementInteger("font.size", -12);
    EXPECT_EQ(store.getElementInteger("font.size"), -12);
    store.setElementBoolean("tc.omitframes", true);
    EXPECT_TRUE(store.getElementBoolean("tc.omitframes"));
    // A text such as "yes" is stored as given but does not read as true.
    store.setElement("tc.omitframes", "yes");
    EXPECT_FALSE(store.getElementBoolean("tc.omitframes"));

    StatusLogModel model;
    Logger::resetForTesting();
    Logger::setLevel(Logger::LevelWarning);
    Logger::setLogWindow(&model);
    EXPECT_EQ(store.getElement("no.such.key"), "");
    EXPECT_EQ(store.getElementDouble("no.such.key"), 0);
    // Both lookups of the unknown key may log, so at least one row is required and only the first
    // is examined.
    ASSERT_GE(model.rowCount(), 1);
    EXPECT_TRUE(model.row(0).message.contains("Verbexa: unknown document key: no.such.key"));
    // Unlike getElement, which answers "Untitled" for this key in a new store, this call does not
    // put the default in place of a missing element.
    EXPECT_EQ(store.getElementSafe("offline.title"), "");
    // The logger was given the address of a local model, so it is reset before that model goes out
    // of scope.
    Logger::resetForTesting();
}

TEST_F(VXDocumentTest, IdentificationAndUpgrade)
{
    struct Case
    {
        QByteArray bytes;
        bool ours;
    };
    // An app name matching in any letter case is enough, even with version 9. Without an app, the
    // version must be exactly the text "1.0": "1.00" is refused although the number is equal.
    const Case cases[] = {
        {"version=1.0\n", true},   {"app=VERBEXA\nversion=9\n", true},
        {"app=Verbexa\n", true},   {"app=Other\nversion=1.1\n", false},
        {"version=1.00\n", false}, {"text=x\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        VXDocument store;
        responder->clear();
        EXPECT_EQ(store.open(Item(fileWith(c.bytes)), false), c.ours);
        if (c.ours) {
            // Accepted files are normalised in memory, so version 9 also reads as 1.1, and this
            // does not make the store dirty.
            EXPECT_EQ(store.getElement("version"), "1.1");
            EXPECT_EQ(store.getElement("app"), "Verbexa");
            EXPECT_FALSE(store.isDirty());
            EXPECT_TRUE(messages().isEmpty());
        } else {
            EXPECT_EQ(messages(),
                      QStringList{"Error Opening File: This does not appear to be a Verbexa file."});
            // The same bytes opened with true as second argument are still refused, but without a
            // message.
            VXDocument quiet;
            responder->clear();
            EXPECT_FALSE(quiet.open(Item(fileWith(c.bytes)), true));
            EXPECT_TRUE(messages().isEmpty());
        }
    }
    VXDocument old;
    ASSERT_TRUE(old.open(Item(fileWith("version=1.0\n")), false));
    // A 1.0 file without a type becomes "offline", and its title is an empty text instead of the
    // default "Untitled".
    EXPECT_EQ(old.getType(), "offline");
    EXPECT_EQ(old.getElement("offline.timermethod"), "NONE");
    EXPECT_EQ(old.getElement("offline.title"), "");
    EXPECT_FALSE(old.missingElement("tc.format"));

    VXDocument missing;
    EXPECT_FALSE(missing.open(Item(tmp.file("absent.verdoc")), false));
    EXPECT_TRUE(messages().isEmpty() || messages().size() == 1);
}

TEST_F(VXDocumentTest, MissingEmbeddedFlagFollowsTheStartText)
{
    struct Case
    {
        QByteArray bytes;
        const char* flag;
        double start;
    };
    // Without a stored flag the spelling of the start decides: exactly "0:00:00.00" gives 1, while
    // "00:00:00.00", the same time, gives 0. A stored flag of 1 wins, and the start then reads as
    // 0 although the file says ten seconds.
    const Case cases[] = {
        {"app=Verbexa\ntype=file\nfile.start=0:00:10.00\ntimecode.fps=30\n", "0", 10},
        {"app=Verbexa\ntype=file\nfile.start=0:00:00.00\n", "1", 0},
        {"app=Verbexa\ntype=file\nfile.start=00:00:00.00\n", "0", 0},
        {"app=Verbexa\ntype=file\nfile.start=0:00:10.00\nfile.embedded_tc=1\n", "1", 0},
        {"app=Verbexa\ntype=URL\nurl.start=0:01:00.00\n", "0", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        VXDocument store;
        ASSERT_TRUE(store.open(Item(fileWith(c.bytes)), true));
        const bool url = c.bytes.contains("URL");
        EXPECT_EQ(store.getElement(url ? "url.embedded_tc" : "file.embedded_tc"), c.flag);
        EXPECT_DOUBLE_EQ(store.getStartTime().getSeconds(), c.start);
    }
}

TEST_F(VXDocumentTest, VersionOneFileDataIsWrappedBase64ThatDescriptionsRead)
{
    // The path has 5 + 100 + 9 = 114 characters, which Base64 turns into 152, so the field must
    // wrap at 76.
    const QString longPath = "Disk:" + QString(100, u'd') + ":clip.mov";
    VXDocument store;
    // The alias ends in \e in the file and comes back ending in an equals sign, so the escape has
    // to be undone before the alias is packed into file.data.
    ASSERT_TRUE(
        store.open(Item(fileWith("version=1.0\ntype=MP3 File\nmedia_os=mac\nmediapath=" + longPath.toUtf8() +
                                 "\nrelativePath=..:clip.mov\nalias=QUxJQVM\\e\nmediastart=0:00:02.00\n")),
                   true));
    EXPECT_EQ(store.getType(), "file");
    const QString data = store.getElement("file.data");
    EXPECT_TRUE(data.contains(u'\n')) << "fields wrapped every 76 characters";
    const SavedFileDescription d(data);
    EXPECT_EQ(d.platform, "mac");
    EXPECT_EQ(d.nativePath, longPath);
    EXPECT_EQ(d.encodedAlias, "QUxJQVM=");
    EXPECT_EQ(d.relativePath, "..:clip.mov");
    // The old path key is gone after the upgrade, while the old alias key is still present.
    EXPECT_TRUE(store.missingElement("mediapath"));
    EXPECT_FALSE(store.missingElement("alias"));
    EXPECT_EQ(store.getElement("file.start"), "0:00:02.00");
}

} // namespace
