/*
 * Turns mouse events into a mouse state and a latched pressed flag, and paints from both. A left
 * press on an active button claims the mouse; moves and the release count only while that claim
 * holds. A release inside the bounds updates the flag by Behavior, resets the mouse state and then
 * emits Action.
 */
#include "controls/LayeredButton.h"

#include "controls/BaseButtonLayer.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

qint64 coordinate(qreal value)
{
    // Floor, not a cast: -0.5 becomes -1, which within() rejects, whereas a cast would give 0 and
    // count as inside.
    return static_cast<qint64>(std::floor(value));
}

} // namespace

LayeredButton::LayeredButton(QWidget* parent) : Canvas(parent) {}

LayeredButton::~LayeredButton() = default;

void LayeredButton::setMouseState(qint64 state)
{
    if (state == mMouseState)
        return;
    mMouseState = state;
    update();
}

void LayeredButton::setPressed(bool pressed)
{
    if (pressed == mPressed)
        return;
    mPressed = pressed;
    update();
}

void LayeredButton::addLayer(std::shared_ptr<BaseButtonLayer> layer)
{
    if (layer)
        mLayers.push_back(std::move(layer));
}

bool LayeredButton::within(qint64 x, qint64 y) const
{
    return 0 <= x && x <= width() && 0 <= y && y <= height();
}

bool LayeredButton::isActive() const
{
    return !isHidden() && isEnabled();
}

void LayeredButton::openEvent()
{
    // Runs before the signal, so whoever receives Config finds the layers that config() added.
    config();
    Q_EMIT Config();
}

void LayeredButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (drawBackdrop)
        drawBackdropPicture(painter);
    // Layers paint in the order they were added, so a later one covers an earlier one.
    for (const auto& layer : mLayers)
        layer->paint(painter, *this);
    customPaint(painter);
}

void LayeredButton::mousePressEvent(QMouseEvent* event)
{
    if (!isActive() || event->button() != Qt::LeftButton) {
        // Drops any earlier claim, so later moves and releases do nothing here; ignoring the event
        // lets Qt offer it to the parent widget.
        mPressClaimed = false;
        event->ignore();
        return;
    }
    mPressClaimed = true;
    event->accept();
    setMouseState(MouseStates::Down);
}

void LayeredButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!mPressClaimed || !(event->buttons() & Qt::LeftButton))
        return;
    // Dragging out and back in switches between the two down looks; the claim stays, so a release
    // after coming back still clicks.
    setMouseState(within(coordinate(event->position().x()), coordinate(event->position().y()))
                      ? MouseStates::Down
                      : MouseStates::DownOutside);
}

void LayeredButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!mPressClaimed || event->button() != Qt::LeftButton)
        return;
    mPressClaimed = false;
    // Letting go outside cancels the click: pressed keeps its value and no Action is sent.
    if (!within(coordinate(event->position().x()), coordinate(event->position().y())))
        return;
    switch (Behavior) {
    case Behaviors::Springy:
        setPressed(false);
        break;
    case Behaviors::Sticky:
        setPressed(true);
        break;
    case Behaviors::Toggle:
        setPressed(!mPressed);
        break;
    // An unknown Behavior leaves pressed alone, but the click still emits Action.
    default:
        break;
    }
    // The pointer is still over the button, yet the hover look returns only with the next enter.
    setMouseState(MouseStates::Normal);
    // Sent last, so receivers already see the new pressed value and the Normal state.
    Q_EMIT Action();
}

void LayeredButton::enterEvent(QEnterEvent* event)
{
    Canvas::enterEvent(event);
    if (isActive())
        setMouseState(MouseStates::Hover);
}

void LayeredButton::leaveEvent(QEvent* event)
{
    Canvas::leaveEvent(event);
    if (isActive())
        setMouseState(MouseStates::Normal);
}
