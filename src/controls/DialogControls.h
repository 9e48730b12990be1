#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class CP_PushButton;
class QCheckBox;
class QLabel;
class QWidget;

// The one way the windows make their labels, buttons and check boxes from plain text. A label never
// reads its text as rich text, since many show names and paths that come from outside the program;
// a button is never pressed by Return unless its window makes it the default button.
namespace DialogControls {

enum class Align { Left, Right };
enum class Font { Regular, Small };

// How a plain-text label looks beyond its text; the defaults are QLabel's own.
struct TextLook
{
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Several lines, broken at the label's width.
    bool wrap = false;
    bool bold = false;
    // Points added to the font's size (-1 is the desktop's small font).
    qreal sizeStep = 0;
    // Neither selectable nor clickable (a note, not a field).
    bool inert = false;
    // The control the label names: its mnemonic moves the focus there.
    QWidget* buddy = nullptr;
};

// The looks most windows use: the caption before a field, set against the field, and a paragraph of
// several lines from the top left.
inline constexpr TextLook CaptionLook{.alignment = Qt::AlignRight | Qt::AlignVCenter};
inline constexpr TextLook ParagraphLook{.alignment = Qt::AlignLeft | Qt::AlignTop, .wrap = true};

// A named label at its designed geometry, aligned to the top.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry,
              Align align = Align::Left, Font font = Font::Regular);
// A label placed by its window's layout.
QLabel* textLabel(QWidget* parent, const QString& text, const TextLook& look = {});
// A label at a fixed place in a window laid out by hand.
QLabel* textLabel(QWidget* parent, const QString& text, const QRect& geometry, const TextLook& look = {});
// The caption of a field, placed by its window's layout; its mnemonic (if any) moves the focus to
// the field.
QLabel* caption(QWidget* parent, const QString& text, QWidget* field = nullptr);

// A named push button at its designed geometry.
CP_PushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
// A push button placed by its window's layout.
CP_PushButton* button(QWidget* parent, const QString& caption);
// A push button at a fixed place in a window laid out by hand.
CP_PushButton* button(QWidget* parent, const QString& caption, const QRect& geometry);

// A named check box at its designed geometry.
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
// A check box at a fixed place in a window laid out by hand.
QCheckBox* check(QWidget* parent, const QString& caption, const QRect& geometry);

// A sunken horizontal line that parts the groups of a window laid out by hand.
void separator(QWidget* parent, const QRect& geometry);

// A fixed-size dialog window with only a title bar (and a close box when asked for).
void shapeWindow(QWidget* window, const QString& title, int width, int height, bool closeBox);

} // namespace DialogControls
