#include "colouring/TranscriptColouring.h"

#include "colouring/LineMirror.h"
#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptSyntaxManager.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

TranscriptColouring::TranscriptColouring(QPlainTextEdit& field, TranscriptSyntaxHost& window)
    : mField(std::make_unique<PlainTextSyntaxField>(field)),
      mMirror(std::make_unique<LineMirror>(*field.document())),
      mManager(std::make_unique<TranscriptSyntaxManager>(*mField, window)), mEditor(&field)
{
    mManager->setLineMirror(mMirror.get());
    // Lines read on a worker: the parse that waited for them starts at once.
    mMirror->setReadHandler([this] {
        if (mTimer.isActive() && (mManager->state() == SyntaxManager::Invalid ||
                                  mManager->state() == SyntaxManager::ThreadOutdated))
            styleTick();
    });
    // Blocks that come near the view of a long text get their colours from the manager.
    mField->setColourSource(
        [this](qint64 fromPoints, qint64 toPoints, std::vector<SyntaxField::ColourSpan>& spans) {
            return mManager != nullptr && mManager->coloursOfLines(fromPoints, toPoints, spans);
        });
    mTimer.setSingleShot(false);
    connect(&mTimer, &QTimer::timeout, this, &TranscriptColouring::styleTick);
    connect(&field, &QPlainTextEdit::textChanged, this, &TranscriptColouring::transcriptModified);
    mAheadTimer.setSingleShot(true);
    mAheadTimer.setInterval(0);
    connect(&mAheadTimer, &QTimer::timeout, this, &TranscriptColouring::paintAhead);
    mEditedTimer.setSingleShot(true);
    mEditedTimer.setInterval(EditedLinesDelay);
    connect(&mEditedTimer, &QTimer::timeout, this, &TranscriptColouring::paintEditedLines);
    connect(field.document(), &QTextDocument::contentsChange, this, &TranscriptColouring::contentsChanged);
    connect(field.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (paintsAhead())
            scheduleAheadPaint();
    });
    field.viewport()->installEventFilter(this);
    // A field that holds text already shows it uncoloured.
    if (!field.document()->isEmpty())
        scheduleAheadPaint();
}

TranscriptColouring::~TranscriptColouring()
{
    // Nothing of the field reaches this object once its parts start going.
    mAheadTimer.stop();
    mEditedTimer.stop();
    if (mEditor != nullptr) {
        mEditor->viewport()->removeEventFilter(this);
        disconnect(mEditor->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(mEditor->document(), nullptr, this, nullptr);
    }
    mField->setColourSource({});
    mMirror->setReadHandler({});
    // The manager joins its worker before the field adapter it paints through goes.
    mManager.reset();
}

QList<QTextLayout::FormatRange> TranscriptColouring::blockColours(const QTextBlock& block)
{
    return mField->blockColours(block);
}

bool TranscriptColouring::nearBlocksPending() const
{
    return mField->nearBlocksPending();
}

void TranscriptColouring::expectText(const QString& text)
{
    mMirror->expectText(text);
}

void TranscriptColouring::transcriptModified()
{
    mManager->handleTextChanged();
    restartTimer();
}

void TranscriptColouring::transcriptStyleModified()
{
    mManager->handleStyleChanged();
    // The lines on show were painted at once from a parse of the current text.
    if (mManager->state() == SyntaxManager::UpdatingLines)
        mAheadArmed = false;
    restartTimer();
}

void TranscriptColouring::styleTick()
{
    const qint64 before = mManager->state();
    mManager->updateField(TickBudget);
    // The first pass after a parse paints every line on show.
    if (before == SyntaxManager::PendingThread && mManager->state() >= SyntaxManager::UpdatingLines)
        mAheadArmed = false;
    if (mManager->updateComplete()) {
        mPaintedThrough = true;
        mTimer.stop();
    }
}

void TranscriptColouring::updateDOM()
{
    if (!mManager->makeIndexCurrent())
        mManager->parseImmediately();
}

void TranscriptColouring::restartTimer()
{
    mTimer.start(TimerPeriod);
}

void TranscriptColouring::contentsChanged(int from, int removed, int added)
{
    if (mEditor == nullptr)
        return;
    const quint64 before = mMirror->version();
    // The lines that earlier edits changed and that wait for their paint, as they stand before
    // this edit.
    qsizetype waitingFirst = 0;
    qsizetype waitingLastOld = 0;
    qsizetype waitingLast = -1;
    const bool waiting = mEditedTimer.isActive() &&
                         mMirror->changedSince(mPaintedVersion, waitingFirst, waitingLastOld, waitingLast) &&
                         waitingLast >= waitingFirst;
    mMirror->contentsChange(from, removed, added);
    const int length = mEditor->document()->characterCount();
    // Loaded or pasted text, or a short text replaced whole.
    if (added >= ArrivingText || (from == 0 && added > 0 && added >= length - 1)) {
        mAheadArmed = true;
        mPaintedThrough = false;
        scheduleAheadPaint();
    } else if (!mEditedTimer.isActive()) {
        mPaintedVersion = before;
        mEditedTimer.start();
    } else if (waiting) {
        // Two edits far apart within the delay (a key typed here right after a change there) make
        // one stretch too long to paint, and both would wait for the parse of the whole text: the
        // lines waiting are painted now, and this edit's after the delay.
        qsizetype first = 0;
        qsizetype lastOld = 0;
        qsizetype last = 0;
        qsizetype allFirst = 0;
        qsizetype allLastOld = 0;
        qsizetype allLast = 0;
        if (mMirror->changedSince(before, first, lastOld, last) &&
            (!mMirror->changedSince(mPaintedVersion, allFirst, allLastOld, allLast) ||
             allLast - allFirst >= EditedLinesLimit)) {
            // Lines behind this edit moved with the lines it added or took away.
            if (waitingFirst > lastOld) {
                waitingFirst += last - lastOld;
                waitingLast += last - lastOld;
            }
            paintLines(waitingFirst, waitingLast);
            mPaintedVersion = before;
            mEditedTimer.start();
        }
    }
}

void TranscriptColouring::paintEditedLines()
{
    qsizetype first = 0;
    qsizetype lastOld = 0;
    qsizetype last = 0;
    if (mEditor == nullptr || mManager == nullptr ||
        !mMirror->changedSince(mPaintedVersion, first, lastOld, last))
        return;
    paintLines(first, last);
}

void TranscriptColouring::paintLines(qsizetype first, qsizetype last)
{
    if (mEditor == nullptr || mManager == nullptr || last < first || last - first >= EditedLinesLimit)
        return;
    const QTextDocument* document = mEditor->document();
    const QTextBlock from = document->findBlockByNumber(int(first));
    const QTextBlock to = document->findBlockByNumber(int(last));
    if (!from.isValid() || !to.isValid())
        return;
    mManager->paintLinesAhead(from.position(), to.position() + to.length() - 1);
}

void TranscriptColouring::scheduleAheadPaint()
{
    if (!mAheadTimer.isActive())
        mAheadTimer.start();
}

void TranscriptColouring::paintAhead()
{
    if (paintsAhead() && mManager != nullptr)
        mManager->paintVisibleLinesAhead();
}

bool TranscriptColouring::eventFilter(QObject* watched, QEvent* event)
{
    if (paintsAhead() && mEditor != nullptr && watched == mEditor->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleAheadPaint();
    return QObject::eventFilter(watched, event);
}
