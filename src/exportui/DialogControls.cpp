/*
 * Builds the labels, buttons and check boxes of fixed-layout dialogs, fills format popups and
 * shapes windows. Each control is created with its parent, which deletes it under Qt's ownership
 * rules, so callers keep plain pointers.
 */
#include "exportui/DialogControls.h"

#include "controls/CP_PushButton.h"
#include "formats/ForeignDataFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace DialogControls {

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, Align align,
              Font font)
{
    auto* made = new QLabel(parent);
    made->setObjectName(name);
    // The format is set before the text, so that a name holding angle brackets is shown literally
    // and not taken for rich text.
    made->setTextFormat(Qt::PlainText);
    made->setText(text);
    made->setGeometry(geometry);
    made->setAlignment((align == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    if (font == Font::Small) {
        QFont small = made->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        made->setFont(small);
        made->setWordWrap(true);
    }
    return made;
}

CP_PushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* made = new CP_PushButton(caption, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    // A push button in a QDialog is auto-default from the start and would take over Return when it
    // has the focus.
    made->setAutoDefault(false);
    return made;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* made = new QCheckBox(caption, parent);
    made->setObjectName(name);
    made->setGeometry(geometry);
    return made;
}

void fillFormatRows(QComboBox* popup, const QStringList& ids)
{
    for (const QString& id : ids) {
        if (id == QLatin1String("-"))
            popup->insertSeparator(popup->count());
        else
            popup->addItem(ForeignDataFormat::displayName(id), id);
    }
}

void shapeWindow(QWidget* window, const QString& title, int width, int height, bool closeBox)
{
    window->setWindowTitle(title);
    // CustomizeWindowHint turns off the default hints, so the title bar gets just the ones named
    // here.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    window->setFixedSize(width, height);
}

} // namespace DialogControls
