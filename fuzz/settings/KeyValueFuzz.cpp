// Feeds arbitrary bytes to the key=value line reader. Whatever it accepts must write back and read
// again to the same dictionary; the escape routines and number parsers must take any text. The
// one-pass reader, writer and escapes must also agree with their plain statement (KeyValueReference.h and
// below) (whole-text replacements, lines split one by one), whatever the input, in the scalar
// form of their loops as in the one the program runs.
#include "settings/KeyValueKernels.h"
#include "settings/StorageUtilities.h"
#include "settings/ZDK_DictionaryFile.h"

#include "KeyValueReference.h"

#include <QByteArray>
#include <QString>

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The reader's result as the format states it, or false for bytes that are not UTF-8.
bool referenceParse(QVariantMap& dictionary, const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    for (QString line : StorageUtilities::splitLines(text)) {
        line.remove(QChar(0xFEFF));
        const StorageUtilities::KeyValueFields fields = StorageUtilities::splitKeyValue(line);
        dictionary.insert(referenceDecode(fields.key), referenceDecode(fields.value));
    }
    return true;
}

QByteArray referenceBytes(const QVariantMap& dictionary)
{
    QByteArray bytes;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        QString key = it.key();
        QString value = it.value().toString();
        key.remove(QChar(0xFEFF));
        value.remove(QChar(0xFEFF));
        bytes += (referenceEncode(key) + QLatin1Char('=') + referenceEncode(value)).toUtf8();
        bytes += '\n';
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QVariantMap dictionary;
    ZDK_DictionaryFile reader;
    QVariantMap expected;
    const bool parsed = reader.parse(dictionary, bytes);
    if (parsed != referenceParse(expected, bytes) || dictionary != expected)
        std::abort();
    if (parsed && reader.toBytes(dictionary, false) != referenceBytes(dictionary))
        std::abort();
    // The loops' other forms read and write the same as the one the program runs.
    const KeyValueKernels::Path active = KeyValueKernels::activePath();
    for (const KeyValueKernels::Path path :
         {KeyValueKernels::Path::Scalar, KeyValueKernels::Path::Sse2, KeyValueKernels::Path::Ssse3}) {
        KeyValueKernels::useActivePath(path);
        QVariantMap other;
        ZDK_DictionaryFile otherReader;
        const bool otherParsed = otherReader.parse(other, bytes);
        const QByteArray otherBytes = otherParsed ? otherReader.toBytes(other, false) : QByteArray();
        KeyValueKernels::useActivePath(active);
        if (otherParsed != parsed || other != dictionary ||
            (parsed && otherBytes != reader.toBytes(dictionary, false)))
            std::abort();
    }
    if (parsed) {
        for (const bool sorted : {true, false}) {
            QVariantMap again;
            ZDK_DictionaryFile second;
            if (!second.parse(again, reader.toBytes(dictionary, sorted)) || again != dictionary)
                std::abort();
        }
    }

    const QString text = QString::fromUtf8(bytes);
    if (StorageUtilities::dfDecode(StorageUtilities::dfEncode(text)) != text)
        std::abort();
    // Raw UTF-16 as well, so that lone surrogate halves reach the escapes too.
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, static_cast<size_t>(units.size()) * sizeof(QChar));
    for (const QString& input : {text, units}) {
        if (StorageUtilities::dfEncode(input) != referenceEncode(input) ||
            StorageUtilities::dfDecode(input) != referenceDecode(input))
            std::abort();
        QString withoutMarks = input;
        withoutMarks.remove(QChar(0xFEFF));
        QByteArray written("x");
        StorageUtilities::appendDfEncodedUtf8(written, input);
        if (written != "x" + referenceEncode(withoutMarks).toUtf8())
            std::abort();
    }
    (void)StorageUtilities::dictDecode(text);
    (void)StorageUtilities::ZanStringToDictionary(text);
    (void)ZDK_DictionaryFile::stringToDouble(text);
    (void)ZDK_DictionaryFile::stringToInteger(text);
    return 0;
}
