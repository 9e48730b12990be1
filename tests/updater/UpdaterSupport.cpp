/*
 * Gives the updater tests a closed world: a local HTTPS server over a temporary folder, a scripted
 * dialog responder and desktop, and a log kept in memory. SetUp installs these before a test body
 * runs; tests then write files and a feed into the served folder, point an updater at it and read
 * back log lines, dialog messages and downloaded files. TearDown closes the windows left over
 * while the fixture's members are still alive.
 */
#include "UpdaterSupport.h"

#include "core/Logger.h"
#include "infowin/TrustedAuthorities.h"
#include "updater/KelpTaskWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QNetworkAccessManager>
#include <QSslCertificate>

namespace verbexa::test {

// Builds the feed by plain joining, so values must already be valid XML text. Length and hash are
// written as given, which lets a test announce wrong ones.
QString feedText(const QList<FeedItem>& items)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
                                  "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
                                  "<channel>\n<title>Verbexa</title>\n");
    for (const FeedItem& item : items) {
        text += QStringLiteral("<item>\n<title>Version ") + item.version + QStringLiteral("</title>\n");
        if (!item.notes.isEmpty())
            text += QStringLiteral("<sparkle:releaseNotesLink>\n  ") + item.notes +
                    QStringLiteral("\n</sparkle:releaseNotesLink>\n");
        text += QStringLiteral("<enclosure url=\"") + item.url + QStringLiteral("\" length=\"") +
                item.length + QStringLiteral("\" md5hash=\"") + item.md5 +
                QStringLiteral("\" sparkle:version=\"") + item.version + u'"';
        // The attribute is left out when there is no short version, instead of being written
        // empty.
        if (!item.shortVersion.isEmpty())
            text += QStringLiteral(" sparkle:shortVersionString=\"") + item.shortVersion + u'"';
        text += QStringLiteral(" type=\"application/octet-stream\"/>\n</item>\n");
    }
    return text + QStringLiteral("</channel>\n</rss>\n");
}

QString md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

void UpdaterTest::SetUp()
{
    ASSERT_TRUE(makeTestCertificates(folder.path()));
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(folder.file("ca.crt"));
    ASSERT_EQ(authority.size(), 1);
    // The authority is read from the files made above and installed before the server starts with
    // its own certificate from the same set.
    TrustedAuthorities::additional().install(authority);
    server = std::make_unique<HttpFileServer>(
        folder.path(), HttpFileServer::Tls{folder.file("server.crt"), folder.file("server.key")});
    desktop = desktopParent.file("Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(responder);
    desktopServices = std::make_shared<ScriptedDesktop>();
    // Records the path and reports success, so no file manager opens during a test.
    desktopServices->fileManager = [this](const QString& path) {
        revealed.append(path);
        return true;
    };
    DesktopServices::install(desktopServices);
    // Counts requests to quit, which would otherwise concern the test program itself.
    KelpUpdater::quitRequest().install([this] { ++quitRequests; });
    Logger::resetForTesting();
    Logger::setLevel(Logger::LevelDebug);
    Logger::setLogWindow(&log);
}

void UpdaterTest::TearDown()
{
    Logger::resetForTesting();
    // Offer windows closed by the test are deleted before the next one starts.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
    // Deferred deletion normally waits for the event loop, which does not run between tests, so it
    // is delivered by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A failed write is fatal for this helper alone: the test is marked as failed, but its body goes
// on after the call.
void UpdaterTest::serve(const QString& name, const QByteArray& bytes)
{
    ASSERT_TRUE(writeBytes(folder.file(name), bytes));
}

// A negative length or an empty hash means the true value. Five bytes with an announced length of
// 7 give a feed that says 7, and 0 is announced as 0. Each call overwrites feed.xml, so the feed
// offers the latest item alone.
FeedItem UpdaterTest::serveUpdate(const QString& name, const QByteArray& bytes, qint64 announcedLength,
                                  const QString& announcedMd5)
{
    serve(name, bytes);
    FeedItem item{QStringLiteral("3.1"),
                  QString(),
                  server->url(name),
                  QString::number(announcedLength < 0 ? bytes.size() : announcedLength),
                  announcedMd5.isEmpty() ? md5Hex(bytes) : announcedMd5,
                  QString()};
    serve(QStringLiteral("feed.xml"), feedText({item}).toUtf8());
    return item;
}

std::unique_ptr<KelpUpdater> UpdaterTest::makeUpdater(const QString& feedName)
{
    auto updater = std::make_unique<KelpUpdater>();
    updater->appcastURL = server->url(feedName);
    updater->appName = QStringLiteral("Verbexa");
    // Lower than the 3.1 that serveUpdate announces, so its feed counts as newer.
    updater->currentVersion = QStringLiteral("3.0.0.0");
    updater->downloadFolder = desktop;
    return updater;
}

QStringList UpdaterTest::logLines() const
{
    QStringList lines;
    // Joins level and message with a space, the form tests search for, as in "ERROR [update] ...".
    for (int row = 0; row < log.rowCount(); ++row)
        lines.append(log.row(row).level + u' ' + log.row(row).message);
    return lines;
}

bool UpdaterTest::logged(const QString& text) const
{
    for (const QString& line : logLines())
        if (line.contains(text))
            return true;
    return false;
}

QStringList UpdaterTest::dialogMessages() const
{
    QStringList messages;
    for (const DialogRequest& request : responder->requests())
        messages.append(request.message);
    return messages;
}

bool UpdaterTest::waitIdle(KelpUpdater& updater, int timeoutMs)
{
    return waitUntil([&] { return !updater.taskWindow()->busy(); }, timeoutMs);
}

QStringList UpdaterTest::desktopFiles() const
{
    // Hidden and system files are listed too, so a leftover with a dot name does not go unnoticed;
    // sorting by name makes the list comparable.
    return QDir(desktop).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

} // namespace verbexa::test
