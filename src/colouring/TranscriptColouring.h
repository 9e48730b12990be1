#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

class PlainTextSyntaxField;
class QPlainTextEdit;
class TranscriptSyntaxHost;
class TranscriptSyntaxManager;

// The colouring of one transcript window's text field: its syntax manager and the restyle timer
// that drives it. Every change of the field's text is reported to the manager and (re)starts the
// timer, repeating every second; each tick runs one update step with a styling budget of 200
// milliseconds, and the timer stops once the manager reports that nothing is pending. Colouring
// itself is no change of the text, so it never restarts the timer.
//
// The window owns it for its whole life and destroys it before the field; destroying it waits for
// a running parse, which never touches the window, the field or the preferences.
class TranscriptColouring : public QObject
{
    Q_OBJECT

public:
    static constexpr int TimerPeriod = 1000;
    static constexpr qint64 TickBudget = 200;

    TranscriptColouring(QPlainTextEdit& field, TranscriptSyntaxHost& window);
    ~TranscriptColouring() override;

    TranscriptSyntaxManager& manager() { return *mManager; }
    const QTimer& styleTimer() const { return mTimer; }

    // The text changed: the manager hears of it and the timer starts over.
    void transcriptModified();
    // The styling rules changed (preferences, appearance): everything is painted again.
    void transcriptStyleModified();
    // One tick of the restyle timer.
    void styleTick();
    // Makes the window's timecode index that of the current text, waiting for a running parse.
    void updateDOM();

private:
    void restartTimer();

    std::unique_ptr<PlainTextSyntaxField> mField;
    std::unique_ptr<TranscriptSyntaxManager> mManager;
    QTimer mTimer;
};
