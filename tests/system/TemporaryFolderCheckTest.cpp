// The test main's check that every test leaves its temporary folder as it found it, tried on a
// child run of this program whose test leaves a file and a folder behind.
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

const char* kChildVariable = "VERBEXA_TEMPORARY_CHECK_CHILD";

// The child's side: leaves what the variable names ("leave") or cleans up after itself ("clean").
TEST(TemporaryFolderCheckChild, MakesFiles)
{
    const QString mode = qEnvironmentVariable(kChildVariable);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only as the child of TemporaryFolderCheck";
    const QDir temporary(QDir::tempPath());
    ASSERT_TRUE(writeBytes(temporary.filePath(QStringLiteral("left-file.txt")), "x"));
    ASSERT_TRUE(temporary.mkpath(QStringLiteral("left-folder/inner")));
    {
        TempFolder own;
        ASSERT_TRUE(writeBytes(own.file(QStringLiteral("removed-with-its-folder.txt")), "y"));
    }
    if (mode == QLatin1String("clean")) {
        ASSERT_TRUE(QFile::remove(temporary.filePath(QStringLiteral("left-file.txt"))));
        ASSERT_TRUE(QDir(temporary.filePath(QStringLiteral("left-folder"))).removeRecursively());
    }
}

// The next test of the same run starts with an empty folder again.
TEST(TemporaryFolderCheckChild, StartsClean)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs only as the child of TemporaryFolderCheck";
    EXPECT_TRUE(QDir(QDir::tempPath()).isEmpty());
}

TEST(TemporaryFolderCheck, ATestThatLeavesFilesInTheTemporaryFolderFailsAndTheyGo)
{
    EXPECT_TRUE(QDir::tempPath().contains(QStringLiteral("/verbexa-test-run-")))
        << QDir::tempPath().toStdString();
    for (const char* mode : {"leave", "clean"}) {
        TempFolder temporary;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(mode));
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TemporaryFolderCheckChild.*"),
                     QStringLiteral("--gtest_shuffle=0")});
        ASSERT_TRUE(child.waitForFinished(60000)) << mode;
        const std::string output = child.readAll().toStdString();
        if (QLatin1String(mode) == QLatin1String("leave")) {
            EXPECT_NE(child.exitCode(), 0) << output;
            EXPECT_NE(output.find("the test left in its temporary folder"), std::string::npos) << output;
            EXPECT_NE(output.find("left-file.txt, left-folder"), std::string::npos) << output;
            EXPECT_NE(output.find("[  FAILED  ] TemporaryFolderCheckChild.MakesFiles"), std::string::npos)
                << output;
        } else {
            EXPECT_EQ(child.exitCode(), 0) << output;
        }
        EXPECT_EQ(output.find("[  FAILED  ] TemporaryFolderCheckChild.StartsClean"), std::string::npos)
            << output;
        // The child's own folder went at its end, with whatever was left in it.
        EXPECT_TRUE(QDir(temporary.path()).isEmpty())
            << mode << ": "
            << QDir(temporary.path())
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .join(", ")
                   .toStdString();
    }
}

} // namespace
