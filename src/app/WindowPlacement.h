#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <optional>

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

    // Where a new document window's frame goes: below and to the right of the front document
    // window's frame by CascadeStep, so that no window lies exactly over another and hides it;
    // back at the area's top left corner once it would leave the available area.
    static QPoint cascadedFramePosition(const QRect& frontFrame, const QSize& frameSize,
                                        const QRect& available);
    // The frame a new document window gets, going by the front document window's and by the top
    // left corners of the frames of the other document windows shown (`taken`): a step below and
    // to the right of the front one while that stays inside the area. A window that fills the area
    // (as the default size does on a small screen) steps on all the same, made as much smaller,
    // down to its minimum frame size. Once the step would leave the area, the stagger starts again
    // along the area's top edge, each new run a step further right than the last: the first place
    // in that order where no shown window stands (nearer than half a step in both directions),
    // so that no two windows open at one place. Only where every such place is taken does it wrap
    // onto the corner as cascadedFramePosition does.
    static QRect cascadedFrame(const QRect& frontFrame, const QSize& frameSize, const QSize& minimumFrameSize,
                               const QRect& available, const QList<QPoint>& taken = {});
    // Moves a new, not yet shown window there (made smaller where cascadedFrame says), going by
    // the program's front window and the places of the shown ones.
    static void cascadeFrom(QWidget* window, const QWidget* front, const QList<const QWidget*>& shown = {});
    static constexpr int CascadeStep = 28;

    // Stacks palettes down the right edge of the main screen's available area as they open;
    // on a main screen narrower than 1100 points a palette becomes 180 wide. Each palette's outer
    // frame, title bar included, lies inside the area, below the one placed before it. Where the
    // stacked palettes' heights together pass the area's height, each is made lower by the same
    // share of what it has above its minimum height, so that none covers another. A window
    // manager frames a window only once it is shown: the palettes that still stand where they
    // were placed are stacked again as each frame becomes known, those not yet framed taking
    // the frame of those that are. A palette put elsewhere before it is first shown (by the
    // restored layout) stays there, unless once framed it covers another palette or leaves the
    // available area: then the palettes are stacked afresh.
    void placeFloatingWindow(QWidget* window);
    void placeFloatingWindow(QWidget* window, const QRect& available);
    // The restored layout has put the placed window where it stood before: it is left there.
    void keepWhereRestored(QWidget* window);
    int nextFloaterTop() const { return mNextFloaterTop; }

    // Hides a visible palette and shows it again, without taking the keyboard focus.
    static void restoreFloatingWindow(QWidget* window);

    // How often a shown palette's frame is looked for until it is known, and for how long.
    static constexpr int FrameRecheckMs = 100;
    static constexpr int FrameWaitMs = 30000;
    // How long after the stack has changed palettes' heights or places a palette found at another
    // height or place is taken for a window manager's late answer rather than the user's resize
    // or move.
    static constexpr int ResizeAnswerMs = 5000;
    // A palette that takes back a place or a height the stack had replaced is answering an
    // earlier request late, however late (no user drags or sizes a palette to exactly one of
    // those), and is stacked again; this many times for each palette, so that a window manager
    // that keeps a palette where it wants it is left to it.
    static constexpr int LateAnswersTaken = 10;

    WindowPlacement();
    ~WindowPlacement();
    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

private:
    struct Placed
    {
        QPointer<QWidget> window;
        std::optional<QPoint> framePosition;   // where its frame was put
        bool framed = false;                   // its frame was known then
        bool kept = false;                     // put elsewhere before it was first shown
        int ownHeight = 0;                     // its height as it was placed
        std::optional<int> stackedHeight;      // the height the stack last gave it
        bool resize = false;                   // to be given that height as it is stacked
        std::optional<QPoint> stackedPosition; // where the stack last put its frame
        QList<QPoint> replacedPositions;       // frame positions the stack moved it from
        QList<int> replacedHeights;            // heights the stack changed it from
        int lateAnswersLeft = LateAnswersTaken;
    };
    // Whether the palette stands at a frame position or has a height the stack replaced.
    static bool lateAnswer(const Placed& placed);
    void stack();
    // Gives the stacked palettes heights that fit the area's height together; the frame height
    // of each as the stack counts it, in order.
    QList<int> fitHeights(const QList<Placed*>& stacked, const QMargins& known);
    // The screen's available area changed (a panel or dock came or went, or the window manager
    // told its struts only after the palettes were placed): the stack follows it.
    void availableAreaChanged(const QRect& available);
    // Stacks again when a palette's frame has become known since the last stacking, or a palette
    // has not (or not yet) taken the height the stack gave it.
    void frameMayHaveArrived();
    void shown();
    // Looks for the shown palettes' frames until each is known or the wait is over.
    void lookForFrames();
    // Whether a kept palette's frame, now known, covers another palette's or leaves the area.
    bool misplaced(const QWidget* window) const;
    // Whether less than half of the window's frame lies inside the available area.
    bool mostlyOutside(const QWidget* window) const;
    // Whether the palette's frame stands where its content area was put: a window manager that
    // framed the window after answering a move made before the frame was known, or an earlier
    // move late, put the content there. No user moves a palette by exactly its frame's margins.
    static bool shiftedByItsFrame(const Placed& placed);
    bool awaitingFrame() const;

    int mNextFloaterTop = 0;
    QRect mAvailable;
    QList<Placed> mPlaced;
    QList<QMetaObject::Connection> mConnections;
    // A window manager may tell a frame's extents without moving the window: until every shown
    // palette is framed, the frames are looked for again.
    QTimer mFramePoll;
    int mFramePollsLeft = 0;
    QDeadlineTimer mResizing{0};
    QDeadlineTimer mMoving{0};
};
