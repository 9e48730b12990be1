/*
 * Maps stored key codes to evdev codes and Qt keys, and back. One list of pairs feeds both evdev
 * directions: it is expanded on first use into two arrays, so a lookup is a range check and an
 * array read. Qt keys are found by walking two short lists, one for the keypad and one for the
 * other keys, in which the first match wins. The two modifier tests use none of these tables.
 */
#include "commands/KeyCodeTable.h"

#include <Qt>

#include <array>

namespace {

// Both members serve as array indexes without a check, so a new pair needs a keyCode from 0 to 127
// and an evdev from 0 to 255.
struct Pair
{
    qint64 keyCode;
    int evdev;
};

// Stored code, evdev code. The Command key is Ctrl, Control is the Super (Meta) key and Option is
// Alt, as Qt maps them. The ISO key left of Z types "§" or "<" and sits where the stored code 10
// expects it; the key left of 1 is code 50.
constexpr Pair kPairs[] = {
    {0, 30},    {1, 31},    {2, 32},    {3, 33},   {4, 35},    {5, 34},    {6, 44},    {7, 45},    {8, 46},
    {9, 47},    {10, 86},   {11, 48},   {12, 16},  {13, 17},   {14, 18},   {15, 19},   {16, 21},   {17, 20},
    {18, 2},    {19, 3},    {20, 4},    {21, 5},   {22, 7},    {23, 6},    {24, 13},   {25, 10},   {26, 8},
    {27, 12},   {28, 9},    {29, 11},   {30, 27},  {31, 24},   {32, 22},   {33, 26},   {34, 23},   {35, 25},
    {36, 28},   {37, 38},   {38, 36},   {39, 40},  {40, 37},   {41, 39},   {42, 43},   {43, 51},   {44, 53},
    {45, 49},   {46, 50},   {47, 52},   {48, 15},  {49, 57},   {50, 41},   {51, 14},   {53, 1},    {54, 97},
    {55, 29},   {56, 42},   {57, 58},   {58, 56},  {59, 125},  {60, 54},   {61, 100},  {62, 126},  {64, 187},
    {65, 83},   {67, 55},   {69, 78},   {71, 69},  {72, 115},  {73, 114},  {74, 113},  {75, 98},   {76, 96},
    {78, 74},   {79, 188},  {80, 189},  {81, 117}, {82, 82},   {83, 79},   {84, 80},   {85, 81},   {86, 75},
    {87, 76},   {88, 77},   {89, 71},   {90, 190}, {91, 72},   {92, 73},   {93, 124},  {94, 89},   {95, 95},
    {96, 63},   {97, 64},   {98, 65},   {99, 61},  {100, 66},  {101, 67},  {102, 123}, {103, 87},  {104, 122},
    {105, 183}, {106, 186}, {107, 184}, {109, 68}, {111, 88},  {113, 185}, {114, 110}, {115, 102}, {116, 104},
    {117, 111}, {118, 62},  {119, 107}, {120, 60}, {121, 109}, {122, 59},  {123, 105}, {124, 106}, {125, 108},
    {126, 103},
};

// One past the largest evdev code that can be looked up; the highest in the list is 190.
constexpr int kEvdevLimit = 256;

struct Tables
{
    std::array<qint64, kEvdevLimit> byEvdev{};
    std::array<int, 128> byKeyCode{};
};

const Tables& tables()
{
    static const Tables built = [] {
        Tables t;
        // Empty slots need a marker because 0 is a real key code, the partner of evdev 30. Code
        // 52, for example, has no pair and keeps the -1 set below.
        t.byEvdev.fill(KeyCodeTable::NoKey);
        t.byKeyCode.fill(-1);
        for (const Pair& pair : kPairs) {
            // Each evdev code and each key code should appear in one pair only; in a repeated one
            // the last pair would overwrite the earlier.
            t.byEvdev[static_cast<size_t>(pair.evdev)] = pair.keyCode;
            t.byKeyCode[static_cast<size_t>(pair.keyCode)] = pair.evdev;
        }
        return t;
    }();
    return built;
}

struct QtPair
{
    int qtKey;
    qint64 keyCode;
};

// Qt::Key_Enter is left out because both lookups treat it separately as code 76, apart from Return
// at 36.
constexpr QtPair kQtKeys[] = {
    {Qt::Key_Tab, 48},       {Qt::Key_Backtab, 48},  {Qt::Key_Return, 36},       {Qt::Key_Space, 49},
    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},   {Qt::Key_Delete, 117},      {Qt::Key_Insert, 114},
    {Qt::Key_Help, 114},     {Qt::Key_Home, 115},    {Qt::Key_End, 119},         {Qt::Key_PageUp, 116},
    {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},    {Qt::Key_Right, 124},       {Qt::Key_Up, 126},
    {Qt::Key_Down, 125},     {Qt::Key_F1, 122},      {Qt::Key_F2, 120},          {Qt::Key_F3, 99},
    {Qt::Key_F4, 118},       {Qt::Key_F5, 96},       {Qt::Key_F6, 97},           {Qt::Key_F7, 98},
    {Qt::Key_F8, 100},       {Qt::Key_F9, 101},      {Qt::Key_F10, 109},         {Qt::Key_F11, 103},
    {Qt::Key_F12, 111},      {Qt::Key_F13, 105},     {Qt::Key_F14, 107},         {Qt::Key_F15, 113},
    {Qt::Key_F16, 106},      {Qt::Key_F17, 64},      {Qt::Key_F18, 79},          {Qt::Key_F19, 80},
    {Qt::Key_F20, 90},       {Qt::Key_VolumeUp, 72}, {Qt::Key_VolumeDown, 73},   {Qt::Key_VolumeMute, 74},
    {Qt::Key_NumLock, 71},   {Qt::Key_yen, 93},      {Qt::Key_Eisu_toggle, 102}, {Qt::Key_Kana_Shift, 104},
};

// Qt uses the same key values for keypad digits as for the main row, so these entries count only
// when the caller reports the keypad: Qt::Key_5 gives 87 with it and NoKey without. The codes are
// not consecutive: 7 is 89 and 8 is 91, since 90 belongs to F20.
constexpr QtPair kKeypadKeys[] = {
    {Qt::Key_Enter, 76}, {Qt::Key_Period, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},
    {Qt::Key_Slash, 75}, {Qt::Key_Minus, 78},  {Qt::Key_Equal, 81},    {Qt::Key_0, 82},
    {Qt::Key_1, 83},     {Qt::Key_2, 84},      {Qt::Key_3, 85},        {Qt::Key_4, 86},
    {Qt::Key_5, 87},     {Qt::Key_6, 88},      {Qt::Key_7, 89},        {Qt::Key_8, 91},
    {Qt::Key_9, 92},     {Qt::Key_Comma, 95},
};

} // namespace

qint64 KeyCodeTable::keyCodeForEvdev(int evdevCode)
{
    // Codes outside the array are ordinary input here: 300 gives NoKey instead of reading past the
    // end.
    if (evdevCode < 0 || evdevCode >= kEvdevLimit)
        return NoKey;
    return tables().byEvdev[static_cast<size_t>(evdevCode)];
}

int KeyCodeTable::evdevForKeyCode(qint64 keyCode)
{
    // NoKey is negative, so it can be passed in directly and gives -1.
    if (keyCode < 0 || keyCode >= 128)
        return -1;
    return tables().byKeyCode[static_cast<size_t>(keyCode)];
}

qint64 KeyCodeTable::keyCodeForQtKey(int qtKey, bool keypad)
{
    // A keypad key missing from this list falls through to the general one, so Qt::Key_Home from
    // the keypad still gives 115.
    if (keypad)
        for (const QtPair& pair : kKeypadKeys)
            if (pair.qtKey == qtKey)
                return pair.keyCode;
    // Enter gives 76 even when the caller did not report the keypad.
    if (qtKey == Qt::Key_Enter)
        return 76;
    for (const QtPair& pair : kQtKeys)
        if (pair.qtKey == qtKey)
            return pair.keyCode;
    // Keys that type a character, such as Qt::Key_A, end here, as their code depends on the
    // physical position.
    return NoKey;
}

int KeyCodeTable::qtKeyForKeyCode(qint64 keyCode)
{
    // The first Qt key of a code is its usual one (Tab before Backtab, Insert before Help). The yen
    // key prints, and the two Japanese input keys keep their own names.
    for (const QtPair& pair : kQtKeys)
        if (pair.keyCode == keyCode)
            return pair.qtKey == Qt::Key_yen || pair.qtKey == Qt::Key_Eisu_toggle ||
                           pair.qtKey == Qt::Key_Kana_Shift
                       ? 0
                       : pair.qtKey;
    // The keypad list is not searched in this direction, so keypad 5 (code 87) gives 0, and Enter
    // is the one keypad key from that list with a Qt key here.
    if (keyCode == 76)
        return Qt::Key_Enter;
    return 0;
}

bool KeyCodeTable::isModifierEvdev(int evdevCode)
{
    // These keys also have stored codes: keyCodeForEvdev(29) returns 55. A caller that wants to
    // keep modifiers out must therefore ask here and cannot wait for NoKey.
    switch (evdevCode) {
    case 29:  // left Ctrl
    case 97:  // right Ctrl
    case 42:  // left Shift
    case 54:  // right Shift
    case 56:  // left Alt
    case 100: // right Alt (AltGr)
    case 125: // left Super
    case 126: // right Super
    case 58:  // Caps Lock
        return true;
    default:
        return false;
    }
}

bool KeyCodeTable::isModifierQtKey(int qtKey)
{
    // None of these is in the Qt lists, so keyCodeForQtKey() gives NoKey for them as it does for
    // character keys; this test tells the two cases apart.
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}
