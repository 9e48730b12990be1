#pragma once

#include <QtGlobal>

#include <optional>

class QWidget;

// "Set Transcript Width...": asks for a width in the transcript-width sheet and widens or narrows
// the window so that the transcript field gets exactly that many pixels. A width the command
// cannot give, because it is out of range or because the window cannot become that size, sounds
// the alert, so that no request looks carried out when it was not. The field follows the window's
// right edge and keeps its left edge, so a change of the window's width is a change of the
// field's width by the same amount, as far as the window is granted it.
namespace TranscriptWidthCommand {

constexpr qint64 kSmallestWidth = 33;
constexpr qint64 kLargestWidth = 4999;

// The whole width in pixels that an entry asks for (truncated toward zero), or none when it is
// not a finite number or lies outside kSmallestWidth .. kLargestWidth.
std::optional<qint64> requestedWidth(double entry);

// The whole command: the sheet (over the window), then apply() with the width entered; Cancel
// changes nothing.
void setTranscriptWidth(QWidget& window, const QWidget& field);

// Gives the transcript field the width entered: nothing when it already has it, else the window's
// width changes by the difference; the alert sounds for a width out of range (nothing changes
// then) and for one the window did not grant.
void apply(QWidget& window, const QWidget& field, double entry);

} // namespace TranscriptWidthCommand
