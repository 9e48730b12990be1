#include "core/NetworkUtilities.h"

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

} // namespace NetworkUtilities
