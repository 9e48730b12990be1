#include "core/NetworkUtilities.h"
#include "core/ParsedURL.h"

#include <QString>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any text is parsed without a crash; a valid URL's pieces are pieces of the
// text, and the form encoding of the text never leaves a bare "&" or "=".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ParsedURL url(text);
    if (url.original() != text)
        std::abort();
    if (url.isValid()) {
        if (url.scheme().isEmpty() || !text.startsWith(url.scheme() + QStringLiteral("://")))
            std::abort();
        // A single line feed at the very end is allowed after the URL, as "$" allows it.
        const QString exact = text.endsWith(u'\n') ? text.chopped(1) : text;
        if (!exact.contains(url.domain()) || !exact.endsWith(url.pathWithQueryAndFragment()))
            std::abort();
    }
    QVariantMap fields;
    fields.insert(text, text);
    fields.insert(url.domain(), url.path());
    const QString body = NetworkUtilities::encodeFormData(fields);
    if (body.count(u'&') != fields.size() - 1 || body.count(u'=') != fields.size())
        std::abort();
    return 0;
}
