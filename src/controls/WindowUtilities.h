#pragma once

#include <QList>
#include <QMargins>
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

// The window's outer frame (title bar and border included) as the window system has it now. A
// top-level widget keeps the frame margins it read at its last move or resize, and a window
// manager that frames it after that (as a busy one may) leaves its frameGeometry() without them
// until it next moves: the native window's margins are asked each time.
QRect outerFrame(const QWidget* window);
// The margins of the outer frame around the window's content area, as outerFrame has them; none
// before a window manager has framed it.
QMargins frameMargins(const QWidget* window);
// Whether a window manager has framed the window.
bool isFramed(const QWidget* window);
// Moves a top-level window so that the top left of its outer frame is at the point, by the frame
// margins it has now rather than those the widget last read; any other widget moves as
// QWidget::move moves it.
void moveOuterFrame(QWidget* window, const QPoint& frameTopLeft);
// Moves a top-level window as moveOuterFrame does and gives its content area that size, in one
// request to the window system.
void setOuterFrame(QWidget* window, const QPoint& frameTopLeft, const QSize& size);

// The window's outer frame as a classic rectangle (right = left + width, bottom = top + height).
void GetWindowRect(const QWidget* window, qint64& left, qint64& top, qint64& right, qint64& bottom);

// Window titles with Qt's modified mark: a lone "[*]" in a window's title is where the desktop
// shows that the document is modified, and "[*][*]" stands for the text "[*]" itself.
// The title as a list of windows shows it: the mark left out.
QString titleWithoutModifiedMark(const QString& windowTitle);
// A window title for the text, which is shown exactly, with the mark at its end.
QString titleWithModifiedMark(const QString& text);

qint64 StructureLeft(const QWidget* window);
qint64 StructureTop(const QWidget* window);
qint64 StructureBottom(const QWidget* window);

} // namespace WindowUtilities
