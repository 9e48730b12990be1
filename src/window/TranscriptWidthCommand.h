#pragma once

#include <QtGlobal>

#include <optional>

class TranscriptWidthHost;

// "Set Transcript Width...": asks for a width in the transcript-width sheet and widens or narrows
// the window so that the transcript field gets exactly that many pixels. A width the command
// cannot give, because it is out of range or because the window cannot become that size, sounds
// the alert, so that no request looks carried out when it was not.
namespace TranscriptWidthCommand {

constexpr qint64 kSmallestWidth = 33;
constexpr qint64 kLargestWidth = 4999;

// The whole width in pixels that an entry asks for (truncated toward zero), or none when it is
// not a finite number or lies outside kSmallestWidth .. kLargestWidth.
std::optional<qint64> requestedWidth(double entry);

// The whole command: the sheet, then apply() with the width entered; Cancel changes nothing.
void setTranscriptWidth(TranscriptWidthHost& host);

// Gives the transcript field the width entered: nothing when it already has it, else the window's
// width changes by the difference; the alert sounds for a width out of range (nothing changes
// then) and for one the window did not grant.
void apply(TranscriptWidthHost& host, double entry);

} // namespace TranscriptWidthCommand
