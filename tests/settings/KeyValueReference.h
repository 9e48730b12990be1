#pragma once

// Shared by the key=value tests and their fuzz target.

#include <QString>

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
