#pragma once

#include <QString>

class MenuModel;
class QWidget;

// The standard editing items (Undo, Redo, Cut, Copy, Paste, Delete, Select All) as the platform's
// own text fields carry them out, for a focused field that leaves them to the platform.
namespace PlatformTextEditing {

// Whether the widget is a text field or text area that the platform edits (an editable combo box
// counts through its line edit).
bool isPlatformText(QWidget* widget);
// Carries out the item on the widget; false when the widget or the item is not one of these.
bool handle(QWidget* widget, const QString& name);
// Enables the standard editing items that the widget can carry out now.
void enable(QWidget* widget, MenuModel& menus);

} // namespace PlatformTextEditing
