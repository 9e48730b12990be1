// Feeds arbitrary bytes to the key=value line reader. Whatever it accepts must write back and read
// again to the same dictionary; the escape routines and number parsers must take any text.
#include "settings/StorageUtilities.h"
#include "settings/ZDK_DictionaryFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QVariantMap dictionary;
    ZDK_DictionaryFile reader;
    if (reader.parse(dictionary, bytes)) {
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
    (void)StorageUtilities::dictDecode(text);
    (void)StorageUtilities::ZanStringToDictionary(text);
    (void)ZDK_DictionaryFile::stringToDouble(text);
    (void)ZDK_DictionaryFile::stringToInteger(text);
    return 0;
}
