#pragma once

#include "settings/migration/InputElement.h"

#include <QMap>
#include <QString>

#include <vector>

// The device scheme of version 2, kept only to import version-2 shortcuts: the list of device
// mappings read from the version-2 "inputMapping" text, looked up by synthetic key code.
//
// The device polling of version 2 is not part of it; the input-device code turns a mapping into a
// device trigger of its own.
class LegacyInputDeviceManager
{
public:
    // No mappings; the keyboard key codes 0 to 127 without the modifier keys 55, 56, 58, 59, 63.
    LegacyInputDeviceManager();
    virtual ~LegacyInputDeviceManager() = default;

    // Replaces the mappings by those of the text: one per non-empty line (any line ending). A line
    // whose key code is taken already is skipped with the warning "ignoring duplicate virtual key
    // item: " + the line, in the category "input"; the first line of a key code wins.
    void fromString(const QString& text);
    // The text form of every mapping, in list order, one per line (LF).
    QString toString() const;

    // The first mapping with that key code, or none.
    const InputElement* getElement(qint64 keyCode) const;
    const InputElement* getElementByKeycode(qint64 keyCode) const { return getElement(keyCode); }
    // "UNDEFINED" without a mapping; else the element names joined by ",", " on ", the device name.
    QString keycodeToLabel(qint64 keyCode) const;

    const std::vector<InputElement>& elements() const { return mElements; }
    // The keyboard key codes version 2 scanned, ascending.
    const std::vector<qint64>& keycodes() const { return mKeycodes; }
    // Resting value per element, keyed by device name + "/" + element name; empty here.
    const QMap<QString, qint64>& defaultElementValues() const { return mDefaultElementValues; }

private:
    std::vector<InputElement> mElements;
    std::vector<qint64> mKeycodes;
    QMap<QString, qint64> mDefaultElementValues;
};
