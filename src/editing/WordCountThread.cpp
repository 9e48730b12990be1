#include "editing/WordCountThread.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <exception>

namespace {

std::atomic<int> gLive{0};

// How often the loops look at the cancel flag.
constexpr qint64 kCheckEvery = 4096;

struct Cancelled
{
};

void check(const std::atomic<bool>* cancel, qint64 step)
{
    if (cancel && step % kCheckEvery == 0 && cancel->load())
        throw Cancelled();
}

} // namespace

WordCountThread::WordCountThread(const QString& selection, const QString& text)
    : mSelection(selection), mText(text)
{
    ++gLive;
    // Copies made now: the texts are never shared with the main thread again.
    mSelection.detach();
    mText.detach();
}

WordCountThread::~WordCountThread()
{
    --gLive;
}

int WordCountThread::liveCount()
{
    return gLive.load();
}

void WordCountThread::abandon()
{
    cancel();
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // Finished before the connection was made: nothing would announce it again.
    if (isFinished())
        deleteLater();
    // A count still running at quit is waited for (it stops at its next check), never cut off.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { wait(); });
}

qint64 WordCountThread::countCharacters(const QString& text, const std::atomic<bool>* cancel)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    while (finder.toNextBoundary() >= 0) {
        ++count;
        check(cancel, count);
    }
    return count;
}

qint64 WordCountThread::countWords(const QString& text, const std::atomic<bool>* cancel)
{
    // Without Unicode classes \s is the ASCII white space only: a no-break space joins words.
    static const QRegularExpression word(QStringLiteral("\\S+"));
    qint64 count = 0;
    QRegularExpressionMatchIterator matches = word.globalMatch(text);
    while (matches.hasNext()) {
        matches.next();
        ++count;
        check(cancel, count);
    }
    return count;
}

qint64 WordCountThread::countLines(const QString& text, const std::atomic<bool>* cancel)
{
    if (text.isEmpty())
        return 0;
    qint64 breaks = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == '\r') {
            ++breaks;
            if (i + 1 < size && text.at(i + 1).unicode() == '\n')
                ++i;
        } else if (c == '\n') {
            ++breaks;
        }
        check(cancel, i + 1);
    }
    return breaks + 1;
}

void WordCountThread::calculateCounts()
{
    mSelectionChars = countCharacters(mSelection, &mCancel);
    mSelectionWords = countWords(mSelection, &mCancel);
    mSelectionLines = countLines(mSelection, &mCancel);
    mTotalChars = countCharacters(mText, &mCancel);
    mTotalWords = countWords(mText, &mCancel);
    mTotalLines = countLines(mText, &mCancel);
}

void WordCountThread::run()
{
    // Nothing may leave the thread: an escaping exception would end the program.
    try {
        calculateCounts();
    } catch (const Cancelled&) {
    } catch (const std::exception& error) {
        mError = QString::fromUtf8(error.what());
    } catch (...) {
        mError = QStringLiteral("An unknown error ended the word count.");
    }
}
