#pragma once

// Shared by the key=value tests and their fuzz target.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QVariantMap>

#include <optional>

// The escapes as four whole-text replacements, one after another: the plain statement of the
// format that the one-pass routines must match on every input.
inline QString referenceEncode(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\/"));
    text.replace(QLatin1Char('='), QStringLiteral("\\e"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

inline QString referenceDecode(QString text)
{
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("\\r"), QStringLiteral("\r"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("\\e"), QStringLiteral("="), Qt::CaseInsensitive);
    text.replace(QStringLiteral("\\/"), QStringLiteral("\\"));
    return text;
}

// The reading as plainly stated: every line decoded whole, then its U+FEFF taken out when one
// stands before the second "=", then split at the "=" signs and unescaped; nothing for bytes that
// are not UTF-8.
inline std::optional<QVariantMap> referenceParse(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    body.replace("\r\n", "\n");
    body.replace('\r', '\n');
    QVariantMap entries;
    QList<QByteArray> lines = body.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray& bytesOfLine : lines) {
        QString line = decoder.decode(bytesOfLine);
        if (decoder.hasError())
            return std::nullopt;
        const qsizetype first = line.indexOf(u'=');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'=', first + 1);
        const qsizetype mark = line.indexOf(QChar(0xFEFF));
        if (mark >= 0 && (second < 0 || mark < second))
            line.remove(QChar(0xFEFF));
        const QStringList parts = line.split(u'=');
        entries.insert(referenceDecode(parts.at(0)),
                       parts.size() > 1 ? referenceDecode(parts.at(1)) : QString());
    }
    return entries;
}
