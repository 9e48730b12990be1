#pragma once

#include <QString>
#include <QVariantMap>

// The escapes of the key=value line files (documents and older settings files) and the looser
// decoder of the stored version-2 shortcut texts.
//
// dfEncode writes backslash as "\/", "=" as "\e", CR as "\r" and LF as "\n", so that an escaped
// text holds no bare "=" and no line break; dfDecode gives back exactly what dfEncode was given.
namespace StorageUtilities {

QString dfEncode(const QString& text);

// Undoes the four escapes (the letter in any case); any other backslash is kept as it is.
QString dfDecode(const QString& text);

// Character by character: a backslash marks the next character, which gives "=" for e, LF for n,
// CR for r (in any case) and itself otherwise; a backslash at the very end gives nothing.
QString dictDecode(const QString& text);

// A dictionary from a block of key=value lines (CR LF, CR or LF line ends), keys and values
// passed through dictDecode. Every piece between line ends makes an entry, an empty one too (so a
// text that ends with a line end holds an entry with an empty key); a later key replaces an
// earlier one.
QVariantMap ZanStringToDictionary(const QString& text);

// The lines of a text: split at LF, CR and CR LF; a final line without a line end counts, but the
// empty text after a final line end does not.
QStringList splitLines(const QString& text);

// Key and value of one line: the text before the first bare "=" and the text between it and the
// second one (empty when the line has no "=").
struct KeyValueFields
{
    QString key;
    QString value;
};
KeyValueFields splitKeyValue(const QString& line);

} // namespace StorageUtilities
