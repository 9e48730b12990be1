#pragma once

#include <QList>
#include <QRect>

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
