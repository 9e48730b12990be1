#pragma once

#include "timecode/TimeCode.h"

#include <QtGlobal>

#include <optional>

// The label that a moment of the media gets at a frame-rate code. A time typed or read from text
// names the frame nearest to it, but the media shows the frame that began at or before its clock:
// rounded, a clock in the later half of a frame (after a scan or a skip that ends between frames)
// would name the frame after the one on screen, and the next frame step would not change the label.
// The answer is the label's own time, on the rate's frame grid, so that writing it at the rate
// gives that label and going to it shows the same frame again.
class FrameLabel
{
public:
    // How far a time may stand before a frame's start and still count as on it: the player reads
    // times as doubles, the media clock keeps 1/6000 s, and containers round frame starts to their
    // time base (a millisecond in Matroska). A quarter of a frame where frames are shorter.
    static constexpr double kStartTolerance = 0.0005;

    // The label of the frame on screen, which starts at start and, where that is known, ends at end
    // (seconds on the document's clock): the first label that starts within the frame, so that
    // going to it shows this frame. Where no label starts within it (its frames are shorter than
    // the rate's), the label during which it began.
    static TimeCode ofShownFrame(double start, std::optional<double> end, qint64 rate);
    // The label during which the moment falls: the last one that starts at or before it.
    static TimeCode ofMoment(double seconds, qint64 rate);

private:
    static double tolerance(qint64 rate);
    static TimeCode label(double frames, qint64 rate);
};
