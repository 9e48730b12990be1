#pragma once

#include "media/MediaProviderFactory.h"
#include "media/MpvMediaProvider.h"
#include "media/RemoteCommand.h"
#include "mediapane/VideoSurfaceChooser.h"
#include "platform/MpvPlayer.h"
#include "timecode/TimeCode.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class FourTileButton;
class FourTileStickyButton;
class MediaClock;
class MediaPaneHost;
class MediaProvider;
class MediaProviderSubscription;
class MediaReference;
class MediaTimeBar;
class MovieMessageCanvasWidget;
class MpvSoftwareRenderer;
class OpenGLVideoView;
class PBCanvas;
class PlayPauseButton;
class QLabel;
class SoftwareVideoView;
class TimelineCanvas;
class TranscriptDocument;
class VideoAspectRatio;
class ZanLabel;

// The media pane of a transcript window: turns the document's media reference into exactly one
// media provider, follows it while it loads, shows its video, messages, time bar, timeline and
// on-screen remote in one column, and is the window's only road to the media. The provider's
// events reach the time bar first and the window (MediaPaneHost) second.
//
// Video is drawn by mpv with OpenGL into an OpenGL widget where that works (X11, Wayland), and by
// mpv's software renderer into a picture that a plain widget paints everywhere else (offscreen
// too). Neither render call waits for the display's frame timing, so typing never lags behind
// the video.
class MediaContainer : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // The player of file and URL media (its video is always rendered for the pane).
        MpvPlayer::Options player;
        MpvMediaProvider::Services services;
        // Replaces the file and URL provider (tests); receives the pane's message canvas.
        std::function<std::unique_ptr<MediaProvider>(std::shared_ptr<MediaReference>, MovieMessageCanvas*)>
            fileProviderMaker;
        // The clock of the play-rate throttle; the system clock when none.
        std::shared_ptr<MediaClock> clock;
        // How the video of file and URL media is drawn.
        VideoSurfaceChooser::Request videoSurface = VideoSurfaceChooser::Request::Automatic;
    };

    // Nothing is created for the media yet: embed the pane, then call initializeAfterEmbed. The
    // document belongs to the window and outlives the pane; it may be absent.
    MediaContainer(TranscriptDocument* document, const MediaReference& media, QWidget* parent = nullptr);
    MediaContainer(TranscriptDocument* document, const MediaReference& media, QWidget* parent,
                   Options options);
    ~MediaContainer() override;

    void setHost(MediaPaneHost* host) { mHost = host; }

    // ---- provider hosting ----
    // Creates the provider and brings the pane up. Asserts that the pane has been embedded.
    void initializeAfterEmbed();
    void updateMediaReference(const MediaReference& media);
    MediaProvider* getProvider() const { return mProvider.get(); }
    // The provider for a holder that may outlive the pane (the media inspector). The pane lets go
    // of the provider when it closes (prepareForRelease), so a provider kept beyond that no longer plays
    // anything and reaches neither the pane's player nor its canvas.
    std::shared_ptr<MediaProvider> getSharedProvider() const { return mProvider; }
    bool loading() const;
    void checkLoadState();
    TimeCode adjustedCurrentTime() const;
    TimeCode adjustedStartTime() const;
    TimeCode adjustedEndTime() const;
    void setAdjustedCurrentTime(const TimeCode& time);
    void sendProviderEvent(qint64 code);
    void transcriptSettingsChanged();
    // Stops the provider's player and lets it go (the window's close).
    void close();

    // ---- remote ----
    void doRemoteCommand(const RemoteCommand& command);
    void doRemoteCommandRelease(const RemoteCommand& command);
    void updateForMediaCapabilities();
    void enableRemote();
    void updateRemoteState();
    void updatePlayPauseImage(qint64 state);

    // ---- layout ----
    void resizeContainer();
    int calcPlayerHeight() const;
    qint64 naturalMediaWidth() const;

    // ---- aspect ratio, tracks, menus, warnings ----
    bool handleAspectRatioOption(int index);
    void updateAspectRatio(const VideoAspectRatio& ratio);
    void handleDisplayTracks();
    void handleEnableMenuItems();
    void updateMenus();
    void handleViewTimeline();
    void handleViewRemote();
    bool handleMediaRevealMediaFile();
    bool displayWarnings() const;
    void displayWarningMessages();

    // ---- parts, for the window and for checks ----
    const MediaReference& media() const { return *mMedia; }
    ZanLabel* titleLabel() const { return mTitleLabel; }
    QLabel* warningsLabel() const { return mWarningsLabel; }
    MovieMessageCanvasWidget* messageCanvas() const { return mMessageCanvas; }
    QWidget* player() const { return mPlayerView; }
    // The one of the two that shows the video; both null without a player of the pane's own.
    SoftwareVideoView* softwareVideo() const { return mSoftwareView; }
    OpenGLVideoView* openGLVideo() const { return mOpenGLView; }
    MpvPlayer* mpvPlayer() const { return mPlayer.get(); }
    TimelineCanvas* timeline() const { return mTimelineView; }
    MediaTimeBar* timeBar() const { return mTimeBar; }
    QWidget* remoteGroup() const { return mRemoteGroup; }
    FourTileButton* remoteStartBtn() const { return mRemoteStartBtn; }
    FourTileStickyButton* remoteFastRevBtn() const { return mRemoteFastRevBtn; }
    FourTileButton* remoteStepRevBtn() const { return mRemoteStepRevBtn; }
    FourTileButton* remoteStepBtn() const { return mRemoteStepBtn; }
    FourTileStickyButton* remoteFastBtn() const { return mRemoteFastBtn; }
    FourTileButton* remoteEndBtn() const { return mRemoteEndBtn; }
    FourTileButton* remoteSkipBackBtn() const { return mRemoteSkipBackBtn; }
    FourTileButton* remoteSkipForwardBtn() const { return mRemoteSkipForwardBtn; }
    PlayPauseButton* remotePlayPauseBtn() const { return mRemotePlayPauseBtn; }
    const QTimer& idleTimer() const { return mIdleTimer; }
    const QTimer& loadingTimer() const { return mLoadingTimer; }
    const QTimer& scanTimer() const { return mScanTimer; }
    bool holdsTemporaryCommand() const { return mTemporaryCommand.has_value(); }

    // The timer ticks, run by the timers.
    void idleTick();
    void scanTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildRemote();
    // The file and URL provider, for the provider factory.
    std::unique_ptr<MediaProvider> createNativeProvider(std::shared_ptr<MediaReference> media);
    void createVideoView();
    void setVideoKeepAspect(bool keep);
    void followWidths();
    bool optionHeld() const;
    void sendButtonCommand(qint64 id, const QVariant& parameter = QVariant());
    void pressSticky(qint64 heldId, qint64 optionId);
    void releaseSticky();

    TranscriptDocument* mDocument = nullptr;
    std::shared_ptr<MediaReference> mMedia;
    Options mOptions;
    MediaPaneHost* mHost = nullptr;
    std::unique_ptr<MpvPlayer> mPlayer;
    MpvSoftwareRenderer* mRenderer = nullptr;
    std::shared_ptr<MediaProvider> mProvider;
    std::unique_ptr<MediaProviderSubscription> mSubscription;
    std::optional<RemoteCommand> mTemporaryCommand;
    Qt::KeyboardModifiers mEventModifiers;
    bool mGoodbyeSaid = false;
    bool mLayingOut = false;

    ZanLabel* mTitleLabel = nullptr;
    MovieMessageCanvasWidget* mMessageCanvas = nullptr;
    QWidget* mPlayerView = nullptr;
    SoftwareVideoView* mSoftwareView = nullptr;
    OpenGLVideoView* mOpenGLView = nullptr;
    TimelineCanvas* mTimelineView = nullptr;
    QWidget* mRemoteGroup = nullptr;
    FourTileButton* mRemoteStartBtn = nullptr;
    FourTileStickyButton* mRemoteFastRevBtn = nullptr;
    FourTileButton* mRemoteStepRevBtn = nullptr;
    FourTileButton* mRemoteStepBtn = nullptr;
    FourTileStickyButton* mRemoteFastBtn = nullptr;
    FourTileButton* mRemoteEndBtn = nullptr;
    FourTileButton* mRemoteSkipBackBtn = nullptr;
    FourTileButton* mRemoteSkipForwardBtn = nullptr;
    PlayPauseButton* mRemotePlayPauseBtn = nullptr;
    MediaTimeBar* mTimeBar = nullptr;
    QLabel* mWarningsLabel = nullptr;
    QTimer mIdleTimer;
    QTimer mLoadingTimer;
    QTimer mScanTimer;
};
