#pragma once

class TranscriptField;
class TranscriptWindowInterface;

// What the Adjust Timecodes dialog needs of the transcript window it was opened from: the field
// whose timecodes move, and the document's timecode style (wrapper, source names, frames and the
// parser that knows whether unbracketed times count). The rate comes with the formatter that the
// window hands the dialog, so it is always the document's current one.
class AdjustTimecodesTarget
{
public:
    virtual ~AdjustTimecodesTarget() = default;

    virtual TranscriptField& adjustedField() = 0;
    virtual const TranscriptWindowInterface& timecodeStyle() const = 0;
};
