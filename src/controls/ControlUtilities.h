#pragma once

class QTabWidget;

namespace ControlUtilities {

// Gives the tab panel's labels the desktop's standard interface font at its standard size, in points;
// leaves it unchanged when the desktop names no such font. A missing panel raises
// NilObjectException.
void FixTabFont(QTabWidget* panel);

} // namespace ControlUtilities
