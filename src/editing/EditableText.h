#pragma once

#include <QString>

// What the undo engine of a dialog text field needs of its control. Positions and lengths count
// characters (code points), whatever unit the control counts in itself.
class EditableText
{
public:
    virtual ~EditableText() = default;

    virtual QString wholeText() const = 0;
    virtual qint64 selectionStart() const = 0;
    virtual qint64 selectionLength() const = 0;
    virtual QString selectedText() const = 0;
    // Selects the range, clamped to the text; the caret stands at its end.
    virtual void setSelection(qint64 start, qint64 length) = 0;
    // Puts the text in place of the selection, without the control's own undo.
    virtual void replaceSelection(const QString& text) = 0;
    virtual bool isTextReadOnly() const = 0;
};
