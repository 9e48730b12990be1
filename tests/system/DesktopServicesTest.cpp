/*
 * Checks how a request to reveal a file travels through the installed desktop: the file manager is
 * asked first, and the containing folder is opened only when it declines. The first tests script
 * both answers; later ones run SystemDesktopServices against a connection that failed and against
 * a private bus. The fixture turns file and https URLs into entries of a recorder, and its
 * teardown puts back the handlers, the installed desktop and the bus. On the private bus a call
 * must have arrived before it is answered, since the answer goes to the last call held.
 */
#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include "system/DesktopServices.h"
#include "system/SystemDesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

using verbexa::test::ScriptedDesktop;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// Takes the folders and links QDesktopServices is asked to open, in place of the desktop's
// handler, so no file browser starts.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void openUrl(const QUrl& url) { opened.append(url); }
};

// A file manager on a test bus that answers only when the test says so.
class HeldFileManager : public QDBusVirtualObject
{
public:
    // Returning true claims the message without replying to it, so the caller's request stays
    // pending until answer() sends a reply over the connection kept here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCalls.append(message);
        mConnection = connection;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    // Gives a copy made under the lock, so the test can go through the list while further calls
    // arrive.
    QList<QDBusMessage> calls() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCalls;
    }
    // Replies to the newest held call, so at least one must have arrived: the list's last() and
    // the stored connection both need it. A refusal is sent as a D-Bus error, not as a reply
    // carrying false.
    void answer(bool accepted)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const QDBusMessage& call = mCalls.last();
        mConnection->send(accepted ? call.createReply()
                                   : call.createErrorReply(QStringLiteral("org.example.Error.Busy"),
                                                           QStringLiteral("not now")));
    }

private:
    mutable std::mutex mMutex;
    QList<QDBusMessage> mCalls;
    // Empty until the first call comes in, as a QDBusConnection cannot be made without a name or
    // another connection.
    std::optional<QDBusConnection> mConnection;
};

class DesktopServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt calls the handler by its method name, so openUrl has to stay a slot taking one QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "openUrl");
        // The space and the characters outside ASCII make the tests cover the conversion between
        // path and URL too.
        file = folder.file(QStringLiteral("clip \xF0\x9F\x8E\xAC.mov"));
        QFile(file).open(QIODevice::WriteOnly);
    }
    void TearDown() override
    {
        // The handlers point at `urls`, a member of this fixture, so they are taken back before it
        // is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        DesktopServices::reset();
        // Only a test that called startBus() has a daemon to stop. The connections are closed here
        // by name, before their daemon is killed, so this happens also when an ASSERT ended the
        // test early; the names must match those used in the test.
        if (daemon.state() != QProcess::NotRunning) {
            QDBusConnection::disconnectFromBus(QStringLiteral("verbexa-client"));
            QDBusConnection::disconnectFromBus(QStringLiteral("verbexa-file-manager"));
            daemon.kill();
            daemon.waitForFinished();
        }
    }

    // A bus of the test's own, with nothing on it; empty when no bus daemon is installed.
    QString startBus()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return {};
        const QString config = folder.file(QStringLiteral("bus.conf"));
        QFile out(config);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The socket lies in the test's folder, apart from the user's session bus, and the policy
        // lets a client own any name, which registering the file manager's service needs.
        out.write("<busconfig><type>session</type><listen>unix:path=" +
                  QFile::encodeName(folder.file(QStringLiteral("bus"))) +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>");
        // Closing writes out what is still buffered, so the daemon reads a complete configuration.
        out.close();
        // With --nofork the daemon stays the process that QProcess started, so TearDown can kill
        // it; --print-address makes it write the address that is read below.
        daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        if (!daemon.waitForStarted() || !waitUntil([this] { return daemon.canReadLine(); }))
            return {};
        return QString::fromUtf8(daemon.readLine().trimmed());
    }

    // Declared before the daemon and so destroyed after it: the daemon's configuration and socket
    // lie in this folder.
    TempFolder folder;
    QString file;
    UrlRecorder urls;
    QProcess daemon;
};

} // namespace

TEST_F(DesktopServicesTest, RevealOpensTheFolderOnlyWhenTheFileManagerDeclines)
{
    for (const bool fileManagerTakes : {true, false}) {
        QStringList calls;
        auto desktop = std::make_shared<ScriptedDesktop>();
        desktop->fileManager = [&](const QString& path) {
            calls << "show " + path;
            return fileManagerTakes;
        };
        // Both callbacks write to one list, so the comparison checks their order as well: a
        // refusal must give "show" with the file, then "open" with its folder.
        desktop->opener = [&](const QUrl& url) {
            calls << "open " + url.toLocalFile();
            return true;
        };
        DesktopServices::install(desktop);
        std::optional<bool> revealed;
        DesktopServices::reveal(file, [&revealed](bool taken) { revealed = taken; });
        EXPECT_EQ(revealed, true);
        QStringList expected{"show " + file};
        if (!fileManagerTakes)
            expected << "open " + folder.path();
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(DesktopServicesTest, RevealSaysSoWhenNothingTakesIt)
{
    auto desktop = std::make_shared<ScriptedDesktop>();
    desktop->fileManager = [](const QString&) { return false; };
    // With the opener refusing as well, no fallback is left and the callback must get false.
    desktop->opener = [](const QUrl&) { return false; };
    DesktopServices::install(desktop);
    std::optional<bool> revealed;
    DesktopServices::reveal(file, [&revealed](bool taken) { revealed = taken; });
    EXPECT_EQ(revealed, false);
    DesktopServices::reveal(file); // no one to tell
}

TEST_F(DesktopServicesTest, LinksGoToTheInstalledDesktop)
{
    QList<QUrl> opened;
    auto desktop = std::make_shared<ScriptedDesktop>();
    // Refuses the link, so the test sees that open() passes the desktop's own result back.
    desktop->opener = [&opened](const QUrl& url) {
        opened.append(url);
        return false;
    };
    DesktopServices::install(desktop);
    EXPECT_FALSE(DesktopServices::open(QUrl(QStringLiteral("https://example.org/a"))));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
    EXPECT_EQ(DesktopServices::installed(), desktop);

    DesktopServices::reset();
    ASSERT_NE(dynamic_cast<SystemDesktopServices*>(DesktopServices::installed().get()), nullptr);
    // The system's desktop hands the link to QDesktopServices, where the fixture's https handler
    // records it.
    EXPECT_TRUE(DesktopServices::open(QUrl(QStringLiteral("https://example.org/b"))));
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/b"))});
}

TEST_F(DesktopServicesTest, WithoutABusTheSystemOpensTheFolder)
{
    // Nothing listens at this path, so the connection fails at once; its name is still given back
    // at the end.
    const QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=") + folder.file(QStringLiteral("no-bus")),
                                      QStringLiteral("verbexa-no-bus"));
    ASSERT_FALSE(none.isConnected());
    DesktopServices::install(std::make_shared<SystemDesktopServices>(none));
    std::optional<bool> revealed;
    DesktopServices::reveal(file, [&revealed](bool taken) { revealed = taken; });
    // Opening the folder counts as success, though no file manager was reached.
    EXPECT_EQ(revealed, true);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    QDBusConnection::disconnectFromBus(QStringLiteral("verbexa-no-bus"));
}

TEST_F(DesktopServicesTest, TheSystemNeverWaitsForTheFileManager)
{
    const QString address = startBus();
    if (address.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The file manager and the client have separate connections, so each call and each answer
    // passes through the daemon.
    QDBusConnection fileManagerBus =
        QDBusConnection::connectToBus(address, QStringLiteral("verbexa-file-manager"));
    ASSERT_TRUE(fileManagerBus.isConnected());
    HeldFileManager fileManager;
    ASSERT_TRUE(
        fileManagerBus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    // The name is taken after the object is registered, so whoever finds the service finds the
    // object too.
    ASSERT_TRUE(fileManagerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("verbexa-client"));
    ASSERT_TRUE(client.isConnected());
    DesktopServices::install(std::make_shared<SystemDesktopServices>(client));

    for (const bool accepted : {false, true}) {
        urls.opened.clear();
        // Held calls add up over the rounds: the first waits for the count to go from 0 to 1, the
        // second from 1 to 2. Without this the second round could take the first one's call for
        // its own.
        const qsizetype callsBefore = fileManager.calls().size();
        std::optional<bool> revealed;
        DesktopServices::reveal(file, [&revealed](bool taken) { revealed = taken; });
        // Back before any answer: the file manager holds it.
        EXPECT_FALSE(revealed.has_value());
        ASSERT_TRUE(waitUntil([&] { return fileManager.calls().size() > callsBefore; }));
        const QDBusMessage call = fileManager.calls().last();
        EXPECT_EQ(call.member(), QStringLiteral("ShowItems"));
        ASSERT_EQ(call.arguments().size(), 2);
        EXPECT_EQ(call.arguments().at(0).toStringList(), QStringList{QUrl::fromLocalFile(file).toString()});
        EXPECT_FALSE(revealed.has_value());

        fileManager.answer(accepted);
        ASSERT_TRUE(waitUntil([&revealed] { return revealed.has_value(); }));
        // True in both rounds: a refusal falls back to opening the folder, and that succeeds.
        EXPECT_EQ(revealed, true);
        if (accepted)
            EXPECT_TRUE(urls.opened.isEmpty());
        else
            EXPECT_EQ(urls.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    }
    // The connection outlives this function, as TearDown closes it, but `fileManager` is a local,
    // so the bus must let go of it first.
    fileManagerBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

#include "DesktopServicesTest.moc"
