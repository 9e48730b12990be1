#pragma once

#include "timecode/TimeCode.h"
#include "timecode/TimeCodeFormatter.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <optional>

class TranscriptDOM;

// The rows of "Known Times": every timecode of the transcript in time order, each with the text
// that follows it. A long transcript holds half a million timecodes; a row's texts are made only
// when the list asks for them (the rows on screen, and those a type-ahead search passes), so the
// dialog shows at once and every row is still there as the user scrolls.
class KnownTimesModel : public QAbstractTableModel
{
public:
    // The longest preview of a timecode's text before it is cut and "..." added.
    static constexpr qsizetype kPreviewCharacters = 128;

    explicit KnownTimesModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The index to list (null: no rows), with the formatter whose template writes the times.
    void setTimes(std::shared_ptr<const TranscriptDOM> dom, const TimeCodeFormatter& formatter);
    // The time of a row; none outside the list.
    std::optional<TimeCode> timeOf(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Column 0 the time by the formatter's template without its wrapper, column 1 the preview of
    // the text after it.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The text a row shows for a timecode's following text: line ends as single spaces, trimmed,
    // cut after kPreviewCharacters characters with "..." added.
    static QString previewText(const QString& content);

private:
    // The text-order index of the span at a row.
    qint64 spanOf(int row) const;

    std::shared_ptr<const TranscriptDOM> mDom;
    TimeCodeFormatter mFormatter{TimeCode::kDefaultRate, false};
};
