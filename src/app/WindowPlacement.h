#pragma once

#include <QList>
#include <QRect>

#include <optional>

class QWidget;

// Where windows go on the screens.
class WindowPlacement
{
public:
    // Whether a saved window rectangle may be used: on some screen (full bounds, edges inclusive)
    // either horizontal edge lies within the screen's width and either vertical edge within its
    // height. A rectangle that covers a whole screen with every edge outside it does not count.
    static bool IsWindowOnScreen(int left, int top, int width, int height);
    static bool IsWindowOnScreen(int left, int top, int width, int height, const QList<QRect>& screens);

    // The largest coordinate, width or height a saved window rectangle may have: the most the X
    // window system can place or size (16 bits), far beyond any arrangement of screens, so that
    // no sum of them can overflow and no window is made absurdly large.
    static constexpr qint64 MaxSavedExtent = (1 << 15) - 1;
    // The saved rectangle as it was read from a file, or none when a value is out of range (a
    // width or height below 1, or anything beyond MaxSavedExtent either way): such a window stays
    // where it was made, on the main screen.
    static std::optional<QRect> savedRectangle(qint64 left, qint64 top, qint64 width, qint64 height);

    // Stacks palettes down the right edge of the main screen's available area as they open;
    // on a main screen narrower than 1100 points a palette becomes 180 wide.
    void placeFloatingWindow(QWidget* window);
    void placeFloatingWindow(QWidget* window, const QRect& available);
    int nextFloaterTop() const { return mNextFloaterTop; }

    // Hides a visible palette and shows it again, without taking the keyboard focus.
    static void restoreFloatingWindow(QWidget* window);

private:
    int mNextFloaterTop = 0;
};
