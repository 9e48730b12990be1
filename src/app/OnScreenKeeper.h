#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Keeps each window of the program wholly inside the available area of its screen as it opens:
// one larger than the area is made as large as the area allows, one placed partly outside it is
// moved in, and one that fits stays where it was put. A window manager frames a window only
// after it is shown, so the window is looked at again once its frame is known. The palettes'
// stack places itself.
//
// A window manager may answer an earlier request for a window's place or size long after (on a
// busy machine, seconds after the window has settled), and put back a place or a size the keeper
// had replaced: a window that leaves the area that way is brought back in whenever it happens.
// No user drags or sizes a window to exactly one of those, so a window the user moves partly off
// the screen stays where the user put it.
class OnScreenKeeper : public QObject
{
public:
    explicit OnScreenKeeper(QObject* parent = nullptr);

    // How often a window's frame is looked for after it is shown, and for how long.
    static constexpr int FrameRecheckMs = 100;
    static constexpr int FrameWaitMs = 30000;
    // How many late answers a window is brought back from: a window manager that keeps putting a
    // window back where it wants it is left to it after that.
    static constexpr int LateAnswersTaken = 10;

    // Whether the window is still looked at after its showing (its frame not yet known, or not
    // yet settled inside the area).
    bool watching(const QWidget* window) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookAgain();
    void watch(QWidget* window);
    // Keeps the window on the screen and remembers the place and size it had before.
    bool keep(QWidget* window, bool placedByWindowManager);
    // After a move or a resize of a window: whether it has taken back a place or a size it was
    // taken from, and left the area so.
    void takeBackLateAnswer(QWidget* window);

    // A window manager may answer an earlier request for the window's place after the frame is
    // known, on a busy machine a good while later: a framed window is looked at until it has
    // stood inside the area this many times in a row.
    static constexpr int SettledChecks = 30;

    struct Pending
    {
        QPointer<QWidget> window;
        int checksLeft = 0;
        int settled = 0; // looks in a row that found it framed and inside the area
    };
    QList<Pending> mPending;
    // The outer frame positions and sizes a window had before the keeper changed them, since it
    // was last shown.
    struct Replaced
    {
        QPointer<QWidget> window;
        QList<QPoint> framePositions;
        QList<QSize> sizes;
        int answersLeft = LateAnswersTaken;
    };
    QList<Replaced> mReplaced;
    QTimer mFramePoll;
};
