#include "colouring/TranscriptColouring.h"

#include "colouring/PlainTextSyntaxField.h"
#include "colouring/TranscriptSyntaxManager.h"

#include <QPlainTextEdit>

TranscriptColouring::TranscriptColouring(QPlainTextEdit& field, TranscriptSyntaxHost& window)
    : mField(std::make_unique<PlainTextSyntaxField>(field)),
      mManager(std::make_unique<TranscriptSyntaxManager>(*mField, window))
{
    mTimer.setSingleShot(false);
    connect(&mTimer, &QTimer::timeout, this, &TranscriptColouring::styleTick);
    connect(&field, &QPlainTextEdit::textChanged, this, &TranscriptColouring::transcriptModified);
}

TranscriptColouring::~TranscriptColouring()
{
    // The manager joins its worker before the field adapter it paints through goes.
    mManager.reset();
}

void TranscriptColouring::transcriptModified()
{
    mManager->handleTextChanged();
    restartTimer();
}

void TranscriptColouring::transcriptStyleModified()
{
    mManager->handleStyleChanged();
    restartTimer();
}

void TranscriptColouring::styleTick()
{
    mManager->updateField(TickBudget);
    if (mManager->updateComplete())
        mTimer.stop();
}

void TranscriptColouring::updateDOM()
{
    mManager->parseImmediately();
}

void TranscriptColouring::restartTimer()
{
    mTimer.start(TimerPeriod);
}
