#pragma once

#include <QString>

class QLabel;
class QPlainTextEdit;
class QWidget;

// Small operations on standard controls. A missing control raises NilObjectException.
namespace ZDK_Controls {

// Scrolls the text area by whole (visual) lines so that its selection comes into view: by its
// first line when it starts above the view, else by its last line when it ends below it.
void makeSelectionVisible(QPlainTextEdit* area);

// Shows text in the label with every "&" visible, never as a mnemonic, and never as rich text.
void setText(QLabel* label, const QString& text);

// Exchanges nothing: the buttons of a dialog already stand in this desktop's order.
void swap(QWidget* first, QWidget* second);

// The visual line (counted over the whole text, wrapped lines included) of a character position.
int lineNumAtCharPos(const QPlainTextEdit* area, int position);

} // namespace ZDK_Controls
