/*
 * Supplies the empty default painting that a derived layer replaces by overriding.
 */
#include "controls/BaseButtonLayer.h"

void BaseButtonLayer::paint(QPainter& /*painter*/, const LayeredButton& /*button*/) {}
