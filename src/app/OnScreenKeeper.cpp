#include "app/OnScreenKeeper.h"

#include "app/DocumentWindowInterface.h"
#include "controls/WindowUtilities.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>

#include <algorithm>

namespace {

// The frame a window has, or before the window manager has framed it, the one it will have
// going by the program's other framed windows.
QMargins expectedMargins(const QWidget* window)
{
    if (WindowUtilities::isFramed(window))
        return WindowUtilities::frameMargins(window);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && WindowUtilities::isFramed(other))
            return WindowUtilities::frameMargins(other);
    }
    return {};
}

// The windows this keeps: the program's own top-level windows and dialogs, not menus, tooltips or
// palettes, nor a window the window manager sizes to the screen itself.
bool kept(const QWidget* window)
{
    if (!window->isWindow() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// A window larger than the area's room is made as large as the room allows.
QSize fittedSize(const QWidget* window, const QRect& area, const QMargins& margins)
{
    const QSize room = area.size().shrunkBy(margins);
    const QSize size = window->size();
    return {std::max(window->minimumWidth(), std::min(size.width(), room.width())),
            std::max(window->minimumHeight(), std::min(size.height(), room.height()))};
}

// Where a frame of that size goes: a frame that leaves the area is moved in; one larger than the
// area keeps its title bar at the area's top left.
QPoint insideTopLeft(const QRect& frame, const QRect& area)
{
    return {std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()))};
}

// Sent before the window is mapped: a window placed by the program is moved in now; one the
// window manager places keeps its place until its frame shows where it is. True when it moved or
// resized the window.
bool keepOnScreen(QWidget* window, bool placedByWindowManager)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    const bool framed = WindowUtilities::isFramed(window);
    const QMargins margins = framed ? WindowUtilities::frameMargins(window) : expectedMargins(window);
    const QSize size = fittedSize(window, area, margins);
    if (!framed && placedByWindowManager) {
        if (size == window->size())
            return false;
        window->resize(size);
        return true;
    }
    const QRect frame = QRect(window->geometry().topLeft(), size).marginsAdded(margins);
    const QPoint topLeft = insideTopLeft(frame, area);
    if (size == window->size() && topLeft == frame.topLeft())
        return false;
    // Moved and resized in one request: a window manager answers each request with the window
    // where that one put it, and under load one that answers a resize and a move sent one after
    // the other may keep the window where the resize left it, telling nothing. A framed window
    // moves by its frame; one not yet framed by its own area.
    if (framed)
        WindowUtilities::setOuterFrame(window, topLeft, size);
    else
        window->setGeometry(QRect(topLeft + QPoint(margins.left(), margins.top()), size));
    return true;
}

} // namespace

OnScreenKeeper::OnScreenKeeper(QObject* parent) : QObject(parent)
{
    mFramePoll.setInterval(FrameRecheckMs);
    connect(&mFramePoll, &QTimer::timeout, this, &OnScreenKeeper::lookAgain);
}

bool OnScreenKeeper::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (type != QEvent::Show) {
            if (window->isWindow())
                takeBackLateAnswer(window);
        } else if (kept(window)) {
            mReplaced.erase(std::remove_if(mReplaced.begin(), mReplaced.end(),
                                           [window](const Replaced& replaced) {
                                               return !replaced.window || replaced.window == window;
                                           }),
                            mReplaced.end());
            keep(window, !window->testAttribute(Qt::WA_Moved));
            watch(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool OnScreenKeeper::watching(const QWidget* window) const
{
    return std::any_of(mPending.cbegin(), mPending.cend(),
                       [window](const Pending& pending) { return pending.window == window; });
}

void OnScreenKeeper::watch(QWidget* window)
{
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                  [window](const Pending& pending) { return pending.window == window; }),
                   mPending.end());
    mPending.append({window, FrameWaitMs / FrameRecheckMs});
    if (!mFramePoll.isActive())
        mFramePoll.start();
}

bool OnScreenKeeper::keep(QWidget* window, bool placedByWindowManager)
{
    const QPoint position = WindowUtilities::outerFrame(window).topLeft();
    const QSize size = window->size();
    if (!keepOnScreen(window, placedByWindowManager))
        return false;
    auto replaced = std::find_if(mReplaced.begin(), mReplaced.end(),
                                 [window](const Replaced& r) { return r.window == window; });
    if (replaced == mReplaced.end())
        replaced = mReplaced.insert(mReplaced.end(), Replaced{window, {}, {}});
    if (WindowUtilities::outerFrame(window).topLeft() != position &&
        !replaced->framePositions.contains(position))
        replaced->framePositions.append(position);
    if (window->size() != size && !replaced->sizes.contains(size))
        replaced->sizes.append(size);
    return true;
}

void OnScreenKeeper::takeBackLateAnswer(QWidget* window)
{
    // While the window is still looked at, the next look brings it in.
    if (watching(window) || !window->isVisible() || !kept(window) || !WindowUtilities::isFramed(window))
        return;
    const auto replaced = std::find_if(mReplaced.begin(), mReplaced.end(),
                                       [window](const Replaced& r) { return r.window == window; });
    if (replaced == mReplaced.end() || replaced->answersLeft <= 0)
        return;
    const QRect frame = WindowUtilities::outerFrame(window);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen || screen->availableGeometry().contains(frame))
        return;
    if (!replaced->framePositions.contains(frame.topLeft()) && !replaced->sizes.contains(window->size()))
        return;
    --replaced->answersLeft;
    // Looked at again as after its showing: brought in now that its frame is known, then watched
    // until it has settled again.
    watch(window);
}

void OnScreenKeeper::lookAgain()
{
    for (qsizetype i = mPending.size() - 1; i >= 0; --i) {
        Pending& pending = mPending[i];
        QWidget* window = pending.window;
        if (!window || !window->isVisible() || !kept(window) || --pending.checksLeft <= 0) {
            mPending.removeAt(i);
        } else if (WindowUtilities::isFramed(window)) {
            // Brought inside by the program, not moved by the user: the blank start-up window is
            // still the one an opened document replaces.
            if (keep(window, false)) {
                pending.settled = 0;
                if (DocumentWindowInterface* document = DocumentWindowInterface::of(window))
                    document->keepPlacement();
            } else if (++pending.settled >= SettledChecks) {
                mPending.removeAt(i);
            }
        }
    }
    if (mPending.isEmpty())
        mFramePoll.stop();
}
