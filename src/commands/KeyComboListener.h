#pragma once

class KeyCombo;

// Whoever takes keys from the key monitor: given the combination of a key press (isKeyDown) or
// release, answers true when it takes the key, which then reaches no window, menu or text field.
class KeyComboListener
{
public:
    virtual ~KeyComboListener() = default;
    virtual bool filterCombo(const KeyCombo& combo, bool isKeyDown) = 0;

    // Asked before the menus and text fields match their own key bindings, changing nothing:
    // whether a press of combo would be taken. A listener that answers false here still gets the
    // press itself, after the menus had their turn.
    virtual bool wouldTakeKeyPress(const KeyCombo&) const { return false; }
    // Whether a release of combo would end something the listener holds; asked, changing nothing,
    // for the releases that a held key's repeats produce on some systems, which release nothing.
    virtual bool holdsKey(const KeyCombo&) const { return false; }
};
