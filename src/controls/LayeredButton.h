#pragma once

#include "controls/Canvas.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class BaseButtonLayer;

// A button drawn from an ordered stack of paint layers and a drawing hook. It follows the mouse
// itself (mouseState) and keeps a latched flag (pressed) that a completed click changes according
// to Behavior. Every real change of either repaints it; setting the value it already has does not.
class LayeredButton : public Canvas
{
    Q_OBJECT
public:
    struct MouseStates
    {
        static constexpr qint64 Normal = 0;
        static constexpr qint64 DownOutside = 1;
        static constexpr qint64 Down = 2;
        static constexpr qint64 Hover = 3;
    };
    struct Behaviors
    {
        static constexpr qint64 Springy = 1;
        static constexpr qint64 Sticky = 2;
        static constexpr qint64 Toggle = 3;
    };

    explicit LayeredButton(QWidget* parent = nullptr);
    ~LayeredButton() override;

    qint64 mouseState() const { return mMouseState; }
    void setMouseState(qint64 state);
    bool pressed() const { return mPressed; }
    void setPressed(bool pressed);

    // Appended on top of the layers already there. A layer keeps no reference to its button and
    // may serve several.
    void addLayer(std::shared_ptr<BaseButtonLayer> layer);
    const std::vector<std::shared_ptr<BaseButtonLayer>>& layers() const { return mLayers; }

    // Both upper bounds inclusive: a point at x = width() is inside.
    bool within(qint64 x, qint64 y) const;

    qint64 Behavior = Behaviors::Springy;
    // Paint the canvas backdrop under the layers.
    bool drawBackdrop = false;

Q_SIGNALS:
    // After a completed click; pressed already holds its new value.
    void Action();
    // Once, when the control opens, after config().
    void Config();

protected:
    // Builds the layers or loads pictures; runs once when the control opens.
    virtual void config() {}
    // Draws over the layers; runs last in every paint.
    virtual void customPaint(QPainter& /*painter*/) {}

    void openEvent() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool isActive() const;

    std::vector<std::shared_ptr<BaseButtonLayer>> mLayers;
    qint64 mMouseState = MouseStates::Normal;
    bool mPressed = false;
    bool mPressClaimed = false;
};
