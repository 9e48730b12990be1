#pragma once

class LayeredButton;
class QPainter;

// One paint layer of a layered button: draws for the button's present state into a painter whose
// origin is the button's top-left corner. The base layer draws nothing.
class BaseButtonLayer
{
public:
    virtual ~BaseButtonLayer() = default;
    virtual void paint(QPainter& painter, const LayeredButton& button);
};
