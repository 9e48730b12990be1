#pragma once

#include <QString>

// Pieces of one large text held without copying. The navigation index keeps the contents and
// timecode texts of its spans as views into the transcript it was built from, so that indexing a
// long transcript costs no copy of the text; the views stay valid because their holder also holds
// the transcript (a QString is shared, and copied on write).
namespace StringPieces {

// Appends text[from, from + length) to target. An empty target, or one that already views the
// stretch just before, becomes (or grows into) a view of the text, and holder takes the text;
// otherwise the piece is copied. Text that does not own its characters is always copied.
inline void append(QString& target, QString& holder, const QString& text, qsizetype from, qsizetype length)
{
    if (length <= 0) {
        return;
    }
    const QChar* piece = text.constData() + from;
    const bool shared = text.data_ptr().isMutable();
    if (shared && target.isEmpty()) {
        holder = text;
        target = QString::fromRawData(piece, length);
        return;
    }
    if (shared && !target.data_ptr().isMutable() && target.constData() + target.size() == piece &&
        holder.constData() == text.constData()) {
        target = QString::fromRawData(target.constData(), target.size() + length);
        return;
    }
    target += QStringView(piece, length);
}

} // namespace StringPieces
