#include "media/MediaFormats.h"

#include <QHash>

namespace {

// The "fourccs" table.
const QHash<QString, QString>& fourCCNames()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("avc1"), QStringLiteral("H.264")},
        {QStringLiteral("avc3"), QStringLiteral("H.264")},
        {QStringLiteral("hvc1"), QStringLiteral("HEVC")},
        {QStringLiteral("hev1"), QStringLiteral("HEVC")},
        {QStringLiteral("mp4v"), QStringLiteral("MPEG-4 Video")},
        {QStringLiteral("mp2v"), QStringLiteral("MPEG-2 Video")},
        {QStringLiteral("mp1v"), QStringLiteral("MPEG-1 Video")},
        {QStringLiteral("jpeg"), QStringLiteral("Photo - JPEG")},
        {QStringLiteral("mjpa"), QStringLiteral("Motion JPEG A")},
        {QStringLiteral("mjpb"), QStringLiteral("Motion JPEG B")},
        {QStringLiteral("png "), QStringLiteral("PNG")},
        {QStringLiteral("apch"), QStringLiteral("Apple ProRes 422 HQ")},
        {QStringLiteral("apcn"), QStringLiteral("Apple ProRes 422")},
        {QStringLiteral("apcs"), QStringLiteral("Apple ProRes 422 LT")},
        {QStringLiteral("apco"), QStringLiteral("Apple ProRes 422 Proxy")},
        {QStringLiteral("ap4h"), QStringLiteral("Apple ProRes 4444")},
        {QStringLiteral("dvc "), QStringLiteral("DV - NTSC")},
        {QStringLiteral("dvcp"), QStringLiteral("DV - PAL")},
        {QStringLiteral("dv5n"), QStringLiteral("DVCPRO50 - NTSC")},
        {QStringLiteral("dv5p"), QStringLiteral("DVCPRO50 - PAL")},
        {QStringLiteral("h263"), QStringLiteral("H.263")},
        {QStringLiteral("vp08"), QStringLiteral("VP8")},
        {QStringLiteral("vp09"), QStringLiteral("VP9")},
        {QStringLiteral("av01"), QStringLiteral("AV1")},
        {QStringLiteral("rle "), QStringLiteral("Animation")},
        {QStringLiteral("raw "), QStringLiteral("None")},
        {QStringLiteral("2vuy"), QStringLiteral("Component Y'CbCr 8-bit 4:2:2")},
        {QStringLiteral("FFV1"), QStringLiteral("FFV1")},
        {QStringLiteral("mp4a"), QStringLiteral("AAC")},
        {QStringLiteral("aac "), QStringLiteral("AAC")},
        {QStringLiteral(".mp3"), QStringLiteral("MPEG Layer 3")},
        {QStringLiteral(".mp2"), QStringLiteral("MPEG Layer 2")},
        {QStringLiteral("lpcm"), QStringLiteral("Linear PCM")},
        {QStringLiteral("sowt"), QStringLiteral("16-bit Little Endian")},
        {QStringLiteral("twos"), QStringLiteral("16-bit Big Endian")},
        {QStringLiteral("in24"), QStringLiteral("24-bit Integer")},
        {QStringLiteral("in32"), QStringLiteral("32-bit Integer")},
        {QStringLiteral("fl32"), QStringLiteral("32-bit Floating Point")},
        {QStringLiteral("fl64"), QStringLiteral("64-bit Floating Point")},
        {QStringLiteral("ulaw"), QStringLiteral("uLaw 2:1")},
        {QStringLiteral("alaw"), QStringLiteral("aLaw 2:1")},
        {QStringLiteral("ima4"), QStringLiteral("IMA 4:1")},
        {QStringLiteral("alac"), QStringLiteral("Apple Lossless")},
        {QStringLiteral("ac-3"), QStringLiteral("AC-3")},
        {QStringLiteral("ec-3"), QStringLiteral("Enhanced AC-3")},
        {QStringLiteral("samr"), QStringLiteral("AMR Narrowband")},
        {QStringLiteral("Opus"), QStringLiteral("Opus")},
        {QStringLiteral("fLaC"), QStringLiteral("FLAC")},
        {QStringLiteral("vorb"), QStringLiteral("Vorbis")},
        {QStringLiteral("tmcd"), QStringLiteral("Timecode")},
        {QStringLiteral("text"), QStringLiteral("Text")},
        {QStringLiteral("tx3g"), QStringLiteral("3GPP Text")},
        {QStringLiteral("c608"), QStringLiteral("CEA-608 Captions")},
        {QStringLiteral("wvtt"), QStringLiteral("WebVTT")},
    };
    return table;
}

// What the decoder library calls a format, and the code a QuickTime file gives it.
const QHash<QString, QString>& codecFourCCs()
{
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

QString getFourCCName(const QString& code)
{
    return fourCCNames().value(code, code);
}

QString fourCCForCodecName(const QString& codecName)
{
    return codecFourCCs().value(codecName.toLower());
}

} // namespace MediaFormats
