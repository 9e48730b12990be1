#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QVariantMap>

// The escapes of the key=value line files (documents and older settings files) and the looser
// decoder of the stored version-2 shortcut texts.
//
// dfEncode writes backslash as "\/", "=" as "\e", CR as "\r" and LF as "\n", so that an escaped
// text holds no bare "=" and no line break; dfDecode gives back exactly what dfEncode was given.
namespace StorageUtilities {

QString dfEncode(const QString& text);

// Undoes the four escapes (the letter in any case); any other backslash is kept as it is.
QString dfDecode(const QString& text);

// The same escapes appended to out in one pass, for callers that build a large text from many
// pieces (a document file holds a transcript of many megabytes in one value). appendDfEncoded
// can leave out every U+FEFF on the way, as the line-file writer does.
void appendDfEncoded(QString& out, QStringView text, bool dropByteOrderMarks = false);
void appendDfDecoded(QString& out, QStringView text);

// The text whose UTF-8 form, escaped, the bytes are: converted and decoded in one pass. The
// escapes and what they stand for are ASCII, which never occurs inside the UTF-8 form of another
// character, so this gives what converting (with the decoder) and then decoding gives, whatever
// the bytes; the decoder's error state tells bytes that are not UTF-8. The decoder must be
// stateless, and the bytes must not hold U+FEFF (a decoder drops one that opens its input).
QString dfDecodeUtf8(QStringDecoder& decoder, QByteArrayView bytes);

// What dfDecodeUtf8Line made of the start of its bytes.
struct DecodedLinePart
{
    QString text;
    // The bytes it took: all of them, or up to the line end or "=" that it stopped at.
    qsizetype length = 0;
    // False when it stopped at an "=" or at the bytes of U+FEFF; text and length then tell what
    // came before.
    bool complete = true;
};

// dfDecodeUtf8 of the bytes up to the first LF, CR or "=" (the line's own bytes, not the byte
// after a backslash) or the end, found on the way: a value of many megabytes is read once, not
// searched for its line end first. It stops at the bytes of U+FEFF, which dfDecodeUtf8 cannot
// take. The text keeps the room of one unit a byte of all the bytes given.
DecodedLinePart dfDecodeUtf8Line(QStringDecoder& decoder, QByteArrayView bytes);

// Replaces text by the decoding of its code units [from, to), in place: decoding never lengthens
// a text, so a line read from a file can become its own value without a copy.
void dfDecodeInPlace(QString& text, qsizetype from, qsizetype to);

// Appends the text, every U+FEFF left out, escaped and converted to UTF-8, to out. The bytes are
// those of encoding the text without its U+FEFF and converting the result with QString::toUtf8
// (a lone surrogate half becomes "?"). out grows as needed, starting from one byte a code unit.
void appendDfEncodedUtf8(QByteArray& out, QStringView text);

// The first position at or after from that holds any of the code units in units (at most eight),
// else -1. Searches eight code units at a time where the processor allows it, so that scanning a
// text of many megabytes for its few special characters costs little more than reading it.
qsizetype indexOfAny(QStringView text, qsizetype from, QStringView units);

// Character by character: a backslash marks the next character, which gives "=" for e, LF for n,
// CR for r (in any case) and itself otherwise; a backslash at the very end gives nothing.
QString dictDecode(const QString& text);

// A dictionary from a block of key=value lines (CR LF, CR or LF line ends), keys and values
// passed through dictDecode. Every piece between line ends makes an entry, an empty one too (so a
// text that ends with a line end holds an entry with an empty key); a later key replaces an
// earlier one.
QVariantMap ZanStringToDictionary(const QString& text);

// The lines of a text: split at LF, CR and CR LF; a final line without a line end counts, but the
// empty text after a final line end does not.
QStringList splitLines(const QString& text);

// Key and value of one line: the text before the first bare "=" and the text between it and the
// second one (empty when the line has no "=").
struct KeyValueFields
{
    QString key;
    QString value;
};
KeyValueFields splitKeyValue(const QString& line);

} // namespace StorageUtilities
