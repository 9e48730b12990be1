#pragma once

#include "window/AdjustTimecodesTarget.h"
#include "window/CurrentFrameSource.h"
#include "window/DocumentSaverHost.h"
#include "window/GoToTimeHost.h"
#include "window/MediaSizeHost.h"
#include "window/TranscriptWidthHost.h"
#include "window/WindowCommandTarget.h"
#include "window/WindowPartHost.h"

class TranscriptWindow;

// What the window's dialogs, its commands, its saving and its other parts read and move through the
// window. They are kept apart from the window's own interface, whose names (the window's geometry
// text, its const media time) differ from what these commands need. Where two of them ask the same
// (the media time, the dialog parent, the document brought up to date), one answer serves both.
class TranscriptWindowDialogHost : public AdjustTimecodesTarget,
                                   public MediaSizeHost,
                                   public TranscriptWidthHost,
                                   public CurrentFrameSource,
                                   public GoToTimeHost,
                                   public DocumentSaverHost,
                                   public WindowCommandTarget,
                                   public WindowPartHost
{
public:
    explicit TranscriptWindowDialogHost(TranscriptWindow& window) : mWindow(window) {}

    // Adjust Timecodes
    TranscriptField& adjustedField() override;
    const TranscriptWindowInterface& timecodeStyle() const override;

    // Set Size
    qint64 naturalMediaWidth() const override;
    qint64 mediaPaneWidth() const override;
    qint64 transcriptWidth() const override;
    QRect windowGeometry() const override;
    QList<QRect> screenGeometries() const override;
    void setWindowWidth(qint64 width) override;
    void moveSplitter(qint64 distance) override;
    bool splitterDisablesLiveDrag() const override;
    void adjustLeftColumn() override;
    void requestRedraw() override;

    // Set Transcript Width
    QWidget* sheetParent() override;
    qint64 windowWidth() const override;

    // Current frame
    QImage getCurrentFrame() override;
    TimeCode getCurrentTime() override;
    qint64 getFPS() const override;
    bool getOmitFrames() const override;
    FileUtilities::OptionalItem documentFile() const override;

    // Go to Time
    QWidget* dialogParent() override;
    void updateDOM() override;
    std::shared_ptr<const TranscriptDOM> currentDOM() const override;
    TimeCodeFormatter getTimeCodeFormatter() const override;
    void setCurrentTime(const TimeCode& time) override;
    void scrollFieldTo(const TimeCode& time) override;

    // The window's parts (and dialogParent above)
    TranscriptDocument& document() override;
    TranscriptField& transcriptField() override;
    std::shared_ptr<const TranscriptDOM> timecodeIndex() const override;
    MediaContainer* mediaPane() const override;
    void updateDocument() override;
    void rebuildMediaPane() override;

    // Saving
    void updateTitle() override;

    // Remote commands
    void insertCurrentTime() override;
    void setMediaSize(const QString& text) override;
    void insertSnippet(const QString& text, const QString& name) override;
    void selectSnippet() override;
    void selectNextPrevTime(bool next) override;
    void goNextPrevTime(bool next) override;
    MediaContainer* commandPane() override;

private:
    TranscriptWindow& mWindow;
};
