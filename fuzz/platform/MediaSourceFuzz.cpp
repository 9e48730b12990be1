// Media sources come from documents that other people send: the URL check must never let a
// scheme other than http(s) through, and probing arbitrary bytes as a file must not crash.
#include "platform/MediaProbe.h"
#include "platform/MpvPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString text = QString::fromUtf8(bytes.left(2048));
    QString error;
    if (MpvPlayer::checkUrl(text, &error)) {
        const QUrl url(text);
        const QString scheme = url.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.media"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    const MediaProbeInfo info = MediaProbe().probe(path);
    if (info.ok == !info.error.isEmpty())
        std::abort();
    for (const auto& stream : info.streams)
        if (stream.codecTag.size() != 0 && stream.codecTag.size() != 4)
            std::abort();
    return 0;
}
