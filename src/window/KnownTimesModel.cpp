#include "window/KnownTimesModel.h"

#include "transcript/StringCounter.h"
#include "transcript/TranscriptDOM.h"

#include <QRegularExpression>

#include <limits>

void KnownTimesModel::setTimes(std::shared_ptr<const TranscriptDOM> dom, const TimeCodeFormatter& formatter)
{
    beginResetModel();
    mDom = std::move(dom);
    mFormatter = formatter.clone();
    endResetModel();
}

int KnownTimesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !mDom)
        return 0;
    // A list takes an int of rows; no transcript comes near it.
    return int(std::min<qint64>(mDom->spanCount(), std::numeric_limits<int>::max()));
}

int KnownTimesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

qint64 KnownTimesModel::spanOf(int row) const
{
    return mDom->indexByTime(row);
}

std::optional<TimeCode> KnownTimesModel::timeOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return mDom->timeAt(spanOf(row));
}

QVariant KnownTimesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return QVariant();
    const qint64 span = spanOf(index.row());
    if (index.column() == 0)
        return mFormatter.format_raw(mDom->timeAt(span));
    return previewText(mDom->contentAt(span));
}

namespace {

// The preview's rules over a whole text; empty when the result is not longer than the preview,
// with `cut` false, so that a caller with a piece of a longer text knows to look at all of it.
QString previewOf(const QString& text, bool& cut)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QString result = text;
    result.replace(lineEnd, QStringLiteral(" "));
    result = result.trimmed();
    const StringCounter counter(result);
    cut = counter.lengthChars() > KnownTimesModel::kPreviewCharacters;
    if (cut)
        result = result.left(counter.characterToCodepoint(KnownTimesModel::kPreviewCharacters)) +
                 QStringLiteral("...");
    return result;
}

} // namespace

QString KnownTimesModel::previewText(const QString& content)
{
    // The rows on screen are previewed at every paint: a timecode followed by pages of text looks
    // at its beginning only. Past the leading white space, eight units a character is more than the
    // preview can take (a line end of two units becomes one space), unless white space at the end of
    // the piece was trimmed away; then the whole text decides.
    constexpr qsizetype kPiece = 8 * (kPreviewCharacters + 1);
    qsizetype start = 0;
    while (start < content.size() && content.at(start).isSpace())
        ++start;
    bool cut = false;
    if (content.size() - start > kPiece) {
        const QString preview = previewOf(content.left(start + kPiece), cut);
        if (cut)
            return preview;
    }
    return previewOf(content, cut);
}
