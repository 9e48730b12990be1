#pragma once

#include <QPointer>
#include <QWidget>
#include <QtGlobal>

#include <map>
#include <memory>

class PictureProvider;
class QPainter;

// Button states and the keys of a button's pictures. A button is up or down; the other four keys
// are derived from the state, the hover flag and the enabled flag when it paints.
namespace PictureButtonState {
constexpr qint64 up = 100;
constexpr qint64 down = 101;
constexpr qint64 upHover = 102;
constexpr qint64 downHover = 103;
constexpr qint64 upDisabled = 104;
constexpr qint64 downDisabled = 105;
} // namespace PictureButtonState

// What a press does: springy buttons are down while held and click on a release inside, sticky
// ones toggle and click on every press, radio ones go down and click on a press while up and only
// the program puts them back up. Any other value makes presses do nothing.
namespace PictureButtonBehavior {
constexpr qint64 springy = 1;
constexpr qint64 sticky = 2;
constexpr qint64 radio = 3;
} // namespace PictureButtonBehavior

// The model of a picture button: a rectangle in the coordinates of its host widget that shows one
// of up to six pictures, decides what mouse presses, drags and releases do, paints itself into the
// host's painter and asks the host to repaint when its look changes. It raises no events: its
// handlers tell the host whether a press or release clicked it.
class PictureButton
{
public:
    using Provider = std::shared_ptr<const PictureProvider>;

    PictureButton(QWidget* canvas, qint64 left, qint64 top, qint64 width, qint64 height);

    // Sets the behaviour and all six pictures. A missing disabled, hover or down picture falls back
    // to the up one; a missing down-disabled or down-hover picture to the down argument itself.
    void beThis(qint64 behavior, Provider up, Provider upDisabled, Provider upHover, Provider down,
                Provider downDisabled, Provider downHover);
    void beSpringy(Provider up, Provider upDisabled, Provider upHover, Provider down);
    void beSticky(Provider up, Provider down);

    void setPicture(qint64 key, Provider provider);
    void setConditionalPicture(qint64 key, Provider provider, Provider fallback);
    // The picture for the present state, hover and enabled flags; null when that key has none.
    Provider getCurrentPicture() const;

    void setState(qint64 state);
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    void endMouseInteraction();

    // Both edges inclusive: the column at left + width and the row at top + height are inside.
    bool within(qint64 x, qint64 y) const;

    bool handleMouseDown(qint64 x, qint64 y);
    void handleMouseDrag(qint64 x, qint64 y);
    bool handleMouseUp(qint64 x, qint64 y);
    void handleMouseEnter();
    void handleMouseExit();
    void handlePaint(QPainter& painter) const;
    void invalidate();

    qint64 behavior() const { return mBehavior; }
    qint64 state() const { return mState; }
    bool isEnabled() const { return mEnabled; }
    bool isHovering() const { return mHovering; }
    bool isVisible() const { return mVisible; }
    qint64 left() const { return mLeft; }
    qint64 top() const { return mTop; }
    qint64 width() const { return mWidth; }
    qint64 height() const { return mHeight; }
    // Whether the key has an entry (which may hold no provider).
    bool hasPictureEntry(qint64 key) const { return mPictureProviders.count(key) != 0; }

private:
    qint64 mBehavior = PictureButtonBehavior::springy;
    QPointer<QWidget> mCanvas;
    bool mEnabled = true;
    qint64 mHeight = 0;
    bool mHovering = false;
    qint64 mLeft = 0;
    std::map<qint64, Provider> mPictureProviders;
    qint64 mState = PictureButtonState::up;
    qint64 mTop = 0;
    bool mVisible = false;
    qint64 mWidth = 0;
};
