#include "colouring/LineMirror.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// Enough for every version a parse or a command may still refer to.
constexpr size_t kKeptEdits = 4096;

} // namespace

LineMirror::LineMirror(const QTextDocument& document) : mDocument(document)
{
    readAll();
}

bool LineMirror::lineOf(const QString& block, QString& line)
{
    line = block;
    // A separator inside a block ends a line of the plain text.
    for (const QChar c : block) {
        if ((c.unicode() | 1) == char16_t(0x2029))
            return false;
    }
    return true;
}

QString LineMirror::sliceOf(const QString& text, qsizetype from, qsizetype length)
{
    // The copy holds a reference to the text's block; it is then narrowed to the piece. The
    // block stays as long as any slice of it, and any change to a slice (or to the text) copies
    // first, as the block is shared.
    QString slice = text;
    QString::DataPointer& data = slice.data_ptr();
    data.ptr += from;
    data.size = length;
    return slice;
}

void LineMirror::readAll(const QString& expected)
{
    mLines.clear();
    mEdits.clear();
    mValid = true;
    mLines.reserve(mDocument.blockCount());
    // Characters the string does not own (fromRawData) could go away under the slices: those are
    // copied once, which still spares a copy per line.
    QString base = expected;
    if (!base.isEmpty() && !base.data_ptr().isMutable())
        base = QString(expected.constData(), expected.size());
    const QStringView baseView(base);
    // Where the line that matches the next block starts in the expected text, if any is left.
    qsizetype at = base.isEmpty() ? -1 : 0;
    for (QTextBlock block = mDocument.begin(); block.isValid(); block = block.next()) {
        QString line;
        if (!lineOf(block.text(), line)) {
            mValid = false;
            mLines.clear();
            return;
        }
        if (at >= 0) {
            qsizetype end = baseView.indexOf(QLatin1Char('\n'), at);
            if (end < 0)
                end = baseView.size();
            // Only equal characters are shared; a line that differs (the document cut the text at
            // something else as well) keeps its own, and the next lines are still compared. A
            // carriage return before the line feed is part of the document's line break.
            const qsizetype lineEnd =
                end > at && baseView.at(end - 1) == QLatin1Char('\r') && line.size() == end - 1 - at ? end - 1
                                                                                                     : end;
            if (!line.isEmpty() && baseView.sliced(at, lineEnd - at) == line)
                line = sliceOf(base, at, lineEnd - at);
            at = end < baseView.size() ? end + 1 : -1;
        }
        mLines.append(line);
    }
}

void LineMirror::contentsChange(int from, int removed, int added)
{
    ++mVersion;
    const int length = mDocument.characterCount();
    if (from == 0 && added >= length - 1) {
        // The whole text replaced. Setting a text empties the document first: the expected text
        // is that of the change that brings text in.
        readAll(length > 1 ? std::exchange(mExpected, QString()) : QString());
        return;
    }
    mExpected = QString();
    if (!mValid) {
        return;
    }
    // The lines before the block at `from` are unchanged, and so are those after the block at the
    // end of the added text, which were the last lines before the edit too.
    const QTextBlock firstBlock = mDocument.findBlock(from);
    const QTextBlock lastBlock = mDocument.findBlock(std::min(from + added, length - 1));
    if (!firstBlock.isValid() || !lastBlock.isValid()) {
        readAll();
        return;
    }
    const qsizetype first = firstBlock.blockNumber();
    const qsizetype lastNew = lastBlock.blockNumber();
    const qsizetype after = mDocument.blockCount() - 1 - lastNew;
    const qsizetype lastOld = mLines.size() - 1 - after;
    if (lastOld < first || after < 0) {
        readAll();
        return;
    }
    QStringList fresh;
    for (QTextBlock block = firstBlock; block.isValid(); block = block.next()) {
        QString line;
        if (!lineOf(block.text(), line)) {
            mValid = false;
            mLines.clear();
            mEdits.clear();
            return;
        }
        fresh.append(line);
        if (block == lastBlock)
            break;
    }
    // Lines that stay are given again only where they differ, so the list is not detached more
    // than the edit needs.
    const qsizetype common = std::min<qsizetype>(lastOld - first + 1, fresh.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (mLines.at(first + i) != fresh.at(i))
            mLines[first + i] = fresh.at(i);
    }
    if (fresh.size() > common) {
        for (qsizetype i = common; i < fresh.size(); ++i)
            mLines.insert(first + i, fresh.at(i));
    } else if (lastOld - first + 1 > common) {
        mLines.remove(first + common, lastOld - first + 1 - common);
    }
    mEdits.push_back({mVersion, first, lastOld, lastNew});
    if (mEdits.size() > kKeptEdits)
        mEdits.erase(mEdits.begin(), mEdits.begin() + (mEdits.size() - kKeptEdits / 2));
}

bool LineMirror::changedSince(quint64 version, qsizetype& firstLine, qsizetype& lastOldLine,
                              qsizetype& lastNewLine) const
{
    if (!mValid || version == 0 || version > mVersion)
        return false;
    if (version == mVersion) {
        firstLine = 0;
        lastOldLine = -1;
        lastNewLine = -1;
        return true;
    }
    // The edits after the version must all be kept, one for each version.
    const auto next = std::lower_bound(mEdits.begin(), mEdits.end(), version + 1,
                                       [](const Edit& edit, quint64 v) { return edit.version < v; });
    if (next == mEdits.end() || next->version != version + 1 ||
        static_cast<quint64>(mEdits.end() - next) != mVersion - version)
        return false;
    qsizetype first = next->first;
    qsizetype lastOld = next->lastOld;
    qsizetype lastNew = next->lastNew;
    for (auto edit = next + 1; edit != mEdits.end(); ++edit) {
        // The stretch changed so far and the edit's, in the lines as they stood before the edit;
        // lines between them are counted in as if changed.
        const qsizetype end = std::max(lastNew, edit->lastOld);
        lastOld += end - lastNew;
        lastNew = end + (edit->lastNew - edit->lastOld);
        first = std::min(first, edit->first);
    }
    firstLine = first;
    lastOldLine = lastOld;
    lastNewLine = lastNew;
    return true;
}
