#pragma once

#include <QString>
#include <QStringList>

// A kind of file that dialogs offer and drops accept: a display name, the extensions that
// identify it and the classic type codes and type identifiers that describe it to other systems.
//
// Converting a record to its filter text registers it with the file-type registry under its
// name, so a filter text (";"-separated type names) always names registered types. Changing a
// property of a registered record withdraws the registration; the next conversion registers it
// again with the new values.
class FileType
{
public:
    FileType() = default;
    ~FileType();
    FileType(const FileType&) = delete;
    FileType& operator=(const FileType&) = delete;

    const QString& name() const { return mName; }
    // ";"-separated, each with its leading dot, the preferred extension first; empty for a type
    // that matches every file.
    const QString& extensions() const { return mExtensions; }
    const QString& macType() const { return mMacType; }
    const QString& macCreator() const { return mMacCreator; }
    const QString& mimeType() const { return mMIMEType; }
    bool imported() const { return mImported; }
    const QString& conformsTo() const { return mConformsTo; }
    const QString& uti() const { return mUTI; }

    void setName(const QString& value);
    void setExtensions(const QString& value);
    void setMacType(const QString& value);
    void setMacCreator(const QString& value);
    void setMIMEType(const QString& value);
    void setImported(bool value);
    void setConformsTo(const QString& value);
    void setUTI(const QString& value);

    // The type's name, registering the type first when it is not registered.
    QString toFilterText() const;
    bool isRegistered() const { return mRegistered; }

    // The first extension with its dot (".srt"), empty when the type has none.
    QString preferredExtension() const;
    // The extensions as matching keys: trimmed, without the dot, lower case, each once, in order.
    QStringList extensionKeys() const;
    // Whether the file name's extension is one of the type's (letter case ignored); a type
    // without extensions matches every file.
    bool matchesFileName(const QString& fileName) const;

    // Two filter texts (or records, which are registered on the way) joined by ";", with any
    // doubled ";" collapsed.
    static QString join(const FileType& first, const FileType& second);
    static QString join(const FileType& first, const QString& second);
    static QString join(const QString& first, const FileType& second);
    static QString join(const QString& first, const QString& second);

private:
    void withdraw();

    QString mName;
    QString mExtensions;
    QString mMacType;
    QString mMacCreator;
    QString mMIMEType;
    bool mImported = false;
    QString mConformsTo;
    QString mUTI;
    mutable bool mRegistered = false;
};
