#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

// Guards for names that arrive as raw bytes with no known encoding, such as
// the names USB input devices report for themselves and their elements.
namespace Workarounds {

// Number of characters (Unicode code points) in the text.
qsizetype countCharacters(const QString& text);

// A raw device or element name taken as UTF-8 (bytes that are not UTF-8
// become U+FFFD, so a bad name still shows).
QString nameWithEncoding(const QByteArray& rawName);
// A name that is already text is returned unchanged.
inline QString nameWithEncoding(const QString& name)
{
    return name;
}

// Raw bytes read in the given encoding. Throws ValueError when they are not
// valid in that encoding.
QString safeToText(const QByteArray& bytes, QStringConverter::Encoding encoding);

} // namespace Workarounds
