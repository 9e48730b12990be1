/*
 * Turns names and typed paths into files, refusing text whose last part cannot name a file.
 */
#include "exportui/ExportFileNames.h"

namespace ExportFileNames {

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

FileUtilities::OptionalItem childFile(const QDir& folder, const QString& name)
{
    if (!isPlainFileName(name))
        return std::nullopt;
    return FileUtilities::Item(folder.absoluteFilePath(name));
}

FileUtilities::OptionalItem typedFile(const QDir& folder, const QString& typed)
{
    // The name is judged as typed: cleaning "sub/.." would make a file of the folder itself.
    if (typed.contains(QChar(0)) || !isPlainFileName(typed.section(QLatin1Char('/'), -1)))
        return std::nullopt;
    QString path = typed;
    // mid(1) keeps the slash: with the home folder /home/u, "~/a.txt" becomes "/home/u/a.txt".
    if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    // absoluteFilePath leaves an absolute path as it is; "sub/../b.srt" ends as "b.srt" in the
    // folder.
    return FileUtilities::Item(QDir::cleanPath(folder.absoluteFilePath(path)));
}

} // namespace ExportFileNames
