/*
 * Sorts widgets into a fixed set of control kinds and answers questions about their place in a
 * window. The kind comes from the "controlKind" property if it is set, otherwise from the widget's
 * class. Listing controls and finding parents both treat the pages of tab and page panels as
 * invisible steps: a control on a page belongs to the panel. Positions are measured from the
 * content root, which is the central widget of a main window or else the window itself.
 */
#include "controls/ControlKind.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVariant>

namespace {

// Ignores case, so "listbox" gives Listbox; a name outside the table gives Other.
ControlKind kindFromName(const QString& name)
{
    static const struct
    {
        const char* name;
        ControlKind kind;
    } names[] = {
        {"Other", ControlKind::Other},
        {"Canvas", ControlKind::Canvas},
        {"Rectangle", ControlKind::Rectangle},
        {"Separator", ControlKind::Separator},
        {"Line", ControlKind::Line},
        {"ImageWell", ControlKind::ImageWell},
        {"Listbox", ControlKind::Listbox},
        {"EditField", ControlKind::EditField},
        {"TextArea", ControlKind::TextArea},
        {"TextField", ControlKind::TextField},
        {"Label", ControlKind::Label},
        {"PopupMenu", ControlKind::PopupMenu},
        {"CheckBox", ControlKind::CheckBox},
        {"RadioButton", ControlKind::RadioButton},
        {"PushButton", ControlKind::PushButton},
        {"Slider", ControlKind::Slider},
        {"GroupBox", ControlKind::GroupBox},
        {"PagePanel", ControlKind::PagePanel},
        {"TabPanel", ControlKind::TabPanel},
    };
    for (const auto& entry : names) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return ControlKind::Other;
}

// The nearest class in the widget's class chain that comes from Qt itself.
const QMetaObject* nearestQtClass(const QWidget* widget)
{
    const QMetaObject* meta = widget->metaObject();
    while (meta != nullptr) {
        const char* name = meta->className();
        // A capital after the Q is required, so "QFrame" counts and a class named "Queue" does
        // not. Skipping the program's own subclasses lets them be judged by the Qt class they
        // build on.
        if (name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z')
            return meta;
        meta = meta->superClass();
    }
    return &QWidget::staticMetaObject;
}

// The panel (tab panel or page panel) whose page page is, or null.
QWidget* panelOfPage(const QWidget* page)
{
    if (page == nullptr)
        return nullptr;
    // QTabWidget keeps its pages in an inner QStackedWidget, so a tab page has the stack as parent
    // and the tab widget as grandparent. The tab widget is reported in that case, not its inner
    // stack.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (stack == nullptr || stack->indexOf(const_cast<QWidget*>(page)) < 0)
        return nullptr;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        return tabs;
    return stack;
}

// Descends only into kinds that act as containers. Lists, text areas and similar widgets have
// inner children such as viewports and scroll bars, which would otherwise be listed as controls.
bool recursesInto(const QWidget* widget)
{
    switch (ControlKinds::kindOf(widget)) {
    case ControlKind::Canvas:
    case ControlKind::Rectangle:
    case ControlKind::GroupBox:
        return true;
    default:
        return false;
    }
}

// Declared ahead because collect and collectPages call each other for nested panels.
void collect(const QWidget* container, QList<QWidget*>& out);

void collectPages(const QWidget* panel, QList<QWidget*>& out)
{
    QStackedWidget* stack = nullptr;
    QList<QWidget*> pages;
    if (auto* tabs = qobject_cast<const QTabWidget*>(panel)) {
        for (int i = 0; i < tabs->count(); ++i)
            pages.append(tabs->widget(i));
    } else if ((stack = qobject_cast<QStackedWidget*>(const_cast<QWidget*>(panel)))) {
        for (int i = 0; i < stack->count(); ++i)
            pages.append(stack->widget(i));
    }
    // The page widgets themselves are not listed, only what lies on them, from the unselected
    // pages too.
    for (QWidget* page : pages)
        collect(page, out);
}

void collect(const QWidget* container, QList<QWidget*>& out)
{
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Dialogs can be children of a widget and still be windows of their own; their controls do
        // not belong to this window.
        if (widget == nullptr || widget->isWindow())
            continue;
        // Added before its contents, so a container comes ahead of the controls inside it.
        out.append(widget);
        const ControlKind kind = ControlKinds::kindOf(widget);
        if (kind == ControlKind::TabPanel || kind == ControlKind::PagePanel)
            collectPages(widget, out);
        else if (recursesInto(widget))
            collect(widget, out);
    }
}

} // namespace

namespace ControlKinds {

// The order of the tests matters. Labels, lists, text areas and stacked widgets all derive from
// QFrame, so plain frames are checked near the end, and check boxes and radio buttons must come
// before QAbstractButton, which would make them push buttons.
ControlKind kindOf(const QWidget* widget)
{
    if (widget == nullptr)
        return ControlKind::Other;
    // A set property decides alone, even when its name is unknown and gives Other. EditField,
    // ImageWell and Line can be reached only this way.
    const QVariant named = widget->property("controlKind");
    if (named.isValid())
        return kindFromName(named.toString());
    // Tested by class name, which also matches subclasses and needs no header of that class.
    if (widget->inherits("SmartSplitter"))
        return ControlKind::SmartSplitter;
    if (qobject_cast<const QTabWidget*>(widget))
        return ControlKind::TabPanel;
    if (qobject_cast<const QStackedWidget*>(widget))
        return ControlKind::PagePanel;
    if (qobject_cast<const QGroupBox*>(widget))
        return ControlKind::GroupBox;
    if (qobject_cast<const QAbstractItemView*>(widget))
        return ControlKind::Listbox;
    if (qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget))
        return ControlKind::TextArea;
    if (qobject_cast<const QLineEdit*>(widget))
        return ControlKind::TextField;
    if (qobject_cast<const QLabel*>(widget))
        return ControlKind::Label;
    if (qobject_cast<const QComboBox*>(widget))
        return ControlKind::PopupMenu;
    if (qobject_cast<const QCheckBox*>(widget))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(widget))
        return ControlKind::RadioButton;
    if (qobject_cast<const QAbstractButton*>(widget))
        return ControlKind::PushButton;
    if (qobject_cast<const QAbstractSlider*>(widget))
        return ControlKind::Slider;
    const QMetaObject* base = nearestQtClass(widget);
    // Only frames whose nearest Qt class is QFrame itself pass. Other QFrame descendants from Qt
    // not caught above, such as QScrollArea, end up as Other.
    if (base == &QFrame::staticMetaObject) {
        const auto* frame = static_cast<const QFrame*>(widget);
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
            return ControlKind::Separator;
        return ControlKind::Rectangle;
    }
    if (base == &QWidget::staticMetaObject)
        return ControlKind::Canvas;
    return ControlKind::Other;
}

// Wider than comparing kinds, and in one direction: a tab panel is also a page panel and a
// splitter also a canvas, but a page panel is not a tab panel.
bool isA(const QWidget* widget, ControlKind kind)
{
    const ControlKind actual = kindOf(widget);
    if (actual == kind)
        return true;
    if (kind == ControlKind::PagePanel)
        return actual == ControlKind::TabPanel;
    if (kind == ControlKind::Canvas)
        return actual == ControlKind::SmartSplitter;
    return false;
}

QWidget* contentRoot(const QWidget* control)
{
    if (control == nullptr)
        return nullptr;
    QWidget* window = control->window();
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // The central widget itself, and anything beside it such as a tool bar, is measured
        // against the whole window instead.
        if (main->centralWidget() != nullptr && main->centralWidget() != control &&
            main->centralWidget()->isAncestorOf(control))
            return main->centralWidget();
    }
    return window;
}

QList<QWidget*> windowControls(const QWidget* root)
{
    QList<QWidget*> out;
    if (root != nullptr)
        collect(root, out);
    return out;
}

// Null means the control lies directly on the content root or is a window. For a control on a
// page, the panel is returned in place of the page.
QWidget* controlParent(const QWidget* control)
{
    if (control == nullptr || control->isWindow())
        return nullptr;
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || parent == contentRoot(control))
        return nullptr;
    if (QWidget* panel = panelOfPage(parent))
        return panel;
    return parent;
}

// Looks at the direct parent only: a button on the second page gives 1, but the same button inside
// a group box on that page gives -1.
int panelIndex(const QWidget* control)
{
    if (control == nullptr)
        return -1;
    QWidget* page = control->parentWidget();
    QWidget* panel = panelOfPage(page);
    if (panel == nullptr)
        return -1;
    if (auto* tabs = qobject_cast<QTabWidget*>(panel))
        return tabs->indexOf(page);
    return static_cast<QStackedWidget*>(panel)->indexOf(page);
}

QRect windowRect(const QWidget* control)
{
    if (control == nullptr)
        return QRect();
    QWidget* root = contentRoot(control);
    if (root == nullptr || root == control)
        return QRect(QPoint(0, 0), control->size());
    return QRect(control->mapTo(root, QPoint(0, 0)), control->size());
}

bool isControlVisible(const QWidget* control)
{
    // isHidden reads the control's own state. A control that has been shown still counts as
    // visible when merely its parent is hidden, where isVisible would say no.
    return control != nullptr && !control->isHidden();
}

bool isMultiLine(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->wordWrap();
    // An unset property reads as false.
    return control != nullptr && control->property("multiLine").toBool();
}

bool hasVerticalScrollBar(const QWidget* control)
{
    if (control == nullptr)
        return false;
    if (kindOf(control) == ControlKind::EditField)
        return control->property("scrollBarVertical").toBool();
    // Judged by policy, not by what is on screen: a bar that appears only when needed counts as
    // present even while nothing has to scroll.
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(control))
        return area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return false;
}

// Follows the same rules as hasVerticalScrollBar, with the horizontal property and policy.
bool hasHorizontalScrollBar(const QWidget* control)
{
    if (control == nullptr)
        return false;
    if (kindOf(control) == ControlKind::EditField)
        return control->property("scrollBarHorizontal").toBool();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(control))
        return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    return false;
}

} // namespace ControlKinds
