/*
 * Turns media codes and sizes into readable text. lookups reads a JSON table once through
 * readLookups, which gives an empty object when the file is unreadable, empty or damaged;
 * getFourCCName then returns the code as it came. fourCCForCodecName uses a built-in table to get
 * from a decoder library name to a four-character code, which can in turn be passed to
 * getFourCCName. sizeFormat is independent of both tables.
 */
#include "media/MediaFormats.h"

#include "core/Logger.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <array>

namespace {

// What the decoder library calls a format, and the code a QuickTime file gives it.
const QHash<QString, QString>& codecFourCCs()
{
    // Keys must be lower case, because the lookup lowers the name first. Codes are four characters
    // long, so the trailing spaces in "png " and "rle " belong to them.
    static const QHash<QString, QString> table{
        {QStringLiteral("h264"), QStringLiteral("avc1")},
        {QStringLiteral("hevc"), QStringLiteral("hvc1")},
        {QStringLiteral("mpeg4"), QStringLiteral("mp4v")},
        {QStringLiteral("mpeg2video"), QStringLiteral("mp2v")},
        {QStringLiteral("mpeg1video"), QStringLiteral("mp1v")},
        {QStringLiteral("mjpeg"), QStringLiteral("jpeg")},
        {QStringLiteral("png"), QStringLiteral("png ")},
        {QStringLiteral("prores"), QStringLiteral("apcn")},
        {QStringLiteral("vp8"), QStringLiteral("vp08")},
        {QStringLiteral("vp9"), QStringLiteral("vp09")},
        {QStringLiteral("av1"), QStringLiteral("av01")},
        {QStringLiteral("qtrle"), QStringLiteral("rle ")},
        {QStringLiteral("ffv1"), QStringLiteral("FFV1")},
        {QStringLiteral("aac"), QStringLiteral("mp4a")},
        {QStringLiteral("mp3"), QStringLiteral(".mp3")},
        {QStringLiteral("mp2"), QStringLiteral(".mp2")},
        {QStringLiteral("pcm_s16le"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_s16be"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_s24le"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_s24be"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_s32le"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_f32le"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_f64le"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_u8"), QStringLiteral("lpcm")},
        {QStringLiteral("pcm_mulaw"), QStringLiteral("ulaw")},
        {QStringLiteral("pcm_alaw"), QStringLiteral("alaw")},
        {QStringLiteral("alac"), QStringLiteral("alac")},
        {QStringLiteral("ac3"), QStringLiteral("ac-3")},
        {QStringLiteral("eac3"), QStringLiteral("ec-3")},
        {QStringLiteral("opus"), QStringLiteral("Opus")},
        {QStringLiteral("flac"), QStringLiteral("fLaC")},
        {QStringLiteral("vorbis"), QStringLiteral("vorb")},
        {QStringLiteral("mov_text"), QStringLiteral("tx3g")},
        {QStringLiteral("webvtt"), QStringLiteral("wvtt")},
    };
    return table;
}

} // namespace

namespace MediaFormats {

const QJsonObject& lookups()
{
    // Filled on the first call and kept for the run, so a failed read is logged once here and is
    // not tried again.
    static const QJsonObject table = readLookups(kLookupResource);
    return table;
}

QJsonObject readLookups(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Logger::error(
            QStringLiteral("media"),
            QStringLiteral("The media lookup table '%1' cannot be read: %2").arg(path, file.errorString()));
        return {};
    }
    const QByteArray text = file.readAll();
    // A blank file counts as an empty table and is not logged; the parser would report it as an
    // error.
    if (text.trimmed().isEmpty())
        return {};
    QJsonParseError problem;
    const QJsonDocument document = QJsonDocument::fromJson(text, &problem);
    // A valid JSON array parses without error, so the object check is needed as well.
    if (problem.error != QJsonParseError::NoError || !document.isObject()) {
        const QString why =
            problem.error != QJsonParseError::NoError
                ? QStringLiteral("%1 at offset %2").arg(problem.errorString()).arg(problem.offset)
                : QStringLiteral("it is not one JSON object");
        Logger::error(
            QStringLiteral("media"),
            QStringLiteral("The media lookup table '%1' is damaged (%2); codes are shown as they are")
                .arg(path, why));
        return {};
    }
    return document.object();
}

QString getFourCCName(const QString& code)
{
    return getFourCCName(lookups(), code);
}

QString getFourCCName(const QJsonObject& table, const QString& code)
{
    // A missing "fourccs" entry gives an undefined value, so the empty table of a failed read also
    // ends at this check.
    const QJsonValue names = table.value(QStringLiteral("fourccs"));
    if (!names.isObject())
        return code;
    const QJsonValue name = names.toObject().value(code);
    if (name.isUndefined())
        return code;
    // A name written as a number is still shown: 7 becomes "7".
    return name.isString() ? name.toString() : name.toVariant().toString();
}

QString fourCCForCodecName(const QString& codecName)
{
    // An unknown name gives an empty string, not the name itself.
    return codecFourCCs().value(codecName.toLower());
}

QString sizeFormat(double value, bool bits)
{
    struct Step
    {
        // Exclusive upper bound in undivided bytes or bits, although the printed number is
        // divided.
        double limit;
        const char* bytes;
        const char* bitUnit;
    };
    static constexpr double kKilo = 1024.0;
    static const std::array<Step, 5> steps{{
        {kKilo * kKilo, "KB", "Kbits"},
        {kKilo * kKilo * kKilo, "MB", "Mbits"},
        {kKilo * kKilo * kKilo * kKilo, "GB", "Gbits"},
        {kKilo * kKilo * kKilo * kKilo * kKilo, "TB", "Tbits"},
        {0.0, "PB", "Pbits"},
    }};
    // Written as a negation so that NaN ends here too, along with negative values. 1023 is printed
    // whole, as "1023 bytes".
    if (!(value >= kKilo))
        return QStringLiteral("%1 %2").arg(QString::number(value, 'f', 0),
                                           QLatin1String(bits ? "bits" : "bytes"));
    // The divisor stays one factor of 1024 behind the limit. 1536 is below the first limit and
    // gives "1.5 KB"; 5242880 passes it, the divisor grows to 1048576, and the result is "5.0 MB".
    double divisor = kKilo;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // The last step is taken whatever the value, so its limit of 0.0 is never compared and
        // larger values stay in PB.
        if (i + 1 == steps.size() || value < step.limit)
            return QStringLiteral("%1 %2").arg(QString::number(value / divisor, 'f', 1),
                                               QLatin1String(bits ? step.bitUnit : step.bytes));
        divisor *= kKilo;
    }
    return {};
}

} // namespace MediaFormats
