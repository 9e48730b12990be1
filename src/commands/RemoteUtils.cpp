/*
 * Fills and searches the static list of command definitions that shortcuts refer to by id.
 * defineRemoteActions empties the list and appends the rows through addRemoteDefinition, and the
 * lookups first call ensureBuilt, so they work whether or not InitRemote has run. A lookup by id
 * walks the rows in order, while a lookup by position counts from 1. Rows are handed out as shared
 * pointers to the definitions in the list, not as copies. Nothing here locks the list, so building
 * it must not overlap with a lookup on another thread.
 */
#include "commands/RemoteUtils.h"

#include "commands/VX_Shortcut.h"
#include "core/OutOfBoundsException.h"
#include "media/RemoteCommandIds.h"

namespace {

// The help texts keep their curly quotation marks.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

std::vector<std::shared_ptr<RemoteDefinition>>& RemoteUtils::table()
{
    // Being local to the function, the list is constructed at the first call, so it exists even
    // when a lookup runs during the static initialisation of another source file.
    static std::vector<std::shared_ptr<RemoteDefinition>> definitions;
    return definitions;
}

void RemoteUtils::ensureBuilt()
{
    // Emptiness is the only sign that the table is not built. A row added by hand before the first
    // build would therefore keep the standard rows out until InitRemote or defineRemoteActions
    // runs, and that would drop the added row. The build itself reaches the list through table()
    // and not through a lookup, so it cannot come back here.
    if (table().empty())
        defineRemoteActions();
}

void RemoteUtils::InitRemote()
{
    // Builds without asking whether the table is filled, so a second call replaces the row
    // objects. Definitions fetched before stay alive through their shared pointers but are no
    // longer the ones in the table.
    defineRemoteActions();
}

void RemoteUtils::addRemoteDefinition(qint64 id, const QString& description, bool backgroundSafe,
                                      const QString& paramType, const QVariant& paramDefault,
                                      const QString& helpText)
{
    // Ids are not checked for duplicates. A second row with the same id would count and be found
    // by position, but getRemoteDefinition would still return the first one.
    table().push_back(std::make_shared<RemoteDefinition>(id, description, backgroundSafe, paramType,
                                                         paramDefault, helpText));
}

void RemoteUtils::defineRemoteActions()
{
    namespace Id = RemoteCommandIds;
    // Without this, a second call would leave 64 rows instead of 32 and move nothing in the
    // lookups by id, but the count and the positions above 32 would be wrong.
    table().clear();
    // An invalid QVariant is the empty value: the command has no default parameter.
    const QVariant none;
    // Kinds are plain texts, so a misspelled one still compiles. Those used by several rows are
    // spelled once here.
    const auto seconds = QStringLiteral("SECONDS");
    const auto rate = QStringLiteral("RATE");
    const auto kindNone = QStringLiteral("NONE");
    // Whole-number defaults are wrapped in qint64 because a bare literal would make an int
    // variant, which is not one of the value types a parameter may have.
    addRemoteDefinition(
        Id::TogglePauseAndPlay, QStringLiteral("Toggle Pause and Play"), true, seconds, qint64(0),
        text("Pauses if playing and plays if paused. If you enter a non-zero skip value, then this "
             "command will back up that many seconds before resuming play."));
    addRemoteDefinition(
        Id::SkipBack, QStringLiteral("Skip Back"), true, seconds, qint64(5),
        text("Backs up as many seconds as you define without changing the current state. This is "
             "useful for those \u201cwhat did she say?\u201d moments."));
    addRemoteDefinition(
        Id::SkipForward, QStringLiteral("Skip Forward"), true, seconds, qint64(5),
        text("Skip forward as many seconds as you define without changing the current state. This is "
             "useful to skip past content while trying to find something specific."));
    addRemoteDefinition(
        Id::Stop, QStringLiteral("Stop"), true, kindNone, none,
        text("Stops playback. For digital media, there is no difference between Stop and Pause."));
    addRemoteDefinition(
        Id::Pause, QStringLiteral("Pause"), true, kindNone, none,
        text("Pauses playback. For digital media, there is no difference between Stop and Pause."));
    // The background flag is false here, in the four timecode rows and in the two snippet rows,
    // the commands that work with the transcript text. The other rows have it true.
    addRemoteDefinition(
        Id::InsertCurrentTime, QStringLiteral("Insert Current Time"), false, kindNone, none,
        text("Similar to the \u201cInsert Time...\u201d menu item. Note that if the cursor is on an "
             "existing timecode, that timecode will be replaced by the current time."));
    addRemoteDefinition(Id::Play, QStringLiteral("Play"), true, kindNone, none,
                        text("Play the media at the current play rate."));
    addRemoteDefinition(
        Id::PlayUntilReleased, QStringLiteral("Play until Released"), true, seconds, qint64(0),
        text("Play the media at the current play rate as long as the trigger is held down. Once the "
             "trigger is released, playback pauses. If you enter a non-zero skip value, then when the "
             "trigger is released, you will back up that many seconds."));
    addRemoteDefinition(
        Id::PlayAtCustomRate, QStringLiteral("Play at Custom Rate"), true, rate, 1.0,
        text("Play the media at a specific speed. Use the Rate slider to play the media slower or "
             "faster than normal."));
    addRemoteDefinition(Id::PlayBackwards, QStringLiteral("Play Backwards"), true, kindNone, none,
                        text("Play the media backwards at the current play rate."));
    addRemoteDefinition(
        Id::PlayBackwardsAtCustomRate, QStringLiteral("Play Backwards at Custom Rate"), true, rate, 1.0,
        text("Play the media backwards at a specific speed. Use the Rate slider to play the media "
             "slower or faster than normal."));
    // The factory shortcuts for Cue and Review take their parameter from these rows, so changing
    // 2.0 here or in the Review row also changes the factory set.
    addRemoteDefinition(
        Id::Cue, QStringLiteral("Cue"), true, rate, 2.0,
        text("Play the media until the triggering button is released. Use the Rate slider to play the "
             "media slower or faster than normal."));
    addRemoteDefinition(
        Id::Review, QStringLiteral("Review"), true, rate, 2.0,
        text("Play the media backwards until the triggering button is released. Use the Rate slider to "
             "play the media slower or faster than normal."));
    addRemoteDefinition(
        Id::FastForward, QStringLiteral("Fast Forward"), true, kindNone, none,
        text("Fast Forward the media at a default \u201cfast\u201d rate. For greater control over "
             "playback speed, use Play with a custom rate."));
    addRemoteDefinition(
        Id::Rewind, QStringLiteral("Rewind"), true, kindNone, none,
        text("Rewind the media at a default \u201cfast\u201d rate. For greater control over playback "
             "speed, use Play Backwards with a custom rate."));
    addRemoteDefinition(Id::AdvanceOneFrame, QStringLiteral("Advance One Frame"), true, kindNone, none,
                        text("Advance the media one frame. This has the side effect of pausing playback."));
    addRemoteDefinition(Id::RewindOneFrame, QStringLiteral("Rewind One Frame"), true, kindNone, none,
                        text("Rewind the media one frame. This has the side effect of pausing playback."));
    addRemoteDefinition(
        Id::JumpToEnd, QStringLiteral("Jump To End"), true, kindNone, none,
        text("Move to the end of the media. Note that for certain kinds of media, this may not be "
             "instantaneous."));
    addRemoteDefinition(
        Id::JumpToBeginning, QStringLiteral("Jump To Beginning"), true, kindNone, none,
        text("Move to the beginning of the media. Note that for certain kinds of media, this may not "
             "be instantaneous."));
    addRemoteDefinition(
        Id::GoToNextTimecode, QStringLiteral("Go To Next Timecode"), false, kindNone, none,
        text("Jump to the next timecode in your transcript, where \u201cnext\u201d means the earliest "
             "timecode in the transcript that is later than the current time. If there are no later "
             "timecodes, Verbexa will beep."));
    addRemoteDefinition(
        Id::GoToPreviousTimecode, QStringLiteral("Go To Previous Timecode"), false, kindNone, none,
        text("Jump to the previous timecode in your transcript, where \u201cprevious\u201d means the "
             "latest timecode in the transcript that is earlier than the current time. If there are no "
             "earlier timecodes, Verbexa will beep."));
    addRemoteDefinition(
        Id::SelectNextTimecode, QStringLiteral("Select Next Timecode"), false, kindNone, none,
        text("Select the next timecode in your transcript, where \u201cnext\u201d means the first "
             "timecode Verbexa finds after the currently selected text (or cursor location if no text "
             "is selected). Verbexa will also jump to this point in the media. If no timecode is "
             "found, Verbexa will beep."));
    addRemoteDefinition(
        Id::SelectPreviousTimecode, QStringLiteral("Select Previous Timecode"), false, kindNone, none,
        text("Select the previous timecode in your transcript, where \u201cprevious\u201d means the "
             "first timecode Verbexa finds before the currently selected text (or cursor location if "
             "no text is selected). Verbexa will also jump to this point in the media. If no timecode "
             "is found, Verbexa will beep."));
    // The amount is a signed step and not a target rate: the factory set binds this command twice,
    // with -0.1 to slow down and 0.1 to speed up. Set Play Rate below takes the rate itself.
    addRemoteDefinition(Id::ChangePlayRate, QStringLiteral("Change Play Rate"), true,
                        QStringLiteral("DELTA_RATE"), 0.1,
                        text("Change the current play rate by a given amount."));
    addRemoteDefinition(Id::SetPlayRate, QStringLiteral("Set Play Rate"), true, rate, 1.0,
                        text("Set the current play rate to a defined value."));
    addRemoteDefinition(Id::ChangeVolume, QStringLiteral("Change Volume"), true,
                        QStringLiteral("DELTA_VOLUME"), qint64(10),
                        text("Change the current volume by a given amount."));
    addRemoteDefinition(Id::Mute, QStringLiteral("Mute"), true, kindNone, none,
                        text("Mute/unmute the audio."));
    addRemoteDefinition(Id::SetVolume, QStringLiteral("Set Volume"), true, QStringLiteral("VOLUME"),
                        qint64(50), text("Set the volume to a defined value."));
    addRemoteDefinition(Id::SetSize, QStringLiteral("Set Size"), true, QStringLiteral("SIZE"), qint64(100),
                        text("Set the size of the video to a specific value."));
    addRemoteDefinition(
        Id::SkipBackToggleCombination, QStringLiteral("Skip Back/Toggle Combination"), true, seconds,
        qint64(5),
        text("This command shoehorns the best of \u201cToggle Pause and Play\u201d and \u201cSkip "
             "Back\u201d into one shortcut. Press it once to toggle between Pause and Play. Press "
             "quickly more than once to skip back a predefined number of seconds. Try it, you'll like "
             "it!"));
    // The text is stored with its {$TIME} mark as it stands; nothing in this table replaces it.
    // The factory shortcuts for this command bring their own texts and do not use this default.
    addRemoteDefinition(Id::InsertSnippet, QStringLiteral("Insert Snippet"), false, QStringLiteral("TEXT"),
                        QStringLiteral("{$TIME} Speaker Name:"),
                        text("Inserts a predefined chunk of text into the transcript."));
    addRemoteDefinition(
        Id::SelectSnippet, QStringLiteral("Select Snippet"), false, kindNone, none,
        text("Similar to the \u201cInsert Snippet...\u201d menu item. Displays the Snippets window so "
             "you may easily select a snippet to enter into the transcript."));
}

std::shared_ptr<RemoteDefinition> RemoteUtils::getRemoteDefinition(qint64 id)
{
    ensureBuilt();
    // A linear walk is enough for 32 rows, and it keeps working when rows are reordered, since the
    // order of the ids plays no part. Callers must test for null, because a shortcut may carry an
    // id that has no row.
    for (const auto& definition : table())
        if (definition->id() == id)
            return definition;
    return nullptr;
}

std::shared_ptr<RemoteDefinition> RemoteUtils::nthRemoteDefinition(qint64 n)
{
    ensureBuilt();
    // The size is cast to a signed type so that a negative n compares as negative. Compared with
    // an unsigned size, -1 would turn into a huge number.
    if (n < 1 || n > static_cast<qint64>(table().size()))
        throw OutOfBoundsException(QStringLiteral("No command at position %1").arg(n));
    // With 32 rows, position 1 reads index 0 and position 32 reads index 31, while 0 and 33 have
    // thrown above.
    return table()[static_cast<size_t>(n - 1)];
}

qint64 RemoteUtils::countRemoteDefinitions()
{
    ensureBuilt();
    return static_cast<qint64>(table().size());
}

QString RemoteUtils::getRemoteDefinitionDescription(const VX_Shortcut& shortcut)
{
    // The whole shortcut is handed on to getAutoName, and not just its id, so a title can draw on
    // what the shortcut holds. ShortcutManager comes here only for shortcuts without a name of
    // their own.
    const auto definition = getRemoteDefinition(shortcut.action());
    if (!definition)
        return QStringLiteral("(Unknown shortcut)");
    return definition->getAutoName(shortcut);
}
