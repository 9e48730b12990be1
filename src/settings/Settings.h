#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The older settings file: a dictionary kept in a key=value line file (the escapes of
// StorageUtilities), with a dirty flag. The version-2 preferences are read through it.
//
// Values read from the file are text; values set by callers keep their type until written.
// Lines are written in the dictionary's own order. Numbers are written with the integer and
// double patterns and always with "." as the decimal point, so that they read back the same in
// every locale.
class Settings
{
public:
    Settings();
    virtual ~Settings() = default;

    // dfDecode and dfEncode of the text.
    virtual QString decode(const QString& text) const;
    virtual QString encode(const QString& text) const;

    virtual bool exists(const QString& key) const;
    // The stored value; KeyNotFoundException when the key is not held.
    virtual QVariant get(const QString& key) const;
    // The stored value, else the given default (which is not stored).
    virtual QVariant getDefault(const QString& key, const QVariant& defaultValue) const;

    virtual QVariantMap getDictionary() const;
    virtual void setDictionary(const QVariantMap& dictionary);

    virtual QString getFile() const;
    virtual void setFile(const QString& file);

    virtual QString getIntegerFormat() const;
    virtual void setIntegerFormat(const QString& pattern);
    virtual QString getDoubleFormat() const;
    virtual void setDoubleFormat(const QString& pattern);

    // Replaces the settings by the file's entries and clears the dirty flag. False when the file
    // is missing, cannot be read (or is no regular file, or is larger than
    // ZDK_DictionaryFile::MaxFileSize) or is not UTF-8 text; the settings are then unchanged.
    // NilObjectException when no file is set.
    virtual bool read();
    // The same for a file that is only read, never written back: a line that is not UTF-8 text
    // does not lose the rest. A damaged value is read with U+FFFD for its bad bytes, a line whose
    // key is damaged is left out, and each is logged under "settings" with the key or the line.
    bool readKeepingReadableLines();
    // Stores the value and marks the settings dirty, unless the value would be written exactly as
    // the stored one is (so re-setting a value read from the file changes nothing).
    virtual void set(const QString& key, const QVariant& value);
    // The written form: a 32-bit integer by the integer pattern, a double by the double pattern,
    // a colour as "red,green,blue", a Boolean as "True" or "False", anything else as its text.
    virtual QString toString(const QVariant& value) const;
    // Writes dirty settings, replacing the file as a whole, and clears the dirty flag; true
    // without touching the file when nothing changed. False when the file cannot be written (the
    // settings stay dirty). NilObjectException when dirty and no file is set.
    virtual bool write();

    // Stores the value only when the key is not held yet; the dirty flag is not touched.
    void setDefaultDEPRECATED(const QString& key, const QVariant& value);

    bool isDirty() const { return fDirty; }
    // Why the last read or write gave false.
    QString errorString() const { return mError; }

    // A number by a pattern of "#", "0", "." and a leading "-" or "+": "0" digits are always
    // written, "#" digits only when needed; always "." and never digit grouping.
    static QString formatNumber(double value, const QString& pattern);

protected:
    bool readFile(bool keepReadableLines);

    QVariantMap mSettings;
    QString mFile;
    QString mIntegerFormat;
    QString mDoubleFormat;
    bool fDirty = false;
    QString mError;
};
