#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
bool within(int value, int start, int length)
{
    return value >= start && value <= start + length;
}
} // namespace

bool WindowPlacement::IsWindowOnScreen(int left, int top, int width, int height)
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return IsWindowOnScreen(left, top, width, height, screens);
}

bool WindowPlacement::IsWindowOnScreen(int left, int top, int width, int height, const QList<QRect>& screens)
{
    for (const QRect& s : screens) {
        const bool horizontal =
            within(left, s.left(), s.width()) || within(left + width, s.left(), s.width());
        const bool vertical = within(top, s.top(), s.height()) || within(top + height, s.top(), s.height());
        if (horizontal && vertical)
            return true;
    }
    return false;
}

void WindowPlacement::placeFloatingWindow(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (window && screen)
        placeFloatingWindow(window, screen->availableGeometry());
}

void WindowPlacement::placeFloatingWindow(QWidget* window, const QRect& available)
{
    if (!window)
        return;
    if (mNextFloaterTop == 0)
        mNextFloaterTop = available.top();
    if (available.width() < 1100)
        window->resize(180, window->height());
    // A top-level window moves by its outer frame, title bar included.
    const QRect frame = window->frameGeometry();
    window->move(available.left() + available.width() - frame.width(), mNextFloaterTop);
    mNextFloaterTop += frame.height();
}

void WindowPlacement::restoreFloatingWindow(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->hide();
    window->show();
}
