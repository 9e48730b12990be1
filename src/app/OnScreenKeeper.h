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
class OnScreenKeeper : public QObject
{
public:
    explicit OnScreenKeeper(QObject* parent = nullptr);

    // How often a window's frame is looked for after it is shown, and for how long.
    static constexpr int FrameRecheckMs = 100;
    static constexpr int FrameWaitMs = 30000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookAgain();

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
    QTimer mFramePoll;
};
