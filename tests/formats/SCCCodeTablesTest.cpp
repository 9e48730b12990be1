/*
 * Checks SCCCodeTables against a second table built here from the CEA-608 code ranges, so an entry
 * that differs between the two shows as a mismatch. catalogue() lists the codes for channel 1
 * without parity, and expectedWords() turns an entry into its hex words for CC1 to CC4, adding
 * parity through withOddParity(). The tests look up words by entity and entities by word, compare
 * the totals, and try literal examples that do not pass through these helpers.
 */
#include "FormatsTestSupport.h"

#include "formats/SCCCodeTables.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The byte with its parity bit, counted out bit by bit: bit 7 is set exactly when the seven
// low bits hold an even number of ones, so that every byte has an odd number.
int withOddParity(int value)
{
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit)
        ones += (value >> bit) & 1;
    // 0x14 has two ones and becomes 0x94; 0x2C has three and stays 0x2C. The value must be below
    // 0x80, since bit 7 is not counted.
    return ones % 2 == 0 ? value | 0x80 : value;
}

QString hexByte(int value)
{
    return QString::asprintf("%02x", withOddParity(value));
}

QString word(int first, int second)
{
    return hexByte(first) + hexByte(second);
}

// How many different words an entry has over CC1 to CC4: One is the same single byte everywhere,
// Two gives CC3 the word of CC1 and CC4 that of CC2, Four gives each channel its own.
enum class Channels { One, Two, Four };

// One range of the CEA-608 catalogue: its first code (channel 1, no parity) and the entities of
// the consecutive codes, separated by single spaces.
struct CatalogueRange
{
    int firstCode;
    // The position in the string is the offset from firstCode, so a doubled space would add an
    // empty name and shift the rest. £ is the seventh name from 0x1130, hence 0x1136.
    const char16_t* entities;
    Channels channels;
};

const CatalogueRange kCatalogue[] = {
    {0x1130, u"{reg} {deg} {1/2} ¿ {tm} ¢ £ {note} à {ts} è â ê î ô û", Channels::Two},
    {0x1220, u"Á É Ó Ú Ü ü ‘ ¡ * ’ — {copy} {sm} • “ ” À Â Ç È Ê Ë ë Î Ï ï Ô Ù ù Û « »", Channels::Two},
    {0x1320, u"Ã ã Í Ì ì Ò ò Õ õ {lb} {rb} \\ ^ _ ¦ ~ Ä ä Ö ö ß ¥ ¤ | Å å Ø ø {ul} {ur} {ll} {lr}",
     Channels::Two},
    {0x1120, u"{Wh} {WhU} {Gr} {GrU} {Bl} {BlU} {Cy} {CyU} {R} {RU} {Y} {YU} {Ma} {MaU} {I} {IU}",
     Channels::Two},
    {0x1420, u"{RCL} {BS} {AOF} {AON} {DER} {RU2} {RU3} {RU4} {FON} {RDC} {TR} {RTD} {EDM} {CR} {ENM} {EOC}",
     Channels::Four},
    {0x1721, u"{TO1} {TO2} {TO3}", Channels::Two},
};

struct CatalogueEntry
{
    int code;
    QString entity;
    Channels channels;
};

std::vector<CatalogueEntry> catalogue()
{
    std::vector<CatalogueEntry> entries;
    for (int code = 0x20; code <= 0x7F; ++code) {
        // Codes where the set departs from ASCII. The displaced *, \, ^, _, | and ~ turn up again
        // in the two-byte ranges above; the backquote is nowhere in the catalogue.
        static const QMap<int, QString> replaced{
            {0x2A, "á"}, {0x5C, "é"},     {0x5E, "í"}, {0x5F, "ó"}, {0x60, "ú"},
            {0x7B, "ç"}, {0x7C, "{div}"}, {0x7D, "Ñ"}, {0x7E, "ñ"}, {0x7F, "{block}"},
        };
        entries.push_back({code, replaced.value(code, QString(QChar(code))), Channels::One});
    }
    for (const CatalogueRange& range : kCatalogue) {
        const QStringList names = QString::fromUtf16(range.entities).split(u' ');
        for (qsizetype i = 0; i < names.size(); ++i)
            entries.push_back({range.firstCode + static_cast<int>(i), names.at(i), range.channels});
    }
    // The index is the offset from the row's base, so the order is part of the code. Names with a
    // final U sit at the odd offsets, right after their plain form.
    const QStringList suffixes =
        QStringLiteral("Wh WhU Gr GrU Bl BlU Cy CyU R RU Y YU Ma MaU WhI WhIU 00 00U 04 "
                       "04U 08 08U 12 12U 16 16U 20 20U 24 24U 28 28U")
            .split(u' ');
    // Indexed by row - 1; the bases do not rise steadily with the row number. Row 15 starts at
    // 0x1460 and its suffix 00 has index 16, which makes {1500} 0x1470, or 9470 on CC1.
    const int bases[] = {0x1140, 0x1160, 0x1240, 0x1260, 0x1540, 0x1560, 0x1640, 0x1660,
                         0x1740, 0x1760, 0x1040, 0x1340, 0x1360, 0x1440, 0x1460};
    for (int row = 1; row <= 15; ++row) {
        for (int i = 0; i < 32; ++i) {
            entries.push_back(
                {bases[row - 1] + i, QString::asprintf("{%02d", row) + suffixes.at(i) + u'}', Channels::Two});
        }
    }
    return entries;
}

// The words of an entry on CC1 to CC4: the data channel 2 codes have a first byte 8 higher, the
// field 2 control codes (CC3, CC4) one higher again.
std::array<QString, 4> expectedWords(const CatalogueEntry& entry)
{
    // These codes have no high byte, so this case must return before the split below, which would
    // give them a first byte of 0.
    if (entry.channels == Channels::One) {
        const QString byte = hexByte(entry.code);
        return {byte, byte, byte, byte};
    }
    const int hi = entry.code >> 8;
    const int lo = entry.code & 0xFF;
    if (entry.channels == Channels::Two)
        return {word(hi, lo), word(hi + 8, lo), word(hi, lo), word(hi + 8, lo)};
    // {RCL}, 0x1420, gets the first bytes 0x14, 0x1C, 0x15 and 0x1D, which read 94, 1c, 15 and 9d
    // with parity.
    return {word(hi, lo), word(hi + 8, lo), word(hi + 1, lo), word(hi + 9, lo)};
}

TEST(SCCCodeTables, EveryCatalogueEntryHasTheWordsOfTheParityRuleOnEachChannel)
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    const std::vector<CatalogueEntry> entries = catalogue();
    // 96 single-byte codes, 115 from the ranges and 15 rows of 32. A different total means that
    // the lists in this test are off, so it stops here.
    ASSERT_EQ(entries.size(), 691u);
    for (const CatalogueEntry& entry : entries) {
        const std::array<QString, 4> words = expectedWords(entry);
        for (int channel = 1; channel <= 4; ++channel) {
            EXPECT_EQ(tables.wordFor(entry.entity, channel), words.at(channel - 1))
                << entry.entity.toStdString() << " on CC" << channel;
        }
        // Reading gives the entity back from the words of CC1 and CC2; the control codes of CC3
        // and CC4 have no entry.
        EXPECT_EQ(tables.entityForWord(words[0]), entry.entity) << words[0].toStdString();
        EXPECT_EQ(tables.entityForWord(words[1]), entry.entity) << words[1].toStdString();
        if (entry.channels == Channels::Four) {
            EXPECT_TRUE(tables.entityForWord(words[2]).isEmpty()) << words[2].toStdString();
            EXPECT_TRUE(tables.entityForWord(words[3]).isEmpty()) << words[3].toStdString();
        }
    }
}

TEST(SCCCodeTables, HoldsExactlyTheCatalogue)
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    for (int channel = 1; channel <= 4; ++channel)
        EXPECT_EQ(tables.entityCount(channel), 691) << channel;
    // 96 single bytes, two words for each of the 579 two-channel entries and two for each of the
    // 16 control codes, whose CC3 and CC4 words do not count: 96 + 1158 + 32.
    EXPECT_EQ(tables.wordCount(), 1286);
    EXPECT_EQ(tables.entities().size(), 691);
    EXPECT_EQ(QSet<QString>(tables.entities().begin(), tables.entities().end()).size(), 691);
    // Channel numbers run from 1 to 4; the values on either side give zero or an empty word.
    EXPECT_EQ(tables.entityCount(0), 0);
    EXPECT_EQ(tables.entityCount(5), 0);
    EXPECT_TRUE(tables.wordFor(QStringLiteral("a"), 0).isEmpty());
    EXPECT_TRUE(tables.wordFor(QStringLiteral("a"), 5).isEmpty());
}

TEST(SCCCodeTables, ParityTableFollowsTheOddParityRule)
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    for (int value = 0; value < 128; ++value)
        EXPECT_EQ(tables.parityByte(value), hexByte(value)) << value;
    // Literal values, so that a slip in withOddParity(), which the loop above relies on, would
    // still show. Zero has no ones, an even count, hence 80.
    EXPECT_EQ(tables.parityByte(0), "80");
    EXPECT_EQ(tables.parityByte(1), "01");
    EXPECT_EQ(tables.parityByte(3), "83");
    EXPECT_EQ(tables.parityByte(0x14), "94");
    EXPECT_EQ(tables.parityByte(0x2C), "2c");
    EXPECT_EQ(tables.parityByte(127), "7f");
}

struct WordCase
{
    const char16_t* entity;
    int channel;
    // Empty means that the entity has no word; a null and an empty QString compare equal, so
    // either result passes.
    const char* word;
};

class SCCCodeTableWords : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(SCCCodeTableWords, TheEntityHasTheWord)
{
    const WordCase& c = GetParam();
    EXPECT_EQ(SCCCodeTables::shared().wordFor(QString::fromUtf16(c.entity), c.channel),
              QString::fromLatin1(c.word));
}

// The examples given with the tables.
INSTANTIATE_TEST_SUITE_P(
    Examples, SCCCodeTableWords,
    ::testing::Values(WordCase{u"{RCL}", 1, "9420"}, WordCase{u"{RCL}", 2, "1c20"},
                      WordCase{u"{RCL}", 3, "1520"}, WordCase{u"{RCL}", 4, "9d20"},
                      WordCase{u"{EOC}", 1, "942f"}, WordCase{u"{EOC}", 2, "1c2f"},
                      WordCase{u"{EOC}", 3, "152f"}, WordCase{u"{EOC}", 4, "9d2f"}, WordCase{u"a", 1, "61"},
                      WordCase{u"a", 4, "61"}, WordCase{u" ", 2, "20"}, WordCase{u"£", 1, "91b6"},
                      WordCase{u"£", 3, "91b6"}, WordCase{u"£", 2, "19b6"}, WordCase{u"£", 4, "19b6"},
                      WordCase{u"*", 1, "92a8"}, WordCase{u"*", 2, "1aa8"}, WordCase{u"{01Wh}", 1, "9140"},
                      WordCase{u"{01Wh}", 3, "9140"}, WordCase{u"{01Wh}", 2, "1940"},
                      WordCase{u"{01Wh}", 4, "1940"}, WordCase{u"{0104}", 1, "9152"},
                      WordCase{u"{0104}", 2, "1952"}, WordCase{u"{1500}", 1, "9470"},
                      WordCase{u"{1500}", 2, "1c70"}, WordCase{u"{1528U}", 1, "947f"},
                      WordCase{u"{1528U}", 2, "1c7f"}, WordCase{u"{eoc}", 1, "942f"},
                      WordCase{u"{edm}", 1, "942c"}, WordCase{u"A", 1, "c1"}, WordCase{u"{TO1}", 1, "97a1"},
                      WordCase{u"{TO3}", 4, "1f23"}, WordCase{u"\u00AE", 1, ""}, WordCase{u"\u00A9", 1, ""},
                      WordCase{u"{reg}", 1, "91b0"}, WordCase{u"{copy}", 1, "92ab"}, WordCase{u"`", 1, ""},
                      WordCase{u"`", 2, ""}, WordCase{u"{NOP}", 1, ""}, WordCase{u"\U0001F600", 1, ""}));

TEST(SCCCodeTables, WordsAreReadInEitherLetterCase)
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    EXPECT_EQ(tables.entityForWord(QStringLiteral("942F")), "{EOC}");
    EXPECT_EQ(tables.entityForWord(QStringLiteral("942f")), "{EOC}");
    EXPECT_EQ(tables.entityForWord(QStringLiteral("1c2c")), "{EDM}");
    EXPECT_EQ(tables.entityForWord(QStringLiteral("942C")), "{EDM}");
    // 152c and 9d2c are {EDM} on CC3 and CC4, which can be written but not read back.
    EXPECT_TRUE(tables.entityForWord(QStringLiteral("152c")).isEmpty());
    EXPECT_TRUE(tables.entityForWord(QStringLiteral("9d2c")).isEmpty());
    EXPECT_EQ(tables.entityForWord(QStringLiteral("61")), "a");
    EXPECT_EQ(tables.entityForWord(QStringLiteral("c1")), "A");
    EXPECT_TRUE(tables.entityForWord(QStringLiteral("80")).isEmpty());
}

TEST(SCCCodeTables, EveryExtendedCharacterHasABasicStandIn)
{
    const SCCCodeTables& tables = SCCCodeTables::shared();
    for (const CatalogueEntry& entry : catalogue()) {
        const int hi = entry.code >> 8;
        // The low byte has to be tested as well: rows 3, 4, 12 and 13 also use 0x12 or 0x13 as
        // first byte, with low bytes from 0x40 up.
        const bool extended = entry.channels == Channels::Two && (hi == 0x12 || hi == 0x13) &&
                              (entry.code & 0xFF) >= 0x20 && (entry.code & 0xFF) <= 0x3F;
        const QString standIn = tables.extendedFallback(entry.entity);
        if (!extended) {
            EXPECT_TRUE(standIn.isEmpty()) << entry.entity.toStdString();
            continue;
        }
        // One single-byte character on every channel.
        ASSERT_EQ(standIn.size(), 1) << entry.entity.toStdString();
        EXPECT_EQ(tables.wordFor(standIn, 1).size(), 2) << entry.entity.toStdString();
        EXPECT_TRUE(tables.isExtendedCharacterWord(expectedWords(entry)[0])) << entry.entity.toStdString();
        EXPECT_TRUE(tables.isExtendedCharacterWord(expectedWords(entry)[1])) << entry.entity.toStdString();
    }
    EXPECT_EQ(tables.extendedFallback(QStringLiteral("Á")), "A");
    EXPECT_EQ(tables.extendedFallback(QStringLiteral("{LB}")), "(");
    // £ lies in the 0x11 range, {RCL} is a control code, 92c0 has the low byte 0x40 without its
    // top bit, just past the range, and zz20 is not hex.
    EXPECT_FALSE(tables.isExtendedCharacterWord(QStringLiteral("91b6")));
    EXPECT_FALSE(tables.isExtendedCharacterWord(QStringLiteral("9420")));
    EXPECT_FALSE(tables.isExtendedCharacterWord(QStringLiteral("92c0")));
    EXPECT_FALSE(tables.isExtendedCharacterWord(QStringLiteral("zz20")));
}

} // namespace
