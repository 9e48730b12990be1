#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class CP_PushButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

// The controls of this folder's dialogs, made in one way: named (so that each is reachable from its
// window by name), placed at their designed geometry, and, for labels, never reading their text as
// rich text, since many show names and paths that come from outside the program.
namespace DialogControls {

enum class Align { Left, Right };
enum class Font { Regular, Small };

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
              Align align = Align::Left, Font font = Font::Regular);
// A push button that Return presses only when it is the window's default button.
CP_PushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
// One row per format id, captioned with the format's name and tagged with its id; "-" a separator.
void fillFormatRows(QComboBox* popup, const QStringList& ids);
// A fixed-size dialog window with only a title bar (and a close box when asked for).
void shapeWindow(QWidget* window, const QString& title, int width, int height, bool closeBox);

} // namespace DialogControls
