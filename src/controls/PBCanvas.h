#pragma once

#include "controls/Canvas.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class PictureButton;

// A canvas that hosts one picture button covering the whole canvas, passes the canvas's mouse and
// paint events to it and raises pbClick, pbEnter, pbExit, pbMouseDown and pbMouseUp. The button
// is made on first need with the canvas's size at that moment and keeps that rectangle for life.
//
// pbMouseDown, pbMouseUp, pbEnter and pbExit come also while the canvas is disabled (only pbClick
// depends on the button), so mouse events of a disabled canvas are still handled here.
class PBCanvas : public Canvas
{
    Q_OBJECT
public:
    // The tick counter: 60 ticks a second; the program's tick clock unless a test sets another.
    using TickSource = std::function<qint64()>;

    explicit PBCanvas(QWidget* parent = nullptr);
    ~PBCanvas() override;

    PictureButton* getButton();
    bool getEnabled() const { return isEnabled(); }
    // Enables the canvas and its button. (QWidget::setEnabled reaches the button as well.)
    void setEnabled(bool enabled);
    // Shows or hides the canvas and its button (hiding ends the hover).
    void setVisible(bool visible) override;
    void setState(qint64 state);
    // Plays a press and a release at (0, 0) with a repaint and a wait of 10 ticks after each, then
    // raises pbClick whatever the button did; blocks its caller about a third of a second.
    void fakeClick();

    void setTickSource(TickSource ticks);

Q_SIGNALS:
    void pbClick();
    void pbEnter();
    void pbExit();
    void pbMouseDown();
    void pbMouseUp();

protected:
    virtual std::unique_ptr<PictureButton> createButton();
    void assureButton();
    void doPaint(QPainter& painter);

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void waitTicks(qint64 ticks);

    bool fSendMouseEventsToButton = false;
    // The press was taken by this canvas, so its drag and release come here.
    bool mPressClaimed = false;
    std::unique_ptr<PictureButton> mButton;
    TickSource mTicks;
};
