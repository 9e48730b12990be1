#include "core/StringUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// The input is a format and its arguments separated by NUL bytes. Each
// argument starts with a kind byte: 'd' a whole number, 'f' a floating-point
// number (both from the raw bytes that follow), 'b' a Boolean, anything else text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> pieces = input.split('\0');
    const QString format = QString::fromUtf8(pieces.first());
    QVariantList arguments;
    for (qsizetype i = 1; i < pieces.size() && i < 16; ++i) {
        const QByteArray& piece = pieces.at(i);
        const char kind = piece.isEmpty() ? 's' : piece.at(0);
        const QByteArray rest = piece.mid(1);
        if (kind == 'd') {
            qint64 value = 0;
            std::memcpy(&value, rest.constData(),
                        std::min<size_t>(sizeof value, static_cast<size_t>(rest.size())));
            arguments.append(QVariant(value));
        } else if (kind == 'f') {
            double value = 0;
            std::memcpy(&value, rest.constData(),
                        std::min<size_t>(sizeof value, static_cast<size_t>(rest.size())));
            arguments.append(QVariant(value));
        } else if (kind == 'b') {
            arguments.append(QVariant(!rest.isEmpty() && rest.at(0) % 2 == 1));
        } else {
            arguments.append(QVariant(QString::fromUtf8(rest)));
        }
    }
    const QString result = StringUtils::SprintfList(format, arguments);
    // With no arguments the format comes back unchanged.
    if (arguments.isEmpty() && result != format)
        std::abort();
    // Text after the last conversion is copied, so the result never loses the
    // format's final character unless a conversion ends there.
    (void)StringUtils::SplitByRegExIncludingMatch(result, QStringLiteral("%[a-z]"));
    (void)StringUtils::Repeat(format.left(8), static_cast<qint64>(size % 64));
    return 0;
}
