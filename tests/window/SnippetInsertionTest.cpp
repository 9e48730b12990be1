/*
 * Checks how snippets with {$name} references are expanded and put into a transcript. Expansion
 * works on a moment, a bundle of time, locale, titles and selection collected beforehand, so the
 * first tests need no window and compare plain strings. The later ones insert snippets into a
 * field, by remote command or directly, where the result replaces the selection as one undo step.
 * The last test builds the moment from a bare field and document to show where its values come
 * from.
 */
#include "DialogTestSupport.h"
#include "WindowTestSupport.h"

#include "commands/SnippetExpander.h"
#include "editing/TranscriptField.h"
#include "media/RemoteCommand.h"
#include "settings/AppVersion.h"
#include "transcript/TranscriptContent.h"
#include "window/SnippetInsertion.h"
#include "window/SnippetVariables.h"
#include "window/WindowRemoteCommands.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps character positions and UTF-16 positions apart in the insertion tests, so an offset in the
// wrong unit shows up in the resulting text.
const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80");

// A moment with fixed values. Date, time and locale are set explicitly so that the expected date
// texts don't depend on the machine or the day. The media path is left unset, which is why
// {$media_path} expands to nothing.
SnippetVariables::Moment momentAt(qint64 rate, qint64 hours, qint64 minutes, qint64 seconds, qint64 frames,
                                  bool negative = false)
{
    SnippetVariables::Moment moment;
    // The time is optional and starts out empty; it needs a value before setFields() can be called
    // through it.
    moment.time.emplace();
    moment.time->setFields(rate, hours, minutes, seconds, frames, negative);
    moment.frameRate = rate;
    moment.now = QDateTime(QDate(2026, 3, 4), QTime(13, 5, 6));
    moment.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    moment.documentTitle = QStringLiteral("untitled");
    moment.mediaName = QStringLiteral("talk.mp4");
    moment.selection = QStringLiteral("abc");
    moment.version = QStringLiteral("3.0.0.0");
    return moment;
}

QString expand(const SnippetVariables::Moment& moment, const QString& text)
{
    SnippetVariables variables(moment);
    return SnippetExpander().expand(text, variables);
}

} // namespace

TEST(SnippetVariables, ExpandEveryVariableFromOneMoment)
{
    // The time is 01:02:03.04 at 30 fps. An offset of -00:00:05.00 gives 01:01:58.04, and
    // 00:01:30.00 gives 01:03:33.04.
    const SnippetVariables::Moment moment = momentAt(30, 1, 2, 3, 4);
    struct Case
    {
        const char* snippet;
        QString expected;
    };
    // The cases also fix the edges of the syntax. Names match in any case, but an unknown name is
    // echoed as it was typed. An offset that is missing or can't be read leaves the time as it is,
    // and surplus arguments are ignored. Arguments of concat are trimmed, so "b " adds just "b". A
    // reference after a backslash, without its closing brace or with a semicolon in its arguments
    // is left in the text unchanged. Hours are not padded, the other fields are. Without a file
    // path, {$doc_path} gives the title.
    const Case cases[] = {
        {"{$TIME} Interviewer: ", QStringLiteral("[01:02:03.04] Interviewer: ")},
        {"{$time_raw}", QStringLiteral("01:02:03.04")},
        {"{$time_hours}|{$time_minutes}|{$time_seconds}|{$time_frames}", QStringLiteral("1|02|03|04")},
        {"{$time_offset(-00:00:05.00)}", QStringLiteral("[01:01:58.04]")},
        {"{$time_offset()}", QStringLiteral("[01:02:03.04]")},
        {"{$time_offset(abc)}", QStringLiteral("[01:02:03.04]")},
        {"{$time_offset(zero, 00:00:05.00)}", QStringLiteral("[01:02:03.04]")},
        {"{$time_raw_offset(00:01:30.00)}", QStringLiteral("01:03:33.04")},
        {"{$time(5)}", QStringLiteral("[01:02:03.04]")},
        {"{$concat(a, b , c)}", QStringLiteral("abc")},
        {"{$concat}{$concat()}", QString()},
        {"{$foo(1, 2)}", QStringLiteral("[unknown variable: $foo]")},
        {"{$Foo}", QStringLiteral("[unknown variable: $Foo]")},
        {"{$Doc_Name}|{$doc_path}", QStringLiteral("untitled|untitled")},
        {"\\{$time}", QStringLiteral("\\{$time}")},
        {"{$time", QStringLiteral("{$time")},
        {"{$time(a;b)}", QStringLiteral("{$time(a;b)}")},
        {"<{$selection}>", QStringLiteral("<abc>")},
        {"{$media_name}|{$media_path}|{$time_reel}", QStringLiteral("talk.mp4||")},
        {"{$version}", QStringLiteral("3.0.0.0")},
        {"{$date_long}", QStringLiteral("Wednesday, March 4, 2026")},
        {"{$date_abbrev}", QStringLiteral("Wed, Mar 4, 2026")},
        {"{$date_short}", QStringLiteral("3/4/26")},
        {"{$clock_short}", QStringLiteral("1:05 PM")},
    };
    for (const Case& c : cases) {
        // Names the snippet in the failure message, since all cases share the one EXPECT below.
        SCOPED_TRACE(c.snippet);
        EXPECT_EQ(expand(moment, QString::fromUtf8(c.snippet)), c.expected);
    }
    // The long time has seconds, the short one has none.
    EXPECT_TRUE(expand(moment, QStringLiteral("{$clock_long}")).contains(QStringLiteral("1:05:06")));
}

// Frames are padded to at least two digits and never cut: at a rate of 1000, 5 gives "05" and 123
// stays "123". The single fields of a negative time carry no sign.
TEST(SnippetVariables, FieldsOfMillisecondsAndNegativeTimes)
{
    EXPECT_EQ(expand(momentAt(1000, 0, 0, 0, 5), QStringLiteral("{$time_frames}")), QStringLiteral("05"));
    EXPECT_EQ(expand(momentAt(1000, 0, 0, 0, 123), QStringLiteral("{$time_frames}")), QStringLiteral("123"));
    EXPECT_EQ(expand(momentAt(30, 0, 1, 2, 3, true),
                     QStringLiteral("{$time_hours}:{$time_minutes}:{$time_seconds}")),
              QStringLiteral("0:01:02"));
    // A variable added to or removed from the list needs this count changed with it. Names that
    // take arguments are listed with parentheses.
    EXPECT_EQ(SnippetVariables::getSnippetVariableNames().size(), 21);
    EXPECT_EQ(SnippetVariables::getSnippetVariableNames().first(), QStringLiteral("concat()"));
}

TEST(SnippetInsertion, ASnippetReplacesTheSelectionAsOneUndoStepAndNonFileMediaHaveNoPath)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(Smile + QStringLiteral("abc")));
    document->setMedia(MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    TranscriptField* field = window->transcriptField();

    // Start and length in characters: the emoji is character 0, so 1 and 3 select "abc". Read as
    // UTF-16 units, position 1 would fall inside the emoji.
    field->setSelection(1, 3, ModeAwareTextArea::ModeCharacters);
    RemoteCommand command(50);
    // The first parameter is the snippet. A clock has no path, so {$media_path} adds nothing, and
    // the document has no file, so {$doc_path} adds its title.
    command.addParam(QStringLiteral("<{$selection}>{$media_path}{$doc_path}"));
    command.addParam(QStringLiteral("wrap"));
    window->commands().doRemoteCommand(command);
    EXPECT_EQ(field->text(), Smile + QStringLiteral("<abc>") + window->getDocument()->title());
    // The undo step keeps its general name; the command's second parameter, "wrap", does not show
    // up in it.
    EXPECT_EQ(field->undoActionName(), QStringLiteral("Insert"));
    field->undo();
    EXPECT_EQ(field->text(), Smile + QStringLiteral("abc"));

    // An expansion to nothing removes the selection, again as one step.
    field->setSelection(1, 3, ModeAwareTextArea::ModeCharacters);
    window->insertSnippet(QStringLiteral("{$concat()}"), QStringLiteral("nothing"));
    EXPECT_EQ(field->text(), Smile);
    field->undo();
    EXPECT_EQ(field->text(), Smile + QStringLiteral("abc"));

    // A clock gives a time of day; every reference of one snippet reads the same moment.
    field->moveCursor(QTextCursor::End);
    window->insertSnippet(QStringLiteral("{$time_raw}|{$time_raw}|{$time_raw}|{$time_raw}"), QString());
    // Skips the emoji's two UTF-16 units and "abc", leaving only the inserted times. The clock
    // runs on during the expansion, so four equal times mean it was read once for the whole
    // snippet.
    const QStringList times = field->text().mid(Smile.size() + 3).split(QLatin1Char('|'));
    ASSERT_EQ(times.size(), 4);
    EXPECT_EQ(times.count(times.first()), 4);
}

// The part alone, over a bare field and document: the moment is the host's media time, the
// document's timecode settings and title, and the field's selection, which the snippet replaces.
class SnippetInsertionOverABareField : public WindowTest
{
};

// Values are chosen to differ from one another, so a field of the moment filled from the wrong
// source would be noticed.
TEST_F(SnippetInsertionOverABareField, TheMomentIsTheHostsTimeDocumentAndSelection)
{
    // Declared before the SnippetInsertion that works on its context, and so destroyed after it.
    DocumentFieldParts parts;
    parts.document.setTimecodeFPS(25);
    parts.document.setTimecodeFormat(QStringLiteral("<x>"));
    parts.now.setFields(25, 0, 1, 2, 3, false);
    parts.field.setPlainText(Smile + QStringLiteral("abc def"));
    // Character 5 is the "d": the emoji, "abc" and the space take 0 to 4.
    parts.field.setSelection(5, 3, ModeAwareTextArea::ModeCharacters);
    SnippetInsertion snippets(parts.context);

    const SnippetVariables::Moment moment = snippets.snippetMoment();
    EXPECT_EQ(moment.time, parts.now);
    EXPECT_EQ(moment.frameRate, 25);
    EXPECT_EQ(moment.wrapper, QStringLiteral("<x>"));
    EXPECT_EQ(moment.documentTitle, parts.document.title());
    EXPECT_EQ(moment.selection, QStringLiteral("def"));
    EXPECT_EQ(moment.mediaPath, QString());

    // The x in the document's format "<x>" marks where the time goes, giving <00:01:02.03>. The
    // selection is read before it is replaced, so "def" appears again in the result.
    snippets.insertSnippet(QStringLiteral("{$TIME} {$selection}"), QStringLiteral("stamp"));
    EXPECT_EQ(parts.field.text(), Smile + QStringLiteral("abc <00:01:02.03> def"));
}
