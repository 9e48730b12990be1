#pragma once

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
