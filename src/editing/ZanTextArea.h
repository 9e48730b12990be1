#pragma once

#include "editing/ModeAwareTextArea.h"
#include "editing/ZanEditingControl.h"

// The multi-line text area of the program's dialogs, with its own undo history: Qt's undo of the
// area is off and every edit goes through the area's manager. Its selection is given to the
// manager in characters.
class ZanTextArea : public ZanEditingControl<ModeAwareTextArea>
{
    Q_OBJECT

public:
    explicit ZanTextArea(QWidget* parent = nullptr);

    using ModeAwareTextArea::setSelection;

    // Ends the open typing step, then selects the range in characters.
    void setSelectionRange(qint64 start, qint64 length);
    void SelectAll();

    QString wholeText() const override { return text(); }
    qint64 selectionStart() const override { return getSelectionStart(ModeCharacters); }
    qint64 selectionLength() const override { return getSelectionLength(ModeCharacters); }
    QString selectedText() const override { return ModeAwareTextArea::selectedText(); }
    void setSelection(qint64 start, qint64 length) override { setSelection(start, length, ModeCharacters); }
    void replaceSelection(const QString& text) override;
    bool isTextReadOnly() const override { return isReadOnly(); }

protected:
    bool takesLineEnds() const override { return true; }
    void selectEverything() override;
    void selectForDeletion(ZanKeyRouting::Binding binding) override;
    void placeCaretAt(const QPoint& point) override;
};
