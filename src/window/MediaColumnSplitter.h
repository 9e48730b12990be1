#pragma once

class QPainter;
class QWidget;
class SmartSplitter;

// The splitter between the media column and the transcript: its limits, colours and the grips the
// window paints on it in place of a built-in handle.
namespace MediaColumnSplitter {

// Set while the splitter opens, before it first computes its limits: the limits 245 and 240, the
// toolbar and the transcript attached to follow it, six greys and no built-in handle.
void configure(SmartSplitter& splitter, QWidget* toolbar, QWidget* transcript);

// Three groups of three short vertical lines in #555555: at the top, at the bottom and halfway
// between, each line 12 pixels long, at x 0, 3 and 6.
void paintGrips(QPainter& g, int height);

} // namespace MediaColumnSplitter
