#pragma once

#include <QString>
#include <QtGlobal>

// Free helpers of the media pane.
namespace MediaGlobals {

// A time in ticks of 1/600 s as "hh:mm:ss.ff" at a fixed 30 frames a second, whatever the
// document's rate: 20 ticks to a frame, frames between boundaries falling to the frame below.
// Hours are not wrapped and take more digits when needed. A negative count gives negative
// fields one by one.
QString toSMPTE(qint64 ticks);

} // namespace MediaGlobals
