#include "core/NetworkUtilities.h"

#include <QStringList>
#include <QUrl>

namespace NetworkUtilities {

QString encodeFormData(const QVariantMap& fields)
{
    QStringList pairs;
    pairs.reserve(fields.size());
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const QByteArray key = QUrl::toPercentEncoding(it.key());
        const QByteArray value = QUrl::toPercentEncoding(it.value().toString());
        pairs.append(QString::fromLatin1(key + '=' + value));
    }
    return pairs.join(u'&');
}

} // namespace NetworkUtilities
