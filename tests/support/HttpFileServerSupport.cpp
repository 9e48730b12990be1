#include "HttpFileServerSupport.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Runs in the given folder, so the arguments can name files without a path. It succeeds only if
// the program ends normally with code 0 within a minute; the merged channels put its error text
// into the warning.
bool openssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    const bool finished = process.waitForFinished(60000);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("openssl failed: %s", process.readAll().constData());
        return false;
    }
    return true;
}

} // namespace

// Makes three certificates: an authority, a server certificate signed by it, and a self-signed one
// that names the same address but has no authority behind it. The steps build on each other, as
// signing needs the authority's key and the server's request, and the chain stops at the first
// failure.
bool makeTestCertificates(const QString& folder)
{
    const QString days = QStringLiteral("2");
    // The signing step reads its extensions from a file. Clients match an IP address against
    // subjectAltName, so the address must stand there and not only in the subject.
    QFile extensions(QDir(folder).filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n") < 0)
        return false;
    // Closing writes out what is still buffered, before openssl reads the file.
    extensions.close();
    return openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                            "ca.crt", "-days", days, "-subj", "/CN=Verbexa Test Authority", "-addext",
                            "basicConstraints=critical,CA:TRUE", "-addext",
                            "keyUsage=critical,keyCertSign,cRLSign"}) &&
           openssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                            "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           openssl(folder,
                   {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "server.crt", "-days", days, "-extfile", "server.ext"}) &&
           openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out",
                            "self.crt", "-days", days, "-subj", "/CN=127.0.0.1", "-addext",
                            "subjectAltName=IP:127.0.0.1"});
}

// Lives in the server's thread, together with the listening server and its sockets. It reads the
// folder and TLS settings from the owner and leaves the counters and posts there.
class HttpFileServer::Worker : public QObject
{
public:
    Worker(HttpFileServer* owner) : mOwner(owner) {}

    // Returns the port the system picked, or 0 if listening failed. A certificate file in the
    // settings makes it a TLS server.
    quint16 listen()
    {
        if (!mOwner->mTls.certificateFile.isEmpty()) {
            auto* server = new QSslServer(this);
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            QFile certificate(mOwner->mTls.certificateFile);
            QFile key(mOwner->mTls.keyFile);
            if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
                configuration.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
                configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
            }
            // The server asks the client for no certificate; checking the server's own one is the
            // client's part.
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(configuration);
            mServer = server;
        } else {
            mServer = new QTcpServer(this);
        }
        // A TLS connection joins the queue only once its handshake is done.
        QObject::connect(mServer, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = mServer->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Bytes that came before the connection above was made have already had their
                // signal, so they are served here or might wait forever.
                if (socket->bytesAvailable() > 0)
                    serve(socket);
            }
        });
        mServer->listen(QHostAddress::LocalHost, 0);
        return mServer->serverPort();
    }

private:
    // Handles any split of the stream: a request may come in pieces, or several may come at once.
    // With a head of 100 bytes and a Content-Length of 20, it waits for 124 bytes, the 4 being the
    // blank line, and leaves anything beyond for the next round.
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = mBuffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            const qint64 length = contentLength(head);
            if (buffer.size() < end + 4 + length)
                return; // the body is still on its way
            const QByteArray body = buffer.mid(end + 4, length);
            // Removed before the answer, so the next request starts at the front of the buffer.
            buffer.remove(0, end + 4 + length);
            // "slow...": the whole answer, a second late.
            if (requestName(head).startsWith(QLatin1String("slow"))) {
                // Head and body are captured as copies, since the buffer moves on. With the socket
                // as context, the timer is dropped if the connection goes first.
                QTimer::singleShot(1000, socket,
                                   [this, socket, head, body] { dispatch(socket, head, body); });
                continue;
            }
            dispatch(socket, head, body);
        }
    }

    void dispatch(QTcpSocket* socket, const QByteArray& head, const QByteArray& body)
    {
        if (head.startsWith("POST "))
            post(socket, head, body);
        else
            respond(socket, head);
    }

    // Turns "GET /slow%20a.txt HTTP/1.1" into "slow a.txt": the second word, unescaped, without
    // its leading slash. A line without a second word gives an empty name.
    static QString requestName(const QByteArray& head)
    {
        const QByteArray target = head.left(head.indexOf('\n')).trimmed().split(' ').value(1);
        return QString::fromUtf8(QByteArray::fromPercentEncoding(target)).mid(1);
    }

    // The headers for all of bytes, then one byte every half second: a server that keeps a
    // transfer alive without ever finishing it in reasonable time. It stops after a minute, or
    // when the other side goes.
    void drip(QTcpSocket* socket, const QByteArray& bytes)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      QByteArray::number(bytes.size()) + "\r\n\r\n");
        // As a child of the socket, the timer goes when the socket does.
        auto* timer = new QTimer(socket);
        // Shared, because the lambda's own captures are constant and the count must last from one
        // tick to the next.
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent] {
            // 120 ticks of 500 ms make the minute. A file of 20 bytes is complete after 10
            // seconds; one over 120 bytes never gets all the bytes its header announced.
            if (*sent >= bytes.size() || *sent >= 120 || socket->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            socket->write(bytes.mid((*sent)++, 1));
        });
        timer->start(500);
    }

    // A missing, unreadable or negative length counts as 0, so the request is taken to end at its
    // blank line. The 15 is the length of "content-length:".
    static qint64 contentLength(const QByteArray& head)
    {
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-length:"))
                return std::max<qint64>(0, lower.mid(15).trimmed().toLongLong());
        }
        return 0;
    }

    // Records the post before it answers, so a test that has the reply finds the post in posts(),
    // and a stalled one is found there too. The reply is the file of that name, a bare status for
    // names like status503, or 404.
    void post(QTcpSocket* socket, const QByteArray& head, const QByteArray& body)
    {
        ++mOwner->mRequests;
        const QList<QByteArray> lines = head.split('\n');
        const QString name =
            QString::fromUtf8(QByteArray::fromPercentEncoding(lines.value(0).trimmed().split(' ').value(1)))
                .mid(1);
        Post received{name, {}, body};
        for (const QByteArray& line : lines)
            if (line.trimmed().toLower().startsWith("content-type:"))
                received.contentType = line.trimmed().mid(13).trimmed();
        {
            // The test's thread reads the list through posts() while this thread appends.
            QMutexLocker locker(&mOwner->mPostsLock);
            mOwner->mPosts.append(received);
        }
        if (name.startsWith(QLatin1String("stall")))
            return;
        QFile dripped(QDir(mOwner->mFolder).filePath(name));
        // If the file cannot be opened, the name goes on to the ordinary answer below.
        if (name.startsWith(QLatin1String("drip")) && !name.contains(QLatin1Char('/')) &&
            dripped.open(QIODevice::ReadOnly)) {
            drip(socket, dripped.readAll());
            return;
        }
        QByteArray status = "404 Not Found";
        QByteArray reply;
        static const QRegularExpression statusName(QStringLiteral("^status(\\d{3})$"));
        const auto match = statusName.match(name);
        QFile file(QDir(mOwner->mFolder).filePath(name));
        // A status name wins over a file of the same name, and its reply has no body.
        if (match.hasMatch()) {
            status = match.captured(1).toLatin1() + " Status";
        } else if (!name.isEmpty() && !name.contains(QLatin1String("..")) &&
                   !name.contains(QLatin1Char('/')) && file.open(QIODevice::ReadOnly)) {
            status = "200 OK";
            reply = file.readAll();
        }
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
    }

    // The order of the checks decides: stalls and statuses need no file, a name without a file
    // ends in 404, and the special names are answered before ranges are looked at. So a range
    // asked of such a name is neither honoured nor counted.
    void respond(QTcpSocket* socket, const QByteArray& head)
    {
        ++mOwner->mRequests;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        const QByteArray method = request.value(0);
        const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(request.value(1))).mid(1);
        QByteArray range;
        bool close = false;
        for (const QByteArray& line : lines) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("range:"))
                range = lower.mid(6).trimmed();
            if (lower == "connection: close")
                close = true;
        }
        // A name starting with "stall" gets no answer at all: a server that hangs.
        if (name.startsWith(QLatin1String("stall")))
            return;
        static const QRegularExpression statusName(QStringLiteral("^status(\\d{3})$"));
        if (const auto match = statusName.match(name); match.hasMatch() && method == "GET") {
            const QByteArray body = "status " + match.captured(1).toLatin1();
            socket->write("HTTP/1.1 " + match.captured(1).toLatin1() +
                          " Status\r\nContent-Type: text/plain\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            return;
        }
        QFile file(QDir(mOwner->mFolder).filePath(name));
        bool known = !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char('/')) &&
                     file.open(QIODevice::ReadOnly);
        // A name whose escapes would decode to a path is also looked up as written, so a test can
        // serve a file under such a name without the server ever leaving its folder.
        const QString raw = QString::fromUtf8(request.value(1)).mid(1);
        // "a%2Fb.txt" decodes to "a/b.txt", which is refused for its slash. As written it has
        // none, so a file literally called "a%2Fb.txt" is served.
        if (!known && raw != name && !raw.contains(QLatin1Char('/')) && raw != QLatin1String("..") &&
            raw != QLatin1String(".")) {
            file.setFileName(QDir(mOwner->mFolder).filePath(raw));
            known = file.open(QIODevice::ReadOnly);
        }
        if ((method != "GET" && method != "HEAD") || !known) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            if (close)
                socket->disconnectFromHost();
            return;
        }
        const qint64 size = file.size();
        // "nolength...": the body without Content-Length, ended by closing the connection.
        if (name.startsWith(QLatin1String("nolength")) && method == "GET") {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            socket->write(file.readAll());
            // Qt sends what is still waiting to be written before it closes, so the body arrives
            // whole.
            socket->disconnectFromHost();
            return;
        }
        if (name.startsWith(QLatin1String("drip")) && method == "GET") {
            drip(socket, file.readAll());
            return;
        }
        // "noranges...": as Python's http.server answers, HTTP/1.0 without byte ranges: the whole
        // file for every request, a range asked or not, and the connection closed after it.
        if (name.startsWith(QLatin1String("noranges"))) {
            socket->write(
                "HTTP/1.0 200 OK\r\nServer: SimpleHTTP/0.6\r\nContent-type: application/octet-stream\r\n"
                "Content-Length: " +
                QByteArray::number(size) + "\r\n\r\n");
            if (method == "GET")
                socket->write(file.readAll());
            socket->disconnectFromHost();
            return;
        }
        // "trickle...": the headers for the whole file and its first half, then nothing more.
        if (name.startsWith(QLatin1String("trickle")) && method == "GET") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                          QByteArray::number(size) + "\r\n\r\n");
            // For 11 bytes the header promises 11 and 5 are sent; the client is left waiting for
            // the rest.
            socket->write(file.read(size / 2));
            return;
        }
        // Both ends are inclusive. For 100 bytes, "bytes=20-" gives 20 to 99, "bytes=20-500" is
        // clipped to the same, and "bytes=-10" means the last ten, 90 to 99.
        qint64 first = 0, last = size - 1;
        QByteArray status = "200 OK";
        if (!range.isEmpty()) {
            // Counted before the range is checked, so those answered with 416 are included.
            ++mOwner->mRangeRequests;
            static const QRegularExpression form(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
            const auto match = form.match(QString::fromLatin1(range));
            bool ok = match.hasMatch() && !(match.captured(1).isEmpty() && match.captured(2).isEmpty());
            if (ok) {
                if (match.captured(1).isEmpty()) {
                    first = std::max<qint64>(0, size - match.captured(2).toLongLong());
                } else {
                    first = match.captured(1).toLongLong();
                    if (!match.captured(2).isEmpty())
                        last = std::min(last, match.captured(2).toLongLong());
                }
                // "bytes=100-" on 100 bytes starts past the end, "bytes=50-20" runs backwards, and
                // an empty file has no valid range; all three get 416.
                ok = first <= last && first < size;
            }
            if (!ok) {
                socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                              QByteArray::number(size) + "\r\nContent-Length: 0\r\n\r\n");
                if (close)
                    socket->disconnectFromHost();
                return;
            }
            status = "206 Partial Content";
        }
        // Bytes 20 to 99 make a length of 80, hence the added one, and a Content-Range of "bytes
        // 20-99/100".
        QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n" +
                           "Accept-Ranges: bytes\r\nContent-Length: " + QByteArray::number(last - first + 1) +
                           "\r\n";
        if (!range.isEmpty())
            reply += "Content-Range: bytes " + QByteArray::number(first) + "-" + QByteArray::number(last) +
                     "/" + QByteArray::number(size) + "\r\n";
        reply += close ? "Connection: close\r\n\r\n" : "\r\n";
        socket->write(reply);
        // HEAD gets the same headers, lengths included, without the body.
        if (method == "GET") {
            file.seek(first);
            socket->write(file.read(last - first + 1));
        }
        if (close)
            socket->disconnectFromHost();
    }

    HttpFileServer* mOwner;
    QTcpServer* mServer = nullptr;
    // Bytes received on each connection that do not yet make a whole request.
    QHash<QTcpSocket*, QByteArray> mBuffers;
};

HttpFileServer::HttpFileServer(const QString& folder, const Tls& tls) : mFolder(folder), mTls(tls)
{
    QSemaphore started;
    // Without a context object the lambda runs in the thread that emits the signal, here the new
    // one, so the Worker and its sockets belong to that thread.
    QObject::connect(&mThread, &QThread::started, [this, &started] {
        auto* worker = new Worker(this);
        // A finishing thread still carries out deferred deletions, so the worker goes there, and
        // its server with it.
        QObject::connect(&mThread, &QThread::finished, worker, &QObject::deleteLater);
        mPort = worker->listen();
        started.release();
    });
    mThread.start();
    // Waits for the release above, which follows the writing of mPort. It also keeps the semaphore
    // alive, as the lambda holds it by reference.
    started.acquire();
}

HttpFileServer::~HttpFileServer()
{
    mThread.quit();
    // The worker uses this object's members until its thread ends, so they must not go earlier.
    mThread.wait();
}

// Returns a copy taken under the lock, which later posts do not change.
QList<HttpFileServer::Post> HttpFileServer::posts() const
{
    QMutexLocker locker(&mPostsLock);
    return mPosts;
}

QString HttpFileServer::url(const QString& name) const
{
    const QString scheme = mTls.certificateFile.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    // The name goes in unchanged, so the caller does the escaping. It is filled in last: a "%2F"
    // in it would otherwise have its "%2" taken for the port's place.
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(mPort).arg(name);
}
