/*
 * Checks two helpers for showing media details: sizes written in readable units, and
 * four-character codes turned into names. The names come from a JSON table, either the one shipped
 * as a resource or one read from a path. A lookup that finds nothing gives the code back
 * unchanged, so a bad table costs names but never breaks the caller. To see whether a bad table
 * was reported, the tests point the logger at a local model and count its rows.
 */
#include "TestSupport.h"

#include "core/Logger.h"
#include "core/StatusLogModel.h"
#include "media/MediaFormats.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;

namespace {

// The flag picks the unit words, bits or bytes; the steps of 1024 are the same for both.
struct SizeCase
{
    double value;
    bool bits;
    const char* text;
};

// The steps of 1024, one decimal above the base unit, no carry into the next unit.
TEST(MediaFormatsTest, SizesAndRatesGoInStepsOf1024)
{
    // 1048575 / 1024 is just under 1024, so it stays in KB and rounds to 1024.0 instead of moving
    // up to MB. 128000 / 1024 gives 125.0. Negative values stay in the base unit, and beyond the P
    // units the number simply grows, as 2048.0 shows.
    const SizeCase cases[] = {
        {0, false, "0 bytes"},
        {0, true, "0 bits"},
        {1023, false, "1023 bytes"},
        {1024, false, "1.0 KB"},
        {1536, false, "1.5 KB"},
        {1048575, false, "1024.0 KB"},
        {1048576, false, "1.0 MB"},
        {128000, true, "125.0 Kbits"},
        {-5, false, "-5 bytes"},
        {-5, true, "-5 bits"},
        {3.0 * 1073741824.0, false, "3.0 GB"},
        {1099511627776.0, true, "1.0 Tbits"},
        {1125899906842624.0, false, "1.0 PB"},
        {2048.0 * 1125899906842624.0, true, "2048.0 Pbits"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(MediaFormats::sizeFormat(c.value, c.bits), QString::fromLatin1(c.text))
            << c.value << (c.bits ? " bits" : " bytes");
}

// The table ships with the program and names the codes the media probe reports.
TEST(MediaFormatsTest, TheShippedTableNamesTheProbesCodes)
{
    QFile resource(MediaFormats::kLookupResource);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(resource.readAll()).isObject());

    // Codes are four characters with their punctuation, so the dot in ".mp3" and the blank at the
    // end of "png " belong to the key.
    const std::pair<const char*, const char*> names[] = {
        {"avc1", "H.264"},      {"mp4a", "AAC"},      {".mp3", "MPEG Layer 3"},
        {"lpcm", "Linear PCM"}, {"tmcd", "Timecode"}, {"apcn", "Apple ProRes 422"},
        {"png ", "PNG"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(MediaFormats::getFourCCName(QString::fromLatin1(code)), QString::fromLatin1(name)) << code;
    // Every code the codec-name mapping gives has a name of its own.
    for (const char* codec :
         {"h264", "hevc", "aac", "mp3", "pcm_s16le", "pcm_s24le", "flac", "opus", "mov_text"}) {
        const QString code = MediaFormats::fourCCForCodecName(QString::fromLatin1(codec));
        ASSERT_FALSE(code.isEmpty()) << codec;
        // Looks in the table itself, because getFourCCName() would answer an unlisted code with
        // the code and hide the gap.
        EXPECT_TRUE(MediaFormats::lookups().value(QStringLiteral("fourccs")).toObject().contains(code))
            << codec;
    }
    // Unknown codes and codes that differ only by blanks or case come back exactly as given.
    EXPECT_EQ(MediaFormats::getFourCCName(QStringLiteral("zzzz")), QStringLiteral("zzzz"));
    EXPECT_EQ(MediaFormats::getFourCCName(QStringLiteral("avc1 ")), QStringLiteral("avc1 "));
    EXPECT_EQ(MediaFormats::getFourCCName(QStringLiteral("AVC1")), QStringLiteral("AVC1"));
    EXPECT_EQ(MediaFormats::getFourCCName(QString()), QString());
}

// The text to put in the table file, the code to look up, the name that must come back and how
// many log rows reading may cause.
struct TableCase
{
    const char* name;
    QByteArray text;
    const char* code;
    const char* expected;
    int errorsLogged;
};

// A damaged, missing or odd table is no reason for media loading to fail: the codes come back
// unchanged, and a damaged or unreadable one is logged.
TEST(MediaFormatsTest, ADamagedTableIsLoggedAndEveryCodeComesBackUnchanged)
{
    // Broken JSON and a top level that is not an object each log one error. A file of white space
    // counts as an empty table and logs nothing, and so does a table whose fourccs entry is
    // missing or of the wrong type. A number used as a name is turned into text, so 7 reads "7".
    const TableCase cases[] = {
        {"damaged", QByteArray("{\"fourccs\": {\"avc1\": \"H.264\""), "avc1", "avc1", 1},
        {"not an object", QByteArray("[1, 2]"), "avc1", "avc1", 1},
        {"empty", QByteArray(" \n\t"), "avc1", "avc1", 0},
        {"no fourccs", QByteArray("{\"other\": {\"avc1\": \"H.264\"}}"), "avc1", "avc1", 0},
        {"fourccs not an object", QByteArray("{\"fourccs\": \"H.264\"}"), "avc1", "avc1", 0},
        {"number as name", QByteArray("{\"fourccs\": {\"avc1\": 7}}"), "avc1", "7", 0},
        {"named", QByteArray("{\"fourccs\": {\"abcd\": \"A \\\"B\\\" C\"}}"), "abcd", "A \"B\" C", 0},
        {"lacking the code", QByteArray("{\"fourccs\": {\"abcd\": \"X\"}}"), "avc1", "avc1", 0},
    };
    for (const TableCase& c : cases) {
        // Each case starts with a reset logger and an empty model, so the row count belongs to
        // this one table.
        Logger::resetForTesting();
        StatusLogModel log;
        Logger::setLogWindow(&log);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("media_lookups.json"));
        ASSERT_TRUE(verbexa::test::writeBytes(path, c.text));
        const QJsonObject table = MediaFormats::readLookups(path);
        EXPECT_EQ(MediaFormats::getFourCCName(table, QString::fromLatin1(c.code)),
                  QString::fromUtf8(c.expected))
            << c.name;
        EXPECT_EQ(log.rowCount(), c.errorsLogged) << c.name;
        // Row 0 exists only if something was logged, so the level is looked at just in those
        // cases.
        if (c.errorsLogged > 0) {
            EXPECT_EQ(log.row(0).level, QStringLiteral("ERROR")) << c.name;
        }
        // Must come before the end of the loop body, where the model is destroyed while the logger
        // would still point to it.
        Logger::setLogWindow(nullptr);
    }

    Logger::resetForTesting();
    StatusLogModel log;
    Logger::setLogWindow(&log);
    TempFolder folder;
    // The folder exists but the file does not. Unlike a blank file, this is logged once, and the
    // empty table still lets the lookup hand back the code.
    const QJsonObject missing = MediaFormats::readLookups(folder.file(QStringLiteral("none.json")));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(MediaFormats::getFourCCName(missing, QStringLiteral("avc1")), QStringLiteral("avc1"));
    EXPECT_EQ(log.rowCount(), 1);
    Logger::setLogWindow(nullptr);
}

} // namespace
