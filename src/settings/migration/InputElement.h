#pragma once

#include <QString>
#include <QStringList>

// One version-2 device mapping: a combination of elements (buttons) held together on one input
// device, which version 2 gave a synthetic virtual key code so that a shortcut could store it like
// a keyboard key. Only the text form is kept here, which is all the import of version-2 shortcuts
// needs; binding to connected devices belongs to the input-device code.
//
// Text form (one line of the version-2 "inputMapping" value): fields joined by tabs, the key code
// in decimal, the percent-encoded device name, then one percent-encoded field per element name.
class InputElement
{
public:
    InputElement() = default;
    virtual ~InputElement() = default;

    // Replaces key code, device name and element names from the text form. Accepts any text: a
    // key field that does not start with a number gives 0, missing fields give an empty device
    // name and no element names.
    void fromString(const QString& line);
    QString toString() const;

    // The device name, a tab, then the element names joined by tabs.
    QString signature() const;
    // The same device and the same element names (letter case ignored); key codes do not count.
    bool equals(const InputElement& other) const;
    // The element names joined by ",".
    QString getElementName() const;

    qint64 virtualKey() const { return mVirtualKey; }
    void setVirtualKey(qint64 key) { mVirtualKey = key; }
    QString deviceName() const { return mDeviceName; }
    // Sorted ascending without regard to letter case.
    QStringList elementNames() const { return mElementNames; }
    // 1: a button combination, the only kind version 2 wrote.
    qint64 type() const { return mType; }

    static QString encodeField(const QString& text);
    static QString decodeField(const QString& field);

private:
    void sortNames();

    qint64 mVirtualKey = -1;
    QString mDeviceName;
    QStringList mElementNames;
    qint64 mType = 1;
};
