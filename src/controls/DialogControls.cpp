/*
 * Makes labels, buttons, check boxes, separator lines and window frames with the settings the
 * windows share. New widgets are children of the parent passed in, which then deletes them, so
 * callers need not. The textLabel overloads and caption go through plainLabel, which applies a
 * TextLook; the named label sets itself up without one. Functions that take a rectangle place the
 * widget, the others leave that to a layout.
 */
#include "controls/DialogControls.h"

#include "controls/CP_PushButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace DialogControls {

namespace {

QLabel* plainLabel(QWidget* parent, const QString& text, const TextLook& look)
{
    auto* made = new QLabel(text, parent);
    // Markup in the text, such as "<b>", shows as typed.
    made->setTextFormat(Qt::PlainText);
    made->setAlignment(look.alignment);
    if (look.wrap)
        made->setWordWrap(true);
    // The font is set only when the look asks for a change, so a default label goes on following
    // its parent's font. The step is added in points: 9 with a step of -1 gives 8.
    if (look.bold || look.sizeStep != 0) {
        QFont font = made->font();
        if (look.bold)
            font.setBold(true);
        if (look.sizeStep != 0)
            font.setPointSizeF(font.pointSizeF() + look.sizeStep);
        made->setFont(font);
    }
    if (look.inert)
        made->setTextInteractionFlags(Qt::NoTextInteraction);
    if (look.buddy)
        made->setBuddy(look.buddy);
    return made;
}

} // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, Align align,
              Font font)
{
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    made->setTextFormat(Qt::PlainText);
    made->setText(text);
    made->setGeometry(geometry);
    made->setAlignment((align == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    // Small scales the font instead of stepping it, so 10 points become 8.5, and it also turns on
    // word wrap.
    if (font == Font::Small) {
        QFont small = made->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        made->setFont(small);
        made->setWordWrap(true);
    }
    return made;
}

QLabel* textLabel(QWidget* parent, const QString& text, const TextLook& look)
{
    return plainLabel(parent, text, look);
}

QLabel* textLabel(QWidget* parent, const QString& text, const QRect& geometry, const TextLook& look)
{
    QLabel* made = plainLabel(parent, text, look);
    made->setGeometry(geometry);
    return made;
}

QLabel* caption(QWidget* parent, const QString& text, QWidget* field)
{
    // CaptionLook is a shared constant, so the buddy goes into a copy. With a null field
    // plainLabel sets no buddy.
    TextLook look = CaptionLook;
    look.buddy = field;
    return plainLabel(parent, text, look);
}

CP_PushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* made = new CP_PushButton(caption, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Return would then
    // press the one that has the focus.
    made->setAutoDefault(false);
    return made;
}

CP_PushButton* button(QWidget* parent, const QString& caption)
{
    auto* made = new CP_PushButton(caption, parent);
    made->setAutoDefault(false);
    return made;
}

CP_PushButton* button(QWidget* parent, const QString& caption, const QRect& geometry)
{
    CP_PushButton* made = button(parent, caption);
    made->setGeometry(geometry);
    return made;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* made = new QCheckBox(caption, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    return made;
}

QCheckBox* check(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* made = new QCheckBox(caption, parent);
    made->setGeometry(geometry);
    return made;
}

void separator(QWidget* parent, const QRect& geometry)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(geometry);
}

void shapeWindow(QWidget* window, const QString& title, int width, int height, bool closeBox)
{
    window->setWindowTitle(title);
    // CustomizeWindowHint switches off the default title bar buttons, so only the hints listed
    // here appear.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint;
    // Setting the flags hides a window that is already visible, so this belongs before the window
    // is shown.
    window->setWindowFlags(flags);
    window->setFixedSize(width, height);
}

} // namespace DialogControls
