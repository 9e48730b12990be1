#pragma once

#include "HttpFileServerSupport.h"
#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/StatusLogModel.h"
#include "updater/KelpUpdater.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts read in a failure message.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace verbexa::test {

// One "item" of an update feed.
struct FeedItem
{
    QString version;
    QString shortVersion;
    QString url;
    QString length;
    QString md5;
    QString notes;
};

// A feed text listing the items in order.
QString feedText(const QList<FeedItem>& items);
QString md5Hex(const QByteArray& bytes);

// Everything an update test meets: an HTTPS server on 127.0.0.1 whose authority the program
// trusts for the test, a temporary Desktop, scripted dialogs and desktop, the log at the debug
// level and a recorder of quit requests.
class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the server's folder.
    void serve(const QString& name, const QByteArray& bytes);
    // Serves a feed with one newer item (3.1 against the running 3.0.0.0) whose download is name
    // with bytes, announced with the given length and digest (by default the true ones).
    FeedItem serveUpdate(const QString& name, const QByteArray& bytes, qint64 announcedLength = -1,
                         const QString& announcedMd5 = QString());
    // An updater of the test: the feed at the server's name, version 3.0.0.0, the test's Desktop.
    std::unique_ptr<KelpUpdater> makeUpdater(const QString& feedName);

    // Whether a log record holds text.
    bool logged(const QString& text) const;
    QStringList logLines() const;
    // The messages of every dialog asked so far.
    QStringList dialogMessages() const;
    // Waits until the updater's task window is idle again.
    bool waitIdle(KelpUpdater& updater, int timeoutMs = 60000);
    QStringList desktopFiles() const;

    TempFolder folder;
    TempFolder desktopParent;
    QString desktop;
    std::unique_ptr<HttpFileServer> server;
    std::shared_ptr<ScriptedDialogResponder> responder;
    std::shared_ptr<ScriptedDesktop> desktopServices;
    QStringList revealed;
    int quitRequests = 0;
    StatusLogModel log;
};

} // namespace verbexa::test
