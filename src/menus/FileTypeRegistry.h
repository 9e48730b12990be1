#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class FileType;

// The program-wide registry of file types that dialogs and drops may name. A type is known here
// by its name from the moment its record is first converted to a filter text; the registry keeps
// a copy of the values it was registered with, so a later lookup sees what a dialog was promised.
class FileTypeRegistry
{
public:
    struct Entry
    {
        const FileType* owner = nullptr;
        QString name;
        QString macCreator;
        QString macType;
        QString extensions;
        QString uti;
    };

    static FileTypeRegistry& instance();
    // False once the registry has been torn down at program exit, when records that outlive it
    // must not reach it any more.
    static bool isAlive() { return sAlive; }
    ~FileTypeRegistry() { sAlive = false; }

    void registerType(const FileType& type);
    void withdraw(const FileType& type);

    // The entry registered last under the name, or null.
    const Entry* find(const QString& name) const;
    bool isRegistered(const QString& name) const { return find(name) != nullptr; }
    int count() const { return static_cast<int>(mEntries.size()); }

    // The names of the registered types whose extensions include the file's (letter case ignored),
    // in registration order; types matching every file are left out.
    QStringList typesForFileName(const QString& fileName) const;

    // Whether the file matches one of the registered types that the filter text names. A name that
    // is not registered matches nothing.
    bool filterAccepts(const QString& filterText, const QString& fileName) const;

    // The filter text as file-dialog name filters, one per registered type that it names, in order:
    // "Subrip Files (*.srt)", "Any File (*)". Unregistered names are skipped.
    QStringList nameFilters(const QString& filterText) const;

    // Helpers shared with the records: the matching keys of an extension list and of a file name.
    static QStringList extensionKeys(const QString& extensions);
    static QString fileNameKey(const QString& fileName);

private:
    // The registered types a filter text names ("Type A;Type B"), in its order; unknown names are
    // passed over.
    std::vector<const Entry*> filterEntries(const QString& filterText) const;
    FileTypeRegistry() { sAlive = true; }

    static inline bool sAlive = false;
    std::vector<Entry> mEntries;
};
