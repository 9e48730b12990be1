#include "app/WindowPlacement.h"

#include "controls/WindowUtilities.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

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

QPoint WindowPlacement::cascadedFramePosition(const QRect& frontFrame, const QSize& frameSize,
                                              const QRect& available)
{
    const QPoint next = frontFrame.topLeft() + QPoint(CascadeStep, CascadeStep);
    if (QRect(next, frameSize).bottomRight().x() > available.right() ||
        QRect(next, frameSize).bottomRight().y() > available.bottom()) {
        // Wrapped round to the corner; a front window that stands there already is stepped from.
        const QPoint corner = available.topLeft();
        return corner == frontFrame.topLeft() ? corner + QPoint(CascadeStep, CascadeStep) : corner;
    }
    return next;
}

QRect WindowPlacement::cascadedFrame(const QRect& frontFrame, const QSize& frameSize,
                                     const QSize& minimumFrameSize, const QRect& available,
                                     const QList<QPoint>& taken)
{
    // No larger than the area: the check that keeps windows on the screen would make it so.
    const QSize size = frameSize.boundedTo(available.size());
    const bool roomForStep =
        size.width() + CascadeStep <= available.width() && size.height() + CascadeStep <= available.height();
    // Where the frame's size leaves room for a step it keeps its size; else it may be made smaller,
    // down to its minimum.
    const QSize least = roomForStep ? size : minimumFrameSize.boundedTo(size);
    const auto room = [&](const QPoint& place) {
        return QSize(available.right() + 1 - place.x(), available.bottom() + 1 - place.y());
    };
    const auto fits = [&](const QPoint& place) {
        const QSize left = room(place);
        return place.x() >= available.left() && place.y() >= available.top() &&
               left.width() >= least.width() && left.height() >= least.height();
    };
    // Closer than half a step to a shown window's corner in both directions is that window's place.
    const auto free = [&](const QPoint& place) {
        const auto near = [&place](const QPoint& corner) {
            return std::abs(corner.x() - place.x()) < CascadeStep / 2 &&
                   std::abs(corner.y() - place.y()) < CascadeStep / 2;
        };
        return !near(frontFrame.topLeft()) && std::none_of(taken.begin(), taken.end(), near);
    };
    const auto frameAt = [&](const QPoint& place) { return QRect(place, size.boundedTo(room(place))); };

    const QPoint next = frontFrame.topLeft() + QPoint(CascadeStep, CascadeStep);
    if (fits(next) && free(next))
        return frameAt(next);
    // Once the step leaves the area, the stagger starts again from the area's top edge, each new
    // run a step further right than the last, so that no window lands where another stands: the
    // first free place in that order.
    for (int run = 0;; ++run) {
        const QPoint start = available.topLeft() + QPoint(run * CascadeStep, 0);
        if (!fits(start))
            break;
        for (QPoint place = start; fits(place); place += QPoint(CascadeStep, CascadeStep)) {
            if (free(place))
                return frameAt(place);
        }
    }
    // Every place is taken (a great many windows on a small area): as the plain step would have it.
    if (roomForStep)
        return QRect(cascadedFramePosition(frontFrame, size, available), size);
    QPoint place = next;
    const bool inside = place.x() >= available.left() && place.y() >= available.top();
    if (!inside || available.right() + 1 - place.x() < minimumFrameSize.width() ||
        available.bottom() + 1 - place.y() < minimumFrameSize.height())
        place = available.topLeft();
    return frameAt(place);
}

void WindowPlacement::cascadeFrom(QWidget* window, const QWidget* front, const QList<const QWidget*>& shown)
{
    if (!window || !front || !front->isVisible())
        return;
    const QScreen* screen = front->screen() ? front->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frontFrame = WindowUtilities::outerFrame(front);
    QList<QPoint> taken;
    for (const QWidget* other : shown) {
        if (other && other != window && other->isVisible())
            taken.append(WindowUtilities::outerFrame(other).topLeft());
    }
    // The new window will have the frame the front one has.
    const QMargins margins = WindowUtilities::frameMargins(front);
    const QRect frame =
        cascadedFrame(frontFrame, window->size().grownBy(margins), window->minimumSize().grownBy(margins),
                      screen->availableGeometry(), taken);
    const QSize size = frame.size().shrunkBy(margins);
    if (size != window->size())
        window->resize(size);
    // A top-level window moves by its outer frame, title bar included.
    WindowUtilities::moveOuterFrame(window, frame.topLeft());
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
    if (mPlaced.isEmpty()) {
        mAvailable = available;
        if (QScreen* screen = QGuiApplication::primaryScreen();
            screen && screen->availableGeometry() == available)
            mConnections.append(QObject::connect(screen, &QScreen::availableGeometryChanged, screen,
                                                 [this](const QRect& area) { availableAreaChanged(area); }));
    }
    if (available.width() < 1100)
        window->resize(180, window->height());
    // Made now, so that a frame the platform knows before the window shows counts already.
    window->winId();
    mPlaced.append(
        {window, std::nullopt, false, false, window->height(), std::nullopt, false, std::nullopt, {}, {}});
    stack();
    // Under a window manager the frame arrives after the window is shown: the window manager puts
    // the window inside it, which moves or resizes the window. The stack is laid out again then.
    if (QWindow* handle = window->windowHandle()) {
        for (auto changed : {&QWindow::yChanged, &QWindow::heightChanged, &QWindow::widthChanged})
            mConnections.append(QObject::connect(handle, changed, window, [this] {
                frameMayHaveArrived();
                // The frame's size may be learnt only after the move that it caused.
                lookForFrames();
            }));
        mConnections.append(QObject::connect(handle, &QWindow::visibleChanged, window, [this](bool visible) {
            if (visible)
                shown();
        }));
    }
}

WindowPlacement::WindowPlacement()
{
    mFramePoll.setInterval(FrameRecheckMs);
    QObject::connect(&mFramePoll, &QTimer::timeout, &mFramePoll, [this] {
        frameMayHaveArrived();
        if (--mFramePollsLeft <= 0 || !awaitingFrame())
            mFramePoll.stop();
    });
}

void WindowPlacement::lookForFrames()
{
    mFramePollsLeft = FrameWaitMs / FrameRecheckMs;
    if (!mFramePoll.isActive())
        mFramePoll.start();
}

bool WindowPlacement::awaitingFrame() const
{
    for (const Placed& placed : std::as_const(mPlaced)) {
        if (placed.window && placed.window->isVisible() && !placed.framed)
            return true;
    }
    return false;
}

void WindowPlacement::keepWhereRestored(QWidget* window)
{
    // Told, not guessed from the window's position: a window manager's frame, or frame extents
    // Qt learns before the window maps, also move a window before its first showing.
    for (Placed& placed : mPlaced) {
        if (placed.window == window && !placed.framed)
            placed.kept = true;
    }
}

void WindowPlacement::shown()
{
    lookForFrames();
}

WindowPlacement::~WindowPlacement()
{
    for (const QMetaObject::Connection& connection : std::as_const(mConnections))
        QObject::disconnect(connection);
}

namespace {
// The window's outer frame size: its own frame once the window manager has framed it, else its
// size with the frame margins of a framed palette.
QSize frameSize(const QWidget* window, const QMargins& known)
{
    if (WindowUtilities::isFramed(window))
        return WindowUtilities::outerFrame(window).size();
    return window->size().grownBy(known);
}
} // namespace

bool WindowPlacement::shiftedByItsFrame(const Placed& placed)
{
    if (!placed.window || !placed.framePosition || !WindowUtilities::isFramed(placed.window))
        return false;
    const QMargins margins = WindowUtilities::frameMargins(placed.window);
    return WindowUtilities::outerFrame(placed.window).topLeft() + QPoint(margins.left(), margins.top()) ==
           *placed.framePosition;
}

bool WindowPlacement::lateAnswer(const Placed& placed)
{
    if (!placed.window || placed.lateAnswersLeft <= 0 || !WindowUtilities::isFramed(placed.window))
        return false;
    const QPoint position = WindowUtilities::outerFrame(placed.window).topLeft();
    const int height = placed.window->height();
    return (placed.stackedPosition != position && placed.replacedPositions.contains(position)) ||
           (placed.stackedHeight != height && placed.replacedHeights.contains(height));
}

bool WindowPlacement::mostlyOutside(const QWidget* window) const
{
    const QRect frame = WindowUtilities::outerFrame(window);
    const QRect inside = frame & mAvailable;
    return qint64(inside.width()) * inside.height() * 2 < qint64(frame.width()) * frame.height();
}

void WindowPlacement::frameMayHaveArrived()
{
    bool restack = false;
    bool misplacedFound = false;
    // A window manager that answers the stack's moves late, or shoves windows out of a dock's way
    // on its own, can leave a palette mostly off the area: it goes back into the stack.
    for (Placed& placed : mPlaced) {
        if (!placed.window || placed.kept || !placed.framed || !placed.window->isVisible())
            continue;
        if (mostlyOutside(placed.window) || shiftedByItsFrame(placed))
            restack = true;
        // A window manager may answer an earlier request after the resize with the height before:
        // for a while the palette is given its height again. After that a height the user gives
        // a palette stays.
        if (placed.stackedHeight && placed.window->height() != *placed.stackedHeight &&
            !mResizing.hasExpired())
            restack = true;
        // So may an answer to an earlier move, made before the palettes above had their frames.
        if (placed.stackedPosition &&
            WindowUtilities::outerFrame(placed.window).topLeft() != *placed.stackedPosition &&
            !mMoving.hasExpired())
            restack = true;
        // And so, after the while, is one that puts back a place or a height the stack replaced.
        if (lateAnswer(placed)) {
            --placed.lateAnswersLeft;
            restack = true;
        }
    }
    for (Placed& placed : mPlaced) {
        if (!placed.window || placed.framed || !WindowUtilities::isFramed(placed.window))
            continue;
        if (placed.kept) {
            placed.framed = true;
            misplacedFound = misplacedFound || misplaced(placed.window);
        } else {
            restack = true;
        }
    }
    // A layout saved while the palettes overlapped (or on a screen since gone) is not given back
    // as it was: the palettes are stacked as at a first start.
    if (misplacedFound) {
        for (Placed& placed : mPlaced) {
            placed.kept = false;
            placed.framePosition.reset();
        }
        restack = true;
    }
    if (restack)
        stack();
}

void WindowPlacement::availableAreaChanged(const QRect& available)
{
    if (available == mAvailable || available.isEmpty())
        return;
    mAvailable = available;
    // A palette the restored layout put where the area now ends is stacked afresh with the others;
    // one the user moved stays where the user put it.
    bool misplacedFound = false;
    for (const Placed& placed : std::as_const(mPlaced)) {
        if (placed.window && placed.kept && placed.framed && misplaced(placed.window))
            misplacedFound = true;
    }
    if (misplacedFound) {
        for (Placed& placed : mPlaced) {
            placed.kept = false;
            placed.framePosition.reset();
        }
    }
    stack();
}

bool WindowPlacement::misplaced(const QWidget* window) const
{
    const QRect frame = WindowUtilities::outerFrame(window);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (std::none_of(screens.cbegin(), screens.cend(),
                     [&frame](const QScreen* screen) { return screen->availableGeometry().contains(frame); }))
        return true;
    for (const Placed& other : std::as_const(mPlaced)) {
        if (other.window && other.window != window && other.window->isVisible() &&
            WindowUtilities::isFramed(other.window) &&
            frame.intersects(WindowUtilities::outerFrame(other.window)))
            return true;
    }
    return false;
}

void WindowPlacement::stack()
{
    QMargins known;
    for (const Placed& placed : std::as_const(mPlaced)) {
        const QWidget* window = placed.window;
        if (window && WindowUtilities::isFramed(window)) {
            known = WindowUtilities::frameMargins(window);
            break;
        }
    }
    QList<Placed*> stacked;
    for (Placed& placed : mPlaced) {
        QWidget* window = placed.window;
        if (!window || placed.kept)
            continue;
        // One moved by the user or by the restored layout is left where it is. Framing itself may
        // shift the window, which is no move.
        const bool newlyFramed = !placed.framed && WindowUtilities::isFramed(window);
        placed.framed = WindowUtilities::isFramed(window);
        if (!newlyFramed && placed.framePosition &&
            WindowUtilities::outerFrame(window).topLeft() != *placed.framePosition &&
            !mostlyOutside(window) && !shiftedByItsFrame(placed) && mMoving.hasExpired() &&
            !placed.replacedPositions.contains(WindowUtilities::outerFrame(window).topLeft()))
            continue;
        stacked.append(&placed);
    }
    const QList<int> heights = fitHeights(stacked, known);
    int top = mAvailable.top();
    for (qsizetype i = 0; i < stacked.size(); ++i) {
        Placed& placed = *stacked[i];
        QWidget* window = placed.window;
        const QSize frame(frameSize(window, known).width(), heights[i]);
        const int y = std::max(mAvailable.top(), std::min(top, mAvailable.bottom() + 1 - frame.height()));
        const int x = mAvailable.right() + 1 - frame.width();
        // Asking again for the same place starts no new while: a window manager that keeps a
        // palette elsewhere is left to it once the while is over.
        if (placed.stackedPosition != QPoint(x, y)) {
            placed.stackedPosition = QPoint(x, y);
            mMoving.setRemainingTime(ResizeAnswerMs);
        }
        // A top-level window moves by its outer frame, title bar included. Moved and resized in
        // one request: a window manager answers each request with the window where that one put
        // it, and an answer to a resize alone would show the window back where it was.
        const QPoint from = WindowUtilities::outerFrame(window).topLeft();
        if (from != QPoint(x, y) && !placed.replacedPositions.contains(from))
            placed.replacedPositions.append(from);
        if (placed.resize && window->height() != *placed.stackedHeight &&
            !placed.replacedHeights.contains(window->height()))
            placed.replacedHeights.append(window->height());
        if (placed.resize)
            WindowUtilities::setOuterFrame(window, QPoint(x, y),
                                           QSize(window->width(), *placed.stackedHeight));
        else if (from != QPoint(x, y))
            WindowUtilities::moveOuterFrame(window, QPoint(x, y));
        placed.framePosition = WindowUtilities::outerFrame(window).topLeft();
        top = y + frame.height();
    }
    mNextFloaterTop = top;
}

QList<int> WindowPlacement::fitHeights(const QList<Placed*>& stacked, const QMargins& known)
{
    const auto minimumHeight = [](const QWidget* window) {
        return std::max({window->minimumHeight(), window->minimumSizeHint().height(), 1});
    };
    const auto margins = [&known](const QWidget* window) {
        const QMargins own =
            WindowUtilities::isFramed(window) ? WindowUtilities::frameMargins(window) : known;
        return own.top() + own.bottom();
    };
    qint64 total = 0;
    qint64 spare = 0;
    for (const Placed* placed : stacked) {
        total += placed->ownHeight + margins(placed->window);
        spare += std::max(0, placed->ownHeight - minimumHeight(placed->window));
    }
    const qint64 excess = total - mAvailable.height();
    QList<int> frames;
    for (Placed* placed : stacked) {
        QWidget* window = placed->window;
        int height = placed->ownHeight;
        if (excess > 0 && spare > 0) {
            // Rounded up, so that the shares together take away the whole excess.
            const qint64 room = std::max(0, placed->ownHeight - minimumHeight(window));
            height -= int(std::min(room, (excess * room + spare - 1) / spare));
        }
        // A height the user gave a palette stays until the fit changes.
        if (placed->stackedHeight != height) {
            placed->stackedHeight = height;
            mResizing.setRemainingTime(ResizeAnswerMs);
        }
        placed->resize = window->height() != height &&
                         (!mResizing.hasExpired() || placed->replacedHeights.contains(window->height()));
        frames.append((placed->resize ? height : window->height()) + margins(window));
    }
    return frames;
}

void WindowPlacement::restoreFloatingWindow(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->hide();
    window->show();
}
