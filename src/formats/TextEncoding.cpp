/*
 * Converts between Unicode text and the bytes of a chosen encoding, and holds the fixed list of
 * encodings to choose from. Both directions build a fresh Qt converter for each call from the kind
 * and converter name, so no conversion state is shared. Encoding proves its result by decoding it
 * again, and searches for the offending character only when that fails. Decoding settles the byte
 * order from a leading mark before it builds its converter. Lookups hand out references into the
 * one static list.
 */
#include "formats/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

TextEncoding::TextEncoding(QString internetName, QString displayName, QByteArray converterName, Kind kind)
    : mInternetName(std::move(internetName)), mDisplayName(std::move(displayName)),
      mConverterName(std::move(converterName)), mKind(kind)
{
}

QByteArray TextEncoding::byteOrderMark() const
{
    switch (mKind) {
    case Kind::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case Kind::UTF16:
        return QByteArray("\xFF\xFE", 2);
    case Kind::Other:
        break;
    }
    return QByteArray();
}

namespace {

// Stateless makes a high surrogate at the end of the text an error at once, instead of being held
// back for a further call. UTF-16 is fixed as little-endian, so encode() must ask makeDecoder()
// for the same order.
QStringEncoder makeEncoder(TextEncoding::Kind kind, const QByteArray& name)
{
    switch (kind) {
    case TextEncoding::Kind::UTF8:
        return QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    case TextEncoding::Kind::UTF16:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    case TextEncoding::Kind::Other:
        break;
    }
    return QStringEncoder(name.constData(), QStringConverter::Flag::Stateless);
}

// A mark at the start stays a character, so that a round trip compares like with like.
constexpr QStringConverter::Flags kDecoderFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QStringDecoder makeDecoder(TextEncoding::Kind kind, const QByteArray& name, bool littleEndian = false)
{
    switch (kind) {
    case TextEncoding::Kind::UTF8:
        return QStringDecoder(QStringConverter::Utf8, kDecoderFlags);
    case TextEncoding::Kind::UTF16:
        return QStringDecoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                              kDecoderFlags);
    case TextEncoding::Kind::Other:
        break;
    }
    return QStringDecoder(name.constData(), kDecoderFlags);
}

} // namespace

std::optional<QByteArray> TextEncoding::encode(const QString& text, qsizetype* badPosition) const
{
    QStringEncoder encoder = makeEncoder(mKind, mConverterName);
    // Qt converts lazily: the work happens on assignment to a QByteArray, so hasError() means
    // something only after this line.
    QByteArray bytes = encoder.encode(text);
    // Converters put a substitute in place of what they cannot hold; only a round trip tells.
    QStringDecoder decoder = makeDecoder(mKind, mConverterName, true);
    if (!encoder.hasError() && decoder.decode(bytes) == text)
        return bytes;
    // Tests one character at a time to find the first that fails. With "aé€" in ISO-8859-1, the
    // first two pass and the position is 2. If each character passes alone, the position is the
    // text's length.
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair is tested as one unit, since either half alone would fail.
        const qsizetype length =
            at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(at, length);
        QStringEncoder single = makeEncoder(mKind, mConverterName);
        QStringDecoder back = makeDecoder(mKind, mConverterName, true);
        const QByteArray encoded = single.encode(one);
        if (single.hasError() || back.decode(encoded) != one)
            break;
        at += length;
    }
    if (badPosition != nullptr)
        *badPosition = at;
    return std::nullopt;
}

QString TextEncoding::decode(const QByteArray& bytes) const
{
    bool valid = true;
    return decode(bytes, valid);
}

QString TextEncoding::decode(const QByteArray& bytes, bool& valid) const
{
    QByteArrayView view(bytes);
    bool littleEndian = false;
    // Without a mark the bytes are read as big-endian, while encode() writes little-endian, so its
    // UTF-16 output reads back correctly only with byteOrderMark() in front. FF FE 41 00 gives
    // "A", as does a bare 00 41.
    if (mKind == Kind::UTF16 && view.size() >= 2) {
        // Plain char may be signed, and would then never equal 0xFF or 0xFE.
        const auto first = static_cast<unsigned char>(view[0]);
        const auto second = static_cast<unsigned char>(view[1]);
        if (first == 0xFF && second == 0xFE) {
            littleEndian = true;
            view = view.sliced(2);
        } else if (first == 0xFE && second == 0xFF) {
            view = view.sliced(2);
        }
    }
    QStringDecoder decoder = makeDecoder(mKind, mConverterName, littleEndian);
    QString text = decoder.decode(view);
    valid = !decoder.hasError();
    // The decoder keeps a leading mark as U+FEFF, which is how the UTF-8 mark arrives here.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

const std::vector<TextEncoding>& TextEncoding::exportEncodings()
{
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. UTF-8 must stay first, because utf8() returns the front entry.
    static const std::vector<TextEncoding> list{
        {QStringLiteral("UTF-8"), QStringLiteral("Unicode™ (UTF-8)"), "UTF-8", Kind::UTF8},
        {QStringLiteral("UTF-16"), QStringLiteral("Unicode™ (UTF-16)"), "UTF-16", Kind::UTF16},
        {QStringLiteral("x-mac-japanese"), QStringLiteral("Japanese (Mac OS)"), "Shift_JIS", Kind::Other},
        {QStringLiteral("Shift_JIS"), QStringLiteral("Japanese (Shift JIS)"), "Shift_JIS", Kind::Other},
        {QStringLiteral("x-mac-korean"), QStringLiteral("Korean (Mac OS)"), "EUC-KR", Kind::Other},
        {QStringLiteral("ISO-8859-1"), QStringLiteral("Western (ISO Latin 1)"), "ISO-8859-1", Kind::Other},
        {QStringLiteral("macintosh"), QStringLiteral("Western (Mac OS Roman)"), "macintosh", Kind::Other},
        {QStringLiteral("windows-1252"), QStringLiteral("Western (Windows Latin 1)"), "windows-1252",
         Kind::Other},
    };
    return list;
}

const TextEncoding& TextEncoding::byInternetName(const QString& name)
{
    for (const TextEncoding& encoding : exportEncodings()) {
        if (encoding.internetName().compare(name, Qt::CaseInsensitive) == 0)
            return encoding;
    }
    return utf8();
}

const TextEncoding& TextEncoding::utf8()
{
    return exportEncodings().front();
}
