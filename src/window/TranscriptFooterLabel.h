#pragma once

#include <QLabel>
#include <QtGlobal>

class QContextMenuEvent;
class TranscriptWindow;

// The right-aligned text in a transcript window's toolbar: the frame rate with which timecodes
// are inserted (state 1, every new label's state) or the transcript's current width in pixels
// (state 2). Its contextual menu switches between the two.
class TranscriptFooterLabel : public QLabel
{
    Q_OBJECT

public:
    static constexpr qint64 StateFrameRate = 1;
    static constexpr qint64 StateWidth = 2;

    TranscriptFooterLabel(TranscriptWindow& window, QWidget* parent);

    TranscriptWindow& getTranscriptWindow() const { return mWindow; }
    bool isState(qint64 state) const { return mState == state; }
    bool showingWidth() const { return mState == StateWidth; }
    qint64 state() const { return mState; }
    void setState(qint64 state);
    void updateLabel();

    // The contextual menu's captions, and what choosing one does (letter case ignored).
    static QStringList contextualMenuCaptions()
    {
        return {QStringLiteral("Timecode Format"), QStringLiteral("Transcript Width")};
    }
    bool contextualMenuAction(const QString& caption);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TranscriptWindow& mWindow;
    qint64 mState = StateFrameRate;
};
