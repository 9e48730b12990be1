#pragma once

#include "editing/ZanEditingControl.h"

#include <QLineEdit>

// The single-line text field of the program's dialogs, with its own undo history: every edit goes
// through the field's manager, never through the line edit's own undo. The EditableText side
// counts characters (code points); the QLineEdit side keeps its UTF-16 positions.
class ZanTextField : public ZanEditingControl<QLineEdit>
{
    Q_OBJECT

public:
    explicit ZanTextField(QWidget* parent = nullptr);

    QString wholeText() const override { return text(); }
    qint64 selectionStart() const override;
    qint64 selectionLength() const override;
    QString selectedText() const override { return QLineEdit::selectedText(); }
    void setSelection(qint64 start, qint64 length) override;
    void replaceSelection(const QString& text) override;
    bool isTextReadOnly() const override { return isReadOnly(); }

protected:
    bool takesLineEnds() const override { return false; }
    void selectEverything() override { QLineEdit::selectAll(); }
    void selectForDeletion(ZanKeyRouting::Binding binding) override;
    void placeCaretAt(const QPoint& point) override { setCursorPosition(cursorPositionAt(point)); }
};
