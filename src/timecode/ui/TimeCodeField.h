#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeEntry.h"
#include "timecode/TimeCodeFormatter.h"

#include <QLineEdit>
#include <QString>

#include <functional>

class QMenu;

// The single-line field in which the user types a time. It shows its time through its own copy of
// a formatter, without brackets, and checks the text on every change by the typed-entry rules:
// while the text does not convert the background is light red and ValidationStatus(false) is
// raised. The typed text becomes the field's time when the user leaves the field, presses the
// backquote key (which never enters the text) or when the program reads the time; a text that
// does not convert sounds the alert and the previous time is shown again.
//
// The owner sets formatter() before any setTime(): until then the field shows every time as an
// empty text (its initial formatter has no templates), while getTime() still answers the time.
class TimeCodeField : public QLineEdit
{
    Q_OBJECT

public:
    static inline const QColor ValidColor = QColor(255, 255, 255);
    static inline const QColor InvalidColor = QColor(251, 209, 209);
    static inline const QColor TextColor = QColor(0, 0, 0);

    explicit TimeCodeField(QWidget* parent = nullptr);
    ~TimeCodeField() override;

    // The time, after converting any text typed since the last conversion. The answer is a copy.
    TimeCode getTime();
    double getSeconds();
    // The time as the field shows it (after converting pending text).
    QString getTimeString();

    void setTime(double seconds);
    // Reads the first timecode of the text at the formatter's rate (the strict timecode form, not
    // the typed-entry rules); a text without one sets zero.
    void setTime(const QString& text);
    void setTime(const TimeCode& time);

    // The field's own formatter (not a copy).
    const TimeCodeFormatter& formatter() const { return mFormatter; }
    // Takes a copy without its wrapper; the entry rules follow its rate and omit-frames flag. The
    // caller's formatter is not changed. Shows the time again.
    void setFormatter(const TimeCodeFormatter& formatter);

    // Whether the text has changed since the time was last shown or converted.
    bool needsUpdate() const { return mNeedsUpdate; }

    // The three items the field puts on the context menu, in this order: "Cut" and "Copy" (enabled
    // with a selection), "Paste" (enabled when the clipboard holds text). False: the menu request
    // is not claimed.
    bool constructContextualMenu(QMenu& menu);
    // Carries out a context-menu item by its text ("Cut", "Copy", "Paste", "Delete", "Select All");
    // true for every item.
    bool contextualMenuAction(const QString& itemText);

    // The alert sound for a text that does not convert. An empty function restores the desktop's
    // own (QApplication::beep). Tests count with it (a process-wide hook, reset after every test).
    using AlertSound = std::function<void()>;
    static void setAlertSound(AlertSound sound);

Q_SIGNALS:
    // Raised after every change of the text: whether it converts.
    void ValidationStatus(bool valid);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void textChange();
    void displayTimeCode();
    void updateUserEntry();
    void updateValidationHint();

    TimeCodeFormatter mFormatter;
    TimeCodeEntry mTimeEntry;
    bool mNeedsUpdate = false;
};
