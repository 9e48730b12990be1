#include "settings/StorageUtilities.h"

namespace StorageUtilities {

QString dfEncode(const QString& text)
{
    // Backslashes first, so that the backslashes of the later escapes are not escaped again.
    QString result = text;
    result.replace(QLatin1Char('\\'), QStringLiteral("\\/"));
    result.replace(QLatin1Char('='), QStringLiteral("\\e"));
    result.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    result.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return result;
}

QString dfDecode(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\\n"), QStringLiteral("\n"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("\\r"), QStringLiteral("\r"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("\\e"), QStringLiteral("="), Qt::CaseInsensitive);
    result.replace(QStringLiteral("\\/"), QStringLiteral("\\"));
    return result;
}

QString dictDecode(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool escaped = false;
    for (const QChar c : text) {
        if (escaped) {
            escaped = false;
            switch (c.toLower().unicode()) {
            case 'e':
                result += QLatin1Char('=');
                break;
            case 'n':
                result += QLatin1Char('\n');
                break;
            case 'r':
                result += QLatin1Char('\r');
                break;
            default:
                result += c;
            }
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else {
            result += c;
        }
    }
    return result;
}

QVariantMap ZanStringToDictionary(const QString& text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QVariantMap result;
    for (const QString& piece : normalised.split(QLatin1Char('\n'))) {
        const KeyValueFields fields = splitKeyValue(piece);
        result.insert(dictDecode(fields.key), dictDecode(fields.value));
    }
    return result;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

KeyValueFields splitKeyValue(const QString& line)
{
    const qsizetype first = line.indexOf(QLatin1Char('='));
    if (first < 0)
        return {line, QString()};
    const qsizetype second = line.indexOf(QLatin1Char('='), first + 1);
    const qsizetype end = second < 0 ? line.size() : second;
    return {line.left(first), line.mid(first + 1, end - first - 1)};
}

} // namespace StorageUtilities
