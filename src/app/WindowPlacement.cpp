#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// In 64 bits: the edges of a rectangle near the limits of int must not overflow.
bool within(qint64 value, qint64 start, qint64 length)
{
    return value >= start && value <= start + length;
}
} // namespace

std::optional<QRect> WindowPlacement::savedRectangle(qint64 left, qint64 top, qint64 width, qint64 height)
{
    const auto coordinate = [](qint64 value) { return value >= -MaxSavedExtent && value <= MaxSavedExtent; };
    const auto extent = [](qint64 value) { return value >= 1 && value <= MaxSavedExtent; };
    if (!coordinate(left) || !coordinate(top) || !extent(width) || !extent(height))
        return std::nullopt;
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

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
            within(left, s.left(), s.width()) || within(qint64(left) + width, s.left(), s.width());
        const bool vertical =
            within(top, s.top(), s.height()) || within(qint64(top) + height, s.top(), s.height());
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
