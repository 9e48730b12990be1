#include "colouring/LineMirror.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

namespace {

// Enough for every version a parse or a command may still refer to.
constexpr size_t kKeptEdits = 4096;

} // namespace

struct LineMirror::Reading
{
    // The worker's own: the copy of the text, the expected text and the lines, handed back once
    // it has ended.
    QString text;
    QString expected;
    qsizetype blocks = 0;
    QStringList lines;
    bool valid = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::thread thread;
};

LineMirror::LineMirror(const QTextDocument& document) : mDocument(document)
{
    readAll();
}

LineMirror::~LineMirror()
{
    stopReading();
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

bool LineMirror::readLines(const QString& text, const QString& expected, bool sliceText, QStringList& lines,
                           const std::atomic<bool>* stop)
{
    lines.clear();
    // Characters the string does not own (fromRawData) could go away under the slices: those are
    // copied once, which still spares a copy per line.
    QString base = expected;
    if (!base.isEmpty() && !base.data_ptr().isMutable())
        base = QString(expected.constData(), expected.size());
    QString own = text;
    if (sliceText && !own.isEmpty() && !own.data_ptr().isMutable())
        own = QString(text.constData(), text.size());
    const QStringView baseView(base);
    const QStringView view(own);
    lines.reserve(view.count(QChar::ParagraphSeparator) + 1);
    // Where the line that matches the next block starts in the expected text, if any is left.
    qsizetype at = base.isEmpty() ? -1 : 0;
    qsizetype start = 0;
    for (;;) {
        if (stop != nullptr && (lines.size() & 0xFFF) == 0 && stop->load(std::memory_order_relaxed))
            return false;
        qsizetype end = view.indexOf(QChar::ParagraphSeparator, start);
        const bool last = end < 0;
        if (last)
            end = view.size();
        const QStringView block = view.sliced(start, end - start);
        // A separator inside a block ends a line of the plain text.
        if (block.contains(QChar::LineSeparator))
            return false;
        QString line;
        bool shared = false;
        if (at >= 0) {
            qsizetype lineEnd = baseView.indexOf(QLatin1Char('\n'), at);
            if (lineEnd < 0)
                lineEnd = baseView.size();
            // Only equal characters are shared; a line that differs (the document cut the text at
            // something else as well) keeps its own, and the next lines are still compared. A
            // carriage return before the line feed is part of the document's line break.
            const qsizetype textEnd = lineEnd > at && baseView.at(lineEnd - 1) == QLatin1Char('\r') &&
                                              block.size() == lineEnd - 1 - at
                                          ? lineEnd - 1
                                          : lineEnd;
            if (!block.isEmpty() && baseView.sliced(at, textEnd - at) == block) {
                line = sliceOf(base, at, textEnd - at);
                shared = true;
            }
            at = lineEnd < baseView.size() ? lineEnd + 1 : -1;
        }
        if (!shared && !block.isEmpty())
            line = sliceText ? sliceOf(own, start, block.size()) : block.toString();
        lines.append(line);
        if (last)
            break;
        start = end + 1;
    }
    return true;
}

void LineMirror::readAll(const QString& expected)
{
    stopReading();
    mLines.clear();
    mEdits.clear();
    mValid = false;
    QString text = mDocument.toRawText();
    if (text.size() >= ReadAloneFrom) {
        startReading(std::move(text), expected);
        return;
    }
    mValid = readLines(text, expected, false, mLines, nullptr) && mLines.size() == mDocument.blockCount();
    if (!mValid)
        mLines.clear();
}

void LineMirror::startReading(QString text, const QString& expected)
{
    auto reading = std::make_unique<Reading>();
    reading->text = std::move(text);
    reading->expected = expected;
    reading->blocks = mDocument.blockCount();
    mChangedFrom = std::numeric_limits<qint64>::max();
    mUnchangedTail = std::numeric_limits<qint64>::max();
    Reading* worker = reading.get();
    QObject* receiver = &mReceiver;
    const quint64 number = ++mReadings;
    reading->thread = std::thread([this, worker, receiver, number] {
        // Lines that match no expected text share the copy, which then stays as long as they do.
        worker->valid = readLines(worker->text, worker->expected, worker->expected.isEmpty(), worker->lines,
                                  &worker->stop) &&
                        worker->lines.size() == worker->blocks;
        worker->text = QString();
        worker->done.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(
            receiver,
            [this, number] {
                // A reading stopped for a later one is not this one's to take.
                if (mReading != nullptr && mReadings == number) {
                    takeReading();
                    if (mReading == nullptr && mReadHandler)
                        mReadHandler();
                }
            },
            Qt::QueuedConnection);
    });
    mReading = std::move(reading);
}

bool LineMirror::takeReadingIfDone()
{
    if (mReading != nullptr && mReading->done.load(std::memory_order_acquire))
        takeReading();
    return mReading == nullptr;
}

void LineMirror::finishReading()
{
    // A reading that edits far apart outdated starts again: nothing edits while this one waits.
    while (mReading != nullptr)
        takeReading();
}

void LineMirror::stopReading()
{
    if (mReading == nullptr)
        return;
    mReading->stop.store(true, std::memory_order_relaxed);
    mReading->thread.join();
    mReading.reset();
}

void LineMirror::takeReading()
{
    const std::unique_ptr<Reading> reading = std::move(mReading);
    reading->thread.join();
    mEdits.clear();
    mValid = reading->valid;
    mLines = mValid ? std::move(reading->lines) : QStringList();
    if (!mValid || mChangedFrom == std::numeric_limits<qint64>::max())
        return;
    // The edits since the copy, as one change of the stretch between what they left untouched.
    const qint64 length = mDocument.characterCount() - 1;
    const qint64 from = std::min(mChangedFrom, length);
    const qint64 to = std::max(from, length - std::min(mUnchangedTail, length));
    // Edits far apart leave most of the text between them: it is read again on a worker rather
    // than line by line here.
    if (to - from >= ReadAloneFrom / 4) {
        mLines.clear();
        mValid = false;
        startReading(mDocument.toRawText(), reading->expected);
        return;
    }
    qsizetype first = 0;
    qsizetype lastOld = 0;
    qsizetype lastNew = 0;
    readStretch(int(from), int(to - from), first, lastOld, lastNew);
    mEdits.clear();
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
    if (mReading != nullptr) {
        // Read into the lines once the worker's are taken: what the edits left untouched at either
        // end is as the worker read it.
        const qint64 before = qint64(length - 1) - added + removed;
        mChangedFrom = std::min<qint64>(mChangedFrom, from);
        mUnchangedTail = std::min<qint64>(mUnchangedTail, std::max<qint64>(0, before - from - removed));
        return;
    }
    if (!mValid) {
        return;
    }
    qsizetype first = 0;
    qsizetype lastOld = 0;
    qsizetype lastNew = 0;
    if (!readStretch(from, added, first, lastOld, lastNew))
        return;
    mEdits.push_back({mVersion, first, lastOld, lastNew});
    if (mEdits.size() > kKeptEdits)
        mEdits.erase(mEdits.begin(), mEdits.begin() + (mEdits.size() - kKeptEdits / 2));
}

bool LineMirror::readStretch(int from, int added, qsizetype& first, qsizetype& lastOld, qsizetype& lastNew)
{
    const int length = mDocument.characterCount();
    // The lines before the block at `from` are unchanged, and so are those after the block at the
    // end of the added text, which were the last lines before the edit too.
    const QTextBlock firstBlock = mDocument.findBlock(from);
    const QTextBlock lastBlock = mDocument.findBlock(std::min(from + added, length - 1));
    if (!firstBlock.isValid() || !lastBlock.isValid()) {
        readAll();
        return false;
    }
    first = firstBlock.blockNumber();
    lastNew = lastBlock.blockNumber();
    const qsizetype after = mDocument.blockCount() - 1 - lastNew;
    lastOld = mLines.size() - 1 - after;
    if (lastOld < first || after < 0) {
        readAll();
        return false;
    }
    QStringList fresh;
    for (QTextBlock block = firstBlock; block.isValid(); block = block.next()) {
        QString line;
        if (!lineOf(block.text(), line)) {
            mValid = false;
            mLines.clear();
            mEdits.clear();
            return false;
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
    return true;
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
