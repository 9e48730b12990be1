/*
 * Checks how Settings reads, compares and writes its text file of key=value lines, and how
 * DefaultDictionary answers for keys that were not stored. The fixture gives each Settings test
 * its own folder, file path and object; a test writes bytes, calls setFile() and read(), changes
 * entries and then compares the dirty flag and the bytes on disk. The dirty flag links the steps:
 * read() and a successful write() clear it, a real change sets it, and write() does nothing
 * without it. Write failures are produced through the step hook of SafeFileSwapper.
 */
#include "settings/Settings.h"
#include "settings/DefaultDictionary.h"

#include "core/KeyNotFoundException.h"
#include "core/NilObjectException.h"
#include "core/SafeFileSwapper.h"

#include "TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <limits>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// mFile is only a path at first. Nothing exists there, and mSettings does not know it, until a
// test writes the file and calls setFile().
class SettingsTest : public ::testing::Test
{
protected:
    // The hook is reached through a static function and outlives the fixture. Without the reset,
    // an installed error would also hit the writes of later tests.
    void TearDown() override { SafeFileSwapper::stepHook().reset(); }

    // Settings with a file that holds one entry, just read (so not dirty).
    void readOne()
    {
        // A failing ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(writeBytes(mFile, "name=Helvetica\n"));
        mSettings.setFile(mFile);
        ASSERT_TRUE(mSettings.read());
    }

    // Must stay above mFile, whose initializer asks this folder for a path.
    TempFolder mFolder;
    QString mFile = mFolder.file("Verbexa Preferences");
    Settings mSettings;
};

TEST_F(SettingsTest, StartsEmptyCleanAndWithItsPatterns)
{
    EXPECT_FALSE(mSettings.isDirty());
    EXPECT_TRUE(mSettings.getDictionary().isEmpty());
    EXPECT_TRUE(mSettings.getFile().isEmpty());
    EXPECT_EQ(mSettings.getIntegerFormat(), "-#");
    EXPECT_EQ(mSettings.getDoubleFormat(), "-#.#####");
}

TEST_F(SettingsTest, ReadGivesUnescapedTextAndIsClean)
{
    // In the file \e stands for an equals sign, \n and \r for the line characters and \/ for a
    // backslash. A line without an equals sign becomes a key with empty text, a second equals sign
    // cuts off the rest of the value, and the last line needs no line end.
    ASSERT_TRUE(writeBytes(mFile, "a\\ekey=line\\none\\r\\/end\nflag\nlast=x=dropped\r\nk=v"));
    mSettings.setFile(mFile);
    // Set before read() to show that reading replaces the whole content and does not merge into
    // it.
    mSettings.set("old", "discarded by read");
    ASSERT_TRUE(mSettings.read());
    EXPECT_FALSE(mSettings.isDirty());
    EXPECT_EQ(mSettings.getDictionary(),
              (QVariantMap{{"a=key", "line\none\r\\end"}, {"flag", ""}, {"last", "x"}, {"k", "v"}}));
}

TEST_F(SettingsTest, ReadOfMissingOrDamagedFileKeepsTheSettings)
{
    mSettings.set("kept", 1);
    mSettings.setFile(mFolder.file("missing"));
    EXPECT_FALSE(mSettings.read());
    // The byte 0xFF never occurs in valid UTF-8, so this file exists but its text cannot be
    // decoded.
    ASSERT_TRUE(writeBytes(mFile, "a=\xFF\n"));
    mSettings.setFile(mFile);
    EXPECT_FALSE(mSettings.read());
    EXPECT_FALSE(mSettings.errorString().isEmpty());
    EXPECT_EQ(mSettings.getDictionary(), (QVariantMap{{"kept", 1}}));
    // A failed read must not clear the flag, or the unsaved entry would be skipped by the next
    // write().
    EXPECT_TRUE(mSettings.isDirty());
}

// read() needs a file in any case; write() needs one only when there is something to save.
TEST_F(SettingsTest, NoFileIsACallerError)
{
    EXPECT_THROW(mSettings.read(), NilObjectException);
    EXPECT_TRUE(mSettings.write()) << "clean settings need no file";
    mSettings.set("a", 1);
    EXPECT_THROW(mSettings.write(), NilObjectException);
}

TEST_F(SettingsTest, WriteOfUnchangedSettingsTouchesNothing)
{
    readOne();
    // With the file gone, any write would show up as a new file.
    ASSERT_TRUE(QFile::remove(mFile));
    EXPECT_TRUE(mSettings.write());
    EXPECT_FALSE(QFileInfo::exists(mFile)) << "a missing file is not created";
}

TEST_F(SettingsTest, DirtyFlag)
{
    readOne();
    struct Step
    {
        const char* what;
        QVariant value;
        bool dirtyAfter;
        QVariant stored;
    };
    // Each step starts from the file just read.
    const Step steps[] = {
        {"same text", "Helvetica", false, "Helvetica"},
        {"other text", "Times", true, "Times"},
        {"only letter case differs", "helvetica", true, "helvetica"},
    };
    for (const Step& step : steps) {
        // Reading again brings back Helvetica and a clean flag, so no step depends on the one
        // before.
        ASSERT_TRUE(mSettings.read());
        mSettings.set("name", step.value);
        EXPECT_EQ(mSettings.isDirty(), step.dirtyAfter) << step.what;
        EXPECT_EQ(mSettings.get("name"), step.stored) << step.what;
    }

    // A number read back as text and set again is no change.
    ASSERT_TRUE(writeBytes(mFile, "size=12\nratio=1.5\n"));
    ASSERT_TRUE(mSettings.read());
    // The store holds the text "12" and the caller sets the number 12. They count as equal, so
    // setting a number just read does not cause a write.
    mSettings.set("size", 12);
    mSettings.set("ratio", 1.5);
    EXPECT_FALSE(mSettings.isDirty());
    mSettings.set("size", 13);
    EXPECT_TRUE(mSettings.isDirty());

    // A successful write cleans.
    EXPECT_TRUE(mSettings.write());
    EXPECT_FALSE(mSettings.isDirty());
    // The file had size first; it is written back in key order.
    EXPECT_EQ(readBytes(mFile), "ratio=1.5\nsize=13\n");
}

TEST_F(SettingsTest, FailedWriteStaysDirtyAndKeepsTheFile)
{
    readOne();
    mSettings.set("name", "Times");
    // The hook returns an error number to make a step fail and 0 to let it run. Failing at
    // SyncFile leaves the old file in place, with its old bytes.
    SafeFileSwapper::stepHook().install(
        [](SafeFileSwapper::Step step) { return step == SafeFileSwapper::Step::SyncFile ? EIO : 0; });
    EXPECT_FALSE(mSettings.write());
    EXPECT_TRUE(mSettings.isDirty());
    EXPECT_EQ(readBytes(mFile), "name=Helvetica\n");
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files), QStringList{"Verbexa Preferences"});
}

// A default set this way can be read through get(), but it leaves the flag clean, so write() has
// nothing to do.
TEST_F(SettingsTest, DeprecatedDefaultNeitherOverwritesNorDirties)
{
    readOne();
    mSettings.setDefaultDEPRECATED("name", "Courier");
    mSettings.setDefaultDEPRECATED("size", 9);
    EXPECT_EQ(mSettings.get("name"), "Helvetica");
    EXPECT_EQ(mSettings.get("size"), 9);
    EXPECT_FALSE(mSettings.isDirty());
    EXPECT_TRUE(mSettings.write());
    EXPECT_EQ(readBytes(mFile), "name=Helvetica\n") << "the default alone is not written";
}

TEST_F(SettingsTest, GetAndDefaults)
{
    mSettings.set("a", 1);
    EXPECT_TRUE(mSettings.exists("a"));
    EXPECT_FALSE(mSettings.exists("A"));
    EXPECT_EQ(mSettings.get("a"), 1);
    EXPECT_THROW(mSettings.get("missing"), KeyNotFoundException);
    // getDefault() answers for this one call, while get() throws for the same key.
    EXPECT_EQ(mSettings.getDefault("missing", "fallback"), "fallback");
    EXPECT_FALSE(mSettings.exists("missing")) << "the default is not stored";
}

TEST_F(SettingsTest, WrittenFormsUnderACommaLocale)
{
    const QLocale oldLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where the machine has it
    struct Case
    {
        QVariant value;
        const char* written;
    };
    // Doubles are written with six significant digits and a decimal point whatever the locale:
    // -2.123456 becomes -2.12346, and 3.0 loses its point. Integers keep all their digits, even 2
    // to the power of 60.
    const Case cases[] = {
        {QVariant(1.5), "1.5"},
        {QVariant(-2.123456), "-2.12346"},
        {QVariant(3.0), "3"},
        {QVariant(42), "42"},
        {QVariant(-42), "-42"},
        {QVariant(std::numeric_limits<int>::min()), "-2147483648"},
        {QVariant(qint64(1) << 60), "1152921504606846976"},
        {QVariant(QColor(0, 0, 255)), "0,0,255"},
        {QVariant(true), "True"},
        {QVariant(false), "False"},
        {QVariant("text"), "text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mSettings.toString(c.value), c.written) << c.written;

    mSettings.setFile(mFile);
    mSettings.set("ratio", 1.7777777777);
    mSettings.set("x=y", "a\nb");
    ASSERT_TRUE(mSettings.write());
    EXPECT_EQ(readBytes(mFile), "ratio=1.77778\nx\\ey=a\\nb\n");
    ASSERT_TRUE(mSettings.read());
    EXPECT_EQ(mSettings.get("x=y"), "a\nb");
    // Both locales belong to the whole process, so later tests would inherit the comma if they
    // were not set back.
    QLocale::setDefault(oldLocale);
    std::setlocale(LC_NUMERIC, "C");
}

TEST(SettingsNumberPatternTest, Patterns)
{
    struct Case
    {
        double value;
        const char* pattern;
        const char* text;
    };
    // The digits after the point set the rounding: 12.6 becomes 13, and -0.000001 becomes 0
    // without its sign. A zero in the pattern pads, as in 007, a plus sign is shown, and the comma
    // adds no grouping.
    const Case cases[] = {
        {12, "-#", "12"},         {-12, "-#", "-12"},
        {0, "-#", "0"},           {12.6, "-#", "13"},
        {0.5, "-#.#####", "0.5"}, {-0.000001, "-#.#####", "0"},
        {1.25, "0.000", "1.250"}, {7, "000", "007"},
        {7, "+#", "+7"},          {1234567, "#,###", "1234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Settings::formatNumber(c.value, c.pattern), c.text) << c.pattern << " " << c.value;
}

class CountingDefaults : public DefaultDictionary
{
public:
    int created = 0;

protected:
    void createDefaults() override
    {
        // The first setDefault() from outside also triggers this method. The call below comes from
        // within it and must not start it again, or the count would pass 1.
        ++created;
        setDefault("fromEvent", "filled");
    }
};

TEST(DefaultDictionaryTest, AnswersMissingKeysWithDefaults)
{
    DefaultDictionary dictionary;
    dictionary.setDefault("timecode.fps", 30);
    EXPECT_EQ(dictionary.value("timecode.fps"), 30);
    EXPECT_FALSE(dictionary.contains("timecode.fps")) << "the key test sees stored entries only";
    EXPECT_EQ(dictionary.size(), 0);
    // The order of answers is the stored value, then the caller's fallback, then the registered
    // default: here "fallback" wins over 30.
    EXPECT_EQ(dictionary.value("timecode.fps", QVariant("fallback")), "fallback");

    dictionary.insert("timecode.fps", "25");
    EXPECT_EQ(dictionary.value("timecode.fps"), "25");
    dictionary.clear();
    EXPECT_EQ(dictionary.value("timecode.fps"), 30) << "clearing keeps the defaults";

    EXPECT_THROW(dictionary.value("unknown"), KeyNotFoundException);
    EXPECT_THROW(dictionary.defaultValue("unknown"), KeyNotFoundException);
    const DefaultDictionary& constant = dictionary;
    EXPECT_EQ(constant.value("timecode.fps"), 30);
    EXPECT_THROW(constant.value("unknown"), KeyNotFoundException);
}

TEST(DefaultDictionaryTest, CreateDefaultsFiresOnceAtFirstUse)
{
    CountingDefaults dictionary;
    EXPECT_EQ(dictionary.created, 0) << "not at construction";
    dictionary.insert("stored", 1);
    EXPECT_EQ(dictionary.value("stored"), 1);
    EXPECT_EQ(dictionary.created, 0) << "a stored value needs no default";
    EXPECT_EQ(dictionary.value("fromEvent"), "filled");
    EXPECT_EQ(dictionary.created, 1);
    dictionary.setDefault("other", 2);
    EXPECT_EQ(dictionary.defaultValue("other"), 2);
    EXPECT_EQ(dictionary.created, 1);

    // Registering a default counts as first use too, so the defaults of createDefaults() exist
    // beside the caller's own.
    CountingDefaults assignedFirst;
    assignedFirst.setDefault("a", 1);
    EXPECT_EQ(assignedFirst.created, 1);
    EXPECT_EQ(assignedFirst.value("fromEvent"), "filled");
}

} // namespace
