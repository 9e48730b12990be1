#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QScrollArea;
class QWidget;

// Lets a window laid out by hand for one size open on a screen with less room: its controls stand
// in a content widget inside a scroll area that fills the window, so that the window may be made
// smaller than its controls need (the program keeps every window inside the screen's work area)
// and its content scrolls then. Where the screen has the room, a window lower than its content is
// made wider by the vertical scroll bar, so that the bar covers none of the content; a window as
// large as its content shows no scroll bar at all.
//
// A window of one fixed design keeps its content at that height, and at that width unless the
// window is narrower: then the content is as narrow as its controls allow (a line across the whole
// window is made as wide as the content) before it scrolls. A resizable one gives the least size
// its content needs: the content follows the window down to it and scrolls below it, and the
// window lays its controls out for the content's size (contentResized).
class ScrollingContent : public QObject
{
    Q_OBJECT

public:
    // The least size of any window made so.
    static constexpr int SmallestWidth = 240;
    static constexpr int SmallestHeight = 160;

    // Moves the window's child widgets into the content, keeping their places, whether each is
    // hidden and the keyboard focus order; the window then has the size it had. A fixed design:
    // the window's present size is the design's. A resizable window: leastSize is the least size
    // of its content.
    static ScrollingContent* fixedDesign(QWidget* window);
    static ScrollingContent* resizable(QWidget* window, const QSize& leastSize);

    QWidget* content() const { return mContent; }
    QScrollArea* scrollArea() const { return mScroller; }
    // A fixed design whose height changes with what it shows: the design's new size, and the
    // window's, unless the window is smaller than its content already.
    void setDesignedSize(const QSize& size);
    QSize designedSize() const { return mDesigned; }

Q_SIGNALS:
    // The content has a new size: a resizable window lays its controls out for it.
    void contentResized(const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScrollingContent(QWidget* window, bool fixed);
    void moveChildrenIn();
    // A fixed design's least content: the design's height, and the width its controls reach to
    // (lines across the whole design aside, which follow the content's width).
    void updateLeastSize();
    // The window's largest size: its content and, where each is needed, the scroll bars.
    void updateLimits();
    // Widens (or narrows back) the window by the vertical scroll bar as the room allows.
    void fitScrollBar();
    int scrollBarExtent() const;

    QWidget* mWindow;
    QWidget* mContent;
    QScrollArea* mScroller;
    bool mFixed;
    bool mLaidOut = false; // the window's controls came with a layout
    QSize mDesigned;
    QList<QPointer<QWidget>> mAcross; // lines across the whole design
    bool mFitting = false;
};
