/*
 * Checks how the virtual key mapping is read from text, looked up by key and written back. Each
 * line holds a key, a device name and element names, separated by tabs, with special characters
 * percent-encoded. The manager splits the text into lines and keeps one element per key, while a
 * single element parses and writes its own line. Much of the checking is therefore a round trip:
 * read a line, write it, read that again and compare.
 */
#include "PrefsTestSupport.h"

#include "legacyinput/InputElement.h"
#include "legacyinput/LegacyInputDeviceManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using prefs_test::LogCapture;

namespace {

TEST(LegacyInputDeviceManagerTest, KeyboardCodesLeaveOutTheModifierKeys)
{
    // A manager that has loaded nothing already offers its keyboard codes: the 128 values from 0
    // to 127 less the five absent ones below make 123.
    const LegacyInputDeviceManager manager;
    const auto& codes = manager.keycodes();
    EXPECT_EQ(codes.size(), 123u);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(codes.front(), 0);
    EXPECT_EQ(codes.back(), 127);
    const auto has = [&codes](qint64 code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    for (const qint64 absent : {55, 56, 58, 59, 63})
        EXPECT_FALSE(has(absent)) << absent;
    for (const qint64 present : {54, 57, 60, 61, 62})
        EXPECT_TRUE(has(present)) << present;
    EXPECT_TRUE(manager.elements().empty());
    EXPECT_TRUE(manager.defaultElementValues().isEmpty());
}

TEST(LegacyInputDeviceManagerTest, MappingTextWithMixedLineEndsBlankLinesAndDuplicates)
{
    LogCapture log;
    LegacyInputDeviceManager manager;
    manager.fromString(QStringLiteral("-99\tOld\n")); // replaced by the next load
    // Kept in a variable because the log has to quote the rejected line exactly as it was written,
    // still percent-encoded.
    const QString duplicate = QStringLiteral("-11\tOther%20Pad\tTrigger");
    // Mixes the three line ends: \r\n, a lone \r and \n. Blank lines between them are skipped
    // without a log line, and the second -11 loses to the first.
    manager.fromString(QStringLiteral("-11\tPedal%20Box\tButton%202\tButton%201\r\n\r\n-12\tPedal%20Box\r") +
                       duplicate + QStringLiteral("\n\n-13\n"));

    ASSERT_EQ(manager.elements().size(), 3u);
    EXPECT_EQ(manager.getElement(-99), nullptr);
    const InputElement* first = manager.getElement(-11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->deviceName(), QStringLiteral("Pedal Box"));
    // Names come back sorted, although the text lists Button 2 first.
    EXPECT_EQ(first->elementNames(), QStringList({QStringLiteral("Button 1"), QStringLiteral("Button 2")}));
    EXPECT_EQ(manager.keycodeToLabel(-11), QStringLiteral("Button 1,Button 2 on Pedal Box"));
    // An element without names keeps the separator, so its label starts with a blank. A key with
    // no element gives UNDEFINED instead.
    EXPECT_EQ(manager.keycodeToLabel(-12), QStringLiteral(" on Pedal Box"));
    EXPECT_EQ(manager.keycodeToLabel(5), QStringLiteral("UNDEFINED"));
    // The line holds nothing but a key, so the signature is an empty device name followed by the
    // tab.
    EXPECT_EQ(manager.getElementByKeycode(-13)->signature(), QStringLiteral("\t"));

    EXPECT_EQ(log.lines(),
              QStringList({QStringLiteral("[input] ignoring duplicate virtual key item: ") + duplicate}));
    // The written text uses \n between lines and none at the end, and -13 keeps a tab for its
    // empty device name.
    EXPECT_EQ(manager.toString(),
              QStringLiteral("-11\tPedal%20Box\tButton%201\tButton%202\n-12\tPedal%20Box\n-13\t"));

    // Loading replaces what was there, so an empty text leaves no elements.
    manager.fromString(QString());
    EXPECT_TRUE(manager.elements().empty());
}

TEST(LegacyInputDeviceManagerTest, ElementTextForm)
{
    // Fractions are cut towards zero, so 3.9 gives 3 and -3.9 gives -3, while a missing or
    // non-numeric key gives 0. A tab at the end of a line adds one empty name. Malformed escapes
    // such as %zz stay as they are, and names sort without regard to case: A, b, C.
    const struct
    {
        const char* line;
        qint64 key;
        const char* device;
        QStringList names;
    } cases[] = {
        {"-11\tPedal%20Box\tButton%202\tButton%201", -11, "Pedal Box", {"Button 1", "Button 2"}},
        {"42", 42, "", {}},
        {"3.9\tD", 3, "D", {}},
        {"-3.9\tD\t", -3, "D", {""}},
        {"\tD\tA%09B", 0, "D", {"A\tB"}},
        {"pedal\t%C3%A9t%C3%A9\t%zz\t%", 0, "\u00e9t\u00e9", {"%", "%zz"}},
        {"7\tD\tb\tA\tC", 7, "D", {"A", "b", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputElement element;
        element.fromString(QString::fromUtf8(c.line));
        EXPECT_EQ(element.virtualKey(), c.key);
        EXPECT_EQ(element.deviceName(), QString::fromUtf8(c.device));
        EXPECT_EQ(element.elementNames(), c.names);
        EXPECT_EQ(element.type(), 1);

        // Compares the key and signature of the reread element, not the text, because the written
        // form may differ from the input: 3.9 is written back as 3.
        InputElement again;
        again.fromString(element.toString());
        EXPECT_EQ(again.virtualKey(), element.virtualKey());
        EXPECT_EQ(again.signature(), element.signature());
        // A raw line break inside an element would split it into two lines when the manager reads
        // the mapping again.
        EXPECT_FALSE(element.toString().contains(QLatin1Char('\n')));
    }

    InputElement a;
    InputElement b;
    a.fromString(QStringLiteral("-11\tPedal\tX\tY"));
    b.fromString(QStringLiteral("-12\tpedal\ty\tx"));
    // Equality looks at device and element names, ignoring their case and order. The keys differ
    // here, -11 and -12, and do not count.
    EXPECT_TRUE(a.equals(b));
    // The reverse case: the same key and device, but one element name fewer, is not equal.
    b.fromString(QStringLiteral("-11\tPedal\tX"));
    EXPECT_FALSE(a.equals(b));
    EXPECT_EQ(a.getElementName(), QStringLiteral("X,Y"));
}

TEST(LegacyInputDeviceManagerTest, NamesThatStartWithAByteOrderMarkReadBackTheSame)
{
    // U+FEFF at the start of a device or element name is a character of the name, bare or
    // percent-encoded, one or more of them: what is written reads back as it was, every time.
    const QString mark(QChar(0xFEFF));
    // The third case also shows the sort order: a plain B comes before U+FEFF, so the name with
    // the mark at its end precedes the one that starts with it.
    const struct
    {
        QString line;
        QString device;
        QStringList names;
    } cases[] = {
        {"\t" + mark + mark, mark + mark, {}},
        {"-11\t%EF%BB%BFPedal\t%EF%BB%BF", mark + "Pedal", {mark}},
        {"-12\t" + mark + "Pedal%20Box\t" + mark + "Button%201\tButton" + mark,
         mark + "Pedal Box",
         {"Button" + mark, mark + "Button 1"}},
        {"-13\t%EF%BB%BF%EF%BB%BF%EF%BB%BF\t%EF%BB%BF%C3%A9", mark + mark + mark, {mark + "\u00e9"}},
    };
    for (const auto& c : cases) {
        // The mark is invisible when printed, so a failing case is named by the hex of its bytes.
        SCOPED_TRACE(c.line.toUtf8().toHex(' ').toStdString());
        InputElement element;
        element.fromString(c.line);
        EXPECT_EQ(element.deviceName(), c.device);
        EXPECT_EQ(element.elementNames(), c.names);
        // From the first writing on the text must be stable: each round reads it, compares the
        // names and expects the same line again. A mark lost per read would show up here. The
        // numbering starts at 2 because the case's own line was read 1.
        QString line = element.toString();
        for (int round = 0; round < 3; ++round) {
            InputElement again;
            again.fromString(line);
            EXPECT_EQ(again.deviceName(), c.device) << "read " << round + 2;
            EXPECT_EQ(again.elementNames(), c.names) << "read " << round + 2;
            EXPECT_EQ(again.toString(), line);
            line = again.toString();
        }
    }
}

} // namespace
