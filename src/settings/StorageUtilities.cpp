#include "settings/StorageUtilities.h"

#include "settings/KeyValueKernels.h"

#include <QtGlobal>

#include <algorithm>

namespace StorageUtilities {

namespace {

using KeyValueKernels::activePath;

// Grows out by room code units and gives the place after its old end; the caller writes there
// and then cuts out to what it wrote (finish).
char16_t* extend(QString& out, qsizetype room)
{
    const qsizetype old = out.size();
    out.resize(old + room);
    return reinterpret_cast<char16_t*>(out.data()) + old;
}

void finish(QString& out, const char16_t* end)
{
    out.resize(end - reinterpret_cast<const char16_t*>(out.constData()));
}

// Room in out after its first written bytes for left code units and more; gives where the
// writing goes on.
Q_NEVER_INLINE char* growOutput(QByteArray& out, qsizetype written, qsizetype left)
{
    out.resize(written + std::max<qsizetype>(left + left / 2, 64) + KeyValueKernels::kEncodeRoom);
    return out.data() + written;
}

} // namespace

qsizetype indexOfAny(QStringView text, qsizetype from, QStringView units)
{
    const qsizetype size = text.size();
    const qsizetype found =
        KeyValueKernels::findUnits(activePath(), text.utf16(), std::max<qsizetype>(from, 0), size,
                                   units.utf16(), std::min<qsizetype>(units.size(), 8));
    return found < size ? found : -1;
}

void appendDfEncoded(QString& out, QStringView text, bool dropByteOrderMarks)
{
    // Every character takes at most two; the unused room is cut off again at the end.
    char16_t* w = extend(out, 2 * text.size());
    finish(out, KeyValueKernels::escapeUnits(activePath(), text.utf16(), text.size(), w, dropByteOrderMarks));
}

void appendDfDecoded(QString& out, QStringView text)
{
    // Decoding never lengthens a text.
    char16_t* w = extend(out, text.size());
    finish(out, KeyValueKernels::unescapeUnits(activePath(), text.utf16(), text.utf16() + text.size(), w));
}

QString dfDecodeUtf8(QStringDecoder& decoder, QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    if (size == 0)
        return decoder.decode(bytes);
    // One code unit a byte is room enough: no character takes more units than bytes, and an
    // escape takes two bytes for one unit.
    QString text(size, Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(text.data());
    const char* p = bytes.data();
    KeyValueKernels::decodeEscapedUtf8(activePath(), false, decoder, p, p + size, w);
    text.truncate(w - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

DecodedLinePart dfDecodeUtf8Line(QStringDecoder& decoder, QByteArrayView bytes)
{
    DecodedLinePart part;
    const qsizetype size = bytes.size();
    if (size == 0)
        return part;
    part.text = QString(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(part.text.data());
    char16_t* w = begin;
    const char* p = bytes.data();
    using KeyValueKernels::DecodeStop;
    const DecodeStop stop = KeyValueKernels::decodeEscapedUtf8(activePath(), true, decoder, p, p + size, w);
    part.text.truncate(w - begin);
    part.length = p - bytes.data();
    part.complete = stop == DecodeStop::End || stop == DecodeStop::LineEnd;
    return part;
}

void dfDecodeInPlace(QString& text, qsizetype from, qsizetype to)
{
    char16_t* const data = reinterpret_cast<char16_t*>(text.data());
    // The write position never passes the read position, so the value is moved to the start of
    // the text within it.
    text.truncate(KeyValueKernels::unescapeUnits(activePath(), data + from, data + to, data) - data);
}

void appendDfEncodedUtf8(QByteArray& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Room for plain text; more only when escapes and other characters need it, so that a large
    // file never asks for the worst case of three bytes a code unit.
    const qsizetype used = out.size();
    out.resize(used + text.size() + KeyValueKernels::kEncodeRoom);
    char* w = out.data() + used;
    for (;;) {
        KeyValueKernels::encodeEscapedUtf8(activePath(), p, end, w, out.data() + out.size());
        if (p == end)
            break;
        w = growOutput(out, w - out.data(), end - p);
    }
    out.truncate(w - out.data());
}

QString dfEncode(const QString& text)
{
    QString result;
    appendDfEncoded(result, text);
    result.squeeze();
    return result;
}

QString dfDecode(const QString& text)
{
    if (indexOfAny(text, 0, u"\\") < 0)
        return text;
    QString result;
    appendDfDecoded(result, text);
    result.squeeze();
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
