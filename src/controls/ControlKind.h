#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// The classes of control that layout code tells apart (the splitter chooses how an attached
// control follows it by its class). Qt widgets are mapped onto them by ControlKinds::kindOf; a
// widget may name its kind itself with the dynamic property "controlKind" (for instance "Line",
// "ImageWell" or "EditField", which have no Qt class of their own).
enum class ControlKind {
    Other,
    Canvas, // a custom-drawn control; every custom QWidget counts as one
    SmartSplitter,
    Rectangle, // a plain QFrame used as a box that holds other controls
    Separator, // a QFrame drawn as a horizontal or vertical line
    Line,
    ImageWell,
    Listbox,
    EditField,
    TextArea,
    TextField,
    Label,
    PopupMenu,
    CheckBox,
    RadioButton,
    PushButton,
    Slider,
    GroupBox,
    PagePanel,
    TabPanel,
};

// Reading a window's controls the way layout code sees them: one flat list in window order with
// nested controls included, positions in the coordinates of the window's content, and the
// container (Parent) of each control.
namespace ControlKinds {

// The most specific kind of the widget.
ControlKind kindOf(const QWidget* widget);

// True when the widget belongs to kind or to a kind derived from it (a TabPanel is a PagePanel, a
// SmartSplitter is a Canvas).
bool isA(const QWidget* widget, ControlKind kind);

// The widget whose coordinates are the window coordinates of control: its top-level window, or
// the central widget of a main window.
QWidget* contentRoot(const QWidget* control);

// Every control of the window that holds root's controls, in window order: depth first, each
// container before the controls it holds, siblings in creation order. Widgets that are windows of
// their own and the inner parts of standard controls (a list's scroll bars, a combo box's popup)
// are not controls.
QList<QWidget*> windowControls(const QWidget* root);

// The control that holds control, or null when it sits directly on its window. A control on a
// page of a tab panel or page panel has the panel as its container.
QWidget* controlParent(const QWidget* control);

// The index of the page of the panel that holds control, or -1 when its container is no panel.
int panelIndex(const QWidget* control);

// The control's rectangle in window coordinates.
QRect windowRect(const QWidget* control);

// The control's own visibility flag (a control on a hidden window still counts as visible).
bool isControlVisible(const QWidget* control);

// Class-specific properties the layout rules read. A Label is MultiLine when it wraps words; a
// list has a horizontal scroll bar unless it is switched off; EditField properties come from the
// dynamic properties "multiLine", "scrollBarVertical" and "scrollBarHorizontal".
bool isMultiLine(const QWidget* control);
bool hasVerticalScrollBar(const QWidget* control);
bool hasHorizontalScrollBar(const QWidget* control);

} // namespace ControlKinds
