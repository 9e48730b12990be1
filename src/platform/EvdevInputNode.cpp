#include "platform/EvdevInputNode.h"

#include <linux/input.h>

bool EvdevInputNode::looksLikeKeyboardOrPointer() const
{
    // Any letter row of a keyboard (Q to P, A to L, Z to M) gives it away.
    int letters = 0;
    for (int code : {KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_A, KEY_S, KEY_D, KEY_Z, KEY_X, KEY_C, KEY_V})
        if (keyCodes.contains(code))
            ++letters;
    if (letters >= 4)
        return true;
    const bool mouse = keyCodes.contains(BTN_LEFT) && relativeCodes.contains(REL_X);
    const bool touch =
        (keyCodes.contains(BTN_TOUCH) || keyCodes.contains(BTN_TOOL_FINGER)) && absoluteCodes.contains(ABS_X);
    return mouse || touch;
}
