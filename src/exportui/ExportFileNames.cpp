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

} // namespace ExportFileNames
