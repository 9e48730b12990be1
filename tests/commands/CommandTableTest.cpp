/*
 * Checks the fixed table of commands and the text forms of their parameters. A command can be
 * reached by its place in the table, counted from 1, or by its id, and the two differ: place 32
 * holds id 51, while id 32 sits at place 28. A parameter value has a stored form that keeps the
 * decimal point under a German locale too, a display form that follows the locale and can add a
 * unit, and a way back from the stored text.
 */
#include "PrefsTestSupport.h"

#include "commands/RemoteDefinition.h"
#include "commands/RemoteUtils.h"
#include "core/OutOfBoundsException.h"

#include <QLocale>

#include <iterator>

#include <gtest/gtest.h>

namespace {

TEST(CommandTable, HoldsTheThirtyTwoCommandsInTheirFixedOrder)
{
    RemoteUtils::InitRemote();
    RemoteUtils::defineRemoteActions();
    ASSERT_EQ(RemoteUtils::countRemoteDefinitions(), 32);
    EXPECT_EQ(RemoteUtils::nthRemoteDefinition(1)->id(), 3);
    EXPECT_EQ(RemoteUtils::nthRemoteDefinition(1)->description(), QStringLiteral("Toggle Pause and Play"));
    EXPECT_EQ(RemoteUtils::nthRemoteDefinition(32)->id(), 51);
    EXPECT_EQ(RemoteUtils::nthRemoteDefinition(32)->description(), QStringLiteral("Select Snippet"));
    EXPECT_EQ(RemoteUtils::nthRemoteDefinition(28)->description(), QStringLiteral("Set Volume"));
    // Past the end, a lookup by place throws, while a lookup by an unknown id returns null, so
    // callers have to handle the two differently.
    EXPECT_THROW(RemoteUtils::nthRemoteDefinition(33), OutOfBoundsException);
    for (qint64 missing : {0, 9, 99})
        EXPECT_EQ(RemoteUtils::getRemoteDefinition(missing), nullptr) << missing;
    int withParam = 0;
    int backgroundUnsafe = 0;
    for (qint64 n = 1; n <= 32; ++n) {
        const auto definition = RemoteUtils::nthRemoteDefinition(n);
        withParam += definition->hasParam() ? 1 : 0;
        backgroundUnsafe += definition->isBackgroundSafe() ? 0 : 1;
    }
    EXPECT_EQ(withParam, 15);
    EXPECT_EQ(backgroundUnsafe, 7);
    EXPECT_TRUE(RemoteUtils::getRemoteDefinition(5)->helpText().contains(
        QString::fromUtf8("\u201cwhat did she say?\u201d")));
}

// The numbers are what shortcuts.json stores for each command: the table names its rows by
// RemoteCommandIds, and a renumbered name would silently rebind every saved shortcut.
TEST(CommandTable, EachCommandKeepsTheNumberShortcutsAreStoredUnder)
{
    struct Stored
    {
        qint64 id;
        const char* description;
    };
    // Rows stand in table order, so a command that is moved fails here just as a renumbered one
    // does.
    const Stored stored[] = {
        {3, "Toggle Pause and Play"},
        {5, "Skip Back"},
        {8, "Skip Forward"},
        {1, "Stop"},
        {2, "Pause"},
        {6, "Insert Current Time"},
        {10, "Play"},
        {7, "Play until Released"},
        {13, "Play at Custom Rate"},
        {20, "Play Backwards"},
        {23, "Play Backwards at Custom Rate"},
        {15, "Cue"},
        {25, "Review"},
        {11, "Fast Forward"},
        {21, "Rewind"},
        {12, "Advance One Frame"},
        {22, "Rewind One Frame"},
        {14, "Jump To End"},
        {24, "Jump To Beginning"},
        {62, "Go To Next Timecode"},
        {63, "Go To Previous Timecode"},
        {60, "Select Next Timecode"},
        {61, "Select Previous Timecode"},
        {40, "Change Play Rate"},
        {31, "Set Play Rate"},
        {41, "Change Volume"},
        {42, "Mute"},
        {32, "Set Volume"},
        {30, "Set Size"},
        {4, "Skip Back/Toggle Combination"},
        {50, "Insert Snippet"},
        {51, "Select Snippet"},
    };
    // If an earlier test in this process has filled the table already, defining it again must
    // still leave 32 rows, not add 32 more.
    RemoteUtils::defineRemoteActions();
    ASSERT_EQ(RemoteUtils::countRemoteDefinitions(), qint64(std::size(stored)));
    for (qint64 n = 1; n <= qint64(std::size(stored)); ++n) {
        const Stored& row = stored[n - 1];
        const auto definition = RemoteUtils::nthRemoteDefinition(n);
        EXPECT_EQ(definition->id(), row.id) << row.description;
        EXPECT_EQ(definition->description(), QString::fromUtf8(row.description)) << row.id;
    }
}

TEST(CommandTable, PlaceholderRowForAnUnknownId)
{
    const auto placeholder = RemoteDefinition::unknownDefinition(77);
    EXPECT_EQ(placeholder->id(), 77);
    EXPECT_EQ(placeholder->description(), QStringLiteral("Unknown action"));
    EXPECT_FALSE(placeholder->hasParam());
    // The placeholder is for the caller alone: making it does not put id 77 in the table.
    EXPECT_EQ(RemoteUtils::getRemoteDefinition(77), nullptr);
}

struct FormCase
{
    // The type matters as well as the number: the double 2.0 as RATE displays as 2.0x but is
    // stored as 2, while the integer 5 as SECONDS shows no decimals at all.
    QVariant value;
    const char* kind;
    const char* stored;
    const char* displayUS;
    const char* displayGerman;
};

// The stored form never follows the locale; the display form does.
TEST(CommandTable, StoredFormsStayEnglishUnderAGermanLocale)
{
    const FormCase cases[] = {
        {1.25, "SECONDS", "1.25", "1.25 sec", "1,25 sec"},
        {0.1, "DELTA_RATE", "0.1", "0.1x", "0,1x"},
        {2.0, "RATE", "2", "2.0x", "2,0x"},
        {qint64(50), "VOLUME", "50", "50%", "50%"},
        {-0.1, "DELTA_RATE", "-0.1", "-0.1x", "-0,1x"},
        {qint64(100), "SIZE", "100", "100%", "100%"},
        {0.1234, "SECONDS", "0.123", "0.123 sec", "0,123 sec"},
        {qint64(5), "SECONDS", "5", "5 sec", "5 sec"},
        {QStringLiteral("a\nb"), "TEXT", "a\nb", "a\nb", "a\nb"},
        {1500.5, "SECONDS", "1500.5", "1500.5 sec", "1500,5 sec"},
    };
    for (const bool german : {false, true}) {
        // Filled on the second pass only and destroyed at its end, so the first pass and the check
        // after the loop run without the comma locale.
        std::optional<prefs_test::CommaDecimalLocale> locale;
        if (german)
            locale.emplace();
        for (const auto& c : cases) {
            const QString kind = QString::fromLatin1(c.kind);
            EXPECT_EQ(RemoteDefinition::paramToStringUS(c.value, kind), QString::fromUtf8(c.stored))
                << c.kind;
            EXPECT_EQ(RemoteDefinition::paramToDisplayString(c.value, kind, true),
                      QString::fromUtf8(german ? c.displayGerman : c.displayUS))
                << c.kind;
            // Compared below with the stored text, not with the first value, since storing can
            // round: 0.1234 is stored as 0.123 and comes back as that.
            const QVariant back = RemoteDefinition::stringUStoParam(QString::fromUtf8(c.stored), kind);
            if (RemoteDefinition::isNumericKind(kind)) {
                EXPECT_DOUBLE_EQ(back.toDouble(), QString::fromUtf8(c.stored).toDouble()) << c.kind;
            }
        }
    }
    // With false as the last argument the unit is left out: 5 instead of 5 sec.
    EXPECT_EQ(RemoteDefinition::paramToDisplayString(qint64(5), QStringLiteral("SECONDS"), false),
              QStringLiteral("5"));
}

TEST(CommandTable, ReadsStoredTextsBackAndChecksKinds)
{
    EXPECT_EQ(RemoteDefinition::stringUStoParam(QStringLiteral("2.5"), QStringLiteral("SECONDS")),
              QVariant(2.5));
    // Text that is no number reads as 0.0 for RATE, not as an empty value, so a caller cannot tell
    // it from a stored 0.
    EXPECT_EQ(RemoteDefinition::stringUStoParam(QStringLiteral("fast"), QStringLiteral("RATE")),
              QVariant(0.0));
    EXPECT_EQ(RemoteDefinition::stringUStoParam(QStringLiteral("12"), QStringLiteral("TEXT")),
              QVariant(QStringLiteral("12")));
    // A numeric kind wants a number, so the string 5 is refused for SECONDS. NONE takes an empty
    // variant and refuses even 0, while OTHER, which is none of the kinds used above, lets its
    // value through.
    struct
    {
        QVariant value;
        const char* kind;
        bool valid;
    } cases[] = {
        {QStringLiteral("5"), "SECONDS", false},
        {qint64(5), "SECONDS", true},
        {QStringLiteral("x"), "TEXT", true},
        {QVariant(), "NONE", true},
        {qint64(0), "NONE", false},
        {qint64(0), "OTHER", true},
        {2.5, "rate", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoteDefinition::validateParamType(c.value, QString::fromLatin1(c.kind)), c.valid)
            << c.kind;
}

} // namespace
