/*
 * Reduces a path to one comparable form and decides by string equality whether two paths name the
 * same document.
 */
#include "app/DocumentPath.h"

#include <QDir>
#include <QFileInfo>

namespace DocumentPath {

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
    return QDir::cleanPath(info.absoluteFilePath());
}

bool same(const QString& a, const QString& b)
{
    // Two empty paths do not match, although canonical returns the same empty string for both.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return canonical(a) == canonical(b);
}

} // namespace DocumentPath
