/*
 * Builds the lookup tables between caption entities and their CEA-608 code words, and answers
 * queries on them. The constructor fills the parity bytes first, since every later word is put
 * together from them, and then enters each group of codes by adding an index to the group's first
 * code. Each entity goes into one hash per channel for writing and, under its words, into a single
 * shared hash for reading. Queries only read these hashes and return an empty string for what they
 * do not find.
 */
#include "formats/SCCCodeTables.h"

#include <QStringView>

#include <bit>

namespace {

// The entity of each code, in the order of the code's second byte.
constexpr std::array<const char16_t*, 16> kSpecialCharacters = {
    u"{reg}", u"{deg}", u"{1/2}", u"¿", u"{tm}", u"¢", u"£", u"{note}",
    u"à",     u"{ts}",  u"è",     u"â", u"ê",    u"î", u"ô", u"û",
};

// The position in the table is the offset from 0x1220, so É at index 1 is code 0x1221.
// kFallbacks1220 is read with the same index: reordering one table means reordering the other.
constexpr std::array<const char16_t*, 32> kExtendedCharacters1220 = {
    u"Á", u"É",      u"Ó",      u"Ú",      u"Ü",    u"ü",      u"\u2018", u"¡",
    u"*", u"\u2019", u"\u2014", u"{copy}", u"{sm}", u"\u2022", u"\u201C", u"\u201D",
    u"À", u"Â",      u"Ç",      u"È",      u"Ê",    u"Ë",      u"ë",      u"Î",
    u"Ï", u"ï",      u"Ô",      u"Ù",      u"ù",    u"Û",      u"\u00AB", u"\u00BB",
};

// Offsets from 0x1320, paired index by index with kFallbacks1320.
constexpr std::array<const char16_t*, 32> kExtendedCharacters1320 = {
    u"Ã",      u"ã", u"Í", u"Ì",      u"ì", u"Ò", u"ò",    u"Õ",    u"õ",    u"{lb}", u"{rb}",
    u"\\",     u"^", u"_", u"\u00A6", u"~", u"Ä", u"ä",    u"Ö",    u"ö",    u"ß",    u"¥",
    u"\u00A4", u"|", u"Å", u"å",      u"Ø", u"ø", u"{ul}", u"{ur}", u"{ll}", u"{lr}",
};

// What a decoder without the extended characters shows for each of them: the nearest basic
// character, a space where there is none.
constexpr std::array<char, 32> kFallbacks1220 = {
    'A', 'E', 'O', 'U', 'U', 'u', '\'', '!', ' ', '\'', '-', 'c', ' ', '.', '"', '"',
    'A', 'A', 'C', 'E', 'E', 'E', 'e',  'I', 'I', 'i',  'O', 'U', 'u', 'U', '"', '"',
};

constexpr std::array<char, 32> kFallbacks1320 = {
    'A', 'a', 'I', 'I', 'i', 'O', 'o', 'O', 'o', '(', ')', '/', '\'', '-', '!', '-',
    'A', 'a', 'O', 'o', 's', 'Y', ' ', '!', 'A', 'a', 'O', 'o', '+',  '+', '+', '+',
};

// Offsets from 0x1120. Each style is followed by its underlined form, so odd codes are the
// underlined ones.
constexpr std::array<const char16_t*, 16> kMidRowCodes = {
    u"{Wh}", u"{WhU}", u"{Gr}", u"{GrU}", u"{Bl}", u"{BlU}", u"{Cy}", u"{CyU}",
    u"{R}",  u"{RU}",  u"{Y}",  u"{YU}",  u"{Ma}", u"{MaU}", u"{I}",  u"{IU}",
};

// Offsets from 0x1420: {RCL} is 0x1420 and {EOC}, at index 15, is 0x142F.
constexpr std::array<const char16_t*, 16> kControlCodes = {
    u"{RCL}", u"{BS}",  u"{AOF}", u"{AON}", u"{DER}", u"{RU2}", u"{RU3}", u"{RU4}",
    u"{FON}", u"{RDC}", u"{TR}",  u"{RTD}", u"{EDM}", u"{CR}",  u"{ENM}", u"{EOC}",
};

constexpr std::array<const char16_t*, 3> kTabOffsets = {u"{TO1}", u"{TO2}", u"{TO3}"};

// What follows the row number in a preamble's name, by offset from the row's first code. Index 16
// is "00", so on row 15 (base 0x1460) code 0x1470 becomes {1500}.
constexpr std::array<const char16_t*, 32> kPreambleSuffixes = {
    u"Wh", u"WhU", u"Gr",  u"GrU", u"Bl",   u"BlU", u"Cy",  u"CyU", u"R",   u"RU",  u"Y",
    u"YU", u"Ma",  u"MaU", u"WhI", u"WhIU", u"00",  u"00U", u"04",  u"04U", u"08",  u"08U",
    u"12", u"12U", u"16",  u"16U", u"20",   u"20U", u"24",  u"24U", u"28",  u"28U",
};

// The first code of each preamble row, rows 1 to 15.
constexpr std::array<int, 15> kPreambleRowBases = {
    0x1140, 0x1160, 0x1240, 0x1260, 0x1540, 0x1560, 0x1640, 0x1660,
    0x1740, 0x1760, 0x1040, 0x1340, 0x1360, 0x1440, 0x1460,
};

// The basic characters whose one-byte code CEA-608 gives to another character than ASCII does.
QString basicCharacter(int code)
{
    // Characters replaced here are not lost to the encoder where an extended code exists: "*" and
    // "\" have theirs in the tables above.
    switch (code) {
    case 0x2A:
        return QStringLiteral("á");
    case 0x5C:
        return QStringLiteral("é");
    case 0x5E:
        return QStringLiteral("í");
    case 0x5F:
        return QStringLiteral("ó");
    case 0x60:
        return QStringLiteral("ú");
    case 0x7B:
        return QStringLiteral("ç");
    case 0x7C:
        return QStringLiteral("{div}");
    case 0x7D:
        return QStringLiteral("Ñ");
    case 0x7E:
        return QStringLiteral("ñ");
    case 0x7F:
        return QStringLiteral("{block}");
    default:
        return QString(QChar(code));
    }
}

} // namespace

QString SCCCodeTables::entityKey(const QString& entity)
{
    // QString counts UTF-16 units, so a character beyond U+FFFF has size 2 and must be told from a
    // two-letter name by its surrogates.
    const bool oneCharacter = entity.size() == 1 || (entity.size() == 2 && entity.at(0).isHighSurrogate() &&
                                                     entity.at(1).isLowSurrogate());
    return oneCharacter ? entity : entity.toCaseFolded();
}

const SCCCodeTables& SCCCodeTables::shared()
{
    static const SCCCodeTables tables;
    return tables;
}

SCCCodeTables::SCCCodeTables()
{
    for (int value = 0; value < 128; ++value) {
        // An even number of one bits gets the high bit set, which makes the count odd: 0x14 has
        // two and becomes 94, while 0x20 has one and stays 20.
        const int byte = std::popcount(static_cast<unsigned>(value)) % 2 == 0 ? value + 128 : value;
        mOddParity.at(static_cast<std::size_t>(value)) =
            QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    for (int code = 0x20; code <= 0x7F; ++code)
        mapChar(code, basicCharacter(code));
    for (int i = 0; i < 16; ++i)
        mapCharTwoChannels(0x1130 + i,
                           QString::fromUtf16(kSpecialCharacters.at(static_cast<std::size_t>(i))));
    for (std::size_t i = 0; i < 32; ++i) {
        const QString entity = QString::fromUtf16(kExtendedCharacters1220.at(i));
        mapCharTwoChannels(0x1220 + static_cast<int>(i), entity);
        mFallbacks.insert(entityKey(entity), QString(QChar(kFallbacks1220.at(i))));
    }
    for (std::size_t i = 0; i < 32; ++i) {
        const QString entity = QString::fromUtf16(kExtendedCharacters1320.at(i));
        mapCharTwoChannels(0x1320 + static_cast<int>(i), entity);
        mFallbacks.insert(entityKey(entity), QString(QChar(kFallbacks1320.at(i))));
    }
    for (int i = 0; i < 16; ++i)
        mapCharTwoChannels(0x1120 + i, QString::fromUtf16(kMidRowCodes.at(static_cast<std::size_t>(i))));
    for (int i = 0; i < 16; ++i)
        mapCharFourChannels(0x1420 + i, QString::fromUtf16(kControlCodes.at(static_cast<std::size_t>(i))));
    // Tab offsets start at 0x1721, not 0x1720.
    for (int i = 0; i < 3; ++i)
        mapCharTwoChannels(0x1721 + i, QString::fromUtf16(kTabOffsets.at(static_cast<std::size_t>(i))));
    for (int row = 1; row <= 15; ++row)
        mapPreambleRow(kPreambleRowBases.at(static_cast<std::size_t>(row - 1)), row);
}

QString SCCCodeTables::twoByteWord(int first, int second) const
{
    return parityByte(first) + parityByte(second);
}

// Words must come in channel order, CC1 first. A second entity with the same key would replace the
// first one's words, yet still be appended to mEntities.
void SCCCodeTables::enter(const QString& entity, const std::array<QString, kChannels>& words)
{
    const QString key = entityKey(entity);
    for (std::size_t n = 0; n < kChannels; ++n)
        mChannels.at(n).insert(key, words.at(n));
    mEntities.append(entity);
}

void SCCCodeTables::mapChar(int code, const QString& entity)
{
    const QString word = parityByte(code);
    mWordToEntity.insert(word, entity);
    // A one-byte code carries no channel, so all four channels share the word.
    enter(entity, {word, word, word, word});
}

std::array<QString, 2> SCCCodeTables::enterDataChannelWords(int code, const QString& entity)
{
    // For code 0x1420 the bytes are 0x14 and 0x20; with parity the two words are 9420 and 1c20.
    const int hi = code / 256;
    const int lo = code % 256;
    // The first byte of data channel 2 is 8 higher (0x11 becomes 0x19).
    const std::array<QString, 2> words{twoByteWord(hi, lo), twoByteWord(hi + 8, lo)};
    for (const QString& word : words)
        mWordToEntity.insert(word, entity);
    return words;
}

void SCCCodeTables::mapCharTwoChannels(int code, const QString& entity)
{
    const auto [word1, word2] = enterDataChannelWords(code, entity);
    enter(entity, {word1, word2, word1, word2});
}

void SCCCodeTables::mapCharFourChannels(int code, const QString& entity)
{
    // Only the first field's words decode; those of CC3 and CC4 stay raw words when read.
    const auto [word1, word2] = enterDataChannelWords(code, entity);
    // The second field's first bytes are one higher than the first field's: {RCL}, 9420 on CC1 and
    // 1c20 on CC2, is 1520 on CC3 and 9d20 on CC4.
    const int hi = code / 256;
    const int lo = code % 256;
    enter(entity, {word1, word2, twoByteWord(hi + 1, lo), twoByteWord(hi + 9, lo)});
}

void SCCCodeTables::mapPreambleRow(int base, int row)
{
    // Two digits keep names uniform: row 1 gives {01Wh}, and {1Wh} is no entity.
    const QString rowText = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 32; ++i) {
        mapCharTwoChannels(base + i,
                           QLatin1Char('{') + rowText +
                               QString::fromUtf16(kPreambleSuffixes.at(static_cast<std::size_t>(i))) +
                               QLatin1Char('}'));
    }
}

QString SCCCodeTables::wordFor(const QString& entity, int channel) const
{
    // Channels count from 1 while the array counts from 0, so the range is checked before the
    // subtraction.
    if (channel < 1 || channel > kChannels)
        return QString();
    return mChannels.at(static_cast<std::size_t>(channel - 1)).value(entityKey(entity));
}

QString SCCCodeTables::poundWord(int channel) const
{
    return wordFor(QStringLiteral("£"), channel);
}

QString SCCCodeTables::entityForWord(const QString& word) const
{
    // Words are stored in lower case, so 94AE and 94ae find the same entity.
    return mWordToEntity.value(word.toLower());
}

QString SCCCodeTables::extendedFallback(const QString& entity) const
{
    return mFallbacks.value(entityKey(entity));
}

bool SCCCodeTables::isExtendedCharacterWord(const QString& word) const
{
    if (word.size() != 4)
        return false;
    bool firstOk = false;
    bool secondOk = false;
    // Masking with 0x7F drops the parity bit, so 9220 gives 0x12 and 0x20. Parity itself is not
    // checked: 1220 passes as well although no table holds it, which is why the decoder also asks
    // for the word's entity before it removes a character.
    const int first = QStringView(word).left(2).toInt(&firstOk, 16) & 0x7F;
    const int second = QStringView(word).right(2).toInt(&secondOk, 16) & 0x7F;
    if (!firstOk || !secondOk)
        return false;
    const bool extendedFirst = first == 0x12 || first == 0x13 || first == 0x1A || first == 0x1B;
    // Some preambles share these first bytes, such as row 3 from 0x1240; the range of the second
    // byte keeps them out.
    return extendedFirst && second >= 0x20 && second <= 0x3F;
}

qsizetype SCCCodeTables::entityCount(int channel) const
{
    if (channel < 1 || channel > kChannels)
        return 0;
    return mChannels.at(static_cast<std::size_t>(channel - 1)).size();
}
