#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::writeBytes;

namespace {

// Starts the program with its own home folder and waits for it to end.
struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray output;
};

ProgramRun runProgram(const TempFolder& home)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.file(".local/share"));
    env.insert("XDG_CONFIG_HOME", home.file(".config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VERBEXA_PROGRAM), {});
    ProgramRun run;
    if (!program.waitForStarted(10000) || !program.waitForFinished(60000))
        return run;
    run.exitCode = program.exitCode();
    run.status = program.exitStatus();
    run.output = program.readAll();
    return run;
}

QString settingsFolder(const TempFolder& home)
{
    return home.file(".local/share/Verbexa");
}

} // namespace

TEST(ProgramStart, WritesItsStartLineToTheLogInAPrivateSettingsFolder)
{
    TempFolder home;
    const ProgramRun run = runProgram(home);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();

    const QFileInfo folder(settingsFolder(home));
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());

    const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
    static const QRegularExpression line(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d WARN \[app\] Verbexa \d+\.\d+\.\d+\.\d+ started)"),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
    EXPECT_TRUE(log.endsWith('\n'));
}

TEST(ProgramStart, StartsWithDefaultsOverADamagedSettingsFileAndKeepsIt)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(settingsFolder(home)));
    const QByteArray damaged("{\"__type__\": \"settings\", \"__schema__\": 30, \"log.le");
    ASSERT_TRUE(writeBytes(settingsFolder(home) + "/settings.json", damaged));

    const ProgramRun run = runProgram(home);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();

    // The damaged file is kept aside, whole, for the user; nothing was lost.
    const QStringList kept = QDir(settingsFolder(home)).entryList({"settings.json.rejected-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readBytes(settingsFolder(home) + "/" + kept.first()), damaged);
    const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
    EXPECT_TRUE(log.contains("settings.json")) << log.toStdString();
}
