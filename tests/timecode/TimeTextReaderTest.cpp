#include "timecode/TimeTextReader.h"
#include "TimeCodePrinting.h"
#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const qint64 kTableRates[] = {24, 25, 29, -29, 30, 48, 50, 60, 1000, 2398, 5994, -5994};

struct FormRow
{
    const char* text;
    qint64 rate;
    double seconds;
};

// Times as other programs write them, read as their writers meant them.
TEST(TimeTextReader, ForeignFormsReadAsTheirWritersMeant)
{
    const FormRow rows[] = {
        // Milliseconds after a dot: WebVTT cues, ELAN and most annotation exports.
        {"00:00:06.500", 30, 6.5},
        {"00:00:06.500", 25, 6.5},
        {"01:02:03.042", 30, 3723.042},
        {"00:06.500", 30, 6.5},
        // Clock time is clock time at 29.97 too: no label scaling.
        {"00:00:06.500", 29, 6.5},
        {"00:00:06.500", -29, 6.5},
        // Milliseconds after a comma: SubRip.
        {"00:00:08,500", 30, 8.5},
        {"00:00:08,500", 25, 8.5},
        // Microseconds and more: a decimal fraction of the second.
        {"00:00:01.234567", 30, 1.234567},
        // Frames after a fourth colon: editors' timecode exports.
        {"00:00:01:12", 30, 1.4},
        {"00:00:01:12", 25, 1.48},
        {"01:00:00:00", 30, 3600},
        // Frames after a comma, as after a dot.
        {"00:00:01,15", 30, 1.5},
        // One digit after a dot or a comma: tenths, as every writer of one digit means them.
        {"00:00:06.5", 30, 6.5},
        {"00:00:08,5", 30, 8.5},
        {"00:00:06.5", 25, 6.5},
        {"00:00:06.5", -29, 6.5},
        {"00:06.5", 1000, 6.5},
        // Negative and with a source name.
        {"-00:00:06.500", 30, -6.5},
        {"reel7 00:00:06.250", 30, 6.25},
    };
    for (const FormRow& row : rows) {
        const std::optional<TimeCode> time =
            TimeTextReader::readTimeCode(QString::fromLatin1(row.text), row.rate);
        ASSERT_TRUE(time) << row.text;
        EXPECT_NEAR(time->getSeconds(), row.seconds, 1e-9) << row.text << " at " << row.rate;
    }
    EXPECT_EQ(TimeTextReader::readTimeCode(QStringLiteral("reel7 00:00:06.250"), 30)->getSource(), "reel7");
    EXPECT_FALSE(TimeTextReader::readTimeCode(QStringLiteral("6.5"), 30));
    EXPECT_FALSE(TimeTextReader::readTimeCode(QStringLiteral("IN"), 30));
}

TEST(TimeTextReader, ATimeColumnAlsoTakesPlainSeconds)
{
    const FormRow rows[] = {
        {"1.500000", 30, 1.5}, // an audio editor's label track
        {"12.345678", 25, 12.345678}, {"12", 30, 12},           {" 0.25 ", 30, 0.25}, {"-0.5", 30, -0.5},
        {"00:00:06.500", 30, 6.5},    {"00:00:01.15", 30, 1.5},
    };
    for (const FormRow& row : rows) {
        const std::optional<TimeCode> time =
            TimeTextReader::readTimeField(QString::fromLatin1(row.text), row.rate);
        ASSERT_TRUE(time) << row.text;
        EXPECT_NEAR(time->getSeconds(), row.seconds, 1e-9) << row.text;
    }
    for (const char* text : {"IN", "Begin Time (s)", "Spectrogram 1", "1.5.2", "6,5", "", "12 s", "next"})
        EXPECT_FALSE(TimeTextReader::readTimeField(QString::fromLatin1(text), 30)) << text;
}

// A time field holds one time and nothing else: a time among other characters is no time.
TEST(TimeTextReader, ATimeFieldHoldsOneTimeAndNothingElse)
{
    for (const char* text :
         {"00:00 :05.00", "00:00: 05.00", "at about 00:00:05.00", "00:00:05.00 or so", "00:00:05.00.",
          "00:00:05.00,1", "1:2:3:4:5", "00:00:05;", "+00:00:05.00", "00:00:05.00 00:00:06.00", "12 s"})
        EXPECT_FALSE(TimeTextReader::readTimeField(QString::fromLatin1(text), 30)) << text;
    const FormRow rows[] = {
        {" 00:00:05.00 ", 30, 5},       {"[00:00:05.00]", 30, 5},   {"(00:00:05.15)", 30, 5.5},
        {"reel7 00:00:05.15", 30, 5.5}, {"-00:00:05.15", 30, -5.5}, {"[reel7 -00:00:01.15]", 30, -1.5},
        {"1:02.5", 30, 62.5},           {"+6.5", 30, 6.5},          {"00:00:01;15", -29, 1.5},
    };
    for (const FormRow& row : rows) {
        const std::optional<TimeCode> time =
            TimeTextReader::readTimeField(QString::fromLatin1(row.text), row.rate);
        ASSERT_TRUE(time) << row.text;
        EXPECT_NEAR(time->getSeconds(), row.seconds, 0.002) << row.text;
    }
}

struct TwoDigitRow
{
    const char* text;
    qint64 rate;
    bool noFrame;
    double hundredths;
};

// Two digits after "." or "," read as hundredths where asked; which of them cannot be a frame
// number at the rate; which count more frames than a second holds.
TEST(TimeTextReader, TwoDigitsAreFramesOrHundredths)
{
    const TwoDigitRow rows[] = {
        {"00:00:06.50", 30, true, 6.5},   {"00:00:06.29", 30, false, 6.29},
        {"00:00:06.30", 30, true, 6.3},   {"00:00:06,99", 30, true, 6.99},
        {"00:00:01.24", 24, true, 1.24},  {"00:00:01.23", 24, false, 1.23},
        {"00:00:01.25", 25, true, 1.25},  {"00:00:01.59", 60, false, 1.59},
        {"00:00:01.60", 5994, true, 1.6}, {"00:00:01.99", 1000, false, 1.99},
        {"00:00:01.5", 30, false, 1.5},   {"00:00:01.500", 30, false, 1.5},
    };
    for (const TwoDigitRow& row : rows) {
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(TimeTextReader::twoDigitsAreNoFrame(text, row.rate), row.noFrame)
            << row.text << " at " << row.rate;
        const std::optional<TimeCode> time =
            TimeTextReader::readTimeField(text, row.rate, TimeTextReader::TwoDigits::Hundredths);
        ASSERT_TRUE(time) << row.text;
        EXPECT_NEAR(time->getSeconds(), row.hundredths, 1e-9) << row.text << " at " << row.rate;
    }
    // Read as frames, two digits beyond the rate carry, as do frames after ";" or a fourth ":".
    EXPECT_TRUE(TimeTextReader::framesBeyondRate(QStringLiteral("00:00:06.50"), 30));
    EXPECT_FALSE(TimeTextReader::framesBeyondRate(QStringLiteral("00:00:06.50"), 30,
                                                  TimeTextReader::TwoDigits::Hundredths));
    EXPECT_TRUE(TimeTextReader::framesBeyondRate(QStringLiteral("00:00:06:45"), 30));
    EXPECT_TRUE(TimeTextReader::framesBeyondRate(QStringLiteral("00:00:06;30"), -29));
    EXPECT_FALSE(TimeTextReader::framesBeyondRate(QStringLiteral("00:00:06;29"), -29));
    EXPECT_FALSE(TimeTextReader::framesBeyondRate(QStringLiteral("00:00:06.500"), 30));
    EXPECT_FALSE(TimeTextReader::framesBeyondRate(QStringLiteral("6.5"), 30));
    // Three digits at the millisecond rate are milliseconds either way.
    EXPECT_NEAR(TimeTextReader::readTimeField(QStringLiteral("00:00:06.050"), 1000)->getSeconds(), 6.05,
                1e-9);
}

// A time of absurd size is no time: it would otherwise saturate to billions of hours and pass.
TEST(TimeTextReader, ATimeTooLargeToHoldIsNoTime)
{
    const QString digits(3000, u'9');
    const QStringList texts{
        digits + QStringLiteral(":00:00"),        QStringLiteral("00:") + digits + QStringLiteral(":00"),
        QStringLiteral("00:00:") + digits,        QStringLiteral("00:00:00;") + digits,
        QStringLiteral("00:00:00:") + digits,     digits + QStringLiteral(":00:00.500"),
        QStringLiteral("999999999999.123456789"), QStringLiteral("9999999999999999:00:00")};
    for (const QString& text : texts) {
        for (const qint64 rate : kTableRates)
            EXPECT_FALSE(TimeTextReader::readTimeField(text, rate))
                << text.left(40).toStdString() << " at " << rate;
    }
    // Long runs of zeros, or a fraction of many digits, are still times.
    EXPECT_NEAR(TimeTextReader::readTimeField(QString(QString(3000, u'0') + QStringLiteral("1:00:00")), 30)
                    ->getSeconds(),
                3600, 1e-9);
    EXPECT_NEAR(TimeTextReader::readTimeField(QString(QStringLiteral("00:00:06.5") + QString(3000, u'0')), 30)
                    ->getSeconds(),
                6.5, 1e-9);
    for (const qint64 rate : kTableRates)
        EXPECT_TRUE(TimeTextReader::readTimeField(QStringLiteral("99999:00:00.00"), rate)) << rate;
}

// Every form the program writes (the timecode texts of the transcript and of every export, at
// every rate, with and without frames and source names, negative too) reads exactly as the
// transcript's own reading reads it.
TEST(TimeTextReader, TheProgramsOwnFormsReadAsBefore)
{
    const qint64 values[] = {0, 358200, -358200, 2160000, 3723900, 24855, 4721300, 599, 1};
    for (const qint64 rate : kTableRates) {
        for (const qint64 units : values) {
            TimeCode time(units, 600);
            time.setSource(QStringLiteral("reel_7"));
            TimeCodeFormatter formatter(rate, false);
            formatter.defaultTemplate(true);
            TimeCodeFormatter withoutFrames(rate, true);
            withoutFrames.defaultTemplate(false);
            const QString texts[] = {
                time.toString(rate),
                time.toString(rate, true),
                time.toString(rate, false, true),
                time.toFormattedString(QStringLiteral("[x]"), rate, true, false),
                formatter.format(time),
                withoutFrames.format(time),
            };
            for (const QString& text : texts) {
                TimeCode expected;
                expected.setTime(text, rate);
                const std::optional<TimeCode> read = TimeTextReader::readTimeCode(text, rate);
                ASSERT_TRUE(read) << text.toStdString();
                EXPECT_EQ(read->units(), expected.units()) << text.toStdString() << " at " << rate;
                EXPECT_EQ(read->base(), expected.base()) << text.toStdString() << " at " << rate;
                EXPECT_EQ(read->getSource(), expected.getSource()) << text.toStdString();
            }
        }
    }
}

} // namespace
