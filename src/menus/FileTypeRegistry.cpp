/*
 * Keeps a flat list of copied values, each tied to the record that registered it, and answers
 * questions about names and files from that list. Filter texts are resolved name by name through
 * find, while extension lists and file names are reduced to the same form of key so that they
 * compare directly. Entry pointers lead into the vector and hold only until the next registration
 * or withdrawal.
 */
#include "menus/FileTypeRegistry.h"

#include "menus/FileType.h"

#include <algorithm>

FileTypeRegistry& FileTypeRegistry::instance()
{
    static FileTypeRegistry registry;
    return registry;
}

void FileTypeRegistry::registerType(const FileType& type)
{
    // Dropping the owner's earlier entry first keeps one entry per record and moves a
    // re-registered type to the end of the order.
    withdraw(type);
    mEntries.push_back(
        Entry{&type, type.name(), type.macCreator(), type.macType(), type.extensions(), type.uti()});
}

void FileTypeRegistry::withdraw(const FileType& type)
{
    std::erase_if(mEntries, [&type](const Entry& entry) { return entry.owner == &type; });
}

const FileTypeRegistry::Entry* FileTypeRegistry::find(const QString& name) const
{
    // Searching from the back lets the latest registration win when two records share a name; once
    // that one is withdrawn, the earlier is found again.
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

QStringList FileTypeRegistry::extensionKeys(const QString& extensions)
{
    // For example, ".mp4;.mpg4; .m4v" becomes mp4, mpg4, m4v, and ".avi;.avi;.vfw" becomes avi,
    // vfw.
    QStringList keys;
    const QStringList parts = extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Stored lists may carry a blank before an entry (" .m4v"); matching ignores it.
        QString key = part.trimmed();
        if (key.startsWith(QLatin1Char('.')))
            key.remove(0, 1);
        key = key.toLower();
        if (!key.isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

QString FileTypeRegistry::fileNameKey(const QString& fileName)
{
    // Cutting the path first keeps a dot in a folder name from counting: "a.b/clip" has no key.
    // Without a slash the index is -1, and the whole name is taken.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString base = fileName.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return base.mid(dot + 1).toLower();
}

QStringList FileTypeRegistry::typesForFileName(const QString& fileName) const
{
    QStringList names;
    const QString key = fileNameKey(fileName);
    if (key.isEmpty())
        return names;
    for (const Entry& entry : mEntries) {
        if (extensionKeys(entry.extensions).contains(key) && !names.contains(entry.name))
            names.append(entry.name);
    }
    return names;
}

std::vector<const FileTypeRegistry::Entry*> FileTypeRegistry::filterEntries(const QString& filterText) const
{
    std::vector<const Entry*> entries;
    for (const QString& name : filterText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (const Entry* entry = find(name))
            entries.push_back(entry);
    }
    return entries;
}

bool FileTypeRegistry::filterAccepts(const QString& filterText, const QString& fileName) const
{
    const QString key = fileNameKey(fileName);
    for (const Entry* entry : filterEntries(filterText)) {
        const QStringList keys = extensionKeys(entry->extensions);
        // A type without extensions accepts even a file that has none, while a listed extension
        // needs a non-empty key.
        if (keys.isEmpty() || (!key.isEmpty() && keys.contains(key)))
            return true;
    }
    return false;
}

QStringList FileTypeRegistry::nameFilters(const QString& filterText) const
{
    QStringList filters;
    for (const Entry* entry : filterEntries(filterText)) {
        const QString& name = entry->name;
        const QStringList keys = extensionKeys(entry->extensions);
        QStringList globs;
        for (const QString& key : keys)
            globs.append(QStringLiteral("*.") + key);
        if (globs.isEmpty())
            globs.append(QStringLiteral("*"));
        // Parentheses in a name would confuse the dialog's own parsing of the glob list.
        QString shown = name;
        shown.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
        const QString filter = shown + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
        if (!filters.contains(filter))
            filters.append(filter);
    }
    return filters;
}
