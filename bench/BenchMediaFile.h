#pragma once

#include <QLatin1Char>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A medium made once by the ffmpeg tool in a temporary folder for a benchmark; ok is false when
// ffmpeg is missing or failed, and the benchmark then skips itself.
struct BenchMediaFile
{
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    // name: the file name in the folder; arguments: what ffmpeg gets between "-y" and the file.
    BenchMediaFile(const QString& name, const QStringList& arguments) : path(dir.filePath(name))
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                                                           QStringLiteral("error"), QStringLiteral("-y")} +
                                                   arguments + QStringList{path});
        ok = ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
             ffmpeg.exitCode() == 0;
    }
};

// Ten minutes of 320x240 test video at 25 fps, made once for the whole benchmark program: what the
// window benchmarks play beside their transcript.
inline BenchMediaFile& windowBenchVideo()
{
    static BenchMediaFile made(QStringLiteral("window-bench.mp4"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc2=s=320x240:r=25:d=600"), QStringLiteral("-c:v"),
                                QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("ultrafast")});
    return made;
}

// The transcript the window benchmarks open: count lines, each starting with a timecode.
inline QString windowBenchTranscript(int count)
{
    QString text;
    text.reserve(qsizetype(count) * 31);
    for (int i = 0; i < count; ++i) {
        const int seconds = i % 36000;
        text += QStringLiteral("[%1:%2:%3.%4] words words here\n")
                    .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                    .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 30, 2, 10, QLatin1Char('0'));
    }
    return text;
}
