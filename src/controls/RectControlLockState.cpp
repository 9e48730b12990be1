/*
 * Reads a control's lock flags at construction so they can be put back after being cleared; both
 * steps skip a control destroyed meanwhile.
 */
#include "controls/RectControlLockState.h"

#include "controls/ControlLocks.h"

RectControlLockState::RectControlLockState(QWidget* control)
    : mControl(control), mLockBottom(ControlLocks::lockBottom(control)),
      mLockLeft(ControlLocks::lockLeft(control)), mLockRight(ControlLocks::lockRight(control)),
      mLockTop(ControlLocks::lockTop(control))
{
}

void RectControlLockState::unlock()
{
    if (mControl)
        ControlLocks::setLocks(mControl, false, false, false, false);
}

void RectControlLockState::restore()
{
    // The arguments run left, top, right, bottom, unlike the member order.
    if (mControl)
        ControlLocks::setLocks(mControl, mLockLeft, mLockTop, mLockRight, mLockBottom);
}
