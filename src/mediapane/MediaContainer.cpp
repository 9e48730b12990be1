/*
 * Hosts one medium's picture, time bar, timeline and remote buttons in a single column and keeps
 * them in step with its provider. The constructor builds the controls; initializeAfterEmbed, which
 * needs the widget to have a parent, then creates the provider. Buttons turn into commands sent to
 * the provider, and its events come back through sendProviderEvent to the time bar and the host.
 * Three timers poll for load progress, for the idle display and for scanning. Changes of
 * visibility or size lead to resizeContainer, which stacks the visible parts, and close takes
 * leave of the provider once.
 */
#include "mediapane/MediaContainer.h"

#include "controls/DialogUtilities.h"
#include "controls/FourTileButton.h"
#include "controls/FourTileStickyButton.h"
#include "controls/MenuItemNames.h"
#include "controls/ZanLabel.h"
#include "core/FileUtilities.h"
#include "core/Logger.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "media/ImpreciseTiming.h"
#include "media/MediaProvider.h"
#include "media/MediaProviderSubscription.h"
#include "media/RemoteCommandIds.h"
#include "media/SoundOutputWarning.h"
#include "mediapane/MediaPaneHost.h"
#include "mediapane/MediaPanePictures.h"
#include "mediapane/MediaTimeBar.h"
#include "mediapane/MovieMessageCanvasWidget.h"
#include "mediapane/OpenGLVideoView.h"
#include "mediapane/PlayPauseButton.h"
#include "mediapane/SoftwareVideoView.h"
#include "mediapane/TimelineCanvas.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "platform/MpvSoftwareRenderer.h"
#include "settings/VideoAspectRatio.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

const QColor kPaneColor(0x2F, 0x2F, 0x2F);

} // namespace

MediaContainer::MediaContainer(TranscriptDocument* document, const MediaReference& media, QWidget* parent)
    : MediaContainer(document, media, parent, Options())
{
}

// The reference is copied into a shared object that is also handed to the provider. Later changes
// made here, such as a new aspect ratio, do not reach the caller's object.
MediaContainer::MediaContainer(TranscriptDocument* document, const MediaReference& media, QWidget* parent,
                               Options options)
    : QWidget(parent), mDocument(document), mMedia(std::make_shared<MediaReference>(media)),
      mOptions(std::move(options))
{
    resize(320, 700);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x23, 0x23, 0x23));
    setPalette(palette);
    // The timers are only set to four ticks a second here. Loading starts in checkLoadState,
    // idling in updateForMediaCapabilities and scanning in updateRemoteState.
    for (QTimer* timer : {&mIdleTimer, &mLoadingTimer, &mScanTimer})
        timer->setInterval(250);
    connect(&mIdleTimer, &QTimer::timeout, this, &MediaContainer::idleTick);
    connect(&mLoadingTimer, &QTimer::timeout, this, &MediaContainer::checkLoadState);
    connect(&mScanTimer, &QTimer::timeout, this, &MediaContainer::scanTick);
    buildControls();
}

MediaContainer::~MediaContainer()
{
    // The subscription and the provider go before the player they use.
    mSubscription.reset();
    // This must come while mProvider is still set, because close does nothing without a provider.
    close();
    mProvider.reset();
    // The video view frees its render context before the player's handle goes.
    delete mPlayerView;
    // The other two pointers name the same view that was just deleted, so they are cleared and not
    // deleted again.
    mPlayerView = nullptr;
    mSoftwareView = nullptr;
    mOpenGLView = nullptr;
    mPlayer.reset();
}

// ---- controls ----

void MediaContainer::buildControls()
{
    mTitleLabel = new ZanLabel(this);
    mTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    mTitleLabel->setTextFormat(Qt::PlainText);
    mTitleLabel->setGeometry(4, 0, 294, 24);
    // A placeholder until initializeAfterEmbed puts the medium's name here and shows the label.
    mTitleLabel->setCompleteText(QStringLiteral("Select Media Source..."));
    mTitleLabel->setToolTip(QStringLiteral("Click to select media source"));
    QFont titleFont = mTitleLabel->font();
    titleFont.setPointSize(12);
    mTitleLabel->setFont(titleFont);
    mTitleLabel->beClickable(QColor(0x88, 0x88, 0x88), QColor(0xDD, 0xDD, 0xFF));
    mTitleLabel->hide();
    // mHost is looked up at the click, not now, so a host may be set after the controls are built.
    // Without one the click does nothing.
    connect(mTitleLabel, &ZanLabel::action, this, [this] {
        if (mHost)
            mHost->showDefineMedia();
    });

    mMessageCanvas = new MovieMessageCanvasWidget(this);
    mMessageCanvas->setObjectName(QStringLiteral("MessageCanvas"));
    mMessageCanvas->setGeometry(0, 36, 320, 180);
    mMessageCanvas->hide();
    // A press on the canvas asks for a medium only while none is defined; with a medium it is
    // ignored.
    connect(mMessageCanvas, &MovieMessageCanvasWidget::pressed, this, [this] {
        if (mMedia->isType(MediaReference::TypeUndefined) && mHost)
            mHost->showDefineMedia();
    });

    mTimelineView = new TimelineCanvas(this);
    mTimelineView->setObjectName(QStringLiteral("TimelineView"));
    mTimelineView->setGeometry(0, 503, 320, 61);
    mTimelineView->hide();

    buildRemote();

    mTimeBar = new MediaTimeBar(this);
    mTimeBar->setObjectName(QStringLiteral("TimeBar"));
    mTimeBar->setGeometry(0, 228, 320, 36);
    // The clock has to be in place before the bar gets its document; without one in the options
    // the bar keeps its own.
    if (mOptions.clock)
        mTimeBar->setClock(mOptions.clock);
    mTimeBar->setDocument(mDocument);
    connect(mTimeBar, &MediaTimeBar::insertTime, this, [this] {
        if (mHost)
            mHost->insertCurrentTime();
    });
    connect(mTimeBar, &MediaTimeBar::openGoToTime, this, [this] {
        if (mHost)
            mHost->doGoTime();
    });

    mWarningsLabel = new QLabel(this);
    mWarningsLabel->setObjectName(QStringLiteral("WarningsLabel"));
    mWarningsLabel->setTextFormat(Qt::PlainText);
    mWarningsLabel->setGeometry(284, 0, 36, 24);
    // U+FE0E asks for the text form of the warning sign, so that it takes the orange text colour
    // set below instead of appearing as a coloured emoji.
    mWarningsLabel->setText(QString(QChar(0x26A0)) + QChar(0xFE0E));
    mWarningsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont warningFont = mWarningsLabel->font();
    warningFont.setPointSize(20);
    mWarningsLabel->setFont(warningFont);
    QPalette warningPalette = mWarningsLabel->palette();
    warningPalette.setColor(QPalette::WindowText, QColor(0xFF, 0x93, 0x00));
    mWarningsLabel->setPalette(warningPalette);
    mWarningsLabel->setToolTip(QStringLiteral("Click for more information"));
    mWarningsLabel->hide();
    // The press on this label is caught in eventFilter, which opens the messages.
    mWarningsLabel->installEventFilter(this);
}

void MediaContainer::buildRemote()
{
    using G = MediaPanePictures::RemoteGlyph;
    mRemoteGroup = new QWidget(this);
    mRemoteGroup->setObjectName(QStringLiteral("RemoteGroup"));
    // The button positions below are relative to this group and fill its width: the last button of
    // the lower row starts at 190 and is 36 wide, ending at 226. resizeContainer moves the group
    // as a whole and does not scale it.
    mRemoteGroup->setGeometry(0, 276, 226, 150);

    // Shared setup for both kinds of tile button. It returns the concrete button type, so the
    // result can be assigned to a typed member. The event filter is what lets optionHeld() know
    // whether Alt was down.
    auto tileButton = [this]<typename Button>(Button* button, const char* name, G glyph, QRect geometry,
                                              const char* tip) {
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(geometry);
        button->setBackdrop(MediaPanePictures::remoteStrip(glyph, geometry.width(), geometry.height()));
        button->setToolTip(QString::fromLatin1(tip));
        button->installEventFilter(this);
        return button;
    };
    auto springy = [&](const char* name, G glyph, QRect geometry, const char* tip) {
        return tileButton(new FourTileButton(mRemoteGroup), name, glyph, geometry, tip);
    };
    auto sticky = [&](const char* name, G glyph, QRect geometry, const char* tip) {
        return tileButton(new FourTileStickyButton(mRemoteGroup), name, glyph, geometry, tip);
    };

    // This button does not go through tileButton and gets no event filter, as its action makes no
    // use of the Alt key.
    mRemotePlayPauseBtn = new PlayPauseButton(mRemoteGroup);
    mRemotePlayPauseBtn->setObjectName(QStringLiteral("RemotePlayPauseBtn"));
    mRemotePlayPauseBtn->setGeometry(63, 8, 100, 84);
    mRemotePlayPauseBtn->setToolTip(QStringLiteral("Play Forward"));
    mRemoteSkipBackBtn = springy("RemoteSkipBackBtn", G::SkipBack, {0, 33, 50, 42}, "Skip Back");
    mRemoteSkipForwardBtn =
        springy("RemoteSkipForwardBtn", G::SkipForward, {176, 33, 50, 42}, "Skip Forward");
    mRemoteStartBtn = springy("RemoteStartBtn", G::Start, {0, 104, 36, 30}, "Rewind To Beginning");
    mRemoteFastRevBtn =
        sticky("RemoteFastRevBtn", G::Review, {38, 104, 36, 30}, "Review (Alt-click to Rewind)");
    mRemoteStepRevBtn = springy("RemoteStepRevBtn", G::StepBack, {76, 104, 36, 30},
                                "Rewind One Second (Alt-click to rewind one frame)");
    mRemoteStepBtn = springy("RemoteStepBtn", G::Step, {114, 104, 36, 30},
                             "Advance One Second (Alt-click to advance one frame)");
    mRemoteFastBtn = sticky("RemoteFastBtn", G::Cue, {152, 104, 36, 30}, "Cue (Alt-click to Fast Forward)");
    mRemoteEndBtn = springy("RemoteEndBtn", G::End, {190, 104, 36, 30}, "Fast Forward to End");

    using Id = qint64;
    connect(mRemoteStartBtn, &PBCanvas::pbClick, this,
            [this] { sendButtonCommand(RemoteCommandIds::JumpToBeginning); });
    connect(mRemoteEndBtn, &PBCanvas::pbClick, this,
            [this] { sendButtonCommand(RemoteCommandIds::JumpToEnd); });
    // A plain click skips by 1, while Alt sends the separate one-frame command, which takes no
    // parameter. Id makes the QVariant hold a 64-bit integer.
    connect(mRemoteStepRevBtn, &PBCanvas::pbClick, this, [this] {
        if (optionHeld())
            sendButtonCommand(RemoteCommandIds::RewindOneFrame);
        else
            sendButtonCommand(RemoteCommandIds::SkipBack, Id(1));
    });
    connect(mRemoteStepBtn, &PBCanvas::pbClick, this, [this] {
        if (optionHeld())
            sendButtonCommand(RemoteCommandIds::AdvanceOneFrame);
        else
            sendButtonCommand(RemoteCommandIds::SkipForward, Id(1));
    });
    // The same commands as the step buttons, with 5 in place of 1.
    connect(mRemoteSkipBackBtn, &PBCanvas::pbClick, this,
            [this] { sendButtonCommand(RemoteCommandIds::SkipBack, Id(5)); });
    connect(mRemoteSkipForwardBtn, &PBCanvas::pbClick, this,
            [this] { sendButtonCommand(RemoteCommandIds::SkipForward, Id(5)); });
    connect(mRemoteFastRevBtn, &PBCanvas::pbClick, this,
            [this] { pressSticky(RemoteCommandIds::Review, RemoteCommandIds::Rewind); });
    connect(mRemoteFastBtn, &PBCanvas::pbClick, this,
            [this] { pressSticky(RemoteCommandIds::Cue, RemoteCommandIds::FastForward); });
    // Both buttons share one release handler, because mTemporaryCommand remembers which command
    // was started by the press.
    connect(mRemoteFastRevBtn, &PBCanvas::pbMouseUp, this, &MediaContainer::releaseSticky);
    connect(mRemoteFastBtn, &PBCanvas::pbMouseUp, this, &MediaContainer::releaseSticky);
    connect(mRemotePlayPauseBtn, &LayeredButton::Action, this,
            [this] { sendButtonCommand(RemoteCommandIds::TogglePauseAndPlay); });
}

// Qt runs an event filter before the watched widget's own handler, so the modifiers stored here
// are already current when a button's click handler asks optionHeld(). Button events are passed
// on; only a press on the warning sign is consumed.
bool MediaContainer::eventFilter(QObject* watched, QEvent* event)
{
    // The Alt key is read from the mouse event being handled, at the moment a button's handler
    // runs (the press of a sticky button, the release of the others).
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        mEventModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    if (watched == mWarningsLabel && event->type() == QEvent::MouseButtonPress) {
        displayWarningMessages();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MediaContainer::optionHeld() const
{
    return mEventModifiers.testFlag(Qt::AltModifier);
}

void MediaContainer::showEvent(QShowEvent* event)
{
    // The darker grey from the constructor holds until the first show; from then on the background
    // is kPaneColor.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPaneColor);
    setPalette(palette);
    QWidget::showEvent(event);
}

// ---- provider hosting ----

void MediaContainer::initializeAfterEmbed()
{
    // Without a parent, window() would be this container itself, and checkLoadState passes
    // window() to the provider's notices.
    Logger::assertCondition(parentWidget() != nullptr, QStringLiteral("Call after embedding the container"));
    // The lambda leads back to createNativeProvider, which also creates the player and the video
    // view. If the factory does not call it, mPlayerView stays null, and the layout code tests for
    // that.
    mProvider = MediaProviderFactory::createProvider(
        mMedia, mMessageCanvas,
        [this](std::shared_ptr<MediaReference> media) { return createNativeProvider(std::move(media)); });

    mTitleLabel->setCompleteText(mMedia->getName());
    mTitleLabel->show();
    // Runs before the subscription exists. If the medium is still loading, this starts the timer
    // that goes on asking.
    checkLoadState();
    if (mProvider) {
        // The buttons are updated first, then the time bar and the host hear of the event. The
        // callback uses this object, which is why the destructor drops the subscription before
        // anything else.
        mSubscription = std::make_unique<MediaProviderSubscription>(*mProvider, [this](qint64 code) {
            if (code == MediaProvider::ProviderEventLoadChanged ||
                code == MediaProvider::ProviderEventStateChanged)
                updateRemoteState();
            sendProviderEvent(code);
        });
    }
    // Gives the button its play icon until updateRemoteState reads the provider's real state.
    updatePlayPauseImage(MediaState::TransportPause);
    sendProviderEvent(MediaProvider::ProviderEventLoadChanged);
    // A file or URL that was ready at the first check broadcast its "loaded" before the pane
    // listened: hand it on now, so the window still compares the media's frame rate.
    const bool native = mMedia->isType(MediaReference::TypeFile) || mMedia->isType(MediaReference::TypeURL);
    if (native && mProvider && mProvider->loadState() == MediaProvider::LoadStateReady)
        sendProviderEvent(MediaProvider::ProviderEventLoaded);
    mTimelineView->configure(mDocument, mProvider.get());
    updateForMediaCapabilities();
    resizeContainer();
}

std::unique_ptr<MediaProvider> MediaContainer::createNativeProvider(std::shared_ptr<MediaReference> media)
{
    std::unique_ptr<MediaProvider> provider;
    // A maker given in the options replaces the built-in player altogether: neither mPlayer nor a
    // video view is created on this path.
    if (mOptions.fileProviderMaker) {
        provider = mOptions.fileProviderMaker(std::move(media), mMessageCanvas);
    } else {
        MpvPlayer::Options playerOptions = mOptions.player;
        // The options are copied and the video mode is overridden whatever the caller chose,
        // because the picture is drawn in a view belonging to this container.
        playerOptions.video = MpvPlayer::Options::Video::Render;
        mPlayer = std::make_unique<MpvPlayer>(playerOptions);
        createVideoView();
        provider = std::make_unique<MpvMediaProvider>(std::move(media), mPlayer.get(), mMessageCanvas,
                                                      mOptions.services);
    }
    Logger::assertCondition(provider != nullptr, QStringLiteral("Assign a valid provider subclass"));
    return provider;
}

void MediaContainer::createVideoView()
{
    // The renderer must be attached before the provider opens the medium.
    if (VideoSurfaceChooser::choose(mOptions.videoSurface) == VideoSurfaceChooser::Surface::OpenGL) {
        // The view is held by a unique_ptr until prepare succeeds. On failure it is destroyed at
        // the end of this block and mPlayerView stays null, which leads to the software path
        // below.
        auto view = std::make_unique<OpenGLVideoView>(mPlayer.get(), this);
        view->setGeometry(-328, -112, 320, 100);
        if (view->prepare()) {
            mOpenGLView = view.release();
            mPlayerView = mOpenGLView;
        } else {
            Logger::warning(QStringLiteral("media"),
                            QStringLiteral("OpenGL video is not available; drawing video in software"));
        }
    }
    // Reached both when software drawing was chosen and when OpenGL could not be prepared.
    if (!mPlayerView) {
        mRenderer = new MpvSoftwareRenderer(mPlayer.get(), mPlayer.get());
        mSoftwareView = new SoftwareVideoView(mRenderer, this);
        mPlayerView = mSoftwareView;
    }
    mPlayerView->setObjectName(QStringLiteral("AVFPlayer"));
    // Parked outside the visible area: from x -328 and 320 wide it ends at -8, and from y -112 and
    // 100 high it ends at -12. resizeContainer moves it into the column.
    mPlayerView->setGeometry(-328, -112, 320, 100);
    // With a fixed ratio the view itself gets the wanted shape from calcPlayerHeight, so the
    // picture has to stretch to fill it instead of keeping its own proportions.
    setVideoKeepAspect(!mMedia->aspectRatio || mMedia->aspectRatio->usesMediaRatio());
    mPlayerView->show();
}

// At most one of the two pointers is set, and both are null when there is no built-in player.
void MediaContainer::setVideoKeepAspect(bool keep)
{
    if (mSoftwareView)
        mSoftwareView->setKeepAspect(keep);
    if (mOpenGLView)
        mOpenGLView->setKeepAspect(keep);
}

bool MediaContainer::loading() const
{
    return mProvider && mProvider->loadState() == MediaProvider::LoadStateLoading;
}

void MediaContainer::checkLoadState()
{
    if (!mProvider)
        return;
    // Progress is checked before the state is read, so that the switch acts on the newest state.
    mProvider->checkLoadProgress();
    switch (mProvider->loadState()) {
    case MediaProvider::LoadStateLoading:
        // Starting a running QTimer restarts its interval, so a call from the timer's own tick
        // just waits another 250 ms.
        mLoadingTimer.start();
        updateForMediaCapabilities();
        break;
    case MediaProvider::LoadStateReady:
        // With the timer stopped first, no later tick can come back here and repeat the two checks
        // below.
        mLoadingTimer.stop();
        updateForMediaCapabilities();
        mProvider->checkImpreciseTiming(window());
        mProvider->checkPlaybackNotices(window());
        break;
    case MediaProvider::LoadStateFailed:
        mLoadingTimer.stop();
        // Hidden before updateForMediaCapabilities, whose layout pass skips hidden parts and so
        // closes the gap left by the picture.
        if (mPlayerView)
            mPlayerView->hide();
        updateForMediaCapabilities();
        break;
    default:
        break;
    }
}

TimeCode MediaContainer::adjustedCurrentTime() const
{
    // Without a provider the three time getters answer with a zero time, so callers need no test
    // of their own.
    return mProvider ? mProvider->adjustedCurrentTime() : TimeCode(0, 600);
}

TimeCode MediaContainer::adjustedStartTime() const
{
    return mProvider ? mProvider->adjustedStartTime() : TimeCode(0, 600);
}

TimeCode MediaContainer::adjustedEndTime() const
{
    return mProvider ? mProvider->adjustedEndTime() : TimeCode(0, 600);
}

void MediaContainer::setAdjustedCurrentTime(const TimeCode& time)
{
    if (mProvider)
        mProvider->setAdjustedCurrentTime(time);
}

// The single way by which events reach the time bar and then the host. It serves the provider's
// own events and those this class raises itself.
void MediaContainer::sendProviderEvent(qint64 code)
{
    if (!mProvider)
        return;
    mTimeBar->providerEvent(*mProvider, code);
    if (mHost)
        mHost->providerEvent(*mProvider, code);
}

void MediaContainer::transcriptSettingsChanged()
{
    mTimeBar->transcriptSettingsChanged();
}

// The new values are assigned into the existing shared object, so whoever holds that pointer sees
// them. The assignment announces nothing, hence the call to the provider.
void MediaContainer::updateMediaReference(const MediaReference& media)
{
    *mMedia = media;
    if (mProvider)
        mProvider->updateMediaReference(mMedia);
    mTitleLabel->setCompleteText(mMedia->getName());
}

// Reached from closeEvent and from the destructor; mGoodbyeSaid makes the second call do nothing.
// The timers stop before prepareForRelease so that no tick polls a provider that is being wound
// down. The widget itself is neither hidden nor closed here.
void MediaContainer::close()
{
    if (mProvider && !mGoodbyeSaid) {
        mGoodbyeSaid = true;
        mIdleTimer.stop();
        mLoadingTimer.stop();
        mScanTimer.stop();
        mProvider->prepareForRelease();
    }
}

void MediaContainer::closeEvent(QCloseEvent* event)
{
    close();
    QWidget::closeEvent(event);
}

void MediaContainer::idleTick()
{
    if (!mProvider)
        return;
    mTimelineView->requestUpdate();
    mTimeBar->idleTick();
    // The check comes before updateRemoteState, so the buttons show the state as it stands
    // afterwards.
    mProvider->sanityCheckState();
    updateRemoteState();
}

void MediaContainer::scanTick()
{
    if (mProvider)
        mProvider->updateScanPosition();
}

// ---- remote ----

void MediaContainer::doRemoteCommand(const RemoteCommand& command)
{
    if (mProvider)
        mProvider->doCommand(command);
}

void MediaContainer::doRemoteCommandRelease(const RemoteCommand& command)
{
    if (mProvider)
        mProvider->doCommandReleased(command);
}

void MediaContainer::sendButtonCommand(qint64 id, const QVariant& parameter)
{
    RemoteCommand command(id);
    // An invalid QVariant means that the command has no parameter. A zero is still a valid value
    // and would be added.
    if (parameter.isValid())
        command.addParam(parameter);
    doRemoteCommand(command);
}

// Runs on the press of a Cue or Review button. With Alt the command is sent without being
// remembered, so letting go of the mouse does not end it. Without Alt it is kept in
// mTemporaryCommand and lasts until releaseSticky.
void MediaContainer::pressSticky(qint64 heldId, qint64 optionId)
{
    if (optionHeld()) {
        sendButtonCommand(optionId);
        return;
    }
    RemoteCommand command(heldId);
    // The speed comes from the provider. The 3.0 is a stand-by for having none, in which case
    // doRemoteCommand sends nothing anyway.
    command.addParam(mProvider ? mProvider->attrs().fastPlayRate : 3.0);
    mTemporaryCommand = command;
    doRemoteCommand(command);
}

void MediaContainer::releaseSticky()
{
    // Empty after an Alt press, or when the release was already handled.
    if (!mTemporaryCommand)
        return;
    // Copied and cleared before sending, so that a further mouse-up finds nothing to release.
    const RemoteCommand held = *mTemporaryCommand;
    mTemporaryCommand.reset();
    doRemoteCommandRelease(held);
}

void MediaContainer::updateForMediaCapabilities()
{
    if (!mProvider)
        return;
    const bool canGetPosition = mProvider->attrs().canGetPosition;
    mTimelineView->setEnabled(canGetPosition);
    mTimelineView->show();
    if (canGetPosition) {
        // While loading, this method is called every 250 ms, the same interval as the idle timer.
        // Restarting a running timer each time could keep putting off its tick.
        if (!mIdleTimer.isActive())
            mIdleTimer.start();
    } else {
        // The idle tick redraws the timeline and the time, which is pointless when the position
        // cannot be read.
        mIdleTimer.stop();
    }
    enableRemote();
    resizeContainer();
    // Sent directly and not through the subscription, so it reaches the time bar and the host
    // without running updateRemoteState.
    sendProviderEvent(MediaProvider::ProviderEventLoadChanged);
}

// Uses mProvider without a test, so the caller must have made sure of it, as
// updateForMediaCapabilities does.
void MediaContainer::enableRemote()
{
    const MediaAttributes& a = mProvider->attrs();
    mRemotePlayPauseBtn->setEnabled(a.canPlay);
    mRemoteSkipBackBtn->setEnabled(a.canSetPosition);
    mRemoteSkipForwardBtn->setEnabled(a.canSetPosition);
    // Being able to set the position is enough for the scan and step buttons even without the
    // native ability. With canStep false and canSetPosition true, for example, the step button
    // stays enabled.
    mRemoteFastRevBtn->setEnabled(a.canRewind || a.canSetPosition);
    mRemoteFastBtn->setEnabled(a.canFastForward || a.canSetPosition);
    mRemoteStartBtn->setEnabled(a.canSetPosition);
    mRemoteEndBtn->setEnabled(a.canSetPosition);
    mRemoteStepBtn->setEnabled(a.canStep || a.canSetPosition);
    mRemoteStepRevBtn->setEnabled(a.canStepBack || a.canSetPosition);
}

void MediaContainer::updateRemoteState()
{
    if (!mProvider)
        return;
    const qint64 state = mProvider->state().logicalState();
    // Two transport states share each button: the held one (Review or Cue) and the one started
    // with Alt (Rewind or Fast Forward).
    const bool reviewDown = state == MediaState::TransportRewind || state == MediaState::TransportReview;
    const bool cueDown = state == MediaState::TransportFastForward || state == MediaState::TransportCue;
    updatePlayPauseImage(state);
    // State 101 is given while the button's own transport runs and 100 otherwise. It follows the
    // provider, so the button is also right when the command did not come from the mouse.
    mRemoteFastRevBtn->setState(reviewDown ? 101 : 100);
    mRemoteFastBtn->setState(cueDown ? 101 : 100);
    if (mProvider->state().isScanning()) {
        // The idle tick calls this method at the scan timer's own interval; restarting the timer
        // on each call could keep it from firing.
        if (!mScanTimer.isActive())
            mScanTimer.start();
    } else {
        mScanTimer.stop();
    }
}

void MediaContainer::updatePlayPauseImage(qint64 state)
{
    // Only stop and pause offer "play". Other states, scanning included, show the pause icon.
    if (state == MediaState::TransportStop || state == MediaState::TransportPause)
        mRemotePlayPauseBtn->showPlayIcon();
    else
        mRemotePlayPauseBtn->showPauseIcon();
}

// ---- layout ----

void MediaContainer::followWidths()
{
    const int w = width();
    // At a width of 320 this gives the sizes set in buildControls: a title 294 wide and the
    // warning sign at x 284. The remote group is missing here because it keeps its width and is
    // centred by resizeContainer.
    mTitleLabel->resize(w - 26, mTitleLabel->height());
    mWarningsLabel->move(w - 36, mWarningsLabel->y());
    mMessageCanvas->resize(w, mMessageCanvas->height());
    if (mPlayerView)
        mPlayerView->resize(w, mPlayerView->height());
    mTimeBar->resize(w, mTimeBar->height());
    mTimelineView->resize(w, mTimelineView->height());
}

void MediaContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != width())
        followWidths();
    // The resize at the end of resizeContainer can come back here as a resize event; the flag
    // keeps that from starting another layout.
    if (!mLayingOut)
        resizeContainer();
}

void MediaContainer::resizeContainer()
{
    if (mLayingOut)
        return;
    mLayingOut = true;
    // Widths come first, because calcPlayerHeight derives the height from the view's current
    // width.
    followWidths();
    int y = 0;
    // isVisibleTo tells whether the child would show if the container did. The layout therefore
    // also works before the container is on screen, when isVisible would be false for every part.
    if (mTitleLabel->isVisibleTo(this)) {
        mTitleLabel->move(mTitleLabel->x(), y);
        mTitleLabel->update();
        mWarningsLabel->move(mWarningsLabel->x(), y);
        // The sign sits beside the title and is updated only while the title is shown.
        mWarningsLabel->setVisible(displayWarnings());
        y += mTitleLabel->height();
    }
    if (mMessageCanvas->isVisibleTo(this)) {
        mMessageCanvas->move(mMessageCanvas->x(), y);
        y += mMessageCanvas->height();
    }
    if (mPlayerView && mPlayerView->isVisibleTo(this)) {
        const int playerHeight = calcPlayerHeight();
        mPlayerView->setGeometry(0, y, width(), playerHeight);
        y += playerHeight;
    }
    // The time bar has no visibility test and takes its room in every layout.
    mTimeBar->move(0, y);
    y += mTimeBar->height();
    if (mTimelineView->isVisibleTo(this)) {
        mTimelineView->move(mTimelineView->x(), y);
        y += mTimelineView->height() + 20;
    }
    if (mRemoteGroup->isVisibleTo(this)) {
        // Centred: in a width of 320 the group of 226 starts at x 47.
        mRemoteGroup->move(int((double(width()) - double(mRemoteGroup->width())) / 2.0), y);
        y += mRemoteGroup->height() + 20;
    }
    // Only the height follows the content. With a title of 24, the time bar of 36, the timeline of
    // 61 + 20 and the remote of 150 + 20, and no canvas or picture, it comes to 311.
    resize(width(), y);
    mLayingOut = false;
}

int MediaContainer::calcPlayerHeight() const
{
    const qint64 h = mProvider ? mProvider->attrs().height : 0;
    const qint64 w = mProvider ? mProvider->attrs().width : 0;
    // Height 0 gives the picture no room in the column. This covers a medium without video, a size
    // not known yet and a reference without an aspect ratio; it also guards the division below.
    if (h < 1 || w < 1 || !mMedia->aspectRatio)
        return 0;
    const int playerWidth = mPlayerView ? mPlayerView->width() : width();
    // The height that keeps the medium's own shape: 640 x 480 in a view 320 wide gives 240. The
    // chosen ratio then decides whether to use it.
    const qint64 natural = qint64(double(playerWidth) / double(w) * double(h));
    return int(mMedia->aspectRatio->calcHeight(playerWidth, natural));
}

qint64 MediaContainer::naturalMediaWidth() const
{
    return mProvider ? mProvider->attrs().width : 0;
}

// ---- aspect ratio, tracks, menus, warnings ----

bool MediaContainer::handleAspectRatioOption(int index)
{
    MenuItem* item = MenuModel::shared().arrayMember(MenuItemNames::AspectRatioOption, index);
    // The ratio in the menu item's tag is preferred. Without an item or a tag, the index picks
    // from the full list, and an index outside it changes nothing.
    const auto* ratio = item ? item->tag().value<const VideoAspectRatio*>() : nullptr;
    if (!ratio) {
        const auto& all = VideoAspectRatio::all();
        if (index < 0 || index >= int(all.size()))
            return true;
        ratio = &all[size_t(index)];
    }
    updateAspectRatio(*ratio);
    return true;
}

void MediaContainer::updateAspectRatio(const VideoAspectRatio& ratio)
{
    // Choosing the current ratio again stops here, so the document is not given the same reference
    // anew.
    if (mMedia->aspectRatio && mMedia->aspectRatio->equals(ratio))
        return;
    // The address stored comes from fromDouble and not from the argument, which need not outlive
    // this call.
    mMedia->aspectRatio = &VideoAspectRatio::fromDouble(ratio.ratio());
    if (mDocument)
        mDocument->setMedia(*mMedia);
    setVideoKeepAspect(mMedia->aspectRatio->usesMediaRatio());
    resizeContainer();
}

void MediaContainer::handleDisplayTracks()
{
    if (!DialogUtilities::dlgDisplayTracks(mPlayer.get()))
        return;
    // Attributes are read again before the layout, because calcPlayerHeight takes width and height
    // from them and the choice of tracks may have changed both.
    if (mProvider)
        mProvider->updateAttributes();
    resizeContainer();
}

void MediaContainer::handleEnableMenuItems()
{
    MenuModel& bar = MenuModel::shared();
    // An item may be absent from the menu, so each lookup is tested before use.
    if (MenuItem* item = bar.item(MenuItemNames::ViewTimeline)) {
        item->setEnabled(true);
        item->setCheckMark(mTimelineView->isVisibleTo(this));
    }
    if (MenuItem* item = bar.item(MenuItemNames::ViewRemote)) {
        item->setEnabled(true);
        item->setCheckMark(mRemoteGroup->isVisibleTo(this));
    }
    if (MenuItem* item = bar.item(MenuItemNames::MediaRevealMediaFile))
        item->setEnabled(mMedia->isType(MediaReference::TypeFile));
    updateMenus();
}

void MediaContainer::updateMenus()
{
    const bool hasVideo = mProvider && mProvider->attrs().hasVideo;
    MenuModel& bar = MenuModel::shared();
    for (int i = 0; i < int(VideoAspectRatio::all().size()); ++i) {
        MenuItem* item = bar.arrayMember(MenuItemNames::AspectRatioOption, i);
        if (!item)
            continue;
        const auto* ratio = item->tag().value<const VideoAspectRatio*>();
        // The tick goes by the ratio in the item's tag and not by its index, so it stays right if
        // the menu's order differs from the list. Without a ratio on the medium no item is ticked.
        item->setCheckMark(ratio && mMedia->aspectRatio && ratio->equals(*mMedia->aspectRatio));
        item->setEnabled(hasVideo);
    }
}

void MediaContainer::handleViewTimeline()
{
    // isVisibleTo reads the timeline's own setting, so the toggle works even while the window is
    // hidden. The layout then closes or opens the gap.
    mTimelineView->setVisible(!mTimelineView->isVisibleTo(this));
    resizeContainer();
}

void MediaContainer::handleViewRemote()
{
    mRemoteGroup->setVisible(!mRemoteGroup->isVisibleTo(this));
    resizeContainer();
}

// Answers true whether or not there is a file to reveal.
bool MediaContainer::handleMediaRevealMediaFile()
{
    if (const auto file = mMedia->getFile())
        FileUtilities::reveal(*file);
    return true;
}

bool MediaContainer::displayWarnings() const
{
    // Either reason is enough for the sign: timing that is not precise, or playing without sound.
    return mProvider && (!mProvider->attrs().hasPreciseTiming || mProvider->playsWithoutSound());
}

void MediaContainer::displayWarningMessages()
{
    // The two reasons are tested separately, so one click can bring up both messages, timing
    // first.
    if (mProvider && !mProvider->attrs().hasPreciseTiming)
        ImpreciseTiming::notifyUser(window());
    if (mProvider && mProvider->playsWithoutSound())
        SoundOutputWarning::notifyUser(window());
}
