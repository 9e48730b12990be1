/*
 * Paints a square in the table colour of its name, framed when selected, and turns mouse presses
 * and the Space, Return and Enter keys into clicked(). It does not select itself: the owner
 * answers the signal with setSelected(), which repaints.
 */
#include "prefsui/TextColorSwatch.h"

#include "settings/MyColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TextColorSwatch::TextColorSwatch(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(20, 20);
}

void TextColorSwatch::setSelected(bool selected)
{
    mSelected = selected;
    update();
}

QColor TextColorSwatch::getColor() const
{
    const auto& table = MyColors::textColors();
    const auto found = table.constFind(colorName);
    // The table is read anew on each call, so a repaint picks up changed colours.
    return found != table.constEnd() ? found->color() : table.value(QStringLiteral("black")).color();
}

QColor TextColorSwatch::frameColor()
{
    return MyColors::isDarkAppearance() ? QColor(0xAF, 0xAF, 0xAF) : QColor(0x66, 0x66, 0x66);
}

void TextColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (mSelected) {
        painter.setPen(QPen(frameColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, 0, width(), height()));
    }
    // The 3 pixel inset leaves room for the frame: a 20 pixel swatch has a 14 pixel square.
    painter.fillRect(QRect(3, 3, width() - 6, height() - 6), getColor());
}

void TextColorSwatch::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT clicked();
    // Ignoring the event passes it on to the parent widget as well.
    event->ignore();
}

void TextColorSwatch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT clicked();
    event->ignore();
}
