/*
 * Checks small helpers for text, colours, hex numbers, ISO dates, character encodings and
 * keycodes, often through tables of input and expected output. Bad input has a set outcome for
 * each helper: hexToInteger throws std::invalid_argument, changeExtension logs and throws a
 * RuntimeException, fromISODate and safeToText throw a ValueError, and textToColor falls back to
 * black. The test for refused extensions touches shared state: it points the Logger at a local
 * window and resets it before that window goes away.
 */
#include "core/TextUtilities.h"
#include "core/DateUtilities.h"
#include "core/KeyboardUtilities.h"
#include "core/Logger.h"
#include "core/RuntimeException.h"
#include "core/StatusLogModel.h"
#include "core/ValueError.h"
#include "core/Workarounds.h"
#include "core/ZanException.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <stdexcept>

namespace {

TEST(ContainsSurrogates, FindsOneHalfAnywhereInTextsOfAnyLength)
{
    // The check goes by blocks: a half at every place, near every block edge, in texts of every
    // length around them, with characters on both sides of the surrogate range.
    for (qsizetype size = 0; size <= 200; ++size) {
        // U+D7FF and U+E000 lie directly below and above the surrogates, U+D800 to U+DFFF, so a
        // range that is off by one shows here.
        const QString plain(size, QChar(0xD7FF));
        EXPECT_FALSE(TextUtilities::containsSurrogates(plain)) << size;
        EXPECT_FALSE(TextUtilities::containsSurrogates(QString(size, QChar(0xE000)))) << size;
        for (qsizetype at = 0; at < size; ++at) {
            // The first and last high half and the first and last low half. With 1 + 2 + ... + 200
            // = 20100 places, this makes 80400 texts.
            for (const char16_t half :
                 {char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDFFF)}) {
                // Writing through text[at] gives this copy its own data, so plain keeps its
                // characters for the next round.
                QString text = plain;
                text[at] = QChar(half);
                ASSERT_TRUE(TextUtilities::containsSurrogates(text)) << size << " " << at;
                // The view starts on the half itself, so the blocks begin at a different offset in
                // each round.
                ASSERT_TRUE(TextUtilities::containsSurrogates(QStringView(text).mid(at)))
                    << size << " " << at;
                // The view ends directly before the half, so a block that reads past the end of
                // the view would find it and fail the test.
                ASSERT_FALSE(TextUtilities::containsSurrogates(QStringView(text).first(at)))
                    << size << " " << at;
            }
        }
    }
}

TEST(FormatString, FillsPlaceholdersInOrder)
{
    EXPECT_EQ(TextUtilities::formatString("{}/a/{}", QStringLiteral("x"), QStringLiteral("y")), "x/a/y");
    // A placeholder without an argument becomes empty.
    EXPECT_EQ(TextUtilities::formatString("{}-{}", QStringLiteral("x")), "x-");
    // Doubled braces are no escape: the inner pair is filled and the outer ones stay.
    EXPECT_EQ(TextUtilities::formatString("{{}}", QStringLiteral("x")), "{x}");
    EXPECT_EQ(TextUtilities::formatString("a", QStringLiteral("x")), "a");
    // Only a bare pair of braces is a placeholder. The first two groups stay as written and use up
    // no argument, so x goes to the third and y is left over.
    EXPECT_EQ(TextUtilities::formatString("{0} { } {}", QStringLiteral("x"), QStringLiteral("y")),
              "{0} { } x");
    EXPECT_EQ(TextUtilities::formatString("{}/applink/{}/{}/{}/", QStringLiteral("https://h"),
                                          QStringLiteral("3"), QStringLiteral("mac"), QStringLiteral("help")),
              "https://h/applink/3/mac/help/");
    EXPECT_EQ(TextUtilities::coreStringFormat("{}{}", {}), "");
}

TEST(ChangeExtension, ReplacesOnlyTheLastPart)
{
    // The part after the last dot is replaced, even when it is empty or the dot comes first, so
    // .profile keeps nothing but its dot. Without a dot the extension is added.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {{"notes.txt", "notes.md"},
                 {"notes", "notes.md"},
                 {"my.notes.txt", "my.notes.md"},
                 {"notes.", "notes.md"},
                 {".profile", ".md"},
                 {"caf\xC3\xA9.txt", "caf\xC3\xA9.md"},
                 {"\xF0\x9F\x98\x80.a", "\xF0\x9F\x98\x80.md"}};
    for (const auto& c : cases)
        EXPECT_EQ(TextUtilities::changeExtension(QString::fromUtf8(c.name), "md"),
                  QString::fromUtf8(c.expected))
            << c.name;
}

TEST(ChangeExtension, RefusesBlankOrDottedExtensionsAndLogsIt)
{
    // The Logger gets this window's address, so the window has to stay alive until the reset at
    // the end.
    StatusLogModel window;
    Logger::resetForTesting();
    Logger::setLogWindow(&window);
    const struct
    {
        const char* extension;
        const char* message;
    } cases[] = {{"", "Assertion error: extension cannot be blank"},
                 {"tar.gz", "Assertion error: extension cannot contain dots"}};
    for (const auto& c : cases) {
        // Empties the window, so that the count of 1 below is about this case alone.
        window.clear();
        try {
            TextUtilities::changeExtension("notes.txt", c.extension);
            ADD_FAILURE() << "no error for " << c.extension;
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        ASSERT_EQ(window.rowCount(), 1);
        // The row holds more than the message, so only the mark and the end are compared.
        EXPECT_TRUE(window.row(0).message.contains(QStringLiteral("[assert]")));
        EXPECT_TRUE(window.row(0).message.endsWith(QString::fromUtf8(c.message)));
    }
    Logger::resetForTesting();
}

TEST(ColorText, WritesLowerCaseHexWithTransparency)
{
    EXPECT_EQ(TextUtilities::colorToTextRGB(QColor(255, 128, 0)), "#ff8000");
    EXPECT_EQ(TextUtilities::colorToTextRGB(QColor(10, 11, 12)), "#0a0b0c");
    // Stored alpha 32 (transparency) is Qt opacity 223.
    EXPECT_EQ(TextUtilities::colorToTextRGBA(QColor(255, 128, 0, 223)), "#ff800020");
    // An opaque colour has alpha 255, so the last pair is 255 - 255 = 00.
    EXPECT_EQ(TextUtilities::colorToTextRGBA(QColor(255, 128, 0)), "#ff800000");
    // An HSV colour has to be converted first: hue 0 at full saturation and value is pure red.
    EXPECT_EQ(TextUtilities::colorToTextRGB(QColor::fromHsv(0, 255, 255)), "#ff0000");
}

TEST(ColorText, ReadsColoursAndGivesBlackOtherwise)
{
    const struct
    {
        const char* text;
        // Transparency is 255 minus the Qt alpha. Refused texts expect 0 in all four, which is
        // opaque black.
        int red, green, blue, transparency;
    } cases[] = {
        {"#FF8000", 255, 128, 0, 0},
        {"ff8000", 255, 128, 0, 0},
        {"  #ff8000 \t", 255, 128, 0, 0},
        {"#ff800020", 255, 128, 0, 32},
        {"#fff", 0, 0, 0, 0},
        {"##ff8000", 0, 0, 0, 0},
        {"#ff80zz", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"#-1ff800", 0, 0, 0, 0},
        {"#ff80\xC3\xA9"
         "0",
         0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QColor color = TextUtilities::textToColor(QString::fromUtf8(c.text));
        EXPECT_EQ(color.red(), c.red) << c.text;
        EXPECT_EQ(color.green(), c.green) << c.text;
        EXPECT_EQ(color.blue(), c.blue) << c.text;
        EXPECT_EQ(255 - color.alpha(), c.transparency) << c.text;
    }
    // Alpha 4 is written as 255 - 4 = 251, or fb, and read back as 255 - 251 = 4, so both
    // directions have to flip it.
    const QColor roundTrip = TextUtilities::textToColor(TextUtilities::colorToTextRGBA(QColor(1, 2, 3, 4)));
    EXPECT_EQ(roundTrip, QColor(1, 2, 3, 4));
}

TEST(HexToInteger, ReadsDigitsAndRefusesTheRest)
{
    EXPECT_EQ(TextUtilities::hexToInteger("FF"), 255);
    EXPECT_EQ(TextUtilities::hexToInteger("ff"), 255);
    EXPECT_EQ(TextUtilities::hexToInteger("0a"), 10);
    EXPECT_EQ(TextUtilities::hexToInteger(""), 0);
    EXPECT_EQ(TextUtilities::hexToInteger("7fffffffffffffff"), std::numeric_limits<qint64>::max());
    // Leading zeros don't count against the size: twenty digits are accepted as long as the value
    // fits.
    EXPECT_EQ(TextUtilities::hexToInteger("00000000000000000001"), 1);
    // The last text is 2^64, one more than 64 bits can hold. A prefix, a sign and a trailing space
    // are refused, not skipped.
    for (const char* bad : {"0x1f", "-1", "1 ", "g", "10000000000000000"})
        EXPECT_THROW(TextUtilities::hexToInteger(bad), std::invalid_argument) << bad;
}

TEST(ISODate, WritesYearMonthDay)
{
    EXPECT_EQ(DateUtilities::toISODate(QDate(2024, 3, 5)), "2024-03-05");
    // The year isn't padded to four digits.
    EXPECT_EQ(DateUtilities::toISODate(QDate(999, 1, 2)), "999-01-02");
    // The time is dropped, not rounded: 23:59 stays on the same day.
    EXPECT_EQ(DateUtilities::toISODate(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), "2024-12-31");
}

TEST(ISODate, ReadsMidnightLocalTime)
{
    for (const char* text : {"2024-03-05", "2024/03/05"}) {
        const QDateTime moment = DateUtilities::fromISODate(text);
        EXPECT_EQ(moment.date(), QDate(2024, 3, 5)) << text;
        EXPECT_EQ(moment.time(), QTime(0, 0)) << text;
        EXPECT_EQ(moment.timeSpec(), Qt::LocalTime) << text;
    }
    // 1000 is the first year that toISODate writes with four digits.
    EXPECT_EQ(DateUtilities::fromISODate(DateUtilities::toISODate(QDate(1000, 1, 1))).date(),
              QDate(1000, 1, 1));
}

TEST(ISODate, RefusesUnreadableTextsWithValueError)
{
    // The last two texts are ten characters long, the same as a good date, so length alone can't
    // decide. 2024-04-31 has the right form, but April has 30 days.
    for (const char* text : {"2024-3-5", "abcd-ef-gh", "", "2024-03-055", "2024-13-01", "2024-04-31",
                             "+024-03-05", " 2024-3-05"}) {
        try {
            DateUtilities::fromISODate(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const ZanException& e) {
            // Caught by the base class, so that another kind of ZanException fails this check
            // instead of leaving the test.
            EXPECT_NE(dynamic_cast<const ValueError*>(&e), nullptr) << text;
            EXPECT_TRUE(e.message().isEmpty()) << text;
        }
    }
}

TEST(Workarounds, CountsCharactersAndDeclaresEncodings)
{
    EXPECT_EQ(Workarounds::countCharacters(QString::fromUtf8("caf\xC3\xA9s")), 5);
    EXPECT_EQ(Workarounds::countCharacters(QString::fromUtf8("a\xF0\x9F\x98\x80")), 2);
    const QByteArray raw("Pedal \xE2\x80\x93 3");
    EXPECT_EQ(Workarounds::nameWithEncoding(raw), QString::fromUtf8(raw));
    EXPECT_EQ(Workarounds::nameWithEncoding(QStringLiteral("Named")), "Named");
    // The byte FF never occurs in UTF-8. nameWithEncoding puts U+FFFD in its place, while
    // safeToText throws on bad bytes.
    EXPECT_EQ(Workarounds::nameWithEncoding(QByteArray("bad \xFF")), QString::fromUtf8("bad \xEF\xBF\xBD"));
    EXPECT_EQ(Workarounds::safeToText(QByteArray("\xE9t\xE9"), QStringConverter::Latin1),
              QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(Workarounds::safeToText(raw, QStringConverter::Utf8), QString::fromUtf8(raw));
    // In UTF-8, E9 opens a three-byte sequence that the letter t can't continue, though the same
    // bytes are good Latin-1 above.
    EXPECT_THROW(Workarounds::safeToText(QByteArray("\xE9t\xE9"), QStringConverter::Utf8), ValueError);
    // Cut off inside a character: E2 needs two more bytes and only one follows.
    EXPECT_THROW(Workarounds::safeToText(QByteArray("ab\xE2\x80"), QStringConverter::Utf8), ValueError);
}

TEST(KeyboardUtilities, LastKeycodeIsAlwaysNine)
{
    EXPECT_EQ(KeyboardUtilities::getLastKeycode(), 9);
    // Asked twice, as the answer must not depend on an earlier call.
    EXPECT_EQ(KeyboardUtilities::getLastKeycode(), 9);
}

} // namespace
