/*
 * Puts a window's child widgets into a content widget inside a scroll area. fixedDesign and
 * resizable both build the object, which then stays on as an event filter: a resize of the window
 * goes to fitScrollBar, a resize of the content stretches the full-width lines and emits
 * contentResized. Both record the window's size before moveChildrenIn runs and set it again
 * afterwards. mDesigned is filled in for a fixed design, and the limits and scroll bar fitting are
 * worked out from it.
 */
#include "controls/ScrollingContent.h"

#include "controls/WindowUtilities.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QList>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// mContent has no parent here; the scroll area takes ownership of it when moveChildrenIn calls
// setWidget.
ScrollingContent::ScrollingContent(QWidget* window, bool fixed)
    : QObject(window), mWindow(window), mContent(new QWidget), mScroller(new QScrollArea(window)),
      mFixed(fixed)
{
    mScroller->setObjectName(QStringLiteral("ScrollingContentArea"));
    mScroller->setFrameShape(QFrame::NoFrame);
    mScroller->setWidgetResizable(true);
    mContent->setObjectName(QStringLiteral("ScrollingContent"));
}

ScrollingContent* ScrollingContent::fixedDesign(QWidget* window)
{
    const QSize designed = window->size();
    auto* made = new ScrollingContent(window, true);
    made->mDesigned = designed;
    // Laid out by hand: the lines across the whole design follow the content's width.
    if (!window->layout()) {
        // Collected before moveChildrenIn, while the lines are still direct children of the
        // window. QRect::right is the last pixel inside, so in a 400 pixel design a line from 0
        // with width 400 ends at 399 and passes.
        for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->x() <= 0 && child->geometry().right() >= designed.width() - 1)
                made->mAcross.append(child);
        }
    }
    made->moveChildrenIn();
    made->mContent->installEventFilter(made);
    made->updateLeastSize();
    made->updateLimits();
    window->resize(designed);
    made->mContent->resize(designed);
    return made;
}

void ScrollingContent::updateLeastSize()
{
    int width = 0;
    if (mLaidOut && mContent->layout()) {
        width = mContent->layout()->minimumSize().width();
    } else {
        // The furthest right edge of the controls gives the least width: a control whose last
        // pixel is 379 asks for 380. Lines in mAcross are left out, otherwise they would hold the
        // content at the full design width.
        for (QWidget* child : mContent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!mAcross.contains(child))
                width = std::max(width, child->geometry().right() + 1);
        }
    }
    // The minimum and maximum heights are equal, so the scroll area can change only the content's
    // width.
    mContent->setMinimumSize(std::min(width, mDesigned.width()), mDesigned.height());
    mContent->setMaximumSize(mDesigned);
}

ScrollingContent* ScrollingContent::resizable(QWidget* window, const QSize& leastSize)
{
    const QSize size = window->size();
    const QSize maximum = window->maximumSize();
    auto* made = new ScrollingContent(window, false);
    made->moveChildrenIn();
    made->mContent->setMinimumSize(leastSize);
    made->mContent->installEventFilter(made);
    window->setMinimumSize(std::min(leastSize.width(), int(SmallestWidth)),
                           std::min(leastSize.height(), int(SmallestHeight)));
    window->setMaximumSize(maximum);
    window->resize(size);
    made->mContent->resize(size.expandedTo(leastSize));
    return made;
}

void ScrollingContent::moveChildrenIn()
{
    // The focus order, as the window's controls were given it.
    QList<QWidget*> order;
    // The chain is a ring that leads back to the window. It is read before any widget moves,
    // because setParent into another window takes a widget out of its old chain.
    for (QWidget* next = mWindow->nextInFocusChain(); next && next != mWindow;
         next = next->nextInFocusChain())
        order.append(next);
    // A window laid out by a layout hands it over: the content takes it, and its widgets with it.
    if (QLayout* laidOut = mWindow->layout()) {
        mLaidOut = true;
        // setLayout takes the layout away from the window, which leaves it free for the
        // QVBoxLayout made below; a widget can hold one layout at a time.
        mContent->setLayout(laidOut);
    }
    const QList<QWidget*> children = mWindow->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child == mScroller || child->isWindow())
            continue;
        // Read before setParent, which hides the widget and moves it to the corner of its new
        // parent.
        const bool hidden = child->isHidden();
        const QRect place = child->geometry();
        child->setParent(mContent);
        child->setGeometry(place);
        child->setVisible(!hidden);
    }
    mScroller->setWidget(mContent);
    auto* layout = new QVBoxLayout(mWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mScroller);
    for (qsizetype i = 1; i < order.size(); ++i) {
        if (mWindow->isAncestorOf(order[i - 1]) && mWindow->isAncestorOf(order[i]))
            QWidget::setTabOrder(order[i - 1], order[i]);
    }
    mWindow->installEventFilter(this);
}

void ScrollingContent::setDesignedSize(const QSize& size)
{
    // Compared with the old design, so this has to come before mDesigned is overwritten.
    const bool whole = mWindow->size() == mDesigned;
    mDesigned = size;
    updateLeastSize();
    mContent->resize(mContent->size().expandedTo(mContent->minimumSize()).boundedTo(size));
    updateLimits();
    if (whole || mWindow->height() > size.height() || mWindow->width() > size.width())
        mWindow->resize(size.boundedTo(mWindow->maximumSize()));
    fitScrollBar();
}

int ScrollingContent::scrollBarExtent() const
{
    return mWindow->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mScroller->verticalScrollBar());
}

void ScrollingContent::updateLimits()
{
    if (!mFixed)
        return;
    mWindow->setMinimumSize(std::min(mDesigned.width(), int(SmallestWidth)),
                            std::min(mDesigned.height(), int(SmallestHeight)));
    // Never larger than the design and the scroll bar it would then need.
    mWindow->setMaximumSize(mDesigned.width() + scrollBarExtent(), mDesigned.height() + scrollBarExtent());
}

void ScrollingContent::fitScrollBar()
{
    if (!mFixed || mFitting)
        return;
    const QSize content = mDesigned;
    // With a 400 by 300 design and a 17 pixel bar, a window 250 high is to be 417 wide; back at
    // 300 high it is to be 400.
    int width = content.width() + (mWindow->height() < content.height() ? scrollBarExtent() : 0);
    // No wider than the room beside the window's frame.
    if (const QScreen* screen = mWindow->screen() ? mWindow->screen() : QGuiApplication::primaryScreen()) {
        const QMargins frame = mWindow->isVisible() ? WindowUtilities::frameMargins(mWindow) : QMargins();
        width = std::min(width, screen->availableGeometry().width() - frame.left() - frame.right());
    }
    width = std::max(width, mWindow->minimumWidth());
    // A window made narrower than its content (by the user, or for a narrow screen) stays so.
    const int now = mWindow->width();
    // At 417 with 400 wanted the window is narrowed. At 350 with 400 wanted it is left alone,
    // being narrower than the content already.
    if (width != now && (now >= content.width() || width < now)) {
        // The resize comes back through eventFilter into this method, and the flag stops that
        // second round.
        mFitting = true;
        mWindow->resize(width, mWindow->height());
        mFitting = false;
    }
}

bool ScrollingContent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == mWindow)
            fitScrollBar();
        else if (watched == mContent) {
            for (QWidget* line : std::as_const(mAcross)) {
                if (line)
                    line->resize(mContent->width() - line->x(), line->height());
            }
            Q_EMIT contentResized(mContent->size());
        }
    }
    return QObject::eventFilter(watched, event);
}
