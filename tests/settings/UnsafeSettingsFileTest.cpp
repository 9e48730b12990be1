#include "PrefsTestSupport.h"
#include "TestSupport.h"

#include "settings/AppPreferences.h"
#include "settings/TypedDictionary.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using prefs_test::LogCapture;
using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

// "settings.json" is read only when it is a regular file of a sane size: a link to a device, a
// FIFO or a file of many megabytes is set aside like any unusable settings file, at once and with
// its reason logged, and the program goes on with its defaults.
TEST(UnsafeSettingsFile, IsSetAsideWithItsReasonInsteadOfRead)
{
    const struct
    {
        const char* what;
        std::function<bool(const QString&)> plant;
        QString reason;
    } cases[] = {
        {"link to /dev/zero", [](const QString& file) { return QFile::link("/dev/zero", file); },
         QStringLiteral("it is not a regular file")},
        {"FIFO", [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; },
         QStringLiteral("it is not a regular file")},
        {"larger than any settings file",
         [](const QString& file) {
             QFile out(file);
             return out.open(QIODevice::WriteOnly) && out.resize(TypedDictionary::MaxJSONFileSize + 1);
         },
         QStringLiteral("it is larger than 67108864 bytes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString file = folder.file(QStringLiteral("settings.json"));
        ASSERT_TRUE(c.plant(file));
        LogCapture log;
        AppPreferences prefs;
        prefs.setFile(file);
        const qint64 defaultInterval = prefs.autosaveInterval();

        EXPECT_FALSE(prefs.load());
        EXPECT_EQ(prefs.autosaveInterval(), defaultInterval);
        EXPECT_EQ(log.count(QStringLiteral("[settings] Moved the settings file ") + file), 1)
            << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(log.count(c.reason), 2) << "the reader's line and the setting aside name the reason";
        EXPECT_FALSE(QFileInfo::exists(file) || QFileInfo(file).isSymLink());
        const QStringList entries =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_TRUE(entries.first().startsWith(QStringLiteral("settings.json.rejected-")));

        // The next save writes a real file in its place.
        prefs.setAutosaveInterval(7);
        ASSERT_TRUE(prefs.save());
        EXPECT_TRUE(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink());
        EXPECT_TRUE(readBytes(file).contains("\"autosave.interval\": 7"));
    }
}
