#!/usr/bin/env bash
# CheckNamesTest.sh <source tree>: scripts/check-names passes on the tree and fails on each kind
# of typed command number, menu item name and message type planted in a copy of it.
set -euo pipefail
checker=check-names
source "$(dirname "$0")/PlantedFaults.sh" "$@"

# The whole tree is checked once as it is; each plant after that only in the files it planted
# (the check still reads the whole tree for what it learns), so the test stays a few seconds of
# work on a busy machine instead of some thirty passes over every file.
check() {
  "$work/tree/scripts/$checker" "$work/tree" "${planted[@]}" >"$work/out" 2>&1
}

mkdir -p "$work/tree"
cp -r "$source_tree/scripts" "$source_tree/src" "$source_tree/app" "$work/tree/"

passes "the tree as it is"

plant src/window/PlantedSwitch.cpp 'void doRemoteCommand(RemoteCommand command)
{
    switch (command.getCommand()) {
    case RemoteCommandIds::InsertCurrentTime:
        return;
    case 63:
        return;
    }
}'
fails_on "a number among named cases of a command switch" \
  'src/window/PlantedSwitch.cpp:6: case 63 in a command switch'

plant src/window/PlantedSwitch.cpp 'void doRemoteCommand(RemoteCommand command)
{
    switch (command.getCommand()) {
    case 6: {
        insertCurrentTime();
        return;
    }
    default:
        break;
    }
}'
fails_on "a command switch of numbers only" 'src/window/PlantedSwitch.cpp:4: case 6 in a command switch'

plant src/media/PlantedSwitch.cpp 'void run(qint64 value)
{
    namespace Id = RemoteCommandIds;
    switch (value) {
    case Id::Stop:
        break;
    case 2:
        break;
    }
}'
fails_on "a switch over an unnamed subject whose cases name commands" \
  'src/media/PlantedSwitch.cpp:7: case 2 in a command switch'

plant src/pedalui/PlantedSwitch.cpp 'void goStep(qint64 step)
{
    switch (step) {
    case 1:
        break;
    case 2:
        break;
    }
}'
passes "numbered steps of a switch that is no command switch"

plant src/window/PlantedSwitch.cpp 'void doRemoteCommand(RemoteCommand command)
{
    switch (command.getCommand()) {
    case RemoteCommandIds::SetSize:
        switch (sizeStep) {
        case 1:
            break;
        }
        return;
    // case 63: was here once
    default:
        log("case 63:");
    }
}'
passes "numbers in a switch nested in a command switch, a comment and a text"

plant src/window/PlantedSwitch.cpp 'void pick(qint64 step, RemoteCommand command)
{
    switch (step) {
    case 1:
        switch (command.getCommand()) {
        case 50:
            break;
        }
        break;
    }
}'
fails_on "a command switch nested in a switch of steps" 'src/window/PlantedSwitch.cpp:6: case 50 in a command switch'

plant src/commands/PlantedCompare.cpp 'bool isSnippet(const VX_Shortcut& shortcut)
{
    return shortcut.action() == 50;
}'
fails_on "a command compared with a number" 'src/commands/PlantedCompare.cpp:3: a command id compared with a number'

plant src/infowin/PlantedName.cpp 'bool handles(const QString& name)
{
    return name == QLatin1String("FileClose");
}'
fails_on "a menu item name typed in a window" \
  'src/infowin/PlantedName.cpp:3: the menu item name "FileClose" typed out: use MenuItemNames::FileClose'

plant app/PlantedName.cpp 'const char* const kItems[] = {"EditUndo", nullptr};'
fails_on "a menu item name typed in the program's start" 'app/PlantedName.cpp:1: the menu item name "EditUndo"'

plant src/infowin/PlantedName.cpp '// Closes on File > Close ("FileClose").
const QString kTitle = QStringLiteral("FileCloseAll /* FileClose */");'
passes "a name in a comment and a text that is no name"

# The names are read from the header: a name added there is refused elsewhere at once.
plant src/controls/MenuItemNames.h 'namespace MenuItemNames {
inline constexpr QLatin1String FilePlanted("FilePlanted");
}'
add src/menus/PlantedName.cpp 'const QString kPlanted = QStringLiteral("FilePlanted");'
fails_on "a menu item name newly added to the header" 'the menu item name "FilePlanted" typed out'

# A command typed as a number where the code hands it on: a table of rows whose other rows name
# the command, and the first argument of a function that is given a named command elsewhere.
swap src/commands/ShortcutManager.cpp '{"Tab", 0, Id::TogglePauseAndPlay, qint64(0), ""},' \
  '{"Tab", 0, 3, qint64(0), ""},'
fails_on "a number among the default shortcuts' commands" \
  "src/commands/ShortcutManager.cpp:$swapped_line: a number as a command in a table of named commands"

swap src/pedalui/FootPedalDialog.cpp '{FootPedalDialog::CenterStep, RemoteCommandIds::Play},' \
  '{FootPedalDialog::CenterStep, 10},'
fails_on "a number among the pedal assistant's commands" \
  "src/pedalui/FootPedalDialog.cpp:$swapped_line: a number as a command in a table of named commands"

swap src/pedalui/FootPedalDialog.cpp '{LeftStep, RemoteCommandIds::Review, QVariant(2.0)},' \
  '{LeftStep, 25, QVariant(2.0)},'
fails_on "a number among the pedal assistant's commands with their settings" \
  "src/pedalui/FootPedalDialog.cpp:$swapped_line: a number as a command in a table of named commands"

swap src/commands/ShortcutManager.cpp '{"Tab", 0, Id::TogglePauseAndPlay, qint64(0), ""},' \
  '{"Tab", 0, qint64(3), qint64(0), ""},'
fails_on "a number converted to a command's type among the default shortcuts' commands" \
  "src/commands/ShortcutManager.cpp:$swapped_line: a number as a command in a table of named commands"

swap src/pedalui/FootPedalDialog.cpp '{FootPedalDialog::CenterStep, RemoteCommandIds::Play},' \
  '{FootPedalDialog::CenterStep, static_cast<qint64>(10)},'
fails_on "a number cast among the pedal assistant's commands" \
  "src/pedalui/FootPedalDialog.cpp:$swapped_line: a number as a command in a table of named commands"

# A table typed wholly in numbers names no command in any row: its row type says where they go.
plant src/window/PlantedTable.cpp 'struct KeyRow
{
    const char* key;
    qint64 command;
};
const KeyRow kKeys[] = {
    {"F5", 9},
    {"F6", 10},
};'
fails_on "a table of a named row type typed wholly in numbers" \
  "src/window/PlantedTable.cpp:7: a number as a command in a table of commands (the row type's command)"

plant src/pedalui/PlantedTable.cpp 'void offer()
{
    const struct
    {
        qint64 step;
        qint64 action;
    } steps[] = {
        {1, 25},
        {2, qint64(10)},
    };
}'
fails_on "a table of an unnamed row type typed wholly in numbers" \
  "src/pedalui/PlantedTable.cpp:9: a number as a command in a table of commands (the row type's action)"

plant src/pedalui/PlantedTable.cpp 'struct TrackRow
{
    qint64 id;
    const char* name;
};
const TrackRow kTracks[] = {
    {1, "Video"},
    {2, "Audio"},
};'
passes "numbered ids in a table whose row type is no command's"

swap src/commands/RemoteUtils.cpp 'addRemoteDefinition(Id::Play,' 'addRemoteDefinition(10,'
fails_on "a number as a command definition's command" \
  "src/commands/RemoteUtils.cpp:$swapped_line: a number as the command of addRemoteDefinition()"

swap src/commands/RemoteUtils.cpp '        Id::SkipBack, QStringLiteral("Skip Back"),' \
  '        5, QStringLiteral("Skip Back"),'
fails_on "a number as a command definition's command on the line after the call" \
  "src/commands/RemoteUtils.cpp:$swapped_line: a number as the command of addRemoteDefinition()"

swap src/mediapane/MediaContainer.cpp 'sendButtonCommand(RemoteCommandIds::SkipBack, Id(5))' \
  'sendButtonCommand(5, Id(5))'
fails_on "a number as the command of a button" \
  "src/mediapane/MediaContainer.cpp:$swapped_line: a number as the command of sendButtonCommand()"

plant src/pedalui/PlantedTable.cpp 'const Step kSteps[] = {
    {1, QStringLiteral("Left"), 3},
    // the middle pedal
    {2, QStringLiteral("Center"), 4},
};
void place() { resize(5, 6); }'
passes "numbers in a table that names no command and in a call that takes no command"

# Message types: typed once, in their header.
plant src/window/PlantedMessage.cpp 'void announce()
{
    Globals::broadcaster().broadcastMessage(this, QStringLiteral("darkmode.changed"));
}'
fails_on "a message type typed where it is sent" \
  'src/window/PlantedMessage.cpp:3: the message type "darkmode.changed" typed out: use MessageTypes::DarkModeChanged'

plant src/infowin/PlantedMessage.cpp 'bool isSeek(const QString& type)
{
    return type.compare(QLatin1String("seek.completed"), Qt::CaseInsensitive) == 0;
}'
fails_on "a message type typed where it is heard" \
  'src/infowin/PlantedMessage.cpp:3: the message type "seek.completed" typed out: use MessageTypes::SeekCompleted'

# Any literal as a type: one typed in another case (subscriptions ignore case) or one that no
# header names, typed at both ends, where it is sent and where it is heard.
plant src/window/PlantedMessage.cpp 'void announce()
{
    Globals::broadcaster().broadcastMessage(this, QStringLiteral("DarkMode.Changed"));
}'
fails_on "a message type typed in another case where it is sent" \
  'src/window/PlantedMessage.cpp:3: a message type typed as a literal in broadcastMessage()'

plant src/media/PlantedMessage.cpp 'void listen()
{
    Globals::broadcaster().addTypeListener(this, nullptr,
                                           QStringLiteral("planted.unheard"));
}'
fails_on "a new message type typed where it is heard, over two lines" \
  'src/media/PlantedMessage.cpp:3: a message type typed as a literal in addTypeListener()'

plant src/document/PlantedMessage.cpp 'void send()
{
    Globals::broadcaster().broadcastMessage(std::make_shared<ZDK_Message>(this, QLatin1String("planted.sent")));
}'
fails_on "a new message type typed where its message is made" \
  'src/document/PlantedMessage.cpp:3: a message type typed as a literal in ZDK_Message()'

plant src/infowin/PlantedMessage.cpp 'void hear()
{
    Globals::broadcaster().addPatternListener(this, nullptr, QStringLiteral("^seek\\."));
    Globals::broadcaster().addTypeListener(this, nullptr, MessageTypes::SeekCompleted);
    Globals::broadcaster().broadcastMessage(this, MessageTypes::SeekCompleted, {QStringLiteral("x")});
}'
fails_on "a pattern typed where it is heard" \
  'src/infowin/PlantedMessage.cpp:3: a message type typed as a literal in addPatternListener()'

plant src/infowin/PlantedMessage.cpp 'void hear()
{
    Globals::broadcaster().addTypeListener(this, nullptr, MessageTypes::SeekCompleted);
    Globals::broadcaster().broadcastMessage(this, MessageTypes::SeekCompleted, {QStringLiteral("x")});
}'
passes "named types, with a text among the parameters"

plant src/infowin/PlantedMessage.cpp '// Listens for "shortcut.change".
const QString kTitle = QStringLiteral("shortcut.changes");'
passes "a message type in a comment and a text that is no message type"

plant src/core/MessageTypes.h 'namespace MessageTypes {
inline const QString PlantedHappened = QStringLiteral("planted.happened");
}'
add src/document/PlantedMessage.cpp 'const QString kPlanted = QStringLiteral("planted.happened");'
fails_on "a message type newly added to the header" 'the message type "planted.happened" typed out'

# The broadcaster is reached one way.
plant src/media/PlantedReach.cpp 'void leave(ZDK_Listener* listener)
{
    if (Globals::gBroadcaster)
        Globals::gBroadcaster->removeListener(listener);
}'
fails_on "the broadcaster reached through the global" \
  'src/media/PlantedReach.cpp:3: the broadcaster reached through Globals::gBroadcaster'

# A file not yet moved to the names is let through while it still needs the allowance, and must
# leave the list once it no longer does.
sed -i 's|^not_yet_named=(|not_yet_named=(src/core/PlantedAllowed.cpp |' "$work/tree/scripts/check-names"
plant src/core/PlantedAllowed.cpp 'const QString kItem = QStringLiteral("FileSave");'
passes "a typed name in a file still listed as not yet named"
plant src/core/PlantedAllowed.cpp 'const QString kItem = MenuItemNames::FileSave;'
fails_on "a listed file that no longer types a name" \
  'src/core/PlantedAllowed.cpp types no command number or menu item name any more'

if [ $failures -ne 0 ]; then
  echo "$failures check(s) of check-names failed" >&2
  exit 1
fi
echo "check-names passes the tree and refuses every planted fault"
