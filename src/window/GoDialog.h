#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"
#include "window/KnownTimesModel.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class CP_PushButton;
class GoToTimeHost;
class KnownTimesModel;
class QCheckBox;
class QTreeView;
class TimeCodeField;
class TranscriptDOM;

// "Set Current Media Time": a time typed in a timecode field or picked from the timecodes of the
// transcript, each listed with the text that follows it, and whether the transcript should scroll
// to it too. Made anew for each use; Go or a double-click on a row answer the field's time, Cancel,
// Escape and the close button answer none.
class GoDialog : public QDialog
{
    Q_OBJECT
public:
    // The longest preview of a timecode's text before it is cut and "..." added.
    static constexpr qsizetype kPreviewCharacters = KnownTimesModel::kPreviewCharacters;

    explicit GoDialog(QWidget* parent = nullptr);

    // Runs the dialog modally: the chosen time, or none when cancelled; scrollAsNeeded gets the
    // check box's state when it ended. A null index lists no times.
    // With the media's range, a time that names no moment of the media is told of and the dialog
    // stays; a time of day before the start of a timeline past midnight is answered as the time
    // of the next day that it names.
    static std::optional<TimeCode>
    displayDialog(const TimeCodeFormatter& formatter, const TimeCode& currentTime,
                  std::shared_ptr<const TranscriptDOM> dom, bool& scrollAsNeeded, QWidget* parent = nullptr,
                  std::optional<std::pair<TimeCode, TimeCode>> mediaRange = std::nullopt);
    // The window's "Go to Time..." with the dialog's answer: seek, then scroll when asked.
    static void goToTime(GoToTimeHost& host);

    void setup(const TimeCodeFormatter& formatter, const TimeCode& currentTime,
               std::shared_ptr<const TranscriptDOM> dom);
    // Where the media starts and ends; none (the first state) lets every time go.
    void setMediaRange(std::optional<std::pair<TimeCode, TimeCode>> range) { mMediaRange = std::move(range); }
    // Lists the index's timecodes; a row's texts are made when the list shows it.
    void setTimeList(std::shared_ptr<const TranscriptDOM> dom);
    // The time of a row; none outside the list.
    std::optional<TimeCode> getTimeCode(int row) const;
    std::optional<TimeCode> getResultTime() const { return mNewTime; }
    bool getScrollAsNeeded() const;
    void dismiss(bool ok);

    // The text a row shows for a timecode's following text: line ends as single spaces, trimmed,
    // cut after kPreviewCharacters characters with "..." added.
    static QString previewText(const QString& content);

    TimeCodeField* timeField() const { return mTimeField; }
    QCheckBox* scrollAsNeededCheck() const { return mScrollAsNeededCheck; }
    QTreeView* knownTimesList() const { return mKnownTimesList; }
    CP_PushButton* goButton() const { return mGoButton; }
    CP_PushButton* cancelButton() const { return mCancelButton; }

    void reject() override { dismiss(false); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The list grows with the window; the buttons keep to its bottom right corner.
    void layoutControls(const QSize& size);
    void knownTimesListChange();
    void knownTimesListDoubleClick();
    int selectedRow() const;

    TimeCodeFormatter mFormatter{TimeCode::kDefaultRate, false};
    std::optional<TimeCode> mNewTime;
    std::optional<std::pair<TimeCode, TimeCode>> mMediaRange;

    TimeCodeField* mTimeField = nullptr;
    QCheckBox* mScrollAsNeededCheck = nullptr;
    // The rows of the index the list shows.
    KnownTimesModel* mKnownTimes = nullptr;
    QTreeView* mKnownTimesList = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mGoButton = nullptr;
};
