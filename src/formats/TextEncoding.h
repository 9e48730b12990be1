#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One of the text encodings an export can be written in, and an import read with: its internet
// (IANA) name as the options store it, the name the user sees, and the conversion itself.
//
// Mac OS Japanese and Mac OS Korean have no converter on this system; they stand in as Shift_JIS
// and EUC-KR under their own stored names, and writtenName() says what the bytes really are (an
// XML declaration must name that, not the stand-in's name).
class TextEncoding
{
public:
    enum class Kind { UTF8, UTF16, Other };

    TextEncoding(QString internetName, QString displayName, QByteArray converterName, Kind kind);

    const QString& internetName() const { return mInternetName; }
    const QString& displayName() const { return mDisplayName; }
    // The name of the encoding the bytes are in.
    QString writtenName() const { return QString::fromLatin1(mConverterName); }
    bool isUTF8() const { return mKind == Kind::UTF8; }
    bool isUTF16() const { return mKind == Kind::UTF16; }
    // EF BB BF for UTF-8, FF FE for UTF-16 (written little-endian), nothing for the others.
    QByteArray byteOrderMark() const;

    // The text's bytes, without a byte-order mark. A character the encoding cannot hold (or a lone
    // surrogate) gives none, with the first such character's position in the text.
    std::optional<QByteArray> encode(const QString& text, qsizetype* badPosition = nullptr) const;
    // The bytes as text. UTF-16 is big-endian unless a mark says little-endian; a leading mark is
    // removed in every encoding.
    QString decode(const QByteArray& bytes) const;
    // The same, telling whether every byte was part of a character of the encoding (a converter
    // puts U+FFFD in place of what it cannot read).
    QString decode(const QByteArray& bytes, bool& valid) const;

    // The eight export encodings in the order the user is offered them.
    static const std::vector<TextEncoding>& exportEncodings();
    // The first listed encoding whose internet name matches (letter case ignored); UTF-8 when none.
    static const TextEncoding& byInternetName(const QString& name);
    static const TextEncoding& utf8();

    bool operator==(const TextEncoding& other) const { return mInternetName == other.mInternetName; }

private:
    QString mInternetName;
    QString mDisplayName;
    QByteArray mConverterName;
    Kind mKind;
};
