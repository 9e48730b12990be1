#pragma once

#include <QString>
#include <QStringView>

// Pieces of one large text held without copying. The navigation index keeps the contents and
// timecode texts of its spans as views into the transcript it was built from, so that indexing a
// long transcript costs no copy of the text. Whoever makes such a view also keeps the viewed text
// alive for as long as the view lives (the index holds the transcript's QString, which is shared
// and copied on write).
namespace StringPieces {

// Appends the piece to target: an empty target becomes a view of the piece, a target that views the
// stretch just before the piece grows over it, and any other target copies it.
inline void appendView(QString& target, QStringView piece)
{
    if (piece.isEmpty()) {
        return;
    }
    if (target.isEmpty()) {
        target = QString::fromRawData(reinterpret_cast<const QChar*>(piece.utf16()), piece.size());
        return;
    }
    if (!target.data_ptr().isMutable() && target.constData() + target.size() == piece.data()) {
        target = QString::fromRawData(target.constData(), target.size() + piece.size());
        return;
    }
    target += piece;
}

// The text as a string that owns its characters, for handing a held piece to a caller who may keep
// it longer than the viewed text lives.
inline QString owned(const QString& text)
{
    if (text.isEmpty() || text.data_ptr().isMutable()) {
        return text;
    }
    return QString(text.constData(), text.size());
}

} // namespace StringPieces
