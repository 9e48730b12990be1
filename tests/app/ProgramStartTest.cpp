#include "AppTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The program's environment with the home folder (and its data and settings folders) in `home`,
// without a screen.
QProcessEnvironment environmentIn(const TempFolder& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.file(".local/share"));
    env.insert("XDG_CONFIG_HOME", home.file(".config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// The program quits through File > Quit once started (else its untitled window would keep it open).
// `variables` are set in its environment last (a null value removes the variable).
ProgramRun runCommand(const QString& command, const TempFolder& home, const QStringList& arguments,
                      bool quitHook, const QStringList& chooseItems, const QString& workingFolder,
                      const QList<std::pair<QString, QString>>& variables)
{
    QProcess program;
    QProcessEnvironment env = environmentIn(home);
    // A first run's welcome assistant, and any error dialog, is closed as soon as it is up.
    env.insert("VERBEXA_TEST_CLOSE_MODALS", "1");
    if (quitHook)
        env.insert("VERBEXA_TEST_QUIT_WHEN_STARTED", "1");
    if (!chooseItems.isEmpty())
        env.insert("VERBEXA_TEST_CHOOSE_WHEN_STARTED", chooseItems.join(','));
    for (const auto& [name, value] : variables) {
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
    }
    program.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        program.setWorkingDirectory(workingFolder);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(command, arguments);
    ProgramRun run;
    if (!program.waitForStarted(10000) || !program.waitForFinished(60000))
        return run;
    run.exitCode = program.exitCode();
    run.status = program.exitStatus();
    run.output = program.readAll();
    return run;
}

ProgramRun runProgram(const TempFolder& home, const QStringList& arguments = {}, bool quitHook = true,
                      const QStringList& chooseItems = {}, const QString& workingFolder = {},
                      const QList<std::pair<QString, QString>>& variables = {})
{
    return runCommand(QStringLiteral(VERBEXA_PROGRAM), home, arguments, quitHook, chooseItems, workingFolder,
                      variables);
}

// The program started by a shell script, which finds it as "$1": for a command line of bytes that
// are not UTF-8, which no QString carries.
ProgramRun runProgramInShell(const TempFolder& home, const QString& script,
                             const QList<std::pair<QString, QString>>& variables = {})
{
    return runCommand(QStringLiteral("sh"), home, {"-c", script, "sh", QStringLiteral(VERBEXA_PROGRAM)}, true,
                      {}, {}, variables);
}

QString settingsFolder(const TempFolder& home)
{
    return home.file(".local/share/Verbexa");
}

// The kinds of window a saved layout holds, sorted.
QStringList layoutTypes(const QString& path)
{
    QStringList types;
    const QJsonArray windows = QJsonDocument::fromJson(readBytes(path)).object().value("windows").toArray();
    for (const QJsonValue& window : windows)
        types.append(window.toObject().value("type").toString());
    types.sort();
    return types;
}

// The palettes and the status window, which every layout holds.
const QStringList PaletteTypes = {"shortcuts", "snippets", "status", "tips"};

// Settings of a user who has been here before and wants no update check.
bool seedSettings(const TempFolder& home)
{
    return QDir().mkpath(settingsFolder(home)) &&
           writeBytes(settingsFolder(home) + "/settings.json",
                      R"({"__type__": "settings", "__schema__": 30, "first.time.user": false,)"
                      R"( "autoupdate.enabled": false})");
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

namespace {

// The variables of a run on the offscreen screen (none changed) or where there is no display at
// all.
QList<std::pair<QString, QString>> displayVariables(bool display)
{
    if (display)
        return {};
    return {{"QT_QPA_PLATFORM", QString()}, {"DISPLAY", QString()}, {"WAYLAND_DISPLAY", QString()}};
}

} // namespace

// Both answer on a screen and where there is no display at all (a server, a container).
TEST(ProgramStart, HelpAndVersionSayWhatTheyShould)
{
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "on the offscreen screen" : "without a display");
        TempFolder home;
        const QList<std::pair<QString, QString>> variables = displayVariables(display);
        const ProgramRun version = runProgram(home, {"--version"}, true, {}, {}, variables);
        EXPECT_EQ(version.status, QProcess::NormalExit);
        EXPECT_EQ(version.exitCode, 0);
        static const QRegularExpression versionLine(QStringLiteral(R"(^Verbexa \d+\.\d+\.\d+\.\d+\n)"));
        EXPECT_TRUE(versionLine.match(QString::fromUtf8(version.output)).hasMatch())
            << version.output.constData();

        const ProgramRun help = runProgram(home, {"--help"}, true, {}, {}, variables);
        EXPECT_EQ(help.status, QProcess::NormalExit);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.output.contains("--screenshot")) << help.output.constData();
        EXPECT_TRUE(help.output.contains("/Verbexa")) << help.output.constData();
    }
}

// A mistyped option is a mistake of the command line: named on the standard error, status 2, and
// no window; the same with and without a display. The toolkit's own options still pass.
TEST(ProgramStart, AnUnknownOptionIsNamedAndEndsWithStatusTwo)
{
    for (const bool display : {true, false}) {
        SCOPED_TRACE(display ? "on the offscreen screen" : "without a display");
        TempFolder home;
        const QList<std::pair<QString, QString>> variables = displayVariables(display);
        const struct
        {
            QStringList arguments;
            const char* said;
        } cases[] = {
            {{"--bogus"}, "Unknown option 'bogus'."},
            {{"-x", "notes.verdoc"}, "Unknown option 'x'."},
            {{"--screenshot"}, "Missing value after '--screenshot'."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.arguments.join(' ').toStdString());
            const ProgramRun run = runProgram(home, c.arguments, true, {}, {}, variables);
            EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
            EXPECT_EQ(run.exitCode, 2) << run.output.constData();
            EXPECT_TRUE(run.output.contains(c.said)) << run.output.constData();
            EXPECT_FALSE(run.output.contains("start-up complete")) << run.output.constData();
        }
        // An option of the toolkit's before the program's own.
        const ProgramRun version =
            runProgram(home, {"-platform", "offscreen", "--version"}, true, {}, {}, variables);
        EXPECT_EQ(version.exitCode, 0) << version.output.constData();
        EXPECT_TRUE(version.output.startsWith("Verbexa ")) << version.output.constData();
    }
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    const ProgramRun styled = runProgram(home, {"-style", "Fusion", "--", "-dashed.verdoc"});
    EXPECT_EQ(styled.status, QProcess::NormalExit) << styled.output.constData();
    EXPECT_EQ(styled.exitCode, 0) << styled.output.constData();
    EXPECT_TRUE(styled.output.contains("start-up complete")) << styled.output.constData();
}

// Started with a document where no display can be opened (no X server named, one named that does
// not answer, a platform that does not start), the program says so in one line and ends with a
// status of its own, as an unknown option ends with 2; no toolkit lines, no abort, no settings
// folder made.
TEST(ProgramStart, WithoutADisplayItSaysSoInOneLineAndEndsWithStatusThree)
{
    TempFolder documents;
    writeDocument(documents.file("file.verdoc"), "Words.");
    const struct
    {
        const char* what;
        QStringList arguments;
        QList<std::pair<QString, QString>> variables;
        const char* said;
    } cases[] = {
        {"DISPLAY unset",
         {documents.file("file.verdoc")},
         displayVariables(false),
         "no display could be opened (DISPLAY is not set)"},
        // A display number no server holds: the socket's name is longer than any server's.
        {"a display no server answers",
         {documents.file("file.verdoc")},
         {{"QT_QPA_PLATFORM", QString()}, {"DISPLAY", ":98765"}, {"WAYLAND_DISPLAY", QString()}},
         "no display could be opened (no X server answers at DISPLAY=:98765)"},
        {"a platform that does not start",
         {"-platform", "nonesuch", documents.file("file.verdoc")},
         {},
         "no display could be opened (the platform \"nonesuch\" could not be started)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        const ProgramRun run = runProgram(home, c.arguments, true, {}, {}, c.variables);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
        EXPECT_EQ(run.exitCode, 3) << run.output.constData();
        EXPECT_TRUE(run.output.contains(c.said)) << run.output.constData();
        EXPECT_EQ(run.output.count('\n'), 1) << run.output.constData();
        EXPECT_TRUE(run.output.endsWith('\n')) << run.output.constData();
        EXPECT_FALSE(run.output.contains("qt.qpa")) << run.output.constData();
        EXPECT_FALSE(QFileInfo::exists(settingsFolder(home))) << "nothing of the program started";
    }
    // --help tells the status.
    TempFolder home;
    const ProgramRun help = runProgram(home, {"--help"}, true, {}, {}, displayVariables(false));
    EXPECT_EQ(help.exitCode, 0) << help.output.constData();
    EXPECT_TRUE(help.output.contains("status 3 where it can open no display")) << help.output.constData();
}

namespace {

// "recents.bin" as the program must write it, built here byte by byte: every integer unsigned
// 32-bit little-endian; the count, then per entry (newest first) a one-byte caption length, the
// caption (the file name) and the save information with its length (on this system the
// canonical path), then per entry the path with its length.
QByteArray expectedRecents(const QStringList& newestFirst)
{
    const auto u32 = [](QByteArray& out, qsizetype value) {
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((static_cast<quint32>(value) >> shift) & 0xff));
    };
    QByteArray out;
    u32(out, newestFirst.size());
    for (const QString& path : newestFirst) {
        const QByteArray caption = QFileInfo(path).fileName().toUtf8();
        out.append(static_cast<char>(caption.size()));
        out.append(caption);
        u32(out, path.toUtf8().size());
        out.append(path.toUtf8());
    }
    for (const QString& path : newestFirst) {
        u32(out, path.toUtf8().size());
        out.append(path.toUtf8());
    }
    return out;
}

// One window of the layout as expected: its kind, visibility and document exactly; where the
// window manager put it is the desktop's matter, so the four numbers are taken from the entry the
// program wrote, each only when it is a whole number (a missing or fractional one is left out,
// and the comparison fails).
QJsonObject expectedWindow(const QString& type, bool visible, const QString& path, const QJsonObject& written)
{
    QJsonObject entry{{"type", type}, {"visible", visible}};
    if (!path.isEmpty())
        entry["path"] = path;
    for (const char* key : {"left", "top", "width", "height"}) {
        const QJsonValue value = written.value(key);
        if (value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger()))
            entry[key] = value.toInteger();
    }
    return entry;
}

} // namespace

// Two real documents on the command line open in real transcript windows, which join the recent
// files and the saved layout; quit through File > Quit, the next start without arguments brings
// the same windows back, and the files the program keeps come out as expected, byte for byte.
TEST(ProgramStart, OpensDocumentsInWindowsThatComeBackAtTheNextStart)
{
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    TempFolder documents;
    writeDocument(documents.file("one.verdoc"), "First.");
    writeDocument(documents.file("two.verdoc"), "Second.");
    const QString one = QFileInfo(documents.file("one.verdoc")).canonicalFilePath();
    const QString two = QFileInfo(documents.file("two.verdoc")).canonicalFilePath();
    const QString layoutFile = settingsFolder(home) + "/uistate.json";
    const QString recentsFile = settingsFolder(home) + "/recents.bin";

    const ProgramRun first = runProgram(home, {documents.file("one.verdoc"), documents.file("two.verdoc")});
    ASSERT_EQ(first.status, QProcess::NormalExit) << first.output.constData();
    EXPECT_EQ(first.exitCode, 0) << first.output.constData();
    EXPECT_TRUE(first.output.contains("start-up complete")) << first.output.constData();

    // The documents were opened in order, so the second is the newest recent file.
    const QByteArray recents = readBytes(recentsFile);
    EXPECT_EQ(recents, expectedRecents({two, one})) << recents.toHex().constData();

    // The layout, back-most window first: the status window made hidden at start-up, the three
    // palettes a first start shows, then the documents in the order they were opened, so the
    // last one given is in front. Written in the indented form with its keys sorted.
    const QByteArray layout = readBytes(layoutFile);
    const QJsonArray written = QJsonDocument::fromJson(layout).object().value("windows").toArray();
    ASSERT_EQ(written.size(), 6) << layout.constData();
    const struct
    {
        const char* type;
        bool visible;
        QString path;
    } windows[] = {{"status", false, {}}, {"shortcuts", true, {}},   {"snippets", true, {}},
                   {"tips", true, {}},    {"transcript", true, one}, {"transcript", true, two}};
    QJsonArray expected;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const auto& window = windows[i];
        expected.append(expectedWindow(window.type, window.visible, window.path, written[i].toObject()));
    }
    const QByteArray expectedLayout =
        QJsonDocument(QJsonObject{{"windows", expected}}).toJson(QJsonDocument::Indented);
    EXPECT_EQ(layout, expectedLayout);
    // Both documents got the size of a new transcript window, which is a real one. That size
    // (1024 by 800) leaves no room on the offscreen screen (800 by 800) for the second window's
    // step from the first: it steps on all the same, made smaller, rather than lying over it.
    const QJsonObject oneWindow = written[4].toObject();
    const QJsonObject twoWindow = written[5].toObject();
    EXPECT_GT(oneWindow.value("width").toInteger(), 0);
    EXPECT_GT(oneWindow.value("height").toInteger(), 0);
    EXPECT_GT(twoWindow.value("width").toInteger(), 0);
    EXPECT_GT(twoWindow.value("height").toInteger(), 0);
    EXPECT_LE(twoWindow.value("width").toInteger(), oneWindow.value("width").toInteger());
    EXPECT_LE(twoWindow.value("height").toInteger(), oneWindow.value("height").toInteger());
    EXPECT_GT(twoWindow.value("left").toInteger(), oneWindow.value("left").toInteger());
    EXPECT_GT(twoWindow.value("top").toInteger(), oneWindow.value("top").toInteger());

    // The next start brings every window back where it was and in the same order, and opening
    // documents from the layout adds no recent file: both files come out unchanged.
    const ProgramRun second = runProgram(home);
    ASSERT_EQ(second.status, QProcess::NormalExit) << second.output.constData();
    EXPECT_EQ(second.exitCode, 0) << second.output.constData();
    EXPECT_EQ(readBytes(layoutFile), expectedLayout);
    EXPECT_EQ(readBytes(recentsFile), expectedRecents({two, one}));
}

// The start-up measurements' line: said once the first transcript window is drawn, which cannot
// be before the chain's two deliberate delays (200 ms and 1000 ms) have passed.
TEST(ProgramStart, SaysWhenItsFirstTranscriptWindowIsDrawn)
{
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    QProcess program;
    QProcessEnvironment env = environmentIn(home);
    env.insert("VERBEXA_TEST_REPORT_FIRST_WINDOW", "1");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VERBEXA_PROGRAM), {});
    static const QRegularExpression shown(
        QStringLiteral(R"(first transcript window shown after (\d+) ms\n)"));
    QByteArray output;
    QRegularExpressionMatch match;
    const bool said = verbexa::test::waitUntil(
        [&] {
            program.waitForReadyRead(100);
            output += program.readAll();
            match = shown.match(QString::fromUtf8(output));
            return match.hasMatch();
        },
        60000);
    program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(said) << output.constData();
    EXPECT_GE(match.captured(1).toInt(), 1200) << output.constData();
}

TEST(ProgramStart, DamagedLayoutAndRecentFilesStartCleanly)
{
    TempFolder home;
    ASSERT_TRUE(QDir().mkpath(settingsFolder(home)));
    ASSERT_TRUE(
        writeBytes(settingsFolder(home) + "/uistate.json", "{\"windows\": [{\"type\": \"tips\", \"le"));
    ASSERT_TRUE(writeBytes(settingsFolder(home) + "/recents.bin", QByteArray("\xff\xff\xff\xff\x03"
                                                                             "abc",
                                                                             8)));
    const ProgramRun result = runProgram(home, {}, true);
    ASSERT_EQ(result.status, QProcess::NormalExit) << result.output.constData();
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    // The damaged layout gives way to a whole one.
    EXPECT_EQ(layoutTypes(settingsFolder(home) + "/uistate.json"), PaletteTypes)
        << readBytes(settingsFolder(home) + "/uistate.json").constData();
    EXPECT_EQ(readBytes(settingsFolder(home) + "/recents.bin"), QByteArray("\xff\xff\xff\xff\x03"
                                                                           "abc",
                                                                           8));
}

// A FIFO as "recents.bin" stopped the start-up for good. It is set aside, the program starts and
// quits as usual, and the log says what happened.
TEST(ProgramStart, AFifoAsTheRecentFilesListDoesNotStopTheStart)
{
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    const QString store = settingsFolder(home) + "/recents.bin";
    ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    const ProgramRun run = runProgram(home);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    const QStringList aside = QDir(settingsFolder(home)).entryList({"recents.bin.rejected-*"}, QDir::System);
    ASSERT_EQ(aside.size(), 1);
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(settingsFolder(home) + "/" + aside.first()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "set aside as it was";
    const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
    EXPECT_TRUE(log.contains("[recent] Moved the recent files list " + store)) << log.toStdString();
}

// The layout written at quit never replaces what "uistate.json" links to unless it is a regular
// file: a FIFO (any user can make one) or a device node stays as it was, and the log says why.
TEST(ProgramStart, ALayoutThatLinksToANodeKeepsTheNodeAtQuit)
{
    for (const verbexa::test::NodeKind& c : verbexa::test::nodeKinds()) {
        SCOPED_TRACE(c.what);
        if (!verbexa::test::canMakeNode(c))
            continue;
        TempFolder home;
        ASSERT_TRUE(seedSettings(home));
        const QString node = home.file("node");
        ASSERT_TRUE(verbexa::test::makeNode(node, c));
        const QString layout = settingsFolder(home) + "/uistate.json";
        ASSERT_TRUE(QFile::link(node, layout));
        const ProgramRun run = runProgram(home);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
        EXPECT_EQ(verbexa::test::nodeType(node), c.type) << "the node is still there";
        EXPECT_TRUE(QFileInfo(layout).isSymLink());
        const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
        EXPECT_TRUE(log.contains("[ui] Failed to save UI state: Cannot replace " + layout +
                                 ": it is a link to " + node))
            << log.toStdString();
    }
}

// A window position near the limit of int overflowed in the screen test: a sanitizer build (this
// one) stopped the start-up. The program starts, and the absurd place is not kept.
TEST(ProgramStart, AnAbsurdSavedWindowPositionStartsCleanly)
{
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    ASSERT_TRUE(writeBytes(settingsFolder(home) + "/uistate.json",
                           R"({"windows": [{"type": "tips", "left": 2147483637, "top": 2147483600,)"
                           R"( "width": 100, "height": 100, "visible": true}]})"));
    const ProgramRun run = runProgram(home);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    const QJsonArray windows = QJsonDocument::fromJson(readBytes(settingsFolder(home) + "/uistate.json"))
                                   .object()
                                   .value("windows")
                                   .toArray();
    bool sawTips = false;
    for (const QJsonValue& window : windows) {
        if (window.toObject().value("type").toString() != "tips")
            continue;
        sawTips = true;
        EXPECT_LT(window.toObject().value("left").toInteger(), 100000);
        EXPECT_TRUE(window.toObject().value("visible").toBool());
    }
    EXPECT_TRUE(sawTips);
}

// Killed writers' temporaries of the program's own files are gone after the next start; other
// files in its folders are left alone.
TEST(ProgramStart, LeftoverTemporariesOfItsOwnFilesAreRemovedAtTheStart)
{
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    const QString folder = settingsFolder(home);
    ASSERT_TRUE(QDir().mkpath(folder + "/Backups"));
    const QStringList leftovers = {"settings-temp.json",         "shortcuts-temp-2.json",
                                   "uistate-temp.json",          "recents-temp.bin",
                                   "Backups/123456-temp.verdoc", "Backups/123456-temp-3.verdoc"};
    for (const QString& name : leftovers)
        ASSERT_TRUE(writeBytes(folder + "/" + name, "a piece of a write"));
    ASSERT_TRUE(writeBytes(folder + "/notes-temp.txt", "someone's notes"));
    const ProgramRun run = runProgram(home);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
    EXPECT_EQ(readBytes(folder + "/notes-temp.txt"), "someone's notes");
}

TEST(ProgramStart, AVersion2UserKeepsPreferencesAndShortcutsOnTheFirstStart)
{
    TempFolder home;
    const QString version2 = home.file(".config/Verbexa");
    ASSERT_TRUE(QDir().mkpath(version2));
    ASSERT_TRUE(writeBytes(version2 + "/Verbexa Preferences", "autoSaveInterval=25\ntextSize=14\n"));

    const ProgramRun run = runProgram(home);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();

    const QJsonObject settings =
        QJsonDocument::fromJson(readBytes(settingsFolder(home) + "/settings.json")).object();
    EXPECT_EQ(settings.value("autosave.interval").toInteger(), 25);
    // The migration's shortcut step ran with the real importer: no "no shortcut importer" line.
    const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
    EXPECT_FALSE(log.contains("no shortcut importer")) << log.toStdString();
}

// An error that a menu handler lets escape reaches the error dialog, which is closed here as the
// window manager closes it (that is "Continue"), and the program goes on: a second error is shown
// as well, and the quit afterwards writes the layout as usual.
TEST(ProgramStart, AnErrorEscapingAHandlerShowsTheDialogAndTheProgramGoesOn)
{
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    TempFolder work;
    // The Debug submenu, with its deliberate crash, is there only with this folder.
    ASSERT_TRUE(QDir(work.path()).mkdir("ZanDebug"));

    const ProgramRun run =
        runProgram(home, {}, true, {"DebugCrashVerbexa", "DebugCrashVerbexa"}, work.path());
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_FALSE(run.output.contains("no menu item")) << run.output.constData();
    const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
    EXPECT_EQ(log.count("ERROR [app] Unhandled error: OutOfBoundsException"), 2) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(settingsFolder(home) + "/uistate.json"));
}

// A first run shows the welcome assistant; leaving it (here by the window manager's close) ends
// the first run for good.
TEST(ProgramStart, AFirstRunShowsTheWelcomeAssistantOnce)
{
    TempFolder home;
    const ProgramRun first = runProgram(home, {}, true);
    ASSERT_EQ(first.status, QProcess::NormalExit) << first.output.constData();
    EXPECT_EQ(first.exitCode, 0) << first.output.constData();
    const QJsonObject settings =
        QJsonDocument::fromJson(readBytes(settingsFolder(home) + "/settings.json")).object();
    EXPECT_EQ(settings.value("first.time.user"), QJsonValue(false));
}

namespace {

// A run that says when its first transcript window is drawn and quits through File > Quit a second
// after its start-up is complete, unless it has ended by itself before.
ProgramRun runToAWindow(const TempFolder& home, const QStringList& arguments = {})
{
    return runProgram(
        home, arguments, true, {}, {},
        {{"VERBEXA_TEST_QUIT_WHEN_STARTED", "1000"}, {"VERBEXA_TEST_REPORT_FIRST_WINDOW", "1"}});
}

QStringList layoutPaths(const QString& path)
{
    QStringList paths;
    const QJsonArray windows = QJsonDocument::fromJson(readBytes(path)).object().value("windows").toArray();
    for (const QJsonValue& window : windows) {
        if (window.toObject().contains("path"))
            paths.append(window.toObject().value("path").toString());
    }
    return paths;
}

} // namespace

// A document of the saved layout moved away since the last quit is left out and named in the log,
// and the start-up goes on: whatever the order of the layout, the program does not end by itself,
// a window to work in comes (the untitled one when nothing of the layout opens), and the quit
// writes a layout without the missing document.
TEST(ProgramStart, ALayoutWhoseDocumentIsGoneStillStartsToAWindow)
{
    const QJsonObject hidden{{"type", "status"}, {"visible", false}};
    const QJsonObject gone{{"type", "transcript"}, {"path", "GONE"}, {"visible", true}};
    const QJsonObject kept{{"type", "transcript"}, {"path", "KEPT"}, {"visible", true}};
    const QJsonObject bogus{{"type", "nonesuch"}, {"visible", true}};
    const QJsonArray palettes{QJsonObject{{"type", "shortcuts"}, {"visible", true}},
                              QJsonObject{{"type", "snippets"}, {"visible", true}},
                              QJsonObject{{"type", "tips"}, {"visible", true}}};
    const auto join = [](std::initializer_list<QJsonArray> parts) {
        QJsonArray all;
        for (const QJsonArray& part : parts) {
            for (const QJsonValue& value : part)
                all.append(value);
        }
        return all;
    };
    const struct
    {
        const char* name;
        QJsonArray windows;
        bool keptListed;
    } cases[] = {
        {"after the palettes", join({{hidden}, palettes, {gone, kept}}), true},
        {"as the program writes it", join({{hidden, gone}, palettes, {kept}}), true},
        {"after an unknown entry", QJsonArray{bogus, gone, kept}, true},
        {"nothing else", join({{hidden, gone}, palettes}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        ASSERT_TRUE(seedSettings(home));
        TempFolder documents;
        writeDocument(documents.file("kept.verdoc"), "Kept.");
        const QString keptPath = QFileInfo(documents.file("kept.verdoc")).canonicalFilePath();
        const QString gonePath = documents.path() + "/gone.verdoc";
        QByteArray layout = QJsonDocument(QJsonObject{{"windows", c.windows}}).toJson();
        layout.replace("GONE", gonePath.toUtf8()).replace("KEPT", keptPath.toUtf8());
        const QString layoutFile = settingsFolder(home) + "/uistate.json";
        ASSERT_TRUE(writeBytes(layoutFile, layout));

        const ProgramRun run = runToAWindow(home);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
        EXPECT_TRUE(run.output.contains("first transcript window shown")) << run.output.constData();
        // Written by the quit, which only a program that did not end by itself comes to.
        EXPECT_EQ(layoutPaths(layoutFile), c.keptListed ? QStringList{keptPath} : QStringList())
            << readBytes(layoutFile).constData();
        const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
        EXPECT_TRUE(log.contains(gonePath)) << log.toStdString();
    }
}

// A launch document that is not there, is damaged or is of the old kind, and a launch file that is
// no document at all (a movie, a text, subtitles), is named in a message and in the log, and the
// untitled window comes, as at a plain launch.
TEST(ProgramStart, ALaunchDocumentThatCannotBeOpenedGivesTheUntitledWindow)
{
    TempFolder documents;
    QByteArray noise;
    quint32 seed = 34;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise.append(static_cast<char>(seed >> 24));
    }
    ASSERT_TRUE(writeBytes(documents.file("damaged.verdoc"), noise));
    ASSERT_TRUE(writeBytes(documents.file("old.vdc"), "app=Verbexa\ntext=Old.\n"));
    ASSERT_TRUE(writeBytes(documents.file("interview.mp4"), noise));
    ASSERT_TRUE(writeBytes(documents.file("notes.txt"), "[00:00:01.00] Words.\n"));
    ASSERT_TRUE(writeBytes(documents.file("talk.srt"), "1\n00:00:01,000 --> 00:00:02,000\nWords.\n"));
    for (const char* name :
         {"no-such-file.verdoc", "damaged.verdoc", "old.vdc", "interview.mp4", "notes.txt", "talk.srt"}) {
        SCOPED_TRACE(name);
        TempFolder home;
        ASSERT_TRUE(seedSettings(home));
        const ProgramRun run = runToAWindow(home, {documents.file(name)});
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
        EXPECT_TRUE(run.output.contains("first transcript window shown")) << run.output.constData();
        const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
        EXPECT_TRUE(log.contains(QLatin1String(name))) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("There was a problem opening file '%1'.").arg(name)), 1)
            << log.toStdString();
    }
}

namespace {

// A file made and removed by its name's bytes, which the toolkit can do neither for when they are
// not UTF-8.
class FileByBytes
{
public:
    FileByBytes(const QByteArray& path, const QByteArray& content) : mPath(path)
    {
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        mMade = file >= 0 && ::write(file, content.constData(), size_t(content.size())) == content.size();
        if (file >= 0)
            ::close(file);
    }
    ~FileByBytes()
    {
        if (mMade)
            ::unlink(mPath.constData());
    }
    FileByBytes(const FileByBytes&) = delete;
    FileByBytes& operator=(const FileByBytes&) = delete;
    bool made() const { return mMade; }

private:
    QByteArray mPath;
    bool mMade = false;
};

} // namespace

// A document whose name is not UTF-8 (here Latin-1 bytes) cannot be opened by its name, which
// reaches the program without those bytes; given at launch, or named by the saved layout, it is
// not reported as missing: the message (the log for the layout's) names it with those bytes and
// says what is wrong with the name, and the untitled window comes.
TEST(ProgramStart, ADocumentWhoseNameIsNotUtf8IsNamedForWhatIsWrongWithIt)
{
    TempFolder documents;
    const QByteArray folder = QFile::encodeName(documents.path());
    QTemporaryFile content;
    ASSERT_TRUE(content.open());
    writeDocument(content.fileName(), "Words.");
    FileByBytes bad(folder + "/bad\xff\xfe.verdoc", readBytes(content.fileName()));
    ASSERT_TRUE(bad.made());
    const QString said = QStringLiteral(R"(There was a problem opening file 'bad\xFF\xFE.verdoc'.)");
    const QString why = QStringLiteral(R"(The name of the file bad\xFF\xFE.verdoc in )") + documents.path() +
                        QStringLiteral(R"( holds bytes that are not UTF-8 (\xFF \xFE).)");
    const QList<std::pair<QString, QString>> toAWindow = {{"VERBEXA_TEST_QUIT_WHEN_STARTED", "1000"},
                                                          {"VERBEXA_TEST_REPORT_FIRST_WINDOW", "1"}};
    const struct
    {
        const char* what;
        QString script;    // run by a shell, which finds the program as "$1"
        QByteArray layout; // the saved layout, when there is one
    } cases[] = {
        {"on the command line",
         QStringLiteral(R"sh(exec "$1" "$(printf '%1/bad\377\376.verdoc')")sh").arg(documents.path()),
         {}},
        {"relative to the working folder",
         QStringLiteral(R"sh(cd '%1' && exec "$1" "$(printf 'bad\377\376.verdoc')")sh").arg(documents.path()),
         {}},
        {"in the saved layout", QStringLiteral(R"sh(exec "$1")sh"),
         QJsonDocument(
             QJsonObject{{"windows",
                          QJsonArray{QJsonObject{{"type", "transcript"},
                                                 {"path", QFile::decodeName(folder + "/bad\xff\xfe.verdoc")},
                                                 {"visible", true}}}}})
             .toJson()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder home;
        ASSERT_TRUE(seedSettings(home));
        if (!c.layout.isEmpty()) {
            ASSERT_TRUE(writeBytes(settingsFolder(home) + "/uistate.json", c.layout));
        }
        const ProgramRun run = runProgramInShell(home, c.script, toAWindow);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.output.constData();
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
        EXPECT_TRUE(run.output.contains("first transcript window shown")) << run.output.constData();
        const QString log = QString::fromUtf8(readBytes(settingsFolder(home) + "/verbexa_log.txt"));
        // The layout's documents that do not open are told in the log alone.
        EXPECT_EQ(log.count(said), c.layout.isEmpty() ? 1 : 0) << log.toStdString();
        EXPECT_TRUE(log.contains(why)) << log.toStdString();
        EXPECT_FALSE(log.contains("does not exist")) << log.toStdString();
        EXPECT_FALSE(log.contains("not found")) << log.toStdString();
    }
}

// The headless road of scripts/run on a fresh home: the program runs on a virtual X display and
// the first window a user meets there, the welcome assistant, which waits for an answer nobody can
// give, is saved as a picture that shows something.
TEST(ProgramStart, WithoutADisplayTheRunScriptSavesAPictureOfTheFirstWindow)
{
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty())
        GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs it)";
    TempFolder home;
    const QString picture = home.file("first-window.png");
    QProcessEnvironment env = environmentIn(home);
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    env.insert("VERBEXA_SCREENSHOT", picture);
    // The script's X server wrapper, ended below, removes nothing of its own: its folder goes with
    // the home folder.
    env.insert("TMPDIR", home.path());
    QProcess script;
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    // A process group of its own, so that the program and its X server end with it.
    script.setChildProcessModifier([] { ::setsid(); });
    script.start(QStringLiteral(VERBEXA_START_SCRIPT), {QStringLiteral(VERBEXA_PROGRAM)});
    ASSERT_TRUE(script.waitForStarted(10000));
    QByteArray output;
    const bool saved = verbexa::test::waitUntil(
        [&] {
            script.waitForReadyRead(100);
            output += script.readAll();
            return output.contains("screenshot saved") || script.state() == QProcess::NotRunning;
        },
        60000);
    // The program goes on running; the script says how to end it: Ctrl+C in its terminal, which
    // the terminal sends to the script's whole process group.
    const bool running = script.state() != QProcess::NotRunning;
    if (running)
        ::kill(-static_cast<pid_t>(script.processId()), SIGINT);
    const bool ended = running && script.waitForFinished(60000);
    if (script.state() != QProcess::NotRunning) {
        ::kill(-static_cast<pid_t>(script.processId()), SIGKILL);
        script.waitForFinished(10000);
    }
    output += script.readAll();
    ASSERT_TRUE(saved && output.contains("screenshot saved")) << output.constData();
    EXPECT_TRUE(output.contains("No display: Verbexa runs on a virtual X display")) << output.constData();
    EXPECT_TRUE(output.contains("Ctrl+C")) << output.constData();
    EXPECT_TRUE(ended) << output.constData();
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(script.exitCode(), 0) << output.constData();

    const QImage image(picture);
    ASSERT_FALSE(image.isNull()) << output.constData();
    EXPECT_GE(image.width(), 200);
    EXPECT_GE(image.height(), 100);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8) << "a blank picture";
    // The assistant was never answered: the picture was taken while it waited.
    EXPECT_FALSE(readBytes(settingsFolder(home) + "/settings.json").contains("\"first.time.user\": false"));
}

// Under a real X server every window of the program carries its own picture as its icon, which
// title bars, task bars and window switchers show.
TEST(ProgramStart, ItsWindowsCarryTheProgramsIcon)
{
    QProcess probe;
    probe.start(QStringLiteral(VERBEXA_WITH_X_SERVER), {QString(), "true"});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no X server can be started here (Xvfb)";
    TempFolder home;
    ASSERT_TRUE(seedSettings(home));
    // Once the untitled window is on the screen, the sizes of its icon, then the program ends.
    ASSERT_TRUE(writeBytes(home.file("icon.sh"), R"(
"$1" & program=$!
for attempt in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --name '^untitled' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
echo "window ${window:-none}"
xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u
kill $program
wait $program
)"));
    QProcess program;
    QProcessEnvironment env = environmentIn(home);
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VERBEXA_WITH_X_SERVER),
                  {"-screen 0 1280x1024x24", "sh", home.file("icon.sh"), QStringLiteral(VERBEXA_PROGRAM)});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_FALSE(output.contains("window none")) << output.toStdString();
    EXPECT_TRUE(output.contains("Icon (16 x 16)")) << output.toStdString();
    EXPECT_TRUE(output.contains("Icon (48 x 48)")) << output.toStdString();
}
