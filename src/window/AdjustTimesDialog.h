#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QDialog>

class CP_PushButton;
class QCheckBox;
class QComboBox;
class TimeCodeField;
class TranscriptField;
class TranscriptWindowInterface;

// "Adjust Timecodes": asks for an amount and a direction, then moves every timecode of the
// transcript, or of its selection, by that amount in one undoable step. Made anew for each use;
// nothing carries over from one opening to the next.
class AdjustTimesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AdjustTimesDialog(QWidget* parent = nullptr);

    // The whole command: the dialog for the field, modal, with the document's timecode style (wrapper,
    // source names, frames and the parser that knows whether unbracketed times count) and the
    // formatter built from the document's settings; it has done its work (or nothing) when this
    // returns.
    static void adjustTimesInField(TranscriptField& field, const TranscriptWindowInterface& style,
                                   const TimeCodeFormatter& formatter);

    // The field whose timecodes move, and the document's timecode style.
    void setTarget(TranscriptField* field, const TranscriptWindowInterface* style)
    {
        mField = field;
        mStyle = style;
    }
    // The amount is typed and shown as a timecode of the document, without brackets.
    void setFormatter(const TimeCodeFormatter& formatter);
    // The amount, negative for "Subtract".
    TimeCode getAdjustmentTime();
    // True rewrites the timecodes, false only closes.
    void dismiss(bool adjust);

    QComboBox* addSubtractPopup() const { return mAddSubtractPopupMenu; }
    TimeCodeField* adjustField() const { return mAdjustField; }
    QCheckBox* selectionOnly() const { return mSelectionOnly; }
    CP_PushButton* adjustButton() const { return mAdjustButton; }
    CP_PushButton* cancelButton() const { return mCancelButton; }

    void reject() override { dismiss(false); }

private:
    TranscriptField* mField = nullptr;
    const TranscriptWindowInterface* mStyle = nullptr;
    TimeCodeFormatter mFormatter{TimeCode::kDefaultRate, false};

    QComboBox* mAddSubtractPopupMenu = nullptr;
    TimeCodeField* mAdjustField = nullptr;
    QCheckBox* mSelectionOnly = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mAdjustButton = nullptr;
};
