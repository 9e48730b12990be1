#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QScreen;
class QWidget;

// Window geometry: the screen under a point, a window's position as text and its outer frame
// (title bar and border included). A missing window raises NilObjectException.
namespace WindowUtilities {

// The first screen, in the desktop's order, whose full bounds hold the point (right and bottom
// edges excluded); null when none does.
QScreen* getScreenContaining(qint64 x, qint64 y);
// The same rule over a list of screen rectangles: the index of the first match, or -1.
qsizetype screenIndexContaining(const QList<QRect>& screens, qint64 x, qint64 y);

// "left,top,width,height" of the window's content area, plain decimal integers.
QString getWindowPosition(const QWidget* window);

// The window's outer frame as a classic rectangle (right = left + width, bottom = top + height).
void GetWindowRect(const QWidget* window, qint64& left, qint64& top, qint64& right, qint64& bottom);

qint64 StructureLeft(const QWidget* window);
qint64 StructureTop(const QWidget* window);
qint64 StructureBottom(const QWidget* window);

} // namespace WindowUtilities
