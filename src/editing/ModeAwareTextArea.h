#pragma once

#include "transcript/StringCounter.h"

#include <QPlainTextEdit>
#include <QString>

#include <optional>

// A multi-line text area whose selection and hit tests can be read and set in either of the
// program's position units, so callers never convert by hand.
//
// Unicode modes: 1 counts characters (code points), the unit of the program's own text
// operations; 2 counts points (UTF-16 code units), the unit of the text view and of QString. The
// area's own mode is the unit its native view reports; Qt reports UTF-16 units, so the own mode is
// 0 (read as 2) or 2. Asking for mode 0 is a programming error and raises RuntimeException; any
// other unknown mode answers 0.
//
// The area keeps a StringCounter of its current text, built when a conversion first needs one (or
// from the text given to setText) and brought up to date with every edit from the edited stretch
// alone, so that a conversion right after a key in a long text does not read the whole text
// again. A change too long to follow that way drops it, to be counted afresh when next needed.
// subTextChange is raised after the counter followed the change, so a receiver that converts
// positions already works on the new text.
class ModeAwareTextArea : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int ModeDefault = 0;
    static constexpr int ModeCharacters = 1;
    static constexpr int ModePoints = 2;
    // Changes that bring in more UTF-16 units than this drop the counter instead of it following
    // them: reading them is reading much of the text anyway.
    static constexpr int FollowedChange = 64 * 1024;

    explicit ModeAwareTextArea(QWidget* parent = nullptr);

    int unicodeMode() const { return mUnicodeMode; }
    void setUnicodeMode(int mode) { mUnicodeMode = mode; }

    // The whole text as its characters stand, line ends as LF (the view's paragraph separators
    // become LF; a no-break space stays one, unlike toPlainText()).
    QString text() const;
    // Replaces the whole text; the counter is then that of the given text, counted at once.
    void setText(const QString& text);
    // The selected text in the same form.
    QString selectedText() const;

    // A position given in mode converted to the area's own mode, and back.
    qint64 convertExternalIndex(qint64 position, int mode) const;
    qint64 convertInternalIndexTo(qint64 position, int mode) const;

    qint64 getSelectionStart(int mode) const;
    // Counted in mode, so a selected character above U+FFFF counts 1 in mode 1 and 2 in mode 2.
    qint64 getSelectionLength(int mode) const;
    // Selects the range given in mode, clamped to the text; the caret stands at its end.
    void setSelection(qint64 start, qint64 length, int mode);
    // The position under the point (pixels in the viewport); 0 and 1 are answered unconverted.
    qint64 getCharacterPositionAtXY(int x, int y, int mode) const;
    // The position where the line (0-based paragraph) starts.
    qint64 getCharacterPositionAtLine(int line, int mode) const;

    const StringCounter& getCounter() const;

Q_SIGNALS:
    // Every change of the text, after the counter of the old text was dropped.
    void subTextChange();

protected:
    // Selection in the view's own units (UTF-16), clamped to the text.
    void selectPoints(qint64 start, qint64 end);
    qint64 textLengthPoints() const;

private:
    int ownMode() const { return mUnicodeMode == ModeDefault ? ModePoints : mUnicodeMode; }
    void textChanged();
    void contentsChange(int from, int removed, int added);
    // Brings the counter up to date with an edit of the document; false when it cannot follow it.
    bool followEdit(qint64 from, qint64 removed, qint64 added);

    int mUnicodeMode = ModeDefault;
    mutable std::optional<StringCounter> mCounter;
};
