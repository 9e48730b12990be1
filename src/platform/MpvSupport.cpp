#include "platform/MpvSupport.h"

#include "core/Logger.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <clocale>
#include <cstring>

#include <mpv/client.h>

namespace MpvSupport {

mpv_handle* create()
{
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric == nullptr || std::strcmp(numeric, "C") != 0) {
        Logger::warning(QStringLiteral("media"),
                        QStringLiteral("numeric locale '%1' set back to \"C\" for mpv")
                            .arg(QString::fromLocal8Bit(numeric ? numeric : "")));
        std::setlocale(LC_NUMERIC, "C");
    }
    return mpv_create();
}

void set(mpv_handle* handle, const char* name, const char* value)
{
    const int rc = mpv_set_option_string(handle, name, value);
    if (rc < 0)
        Logger::warning(QStringLiteral("media"), QStringLiteral("mpv option %1=%2 refused: %3")
                                                     .arg(QString::fromUtf8(name), QString::fromUtf8(value),
                                                          QString::fromUtf8(mpv_error_string(rc))));
}

void applyCommon(mpv_handle* handle)
{
    set(handle, "config", "no");
    set(handle, "load-scripts", "no");
    set(handle, "ytdl", "no");
    set(handle, "osc", "no");
    set(handle, "input-default-bindings", "no");
    set(handle, "input-vo-keyboard", "no");
    set(handle, "load-unsafe-playlists", "no");
    set(handle, "access-references", "no");
    set(handle, "load-auto-profiles", "no");
    set(handle, "sub-auto", "no");
    set(handle, "audio-file-auto", "no");
    set(handle, "cover-art-auto", "no");
    set(handle, "resume-playback", "no");
    set(handle, "save-position-on-quit", "no");
    set(handle, "terminal", "no");
    // A medium stays loaded at its end, paused on its last frame, so the transport can seek back.
    set(handle, "keep-open", "always");
    // Opened paused: the transport decides when to play.
    set(handle, "pause", "yes");
    // Rendering must never wait for the display time of a frame, which would stall the GUI thread.
    set(handle, "video-timing-offset", "0");
    set(handle, "hr-seek", "yes");
    set(handle, "audio-pitch-correction", "yes");
    // Times as the medium's own clock: a file whose timestamps start at 10 s reports 10 s at its
    // start (with "yes" it would report 0), so a timecode taken from the player matches the
    // timestamps in the file and the still frames of the same times.
    set(handle, "rebase-start-time", "no");
    setNestedOpens(handle, false);
    set(handle, "tls-verify", "yes");
}

void setNestedOpens(mpv_handle* handle, bool remote)
{
    if (!handle)
        return;
    // libavformat's parts inherit the whitelist of the demuxer that opens them, also those (such
    // as ffconcat's) that do not go through the engine's own nested-open hook. "none" names no
    // protocol at all.
    QByteArray whitelist = remote ? QByteArray("http,https,tls,tcp,crypto") : QByteArray("none");
    char key[] = "protocol_whitelist";
    char* keys[] = {key};
    mpv_node value;
    value.format = MPV_FORMAT_STRING;
    value.u.string = whitelist.data();
    mpv_node_list list;
    list.num = 1;
    list.keys = keys;
    list.values = &value;
    mpv_node map;
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    const int rc = mpv_set_property(handle, "demuxer-lavf-o", MPV_FORMAT_NODE, &map);
    if (rc < 0)
        Logger::warning(QStringLiteral("media"), QStringLiteral("mpv option demuxer-lavf-o refused: %1")
                                                     .arg(QString::fromUtf8(mpv_error_string(rc))));
}

QString certificateAuthorities()
{
    const QString chosen = certificateAuthoritiesHook().get();
    if (!chosen.isEmpty())
        return QFileInfo(chosen).isFile() ? chosen : QString();
    // Debian and Ubuntu, Fedora and Red Hat, openSUSE, older Red Hat, Alpine and the BSDs.
    static const char* const places[] = {
        "/etc/ssl/certs/ca-certificates.crt",
        "/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem",
        "/etc/pki/tls/certs/ca-bundle.crt",
        "/etc/ssl/ca-bundle.pem",
        "/etc/pki/tls/cacert.pem",
        "/etc/ssl/cert.pem",
    };
    for (const char* place : places) {
        const QFileInfo file(QString::fromLatin1(place));
        if (file.isFile() && file.isReadable() && file.size() > 0)
            return file.absoluteFilePath();
    }
    return QString();
}

ProcessHook<QString>& certificateAuthoritiesHook()
{
    static ProcessHook<QString> hook;
    return hook;
}

bool setCertificateChecks(mpv_handle* handle, const QString& url, QString* error)
{
    const QString authorities = certificateAuthorities();
    if (authorities.isEmpty() &&
        QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        if (error)
            *error = QStringLiteral("The server's certificate cannot be checked: no list of trusted "
                                    "certificate authorities was found on this system.");
        return false;
    }
    if (!handle)
        return true;
    set(handle, "tls-verify", "yes");
    // Never left empty: libavformat would then trust whatever its TLS library trusts by default.
    const QByteArray file =
        authorities.isEmpty() ? QByteArray("/nonexistent") : QFile::encodeName(authorities);
    const char* value = file.constData();
    mpv_set_property(handle, "tls-ca-file", MPV_FORMAT_STRING, &value);
    return true;
}

bool setDemuxerSeekMargin(mpv_handle* handle, double seconds)
{
    return handle && mpv_set_property(handle, "hr-seek-demuxer-offset", MPV_FORMAT_DOUBLE, &seconds) >= 0;
}

QByteArray seekText(double seconds)
{
    return QByteArray::number(seconds, 'f', 9);
}

QImage screenshot(mpv_handle* handle, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QImage();
    };
    if (!handle)
        return fail(QStringLiteral("The media engine could not be started."));
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    const int rc = mpv_command_ret(handle, args, &result);
    if (rc < 0)
        return fail(QStringLiteral("The medium has no picture now (%1).")
                        .arg(QString::fromUtf8(mpv_error_string(rc))));
    qint64 w = 0, h = 0, stride = 0;
    QByteArray format;
    const mpv_byte_array* data = nullptr;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const QByteArray key(result.u.list->keys[i]);
            const mpv_node& value = result.u.list->values[i];
            if (key == "w" && value.format == MPV_FORMAT_INT64)
                w = value.u.int64;
            else if (key == "h" && value.format == MPV_FORMAT_INT64)
                h = value.u.int64;
            else if (key == "stride" && value.format == MPV_FORMAT_INT64)
                stride = value.u.int64;
            else if (key == "format" && value.format == MPV_FORMAT_STRING)
                format = value.u.string;
            else if (key == "data" && value.format == MPV_FORMAT_BYTE_ARRAY)
                data = value.u.ba;
        }
    }
    QImage image;
    // "bgr0" is B, G, R, pad in memory: a 32-bit 0xffRRGGBB word on little-endian machines.
    if ((format == "bgr0" || format == "bgra") && data && w > 0 && h > 0 && w <= 65536 && h <= 65536 &&
        stride >= w * 4 && data->size >= size_t(stride * h)) {
        const QImage view(static_cast<const uchar*>(data->data), int(w), int(h), int(stride),
                          QImage::Format_RGB32);
        image = view.copy();
    }
    mpv_free_node_contents(&result);
    if (image.isNull())
        return fail(QStringLiteral("The media engine gave a picture in a form that cannot be read."));
    return image;
}

} // namespace MpvSupport
