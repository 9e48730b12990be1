/*
 * Picks the row of a four-row strip to paint, letting disabled override the mouse and pressed
 * state.
 */
#include "controls/FourTileLayer.h"

#include "controls/LayeredButton.h"

void FourTileLayer::paint(QPainter& painter, const LayeredButton& button)
{
    paintRow(painter, 4, button.isEnabled() ? rowForState(button) : 3);
}
