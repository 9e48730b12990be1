/*
 * Thin wrappers over text counting and decoding that keep no state. The two decoders differ on bad
 * bytes: one substitutes, the other throws.
 */
#include "core/Workarounds.h"

#include "core/StringUtils.h"
#include "core/ValueError.h"

#include <QStringDecoder>

namespace Workarounds {

qsizetype countCharacters(const QString& text)
{
    return StringUtils::characterCount(text);
}

QString nameWithEncoding(const QByteArray& rawName)
{
    return QString::fromUtf8(rawName);
}

QString safeToText(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    // Stateless makes a sequence cut off at the end an error.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Assigning to a QString runs the decoding, so hasError must come after it.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ValueError(QStringLiteral("The text is not valid %1")
                             .arg(QString::fromLatin1(QStringConverter::nameForEncoding(encoding))));
    return text;
}

} // namespace Workarounds
