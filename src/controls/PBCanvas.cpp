/*
 * Passes a widget's mouse, enable, visibility and paint events to a button model made on first
 * need, and turns the model's answers into signals. A press sets two flags, one claiming the
 * gesture and one saying whether the button still wants its drags and release; the move and
 * release handlers act on them. Painting draws the backdrop first and the button over it.
 */
#include "controls/PBCanvas.h"

#include "controls/PictureButton.h"
#include "system/TickClock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThread>

#include <cmath>

namespace {

// Floor, not truncation: -0.5 must become -1, since truncating to 0 would count a point just
// outside the canvas as inside the button.
qint64 coordinate(qreal value)
{
    return static_cast<qint64>(std::floor(value));
}

} // namespace

PBCanvas::PBCanvas(QWidget* parent) : Canvas(parent), mTicks(&TickClock::sixtieths) {}

// Defined here because the header only forward-declares PictureButton, and unique_ptr needs the
// complete type to delete it.
PBCanvas::~PBCanvas() = default;

// Called on first need and not from the constructor, so a subclass's override is reached.
std::unique_ptr<PictureButton> PBCanvas::createButton()
{
    return std::make_unique<PictureButton>(this, 0, 0, width(), height());
}

void PBCanvas::assureButton()
{
    if (mButton)
        return;
    mButton = createButton();
    // A new button starts invisible and would paint nothing. isHidden() reflects the canvas's own
    // flag, so a parent that is not shown yet does not count.
    mButton->setVisible(!isHidden());
    mButton->setEnabled(isEnabled());
}

PictureButton* PBCanvas::getButton()
{
    assureButton();
    return mButton.get();
}

void PBCanvas::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    getButton()->setEnabled(enabled);
}

void PBCanvas::setVisible(bool visible)
{
    Canvas::setVisible(visible);
    // Showing and hiding also come from Qt itself (a window shows its children) before the canvas
    // has its final size, so they do not make the button: it takes the visibility when made.
    if (mButton)
        mButton->setVisible(visible);
}

void PBCanvas::setState(qint64 state)
{
    getButton()->setState(state);
}

void PBCanvas::setTickSource(TickSource ticks)
{
    // An empty std::function throws when called, so an empty source falls back to the program's
    // clock.
    mTicks = ticks ? std::move(ticks) : TickSource(&TickClock::sixtieths);
}

void PBCanvas::waitTicks(qint64 ticks)
{
    // Lets other threads run but does not return to the event loop, so nothing else of the
    // program happens while the pressed look shows.
    const qint64 start = mTicks();
    while (mTicks() - start < ticks)
        QThread::msleep(1);
}

void PBCanvas::fakeClick()
{
    getButton()->handleMouseDown(0, 0);
    // repaint() draws at once; update() would wait for the event loop, which does not run during
    // the wait.
    repaint();
    waitTicks(10);
    getButton()->handleMouseUp(0, 0);
    repaint();
    waitTicks(10);
    Q_EMIT pbClick();
}

void PBCanvas::doPaint(QPainter& painter)
{
    assureButton();
    mButton->handlePaint(painter);
}

bool PBCanvas::event(QEvent* event)
{
    // A disabled widget gets no mouse events from QWidget::event; the canvas still reports them.
    if (!isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
    }
    return Canvas::event(event);
}

void PBCanvas::changeEvent(QEvent* event)
{
    Canvas::changeEvent(event);
    // Catches changes that bypass setEnabled above, such as a parent being disabled. The button
    // ignores a value it already has.
    if (event->type() == QEvent::EnabledChange && mButton)
        mButton->setEnabled(isEnabled());
}

void PBCanvas::mousePressEvent(QMouseEvent* event)
{
    assureButton();
    if (event->button() != Qt::LeftButton || isHidden()) {
        mPressClaimed = false;
        // An ignored press is offered to the parent widget; with the claim off, its moves and
        // release are dropped here.
        event->ignore();
        return;
    }
    mPressClaimed = true;
    event->accept();
    Q_EMIT pbMouseDown();
    // True means the press was itself the click, so the drags and release that follow are kept
    // from the button. A springy button answers false and needs them.
    if (mButton->handleMouseDown(coordinate(event->position().x()), coordinate(event->position().y()))) {
        Q_EMIT pbClick();
        fSendMouseEventsToButton = false;
    } else {
        fSendMouseEventsToButton = true;
    }
}

void PBCanvas::mouseMoveEvent(QMouseEvent* event)
{
    assureButton();
    // Tests buttons() because button() is NoButton in a move event.
    if (!mPressClaimed || isHidden() || !(event->buttons() & Qt::LeftButton))
        return;
    if (fSendMouseEventsToButton)
        mButton->handleMouseDrag(coordinate(event->position().x()), coordinate(event->position().y()));
}

void PBCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    assureButton();
    if (!mPressClaimed || event->button() != Qt::LeftButton)
        return;
    // Cleared before the hidden test, so a release on a hidden canvas still ends the gesture,
    // without signals.
    mPressClaimed = false;
    if (isHidden())
        return;
    if (fSendMouseEventsToButton &&
        mButton->handleMouseUp(coordinate(event->position().x()), coordinate(event->position().y())))
        Q_EMIT pbClick();
    Q_EMIT pbMouseUp();
}

void PBCanvas::enterEvent(QEnterEvent* event)
{
    Canvas::enterEvent(event);
    assureButton();
    if (isHidden())
        return;
    mButton->handleMouseEnter();
    Q_EMIT pbEnter();
}

void PBCanvas::leaveEvent(QEvent* event)
{
    Canvas::leaveEvent(event);
    assureButton();
    if (isHidden())
        return;
    mButton->handleMouseExit();
    Q_EMIT pbExit();
}

void PBCanvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    drawBackdropPicture(painter);
    doPaint(painter);
}
