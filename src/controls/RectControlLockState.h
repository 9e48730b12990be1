#pragma once

#include <QPointer>
#include <QWidget>

// Saves a control's four lock flags, clears them, and puts them back.
class RectControlLockState
{
public:
    explicit RectControlLockState(QWidget* control);

    void unlock();
    void restore();

private:
    QPointer<QWidget> mControl;
    bool mLockBottom = false;
    bool mLockLeft = false;
    bool mLockRight = false;
    bool mLockTop = false;
};
