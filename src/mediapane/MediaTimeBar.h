#pragma once

#include "media/MediaListener.h"
#include "timecode/TimeCode.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class CP_Slider;
class MediaClock;
class MediaProvider;
class PaintedCanvas;
class PlayRateButton;
class QLabel;
class TranscriptDocument;

// The strip under the player: the current media time in the middle (a click inserts it into the
// transcript, an Alt-click opens Go to Time), the volume level button at the left and the play
// rate at the right, each with a panel (volume slider; rate presets and steps) that shows while
// the mouse is near. Every rate change goes through one throttle: at most one rate reaches the
// provider per 300 ms, the latest request winning, so a fast wheel cannot flood the player.
class MediaTimeBar : public QWidget, public MediaListener
{
    Q_OBJECT
public:
    explicit MediaTimeBar(QWidget* parent = nullptr);
    ~MediaTimeBar() override;

    // The clock of the throttle (microseconds); the system clock unless a test gives another.
    void setClock(std::shared_ptr<MediaClock> clock);

    // Not owned: the window's document outlives the bar.
    void setDocument(TranscriptDocument* document);
    // Binds the provider (not owned) and brings the controls into line with it.
    void providerEvent(MediaProvider& provider, qint64 code) override;
    void idleTick();
    void transcriptSettingsChanged();
    TimeCode getCurrentTime() const;
    // The time of the label, at the document's rate, that names the frame on screen (the clock's
    // own frame without pictures): what the display shows.
    TimeCode getLabelTime() const;
    int getTimecodeLabelWidth() const;
    void updateTimeDisplay();
    void resizeControls();
    void updateVisibleControls(bool mouseInside, int x);

    // ---- volume ----
    void updateVolume();
    // The tile row of the level button for a volume: 0 loud ... 3 silent.
    static int volumeRow(qint64 level);
    int shownVolumeRow() const;

    // ---- play rate ----
    void setRate(double rate);
    void adjustRate(qint64 steps);
    double getPromisedRate() const;
    void updateRate();
    // One run of the throttle timer.
    void throttleTick();
    bool waitingToChangeRate() const { return mWaitingToChangeRate; }
    bool throttleTimerRunning() const { return mRateThrottleTimer.isActive(); }
    // The rate that steps from a rate give, limited to 0.1 ... 10 after the last step.
    static double steppedRate(double rate, qint64 steps);
    static double decimalRound(double value, double step);
    static QString rateToString(double rate);

    // ---- the controls, for the pane and for checks ----
    QLabel* timeDisplay() const { return mCurrentTimeDisplay; }
    PaintedCanvas* volumeButton() const { return mVolumeButton; }
    PaintedCanvas* rateButton() const { return mRateButton; }
    PaintedCanvas* volumeExtras() const { return mVolumeExtras; }
    PaintedCanvas* rateExtras() const { return mRateExtras; }
    CP_Slider* volumeSlider() const { return mVolumeSlider; }
    PlayRateButton* preset05() const { return mPreset05; }
    PlayRateButton* preset1x() const { return mPreset1x; }
    PlayRateButton* preset2x() const { return mPreset2x; }
    PlayRateButton* rateSlower() const { return mRateSlower; }
    PlayRateButton* rateFaster() const { return mRateFaster; }

Q_SIGNALS:
    void insertTime();
    void openGoToTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    void trackMouse(QWidget* widget);
    void paintRateButton(QPainter& painter);
    // The smallest type the rate button's text takes to fit.
    static constexpr int kSmallestRateTextSize = 8;
    void paintVolumeButton(QPainter& painter);
    void onSliderChanged(int value);

    TranscriptDocument* mDocument = nullptr;
    MediaProvider* mProvider = nullptr;
    std::shared_ptr<MediaClock> mClock;
    bool fBlockUpdates = false;
    double mRequestedRate = 0.0;
    double mTimeOfLastRateChange = 0.0;
    bool mWaitingToChangeRate = false;
    bool mTimeDisplayPressed = false;

    QLabel* mCurrentTimeDisplay = nullptr;
    PaintedCanvas* mVolumeButton = nullptr;
    PaintedCanvas* mRateButton = nullptr;
    PaintedCanvas* mVolumeExtras = nullptr;
    CP_Slider* mVolumeSlider = nullptr;
    PaintedCanvas* mRateExtras = nullptr;
    PlayRateButton* mPreset05 = nullptr;
    PlayRateButton* mPreset1x = nullptr;
    PlayRateButton* mPreset2x = nullptr;
    PlayRateButton* mRateSlower = nullptr;
    PlayRateButton* mRateFaster = nullptr;
    QTimer mRateThrottleTimer;
};
