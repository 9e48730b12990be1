#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

// The CEA-608 (line 21) codes that SCC captions are written in, as the SCC exporter and importer
// know them. An entity is one character ("a", "£") or a name in braces for a code that has no
// plain character ("{RCL}", "{note}", "{01Wh}"). Each entity has one code word per caption channel
// CC1 to CC4: every byte with its odd-parity bit, as two lower-case hexadecimal digits, a two-byte
// code as its two bytes' digits, first byte first ("9420" for resume caption loading on CC1).
//
// The tables are built once, on first use, and only read afterwards.
class SCCCodeTables
{
public:
    static constexpr int kChannels = 4;

    // The key the tables hold an entity under: one character (one code point) is its own key, so
    // "a" and "A" differ; a longer text is a name, keyed without regard to letter case, so {eoc}
    // finds "{EOC}".
    static QString entityKey(const QString& entity);

    static const SCCCodeTables& shared();

    // The byte of a seven-bit value (0-127) with its odd-parity bit, as two lower-case digits.
    QString parityByte(int value) const { return mOddParity.at(static_cast<std::size_t>(value)); }

    // The entity's word on channel 1-4; empty when the entity has no code there.
    QString wordFor(const QString& entity, int channel) const;
    // The pound sign of the channel, which stands in for every entity without a code.
    QString poundWord(int channel) const;
    // The entity a word decodes to (its digits in either letter case); empty when it has none.
    // The words of CC1 and CC2 serve CC3 and CC4, except the control codes of those two channels.
    QString entityForWord(const QString& word) const;

    // The character a decoder that lacks the extended characters shows in place of one; it is sent
    // before the extended character, which replaces it on decoders that have it. Empty for an
    // entity that is no extended character.
    QString extendedFallback(const QString& entity) const;
    // Whether the word is an extended character of either data channel (its first byte 0x12, 0x13,
    // 0x1a or 0x1b with parity, its second 0x20-0x3f), which replaces the character before it.
    bool isExtendedCharacterWord(const QString& word) const;

    qsizetype entityCount(int channel) const;
    qsizetype wordCount() const { return mWordToEntity.size(); }
    // Every entity, in the order the tables were filled.
    const QStringList& entities() const { return mEntities; }

private:
    SCCCodeTables();

    void mapChar(int code, const QString& entity);
    void mapCharTwoChannels(int code, const QString& entity);
    void mapCharFourChannels(int code, const QString& entity);
    void mapPreambleRow(int base, int row);
    void enter(const QString& entity, const std::array<QString, kChannels>& words);
    // The code's words on data channels 1 and 2, both entered for reading.
    std::array<QString, 2> enterDataChannelWords(int code, const QString& entity);
    QString twoByteWord(int first, int second) const;

    std::array<QString, 128> mOddParity;
    std::array<QHash<QString, QString>, kChannels> mChannels; // entity key to word
    QHash<QString, QString> mWordToEntity;                    // lower-case word to entity
    QHash<QString, QString> mFallbacks;                       // entity key to its stand-in
    QStringList mEntities;
};
