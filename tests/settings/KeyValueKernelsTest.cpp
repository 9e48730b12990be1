// The block loops of the key=value files, each form of them against the plain statement of the
// format and against each other: every byte and every special character at every place of the
// blocks the loops take at once, and next to the places where a block ends.
#include "settings/KeyValueKernels.h"
#include "settings/StorageUtilities.h"
#include "settings/ZDK_DictionaryFile.h"

#include "KeyValueReference.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <ostream>
#include <vector>

using KeyValueKernels::DecodeStop;
using KeyValueKernels::Path;

namespace {

const Path kEveryPath[] = {Path::Scalar, Path::Sse2, Path::Ssse3, Path::Avx2};

// The forms this processor runs.
const std::vector<Path>& paths()
{
    static const std::vector<Path> here = [] {
        std::vector<Path> forms;
        for (const Path path : kEveryPath) {
            if (KeyValueKernels::supports(path))
                forms.push_back(path);
        }
        return forms;
    }();
    return here;
}

const char* nameOf(Path path)
{
    switch (path) {
    case Path::Scalar:
        return "scalar";
    case Path::Sse2:
        return "sse2";
    case Path::Ssse3:
        return "ssse3";
    case Path::Avx2:
        return "avx2";
    }
    return "?";
}

// Places of a special byte or unit: every place of two 16-byte blocks, after every length of
// text that follows it, up to past a 32-byte block (so that the loops meet it in their blocks,
// in the block before their last, and in the part they take one at a time).
const int kTails[] = {0, 1, 2, 13, 14, 15, 16, 17, 18, 30, 31, 32, 33, 34, 47, 48, 64};

QByteArray filler(qsizetype length)
{
    // Plain text of more than one letter, so that a byte moved one place shows.
    QByteArray bytes;
    for (qsizetype i = 0; i < length; ++i)
        bytes += static_cast<char>('a' + i % 23);
    return bytes;
}

struct Decoded
{
    QString text;
    qsizetype taken = 0;
    DecodeStop stop = DecodeStop::End;
    bool error = false;

    bool operator==(const Decoded& other) const
    {
        return text == other.text && taken == other.taken && stop == other.stop && error == other.error;
    }
};

void PrintTo(const Decoded& decoded, std::ostream* out)
{
    static const char* const stops[] = {"end", "line end", "\"=\"", "U+FEFF"};
    *out << '"' << decoded.text.toUtf8().toHex(' ').toStdString() << "\" (UTF-8), " << decoded.taken
         << " bytes taken, stopped at " << stops[static_cast<int>(decoded.stop)]
         << (decoded.error ? ", not UTF-8" : "");
}

Decoded decode(Path path, bool atLineBytes, QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* w = begin;
    const char* p = bytes.data();
    Decoded result;
    result.stop = KeyValueKernels::decodeEscapedUtf8(path, atLineBytes, decoder, p, p + bytes.size(), w);
    text.truncate(w - begin);
    result.text = text;
    result.taken = p - bytes.data();
    result.error = decoder.hasError();
    return result;
}

// What the decoder must give, from the plain statement: the bytes (up to the first LF, CR or
// "=", or the bytes of U+FEFF, when it reads a line) decoded by Qt, then unescaped.
Decoded expectedDecoding(bool atLineBytes, QByteArrayView bytes)
{
    Decoded result;
    qsizetype length = bytes.size();
    if (atLineBytes) {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\n' || c == '\r' || c == '=') {
                length = i;
                result.stop = c == '=' ? DecodeStop::Equals : DecodeStop::LineEnd;
                break;
            }
            if (bytes.sliced(i).startsWith("\xEF\xBB\xBF")) {
                length = i;
                result.stop = DecodeStop::ByteOrderMark;
                break;
            }
        }
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    result.text = referenceDecode(decoder.decode(bytes.first(length)));
    result.error = decoder.hasError();
    result.taken = length;
    return result;
}

std::string hex(QByteArrayView bytes)
{
    return bytes.toByteArray().toHex(' ').toStdString();
}

QByteArray encode(Path path, QStringView text)
{
    // Little room at first, so that the writer also stops for more on the way.
    QByteArray out(KeyValueKernels::kEncodeRoom + 3, '\0');
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    char* w = out.data();
    for (;;) {
        KeyValueKernels::encodeEscapedUtf8(path, p, end, w, out.data() + out.size());
        if (p == end)
            break;
        const qsizetype written = w - out.data();
        out.resize(out.size() + KeyValueKernels::kEncodeRoom + 5);
        w = out.data() + written;
    }
    out.truncate(w - out.data());
    return out;
}

QByteArray expectedEncoding(QString text)
{
    text.remove(QChar(0xFEFF));
    return referenceEncode(text).toUtf8();
}

QString escapeUnits(Path path, QStringView text, bool dropMarks)
{
    QString out(2 * text.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    out.truncate(KeyValueKernels::escapeUnits(path, text.utf16(), text.size(), begin, dropMarks) - begin);
    return out;
}

QString unescapeUnits(Path path, QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    out.truncate(KeyValueKernels::unescapeUnits(path, text.utf16(), text.utf16() + text.size(), begin) -
                 begin);
    return out;
}

// The whole reading of the bytes, as one path does it.
std::optional<QVariantMap> parse(Path path, const QByteArray& bytes)
{
    KeyValueKernels::useActivePath(path);
    QVariantMap entries;
    ZDK_DictionaryFile reader;
    if (!reader.parse(entries, bytes))
        return std::nullopt;
    return entries;
}

} // namespace

TEST(KeyValueKernelsTest, TheFastestFormIsChosenAndPutBackAfterEveryTest)
{
    // Every x86-64 processor has SSE2; where this one has SSSE3 and AVX2 too, those forms run and
    // are tested.
    EXPECT_TRUE(KeyValueKernels::supports(Path::Scalar));
    EXPECT_TRUE(KeyValueKernels::supports(Path::Sse2));
    for (const Path path : {Path::Ssse3, Path::Avx2}) {
        if (!KeyValueKernels::supports(path))
            std::cout << "This processor has no " << nameOf(path) << ": that form is not tested here."
                      << std::endl;
    }
    // Also after the tests that chose another form before this one: each choice ends with its test.
    EXPECT_EQ(KeyValueKernels::activePath(), paths().back());
    KeyValueKernels::useActivePath(Path::Scalar);
    EXPECT_EQ(KeyValueKernels::activePath(), Path::Scalar);
}

TEST(KeyValueKernelsTest, EveryAsciiByteAfterABackslashAtEveryPlaceOfABlock)
{
    // The decoder tells each escape's character in the registers, two blocks of 16 bytes at a
    // time: whatever byte follows a backslash, wherever the pair falls, the pair is read as the
    // plain statement reads it.
    for (int byte = 0; byte < 0x80; ++byte) {
        for (int before = 0; before < 32; ++before) {
            for (const int tail : kTails) {
                const QByteArray bytes = filler(before) + '\\' + static_cast<char>(byte) + filler(tail);
                for (const bool atLineBytes : {false, true}) {
                    const Decoded expected = expectedDecoding(atLineBytes, bytes);
                    for (const Path path : paths()) {
                        ASSERT_EQ(decode(path, atLineBytes, bytes), expected)
                            << nameOf(path) << (atLineBytes ? " line" : "") << ": " << hex(bytes);
                    }
                }
            }
        }
    }
}

TEST(KeyValueKernelsTest, EveryAsciiByteAfterABackslashReadsAlikeInAFile)
{
    // The same pairs in a line longer than a block, read whole by each path.
    for (int byte = 0; byte < 0x80; ++byte) {
        for (int before = 0; before < 32; ++before) {
            for (const int tail : {0, 15, 16, 17, 40}) {
                const QByteArray bytes =
                    "k=" + filler(before) + '\\' + static_cast<char>(byte) + filler(tail) + "\nnext=1\n";
                const std::optional<QVariantMap> expected = referenceParse(bytes);
                ASSERT_TRUE(expected.has_value());
                for (const Path path : paths())
                    ASSERT_EQ(parse(path, bytes), expected) << nameOf(path) << ": " << hex(bytes);
            }
        }
    }
}

TEST(KeyValueKernelsTest, AByteOrderMarkBetweenABackslashAndItsLetterAtEveryPlace)
{
    // U+FEFF leaves a line before its escapes are undone: backslash, U+FEFF, "n" is an LF. The
    // search for the line's special bytes must find it at every place of its blocks, and so
    // must the decoder of a long line.
    const char letters[] = {'n', 'N', 'r', 'R', 'e', 'E', '/', 'x', '\\', '\x0F'};
    for (const char letter : letters) {
        for (int before = 0; before < 48; ++before) {
            for (const int tail : kTails) {
                const QByteArray value = filler(before) + "\\\xEF\xBB\xBF" + letter + filler(tail);
                const QByteArray files[] = {"k=" + value, "k=" + value + "\nnext=1\n", value + "=v\n"};
                for (const QByteArray& bytes : files) {
                    const std::optional<QVariantMap> expected = referenceParse(bytes);
                    ASSERT_TRUE(expected.has_value());
                    for (const Path path : paths())
                        ASSERT_EQ(parse(path, bytes), expected) << nameOf(path) << ": " << hex(bytes);
                }
                // Without line bytes the decoder is never given U+FEFF.
                const Decoded expected = expectedDecoding(true, value);
                for (const Path path : paths())
                    ASSERT_EQ(decode(path, true, value), expected) << nameOf(path) << ": " << hex(value);
            }
        }
    }
}

TEST(KeyValueKernelsTest, TheLineSearchFindsEverySpecialByteAtEveryPlace)
{
    // The special bytes and their neighbours, which must not be taken for them.
    const char bytes[] = {'\n', '\r', '=',    '\xEF', '\x0B', '\x0C', '\x0E',
                          '<',  '>',  '\xEE', '\xBB', '\xBF', '\x6F'};
    for (const char special : bytes) {
        const bool isSpecial = special == '\n' || special == '\r' || special == '=' || special == '\xEF';
        for (qsizetype size = 0; size <= 64; ++size) {
            for (qsizetype at = 0; at < size; ++at) {
                QByteArray data = filler(size);
                data[at] = special;
                for (qsizetype from = 0; from <= size; ++from) {
                    const qsizetype expected = isSpecial && from <= at ? at : size;
                    for (const Path path : paths()) {
                        ASSERT_EQ(KeyValueKernels::findLineByte(path, data.constData(), from, size), expected)
                            << nameOf(path) << ": " << hex(data) << " from " << from;
                    }
                }
            }
        }
    }
}

TEST(KeyValueKernelsTest, TheUnitSearchFindsEveryUnitAtEveryPlace)
{
    const char16_t wanted[] = {u'\n', u'=', 0xFEFF, u'\\'};
    const char16_t others[] = {u'\n', u'=', 0xFEFF, u'\\', 0xFEFE, 0xFF0A, 0x3D00, 0x0A00};
    for (const char16_t unit : others) {
        const bool isWanted = std::find(std::begin(wanted), std::end(wanted), unit) != std::end(wanted);
        for (qsizetype size = 0; size <= 40; ++size) {
            for (qsizetype at = 0; at < size; ++at) {
                QString text = QString::fromLatin1(filler(size));
                text[at] = QChar(unit);
                for (qsizetype from = 0; from <= size; ++from) {
                    const qsizetype expected = isWanted && from <= at ? at : size;
                    for (const Path path : paths()) {
                        ASSERT_EQ(KeyValueKernels::findUnits(path,
                                                             reinterpret_cast<const char16_t*>(text.utf16()),
                                                             from, size, wanted, 4),
                                  expected)
                            << nameOf(path) << " unit " << unsigned(unit) << " at " << at << " from " << from;
                    }
                }
            }
        }
    }
}

TEST(KeyValueKernelsTest, EveryKindOfUnitIsWrittenAlikeAtEveryPlaceOfABlock)
{
    // The writer takes sixteen units a step and puts escapes and letters of two bytes in within
    // the registers: every ASCII unit, and letters of every length, at every place.
    std::vector<char16_t> units;
    for (char16_t unit = 0; unit < 0x80; ++unit)
        units.push_back(unit);
    for (const char16_t unit :
         {0x80, 0xE9, 0x7FF, 0x800, 0x2013, 0xFDD0, 0xFEFF, 0xFFFD, 0xFFFF, 0xD83D, 0xDE00})
        units.push_back(unit);
    for (const char16_t unit : units) {
        for (int before = 0; before < 32; ++before) {
            for (const int tail : kTails) {
                const QString text =
                    QString::fromLatin1(filler(before)) + QChar(unit) + QString::fromLatin1(filler(tail));
                const QByteArray expected = expectedEncoding(text);
                for (const Path path : paths())
                    ASSERT_EQ(encode(path, text), expected)
                        << nameOf(path) << " unit " << unsigned(unit) << " at " << before;
            }
        }
    }
}

TEST(KeyValueKernelsTest, PairsOfSpecialUnitsAreWrittenAlikeAtEveryPlace)
{
    // Two specials in one step, or split by a step's end: escapes, letters of two and three
    // bytes, both halves of a pair (with U+FEFF between them), lone halves.
    const char16_t specials[] = {u'\\', u'=',   u'\r',  u'\n',  u'\t',  0,      0xE9,  0x7FF,
                                 0x800, 0x65E5, 0xFEFF, 0xD83D, 0xDE00, 0xDBFF, 0xDC00};
    for (const char16_t first : specials) {
        for (const char16_t second : specials) {
            for (int before = 0; before < 20; ++before) {
                for (const int gap : {0, 1, 6, 7, 8, 9}) {
                    const QString text = QString::fromLatin1(filler(before)) + QChar(first) +
                                         QString::fromLatin1(filler(gap)) + QChar(second) +
                                         QString::fromLatin1(filler(17));
                    const QByteArray expected = expectedEncoding(text);
                    for (const Path path : paths())
                        ASSERT_EQ(encode(path, text), expected)
                            << nameOf(path) << " " << qPrintable(text.toUtf8().toHex());
                }
            }
        }
    }
}

TEST(KeyValueKernelsTest, UnitEscapesMatchAtEveryPlace)
{
    const char16_t specials[] = {u'\\', u'=', u'\r', u'\n', u'n', u'N', u'/', 0x0F, 0xFEFF, 0xD83D};
    for (const char16_t first : specials) {
        for (const char16_t second : specials) {
            for (int before = 0; before < 20; ++before) {
                const QString text = QString::fromLatin1(filler(before)) + QChar(first) + QChar(second) +
                                     QString::fromLatin1(filler(9));
                QString withoutMarks = text;
                withoutMarks.remove(QChar(0xFEFF));
                for (const Path path : paths()) {
                    ASSERT_EQ(escapeUnits(path, text, false), referenceEncode(text)) << nameOf(path);
                    ASSERT_EQ(escapeUnits(path, text, true), referenceEncode(withoutMarks)) << nameOf(path);
                    ASSERT_EQ(unescapeUnits(path, text), referenceDecode(text)) << nameOf(path);
                }
            }
        }
    }
}

TEST(KeyValueKernelsTest, RunsOfLettersOfEveryLengthAreWrittenAndReadAlike)
{
    // The block forms take runs of letters of one length at once (eight letters of three bytes,
    // say): every length of run, broken by every kind of unit at every place, is written as the
    // plain statement writes it and read back as it was written.
    const char16_t letters[] = {0xE9, 0x65E5, 0xFFFF, 0xFDD0, 0xD83D};
    const char16_t breaks[] = {u'a', u'\\', u'\n', u'=', 0xE9, 0x65E5, 0xFEFF, 0xD83D, 0xDE00, 0x800, 0x7FF};
    for (const char16_t letter : letters) {
        for (int run = 0; run <= 40; ++run) {
            QString text = QString::fromLatin1(filler(run % 5));
            for (int i = 0; i < run; ++i) {
                text += QChar(letter);
                if (letter == 0xD83D)
                    text += QChar(0xDE00 + i); // emoji: a pair each
            }
            for (qsizetype at = 0; at <= text.size(); ++at) {
                for (const char16_t unit : breaks) {
                    QString broken = text;
                    broken.insert(at, QChar(unit));
                    broken += QString::fromLatin1(filler(at % 19));
                    const QByteArray expected = expectedEncoding(broken);
                    for (const Path path : paths())
                        ASSERT_EQ(encode(path, broken), expected)
                            << nameOf(path) << " " << qPrintable(broken.toUtf8().toHex());
                    const Decoded read = expectedDecoding(false, expected);
                    for (const Path path : paths())
                        ASSERT_EQ(decode(path, false, expected), read)
                            << nameOf(path) << ": " << hex(expected);
                }
            }
        }
    }
}

TEST(KeyValueKernelsTest, ScalarAndBlockFormsAgreeOnLongRandomText)
{
    // Runs of plain text between pieces of every kind, so that the pieces fall on every place
    // of the blocks, several to a block and across their borders.
    static const QByteArray pieces[] = {"\\n",
                                        "\\N",
                                        "\\r",
                                        "\\e",
                                        "\\/",
                                        "\\\\",
                                        "\\q",
                                        "\\",
                                        "=",
                                        "\n",
                                        "\r",
                                        "\t",
                                        "\0",
                                        "\xC3\xA9",
                                        "\xDF\xBF",
                                        "\xE2\x80\x93",
                                        "\xE6\x97\xA5",
                                        "\xEF\xBB\xBF",
                                        "\xEF\xBF\xBD",
                                        "\xEF\xB7\x90",
                                        "\xF0\x9F\x98\x80",
                                        "\xF4\x8F\xBF\xBF",
                                        "\xED\xA0\x80",
                                        "\xC0\xAF",
                                        "\xFF",
                                        "\xE6\x97",
                                        "\xF0\x9F\x98",
                                        "\x80"};
    QRandomGenerator random(5151);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        const int length = random.bounded(1, 400);
        // A third of the texts are dense: several pieces to every block.
        const int longest = round % 3 == 0 ? 2 : random.bounded(2) == 0 ? 40 : 6;
        while (bytes.size() < length) {
            bytes += filler(random.bounded(longest));
            const QByteArray& piece = pieces[random.bounded(int(std::size(pieces)))];
            bytes += piece.isEmpty() ? QByteArray(1, '\0') : piece;
        }
        for (const bool atLineBytes : {false, true}) {
            QByteArray input = bytes;
            if (!atLineBytes)
                input.replace("\xEF\xBB\xBF", "");
            const Decoded scalar = decode(Path::Scalar, atLineBytes, input);
            for (const Path path : paths())
                ASSERT_EQ(decode(path, atLineBytes, input), scalar) << nameOf(path) << ": " << hex(input);
            ASSERT_EQ(scalar, expectedDecoding(atLineBytes, input)) << hex(input);
        }
        // The same bytes as a text to write, and as units to escape.
        const QString text = QString::fromUtf8(bytes);
        QString units(bytes.size() / 2, Qt::Uninitialized);
        std::memcpy(units.data(), bytes.constData(), static_cast<size_t>(units.size()) * sizeof(QChar));
        for (const QString& input : {text, units}) {
            const QByteArray written = encode(Path::Scalar, input);
            for (const Path path : paths()) {
                ASSERT_EQ(encode(path, input), written) << nameOf(path);
                ASSERT_EQ(escapeUnits(path, input, true), escapeUnits(Path::Scalar, input, true))
                    << nameOf(path);
                ASSERT_EQ(unescapeUnits(path, input), unescapeUnits(Path::Scalar, input)) << nameOf(path);
            }
            ASSERT_EQ(written, expectedEncoding(input));
            ASSERT_EQ(unescapeUnits(Path::Scalar, input), referenceDecode(input));
        }
        const QByteArray file = "k=" + bytes + "\nnext=" + bytes.right(20) + "\n";
        const std::optional<QVariantMap> scalar = parse(Path::Scalar, file);
        for (const Path path : paths())
            ASSERT_EQ(parse(path, file), scalar) << nameOf(path) << ": " << hex(file);
    }
}
