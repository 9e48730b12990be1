#include "colouring/SyntaxManager.h"

#include "colouring/LineMirror.h"
#include "colouring/SyntaxField.h"
#include "colouring/SyntaxThread.h"
#include "core/RuntimeException.h"
#include "platform/MemoryTuning.h"
#include "system/TickClock.h"

#include <QDebug>
#include <QThread>

#include <cmath>
#include <exception>
#include <thread>
#include <utility>

namespace {

const QString kOutsidePass = QStringLiteral("Do not call this method outside of .updateLines()");

// A time with at most one decimal, without a trailing ".0".
QString formatMilliseconds(double milliseconds)
{
    QString text = QString::number(milliseconds, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

// Resident memory that the heap holds unused, beyond which a parse that replaced the last one gives
// it back. A long transcript's model, index and lines take hundreds of megabytes, and the new ones
// are built while the old ones still stand; once the old ones are freed the heap would keep their
// pages resident for good. A short text's parse frees less than this and keeps its freed memory
// for the next one.
constexpr qint64 kFreedMemoryKept = 64 * 1024 * 1024;

void returnWhatTheLastParseHeld()
{
    MemoryTuning::returnFreedMemoryAbove(kFreedMemoryKept);
}

} // namespace

SyntaxManager::SyntaxManager(SyntaxField& field) : mField(field) {}

SyntaxManager::~SyntaxManager()
{
    stopWorker();
}

void SyntaxManager::stopWorker()
{
    if (mThread != nullptr)
        mThread->stopAndJoin();
}

QString SyntaxManager::stateDisplay(qint64 state)
{
    switch (state) {
    case Invalid:
        return QStringLiteral("Invalid");
    case PendingThread:
        return QStringLiteral("Pending Thread");
    case ThreadOutdated:
        return QStringLiteral("Thread Outdated");
    case UpdatingLines:
        return QStringLiteral("Updating Lines");
    case Complete:
        return QStringLiteral("Complete");
    default:
        return {};
    }
}

QString SyntaxManager::getStateDisplay() const
{
    return stateDisplay(mState);
}

QString SyntaxManager::getContents() const
{
    return mField.text();
}

double SyntaxManager::milliseconds()
{
    return TickClock::microseconds() / 1000.0;
}

qint64 SyntaxManager::countCodepoints(const QString& text)
{
    return text.size();
}

void SyntaxManager::handleTextChanged()
{
    mState = (mState == PendingThread || mState == ThreadOutdated) ? ThreadOutdated : Invalid;
}

void SyntaxManager::updateField(qint64 budget)
{
    if (getThreadProcessing())
        return;
    switch (mState) {
    case Invalid:
    case ThreadOutdated:
        // A long text that arrived whole is still being cut into lines on a worker: the parse
        // takes them once they are ready, rather than a copy of the text made now.
        if (mMirror != nullptr && !mMirror->takeReadingIfDone())
            break;
        mState = PendingThread;
        launchParsingThread();
        break;
    case PendingThread:
        if (takeParseFailure())
            break;
        if (usingThreads())
            log(QStringLiteral("Thread processing complete"));
        mState = UpdatingLines;
        updateLines(budget, true);
        break;
    case UpdatingLines:
        updateLines(budget, false);
        if (invalidLines.isEmpty())
            mState = Complete;
        break;
    default:
        break;
    }
}

void SyntaxManager::parseImmediately()
{
    while (getThreadProcessing())
        QThread::msleep(50);
    if (mState == PendingThread)
        takeParseFailure();
    if (mState != Invalid && mState != ThreadOutdated)
        return;
    if (mMirror != nullptr)
        mMirror->finishReading();
    const qint64 kind = threadType;
    mState = PendingThread;
    threadType = MainThread;
    launchParsingThread();
    threadType = kind;
    if (!takeParseFailure())
        mState = UpdatingLines;
}

void SyntaxManager::handleStyleChanged()
{
    parseImmediately();
    if (mState == Invalid)
        return;
    updateRunStyles();
    invalidLines.setRange(0, mLineRecords.count() - 1);
    mState = UpdatingLines;
    updateLines(10, true);
}

bool SyntaxManager::takeParseFailure()
{
    if (!mParseFailed)
        return false;
    mParseFailed = false;
    mState = Invalid;
    log(QStringLiteral("The parse failed: ") + mParseFailure);
    return true;
}

void SyntaxManager::launchParsingThread()
{
    if (mThread != nullptr) {
        // The previous worker has handed over but may not have returned from its run yet.
        if (mThread->isRunning())
            qDebug().noquote() << QStringLiteral("Thread is alive!!! State = 0");
        mThread->join();
    }
    parseFieldPrep();
    fThreadProcessing.store(true, std::memory_order_release);
    switch (threadType) {
    case CooperativeThread:
    case PreemptiveThread: {
        // Qt has no cooperative threads: both kinds parse in parallel with the main thread.
        auto worker = std::make_unique<SyntaxThread>(*this);
        worker->debugDelay = debugThreadDelay;
        mThread = std::move(worker);
        mThread->start();
        break;
    }
    default: {
        QStringList lines;
        if (currentLines(lines)) {
            runParse(nullptr, &lines, threadType == MainThreadLazy);
        } else {
            QString text = getContents();
            runParse(&text, nullptr, threadType == MainThreadLazy);
        }
        flushLog();
        break;
    }
    }
}

bool SyntaxManager::currentLines(QStringList& lines) const
{
    if (mMirror == nullptr || !mMirror->valid())
        return false;
    lines = mMirror->lines();
    return true;
}

quint64 SyntaxManager::currentVersion() const
{
    return mMirror != nullptr && mMirror->valid() ? mMirror->version() : 0;
}

bool SyntaxManager::linesChangedSince(quint64 version, qsizetype& firstLine, qsizetype& lastOldLine,
                                      qsizetype& lastNewLine) const
{
    return mMirror != nullptr && mMirror->changedSince(version, firstLine, lastOldLine, lastNewLine);
}

void SyntaxManager::parseFieldThread(QString text)
{
    runParse(&text, nullptr, false);
}

void SyntaxManager::parseFieldLines(QStringList lines)
{
    runParse(nullptr, &lines, false);
}

void SyntaxManager::abandonParse()
{
    mParseFailed = true;
    mParseFailure = QStringLiteral("called off before it began");
    fThreadProcessing.store(false, std::memory_order_release);
}

void SyntaxManager::runParse(QString* text, QStringList* lines, bool lazy)
{
    // Clearing the flag is the last write of every parse, however it ends.
    struct HandOff
    {
        std::atomic<bool>& flag;
        ~HandOff() { flag.store(false, std::memory_order_release); }
    } handOff{fThreadProcessing};
    try {
        parseField(text, lines, lazy);
    } catch (const RuntimeException& error) {
        mParseFailed = true;
        mParseFailure = error.message();
    } catch (const std::exception& error) {
        mParseFailed = true;
        mParseFailure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        mParseFailed = true;
        mParseFailure = QStringLiteral("unknown error");
    }
    // The lines hold their own characters: the whole text is not needed beside them.
    if (text != nullptr)
        *text = QString();
    // Lines taken from the mirror are the mirror's: once every record is parsed, a list of a
    // million of them is not kept beside it.
    if (lines != nullptr) {
        *lines = QStringList();
        if (!lazy)
            mLines = QStringList();
    }
    // On the parse's own thread, before it hands over: the main thread goes on meanwhile and
    // waits only if it needs the heap while the trim holds it.
    returnWhatTheLastParseHeld();
}

void SyntaxManager::parseField(const QString* text, const QStringList* lines, bool lazy)
{
    const double t0 = milliseconds();
    if (text != nullptr) {
        splitLines(*text);
    } else {
        mLineDelimiter = QStringLiteral("\n");
        // An empty text is no lines, as its split gives.
        mLines = lines->size() == 1 && lines->first().isEmpty() ? QStringList() : *lines;
    }
    // The subclass's pass over the lines reads only the lines, so the records are built alongside
    // it; both are ready before the first line is parsed.
    std::exception_ptr recordsFailure;
    std::thread records([this, &recordsFailure] {
        try {
            calcLineLengths();
        } catch (...) {
            recordsFailure = std::current_exception();
        }
    });
    struct Join
    {
        std::thread& thread;
        ~Join()
        {
            if (thread.joinable())
                thread.join();
        }
    } join{records};
    parseLinesArray();
    records.join();
    if (recordsFailure)
        std::rethrow_exception(recordsFailure);
    if (!lazy) {
        // Each line is parsed as a record of its own, with its text, and kept in the compact model.
        const qint64 count = mLineRecords.count();
        for (qint64 index = 0; index < count; ++index) {
            LineRecord record = lineWithText(index);
            parseLine(record);
            mLineRecords.setRuns(index, record);
        }
        mLineRecords.shrinkToFit();
    }
    if (logStats) {
        log(QStringLiteral("Parsed field into ") + QString::number(mLineRecords.size()) +
            QStringLiteral(" lines in ") + QString::number(std::llround(milliseconds() - t0)) +
            QStringLiteral("ms"));
    }
}

void SyntaxManager::splitLines(const QString& text)
{
    mLineDelimiter = QStringLiteral("\n");
    mLines = QStringList();
    if (text.isEmpty())
        return;
    // The list takes its size at once: grown line by line, the million entries of a long
    // transcript end up in room for half as many again, and the index built from the lines keeps
    // the list as long as it lives.
    mLines.reserve(text.count(QLatin1Char('\n')) + 1);
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(QLatin1Char('\n')); end >= 0;
         start = end + 1, end = text.indexOf(QLatin1Char('\n'), start))
        mLines.append(text.sliced(start, end - start));
    mLines.append(text.sliced(start));
}

void SyntaxManager::calcLineLengths()
{
    // The last parse's model goes before the new one is built, so that the two never take room
    // together.
    mLineRecords.clear();
    mLineRecords.reserve(std::max<qint64>(1, mLines.size()));
    qint64 offsetChars = 0;
    qint64 offsetPoints = 0;
    for (const QString& line : std::as_const(mLines)) {
        const StringCounter counter(line);
        mLineRecords.appendLine(offsetChars, offsetPoints, counter.lengthChars(), counter.lengthPoints());
        offsetChars += counter.lengthChars() + 1;
        offsetPoints += counter.lengthPoints() + 1;
    }
    if (mLineRecords.empty())
        mLineRecords.appendLine(0, 0, 0, 0);
    invalidLines.setRange(0, mLineRecords.count() - 1);
}

LineRecord SyntaxManager::lineWithText(qint64 index) const
{
    const QString line = index < mLines.size() ? mLines.at(index) : QString();
    LineRecord record(line, mLineRecords.offsetChars(index), mLineRecords.offsetPoints(index));
    record.parsed = mLineRecords.parsed(index);
    return record;
}

void SyntaxManager::parseLine(LineRecord& record)
{
    record.parsed = true;
}

void SyntaxManager::log(const QString& message)
{
    {
        std::lock_guard lock(mLogMutex);
        if (getThreadProcessing()) {
            mThreadLogs.append(message);
            return;
        }
    }
    flushLog();
    logMessage(message);
}

void SyntaxManager::flushLog()
{
    QStringList held;
    {
        std::lock_guard lock(mLogMutex);
        if (getThreadProcessing() || mThreadLogs.isEmpty())
            return;
        held.swap(mThreadLogs);
    }
    for (const QString& message : std::as_const(held))
        logMessage(QStringLiteral("[flushed] ") + message);
}

void SyntaxManager::logMessage(const QString& message)
{
    qDebug().noquote() << message;
}

void SyntaxManager::setCachedFieldLength()
{
    mCachedFieldLengthPoints = mField.textLengthPoints();
}

qint64 SyntaxManager::getCachedFieldLength() const
{
    if (mCachedFieldLengthPoints < 0)
        throw RuntimeException(kOutsidePass, 0);
    return mCachedFieldLengthPoints;
}

qint64 SyntaxManager::clampFieldPosition(qint64 position) const
{
    const qint64 length = getCachedFieldLength();
    return position < 0 ? 0 : std::min(position, length);
}

void SyntaxManager::stylingStart()
{
    mField.beginStyling();
}

void SyntaxManager::stylingEnd()
{
    mField.endStyling();
}

void SyntaxManager::resetTextStyles()
{
    mField.setPlainTextColour(QColor(255, 0, 0));
}

LineRange SyntaxManager::calcVisibleLineRange()
{
    const QSize size = mField.viewSize();
    const qint64 first = positionToLine(mField.positionAt(QPoint(0, 0)));
    const qint64 last = positionToLine(mField.positionAt(QPoint(size.width(), size.height())));
    log(QStringLiteral("Visible line range is ") + QString::number(first) + QStringLiteral("..") +
        QString::number(last));
    return LineRange(first, last);
}

qint64 SyntaxManager::positionToLine(qint64 position) const
{
    qint64 lo = 0;
    qint64 hi = mLineRecords.count() - 1;
    while (lo <= hi) {
        const qint64 mid = (lo + hi) / 2;
        const qint64 offsetPoints = mLineRecords.offsetPoints(mid);
        if (position < offsetPoints)
            hi = mid - 1;
        else if (position <= offsetPoints + mLineRecords.lengthPoints(mid) + 1)
            return mid;
        else
            lo = mid + 1;
    }
    return lo == 0 ? 0 : mLineRecords.count() - 1;
}

void SyntaxManager::updateLine(qint64 index)
{
    if (!mLineRecords.parsed(index)) {
        LineRecord record = lineWithText(index);
        parseLine(record);
        mLineRecords.setRuns(index, record);
    }
    const qint64 runs = mLineRecords.runCount(index);
    std::vector<SyntaxField::ColourSpan> spans;
    spans.reserve(static_cast<size_t>(runs));
    for (qint64 i = 0; i < runs; ++i) {
        const LineModel::Style& style = mLineRecords.runStyle(index, i);
        if (!style.enabled)
            continue;
        const LineModel::Run& run = mLineRecords.run(index, i);
        const qint64 start = clampFieldPosition(run.startPoints);
        const qint64 end = clampFieldPosition(run.startPoints + run.lengthPoints);
        spans.push_back({start, end - start, style.colour});
    }
    mField.styleStretch(mLineRecords.offsetPoints(index), mLineRecords.lengthPoints(index), spans);
}

void SyntaxManager::updateLines(qint64 budget, bool resetAll)
{
    const double t0 = milliseconds();
    const qint64 quarter = budget / 4;
    if (invalidLines.isEmpty())
        return;
    const LineRange visible = calcVisibleLineRange();
    setCachedFieldLength();
    // The batch closes and the cached length goes on every way out of the pass.
    struct PassEnd
    {
        SyntaxManager& manager;
        ~PassEnd()
        {
            manager.stylingEnd();
            manager.invalidateCachedFieldLength();
        }
    };
    qint64 visibleCount = 0;
    qint64 otherCount = 0;
    {
        stylingStart();
        PassEnd passEnd{*this};
        updateStart();
        if (resetAll)
            resetTextStyles();
        if (!visible.isEmpty()) {
            for (qint64 index = visible.startLine; index <= visible.endLine; ++index) {
                if (invalidLines.contains(index)) {
                    updateLine(index);
                    invalidLines.removeLine(index);
                    ++visibleCount;
                }
            }
        }
        if (visibleCount == 0) {
            const double used = milliseconds() - t0;
            const qint64 remaining = std::max<qint64>(0, static_cast<qint64>(std::trunc(budget - used)));
            if (remaining < quarter)
                budget = static_cast<qint64>(std::trunc(used + quarter));
        }
        qint64 line = invalidLines.nextLine();
        while (line >= 0 && (budget < 1 || budget > milliseconds() - t0)) {
            updateLine(line);
            invalidLines.removeLine(line);
            ++otherCount;
            line = invalidLines.nextLine();
        }
        updateEnd();
    }
    if (logStats) {
        const double elapsed = milliseconds() - t0;
        const qint64 painted = visibleCount + otherCount;
        log(QStringLiteral("Updated ") + QString::number(painted) + QStringLiteral(" lines (") +
            QString::number(visibleCount) + QStringLiteral(" visible; ") +
            QString::number(invalidLines.count()) + QStringLiteral(" remaining) in ") +
            formatMilliseconds(elapsed) + QStringLiteral("ms"));
        if (painted > 0) {
            log(QStringLiteral("- Performance: ") +
                formatMilliseconds(elapsed / static_cast<double>(painted) * 100.0) +
                QStringLiteral("ms/100L"));
        }
        if (resetAll)
            log(QStringLiteral("- Includes resetting all styles"));
    }
}
