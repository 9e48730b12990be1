/*
 * Builds form bodies for posts and strips the private parts of addresses from text. The map
 * version copies its entries into a list and hands it to the ordered version, which alone does the
 * encoding, so both give the same format.
 */
#include "core/NetworkUtilities.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace NetworkUtilities {

QString encodeFormData(const QVariantMap& fields)
{
    FormFields ordered;
    ordered.reserve(fields.size());
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        ordered.append({it.key(), it.value().toString()});
    return encodeOrderedFormData(ordered);
}

QString encodeOrderedFormData(const FormFields& fields)
{
    QStringList pairs;
    pairs.reserve(fields.size());
    for (const auto& [name, value] : fields)
        pairs.append(
            QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    return pairs.join(u'&');
}

QString withoutUrlSecrets(const QString& text)
{
    // scheme "://" [userinfo "@"] rest-up-to-query [query] [fragment]; JSON escapes a slash as "\/".
    static const QRegularExpression address(QStringLiteral(
        R"(([A-Za-z][A-Za-z0-9+.\-]*:(?:\\?/){2})(?:[^\s"'<>@/\\]*@)?([^\s"'<>?#]*)(?:\?[^\s"'<>#]*)?(?:#[^\s"'<>]*)?)"));
    QString result;
    qsizetype from = 0;
    auto it = address.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        result += text.mid(from, match.capturedStart() - from);
        result += match.captured(1) + match.captured(2);
        from = match.capturedEnd();
    }
    result += text.mid(from);
    return result;
}

} // namespace NetworkUtilities
