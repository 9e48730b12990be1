/*
 * Fits a single-line Qt field to its edit manager, translating between the manager's character
 * counts and the UTF-16 positions of QLineEdit. Both selection and caret signals feed
 * selectionMoved.
 */
#include "editing/ZanTextField.h"

#include "transcript/StringCounter.h"

#include <algorithm>

ZanTextField::ZanTextField(QWidget* parent) : ZanEditingControl<QLineEdit>(parent)
{
    connect(this, &QLineEdit::selectionChanged, this, [this] { selectionMoved(); });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
}

qint64 ZanTextField::selectionStart() const
{
    // QLineEdit::selectionStart() is -1 without a selection, so the caret stands in for it. With
    // one character outside the BMP before the caret, position 2 becomes character 1.
    const int points = hasSelectedText() ? QLineEdit::selectionStart() : cursorPosition();
    return StringCounter::countCharacters(QStringView(text()).left(points));
}

qint64 ZanTextField::selectionLength() const
{
    return StringCounter::countCharacters(QLineEdit::selectedText());
}

void ZanTextField::setSelection(qint64 start, qint64 length)
{
    const QString whole = text();
    const qint64 characters = StringCounter::countCharacters(whole);
    // Start is clamped first because the limit for length depends on it: in a text of 5
    // characters, start 4 and length 9 become 4 and 1.
    start = std::clamp<qint64>(start, 0, characters);
    length = std::clamp<qint64>(length, 0, characters - start);
    const qint64 from = StringCounter::pointsForCharacters(whole, 0, start);
    const qint64 count = StringCounter::pointsForCharacters(whole, from, length);
    // An empty range only places the caret, which also drops an existing selection.
    if (count == 0)
        setCursorPosition(static_cast<int>(from));
    else
        QLineEdit::setSelection(static_cast<int>(from), static_cast<int>(count));
}

void ZanTextField::replaceSelection(const QString& text)
{
    QLineEdit::insert(text);
}

void ZanTextField::selectForDeletion(ZanKeyRouting::Binding binding)
{
    if (hasSelectedText())
        return;
    switch (binding) {
    case ZanKeyRouting::Binding::DeleteStartOfWord:
        // The argument true marks the text while the caret moves, which leaves the selection that
        // Clear then removes.
        cursorWordBackward(true);
        break;
    case ZanKeyRouting::Binding::DeleteEndOfWord:
        cursorWordForward(true);
        break;
    case ZanKeyRouting::Binding::DeleteEndOfLine:
        end(true);
        break;
    case ZanKeyRouting::Binding::DeleteCompleteLine:
        QLineEdit::selectAll();
        break;
    default:
        break;
    }
}
