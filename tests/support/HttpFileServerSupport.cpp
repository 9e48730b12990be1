#include "HttpFileServerSupport.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

class HttpFileServer::Worker : public QObject
{
public:
    Worker(HttpFileServer* owner) : mOwner(owner) {}

    quint16 listen()
    {
        mServer = new QTcpServer(this);
        QObject::connect(mServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = mServer->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        mServer->listen(QHostAddress::LocalHost, 0);
        return mServer->serverPort();
    }

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = mBuffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            respond(socket, head);
        }
    }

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
        QFile file(QDir(mOwner->mFolder).filePath(name));
        const bool known = !name.contains(QLatin1String("..")) && !name.contains(QLatin1Char('/')) &&
                           file.open(QIODevice::ReadOnly);
        if ((method != "GET" && method != "HEAD") || !known) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            if (close)
                socket->disconnectFromHost();
            return;
        }
        const qint64 size = file.size();
        qint64 first = 0, last = size - 1;
        QByteArray status = "200 OK";
        if (!range.isEmpty()) {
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
        QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n" +
                           "Accept-Ranges: bytes\r\nContent-Length: " + QByteArray::number(last - first + 1) +
                           "\r\n";
        if (!range.isEmpty())
            reply += "Content-Range: bytes " + QByteArray::number(first) + "-" + QByteArray::number(last) +
                     "/" + QByteArray::number(size) + "\r\n";
        reply += close ? "Connection: close\r\n\r\n" : "\r\n";
        socket->write(reply);
        if (method == "GET") {
            file.seek(first);
            socket->write(file.read(last - first + 1));
        }
        if (close)
            socket->disconnectFromHost();
    }

    HttpFileServer* mOwner;
    QTcpServer* mServer = nullptr;
    QHash<QTcpSocket*, QByteArray> mBuffers;
};

HttpFileServer::HttpFileServer(const QString& folder) : mFolder(folder)
{
    QSemaphore started;
    QObject::connect(&mThread, &QThread::started, [this, &started] {
        auto* worker = new Worker(this);
        QObject::connect(&mThread, &QThread::finished, worker, &QObject::deleteLater);
        mPort = worker->listen();
        started.release();
    });
    mThread.start();
    started.acquire();
}

HttpFileServer::~HttpFileServer()
{
    mThread.quit();
    mThread.wait();
}

QString HttpFileServer::url(const QString& name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(mPort).arg(name);
}
