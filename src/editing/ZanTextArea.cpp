/*
 * Fits a multi-line Qt text area to its edit manager. Caret moves go out to the manager through
 * selectionMoved, and the manager's actions come back as selections and replacements made with
 * text cursors.
 */
#include "editing/ZanTextArea.h"

#include <QTextCursor>

ZanTextArea::ZanTextArea(QWidget* parent) : ZanEditingControl<ModeAwareTextArea>(parent)
{
    setUndoRedoEnabled(false);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
}

void ZanTextArea::setSelectionRange(qint64 start, qint64 length)
{
    manager().finishTyping();
    setSelection(start, length, ModeCharacters);
}

void ZanTextArea::SelectAll()
{
    // The length is in characters, the unit setSelectionRange passes on with ModeCharacters.
    setSelectionRange(0, getCounter().lengthChars());
}

void ZanTextArea::selectEverything()
{
    SelectAll();
}

void ZanTextArea::replaceSelection(const QString& text)
{
    // textCursor() returns a copy: inserting through it replaces the selected text in the
    // document, and setting it back puts the visible caret after the insertion.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void ZanTextArea::selectForDeletion(ZanKeyRouting::Binding binding)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return;
    switch (binding) {
    case ZanKeyRouting::Binding::DeleteStartOfWord:
        cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        break;
    case ZanKeyRouting::Binding::DeleteEndOfWord:
        cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        break;
    case ZanKeyRouting::Binding::DeleteEndOfLine:
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        break;
    case ZanKeyRouting::Binding::DeleteCompleteLine:
        // Moving without KeepAnchor drops the anchor at the start of the block. The selection then
        // stops before the block's end mark, so the deletion empties the line but does not join it
        // to the next.
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        break;
    default:
        return;
    }
    setTextCursor(cursor);
}

void ZanTextArea::placeCaretAt(const QPoint& point)
{
    setTextCursor(cursorForPosition(point));
}
