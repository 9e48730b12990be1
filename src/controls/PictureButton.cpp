/*
 * Holds a button's state, flags and picture map, and turns calls from its host into state changes.
 * A state change asks the host for a repaint, and the later paint call picks the picture from the
 * state and flags of that moment. Drags and releases act only on springy buttons; the other
 * behaviours finish their work on the press.
 */
#include "controls/PictureButton.h"

#include "controls/PictureProvider.h"

#include <QPainter>

PictureButton::PictureButton(QWidget* canvas, qint64 left, qint64 top, qint64 width, qint64 height)
    : mCanvas(canvas), mHeight(height), mLeft(left), mTop(top), mWidth(width)
{
}

void PictureButton::beThis(qint64 behavior, Provider up, Provider upDisabled, Provider upHover, Provider down,
                           Provider downDisabled, Provider downHover)
{
    // The hover ends but the state stays, so a button that is down remains down under the new
    // behaviour.
    endMouseInteraction();
    mBehavior = behavior;
    setPicture(PictureButtonState::up, up);
    setConditionalPicture(PictureButtonState::upDisabled, upDisabled, up);
    setConditionalPicture(PictureButtonState::upHover, upHover, up);
    setConditionalPicture(PictureButtonState::down, down, up);
    // The fallback is the argument, not the entry stored above. With no down picture given, the
    // down key holds the up picture while these two hold null and paint nothing.
    setConditionalPicture(PictureButtonState::downDisabled, downDisabled, down);
    setConditionalPicture(PictureButtonState::downHover, downHover, down);
    invalidate();
}

void PictureButton::beSpringy(Provider up, Provider upDisabled, Provider upHover, Provider down)
{
    beThis(PictureButtonBehavior::springy, std::move(up), std::move(upDisabled), std::move(upHover),
           std::move(down), nullptr, nullptr);
}

void PictureButton::beSticky(Provider up, Provider down)
{
    beThis(PictureButtonBehavior::sticky, std::move(up), nullptr, nullptr, std::move(down), nullptr, nullptr);
}

// Asks for no repaint; beThis does so once after all six, and other callers need invalidate() to
// show the change.
void PictureButton::setPicture(qint64 key, Provider provider)
{
    mPictureProviders[key] = std::move(provider);
}

void PictureButton::setConditionalPicture(qint64 key, Provider provider, Provider fallback)
{
    setPicture(key, provider ? std::move(provider) : std::move(fallback));
}

PictureButton::Provider PictureButton::getCurrentPicture() const
{
    // Disabled wins over hovering. The state is not checked when set, and a value other than up is
    // shown as down.
    qint64 key = 0;
    if (mState == PictureButtonState::up)
        key = !mEnabled ? PictureButtonState::upDisabled
                        : (mHovering ? PictureButtonState::upHover : PictureButtonState::up);
    else
        key = !mEnabled ? PictureButtonState::downDisabled
                        : (mHovering ? PictureButtonState::downHover : PictureButtonState::down);
    const auto found = mPictureProviders.find(key);
    return found == mPictureProviders.end() ? nullptr : found->second;
}

void PictureButton::setState(qint64 state)
{
    mState = state;
    invalidate();
}

void PictureButton::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    // The hover has to end here because a disabled button ignores the mouse leaving; otherwise the
    // flag could still be set after enabling.
    endMouseInteraction();
    mEnabled = enabled;
    invalidate();
}

void PictureButton::setVisible(bool visible)
{
    mVisible = visible;
    if (!visible)
        endMouseInteraction();
}

void PictureButton::endMouseInteraction()
{
    mHovering = false;
}

// At left 0 and width 32, x from 0 to 32 is inside, which is 33 columns.
bool PictureButton::within(qint64 x, qint64 y) const
{
    return mLeft <= x && x <= mLeft + mWidth && mTop <= y && y <= mTop + mHeight;
}

// The point is not tested, so a press counts wherever the host reports it.
bool PictureButton::handleMouseDown(qint64 /*x*/, qint64 /*y*/)
{
    if (!mEnabled)
        return false;
    switch (mBehavior) {
    case PictureButtonBehavior::springy:
        setState(PictureButtonState::down);
        return false;
    case PictureButtonBehavior::sticky:
        setState(mState == PictureButtonState::up ? PictureButtonState::down : PictureButtonState::up);
        return true;
    case PictureButtonBehavior::radio:
        if (mState == PictureButtonState::up) {
            setState(PictureButtonState::down);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Follows the pointer out and back in. It does not check for an earlier press, so the host must
// pass drags only during one.
void PictureButton::handleMouseDrag(qint64 x, qint64 y)
{
    if (!mEnabled || mBehavior != PictureButtonBehavior::springy)
        return;
    setState(within(x, y) ? PictureButtonState::down : PictureButtonState::up);
}

// A release outside leaves the state alone and relies on an earlier drag to have put the button
// up.
bool PictureButton::handleMouseUp(qint64 x, qint64 y)
{
    if (!mEnabled || mBehavior != PictureButtonBehavior::springy || !within(x, y))
        return false;
    setState(PictureButtonState::up);
    return true;
}

void PictureButton::handleMouseEnter()
{
    if (!mEnabled)
        return;
    mHovering = true;
    invalidate();
}

void PictureButton::handleMouseExit()
{
    if (!mEnabled)
        return;
    mHovering = false;
    invalidate();
}

void PictureButton::handlePaint(QPainter& painter) const
{
    if (!mVisible)
        return;
    if (const Provider picture = getCurrentPicture())
        picture->drawScaled(painter, mLeft, mTop, mWidth, mHeight);
}

void PictureButton::invalidate()
{
    // The pointer turns null once the host is destroyed. update() only schedules the paint, so
    // several changes in a row can share one.
    if (mCanvas)
        mCanvas->update();
}
