#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

// Certificates made by the openssl tool for the HTTPS tests, in the folder: a test authority
// ("ca.crt"), a server certificate for 127.0.0.1 that it signed ("server.crt", "server.key") and
// one for 127.0.0.1 that signed itself ("self.crt", "self.key").
bool makeTestCertificates(const QString& folder);

// A small HTTP/1.1 file server on 127.0.0.1 for the URL tests: GET and HEAD of the files in one
// folder, with byte ranges ("Range: bytes=a-b", "a-", "-n") answered by 206, keep-alive, 404 for
// anything else; a name that starts with "stall" is never answered. A GET of "statusNNN" is answered
// with that status; a file whose name starts with "nolength" comes without Content-Length (the
// connection closes after it), one whose name starts with "trickle" announces its whole length but
// sends only its first half, one whose name starts with "drip" announces its whole length and
// sends one byte every half second (for at most a minute), and one whose name starts with "slow" is
// answered as usual, a second late, and one whose name starts with "noranges" is answered as
// Python's http.server answers: HTTP/1.0, the whole file whatever range is asked, no
// "Accept-Ranges", the connection closed after it. A name whose escapes decode to a path is served
// from a file named as written (with the escapes), never from outside the folder. It runs on a
// thread of its own, so it answers also while the main thread waits in a synchronous call. Given a
// certificate and its key (PEM files), it speaks HTTPS instead.
class HttpFileServer
{
public:
    struct Tls
    {
        QString certificateFile;
        QString keyFile;
    };

    // A POST as the server received it.
    struct Post
    {
        QString name;
        QByteArray contentType;
        QByteArray body;
    };

    explicit HttpFileServer(const QString& folder, const Tls& tls = {});
    ~HttpFileServer();

    quint16 port() const { return mPort; }
    QString url(const QString& name) const;
    int requestCount() const { return mRequests.load(); }
    int rangeRequestCount() const { return mRangeRequests.load(); }
    // POSTs are kept in the order they came. A POST to a name "statusNNN" is answered with that
    // status and an empty body; to the name of a file of the folder, with 200 and the file's bytes
    // as text (dripped for a name that starts with "drip"); to a name that starts with "stall",
    // never; to anything else, with 404.
    QList<Post> posts() const;

private:
    class Worker;
    QString mFolder;
    Tls mTls;
    QThread mThread;
    quint16 mPort = 0;
    std::atomic<int> mRequests{0};
    std::atomic<int> mRangeRequests{0};
    mutable QMutex mPostsLock;
    QList<Post> mPosts;
};
