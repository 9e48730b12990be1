/*
 * Encodes a picture in memory, writes it to a temporary file and renames that over the target,
 * reporting the first step that fails.
 */
#include "exportui/StillFrameWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace StillFrameWriter {

bool writeJpeg(const QImage& picture, const QString& path, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (picture.isNull())
        return fail(QStringLiteral("there is no picture"));
    // Encoding to memory first means that a failed encoding never touches the disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", kQuality))
        return fail(QStringLiteral("the picture could not be encoded as JPEG"));
    const QFileInfo target(path);
    // Placed in the target's own folder because a rename cannot cross file systems.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(temporary.errorString());
    if (temporary.write(bytes) != bytes.size() || !temporary.flush())
        return fail(temporary.errorString());
    // A temporary file is private to its owner; the picture is an ordinary file.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    temporary.close();
    std::error_code renameError;
    // Replaces an existing target, which QFile::rename would refuse to do.
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), renameError);
    if (renameError)
        return fail(QString::fromLocal8Bit(renameError.message()));
    // Switched off only after the rename; on the earlier returns the destructor still removes the
    // temporary file.
    temporary.setAutoRemove(false);
    return true;
}

} // namespace StillFrameWriter
