// The media pane's aspect ratio, Display Tracks, View and Media menu states, offline panes and
// the message canvas's picture, through real panes offscreen.
#include "mediapane/MediaContainer.h"
#include "mediapane/MediaPaneHost.h"
#include "mediapane/MediaTimeBar.h"
#include "mediapane/MovieMessageCanvasWidget.h"
#include "mediapane/PlayPauseButton.h"
#include "mediapane/SoftwareVideoView.h"
#include "mediapane/TimelineCanvas.h"

#include "ScriptedDialogResponder.h"
#include "controls/FourTileButton.h"
#include "controls/ZanLabel.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "media/RemoteCommandIds.h"
#include "media/ui/DisplayTracksDialog.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "menus/StartupMenus.h"
#include "settings/VideoAspectRatio.h"

#include "MediaFilesSupport.h"
#include "MediaPaneSupport.h"
#include "MediaTestSupport.h"
#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// A 16:9 video (320 x 180) of one colour, made by ffmpeg.
const QRgb kWideColour = qRgb(0x30, 0x60, 0xC0);
bool makeWideVideo(const QString& path)
{
    return MediaFiles::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=0x3060C0:size=320x180:rate=25:duration=3"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                               QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), path});
}

using Pane = verbexa::test::ShownMediaPane;
using verbexa::test::mediaFileReference;

// A file pane whose provider is a simulated medium with a picture of the given size.
struct FakeVideoPane
{
    FakeVideoPane(qint64 width, qint64 height, const QString& type = MediaReference::TypeFile,
                  const QString& path = QStringLiteral("/tmp/talk.mp4"))
    {
        MediaContainer::Options options;
        options.fileProviderMaker = [this, width, height](std::shared_ptr<MediaReference>,
                                                          MovieMessageCanvas*) {
            auto made = std::make_unique<FakeProvider>(std::make_shared<FakeMediaClock>());
            made->editableAttrs().width = width;
            made->editableAttrs().height = height;
            made->editableAttrs().hasVideo = width > 0;
            provider = made.get();
            return std::unique_ptr<MediaProvider>(std::move(made));
        };
        MediaReference media = mediaFileReference(path);
        media.type = type;
        pane = std::make_unique<Pane>(media, options);
    }
    FakeProvider* provider = nullptr;
    std::unique_ptr<Pane> pane;
};

// The menus as start-up fills them (one item per aspect ratio).
MenuModel& menus()
{
    MenuModel& bar = MenuModel::shared();
    if (bar.arrayCount(QStringLiteral("AspectRatioOption")) < int(VideoAspectRatio::all().size()))
        StartupMenus::fill(bar, StartupMenus::Sources(), false);
    return bar;
}

MenuItem* menuItem(const char* name)
{
    return menus().item(QString::fromLatin1(name));
}

MenuItem* ratioItem(int index)
{
    return menus().arrayMember(QStringLiteral("AspectRatioOption"), index);
}

// The check marks of the aspect-ratio items, as "1000", and whether all are enabled ("E") or
// all disabled ("D"), else "?".
std::string ratioItems()
{
    std::string marks;
    int enabled = 0;
    for (int i = 0; i < int(VideoAspectRatio::all().size()); ++i) {
        marks += ratioItem(i)->isChecked() ? '1' : '0';
        enabled += ratioItem(i)->isEnabled() ? 1 : 0;
    }
    const char state = enabled == 0 ? 'D' : enabled == int(VideoAspectRatio::all().size()) ? 'E' : '?';
    return marks + state;
}

} // namespace

// ---- layout with a real player ----

TEST(MediaPaneLayoutReal, AllControlsOfASixteenByNinePaneStackTo671)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("wide.mp4"));
    ASSERT_TRUE(makeWideVideo(path));
    Pane real(mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::loadedAndReady(pane));
    ASSERT_TRUE(waitUntil([&] { return pane.calcPlayerHeight() == 180; }));
    // The provider shows no message for a playing video: the message area shows as it does while
    // a message stands.
    pane.messageCanvas()->setCanvasVisible(true);
    pane.resizeContainer();

    EXPECT_EQ(pane.titleLabel()->geometry().top(), 0);
    EXPECT_EQ(pane.messageCanvas()->geometry(), QRect(0, 24, 320, 180));
    EXPECT_EQ(pane.player()->geometry(), QRect(0, 204, 320, 180));
    EXPECT_EQ(pane.timeBar()->geometry(), QRect(0, 384, 320, 36));
    EXPECT_EQ(pane.timeline()->geometry(), QRect(0, 420, 320, 61));
    EXPECT_EQ(pane.remoteGroup()->geometry(), QRect(47, 501, 226, 150));
    EXPECT_EQ(pane.height(), 671);

    pane.handleViewTimeline();
    EXPECT_EQ(pane.height(), 671 - 81);
    pane.handleViewRemote();
    EXPECT_EQ(pane.height(), 671 - 81 - 170);
    pane.handleViewTimeline();
    pane.handleViewRemote();
    EXPECT_EQ(pane.height(), 671);

    // The picture fills the player, right up to its edges.
    auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <
               24;
    };
    ASSERT_TRUE(
        waitUntil([&] { return close(pane.softwareVideo()->shownPicture().pixel(160, 90), kWideColour); }));
    const QImage shown = pane.softwareVideo()->shownPicture();
    ASSERT_EQ(shown.size(), QSize(320, 180));
    for (const QPoint corner : {QPoint(1, 1), QPoint(318, 1), QPoint(1, 178), QPoint(318, 178)})
        EXPECT_TRUE(close(shown.pixel(corner), kWideColour)) << corner.x() << "," << corner.y();
}

// The software picture of paused media shows its first frame also when the program was busy as
// the frame came (mpv stops waiting for it to be drawn after a moment), at every attach.
TEST(MediaPaneLayoutReal, PausedMediaShowsItsFirstFrameWhenTheProgramWasBusyAsItCame)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 6.0));
    for (int attach = 0; attach < 3; ++attach) {
        Pane real(mediaFileReference(path));
        MediaContainer& pane = *real.pane;
        QThread::msleep(1500);
        ASSERT_TRUE(verbexa::test::loadedAndReady(pane));
        ASSERT_NE(pane.softwareVideo(), nullptr);
        const auto shownFrame = [&] {
            const QImage picture = pane.softwareVideo()->shownPicture();
            return picture.isNull()
                       ? -1
                       : MediaFiles::frameCode(picture.scaled(MediaFiles::kWidth, MediaFiles::kHeight));
        };
        EXPECT_TRUE(waitUntil([&] { return shownFrame() == 0; }, 10000))
            << "attach " << attach << ": " << shownFrame();
    }
}

TEST(MediaPaneLayout, PlayerHeightOfA720pPictureIn333Pixels)
{
    FakeVideoPane fake(1280, 720);
    fake.pane->pane->resize(333, fake.pane->pane->height());
    EXPECT_EQ(fake.pane->pane->calcPlayerHeight(), 187);
}

// ---- aspect ratio ----

TEST(MediaPaneAspectRatio, ARatioWithinAHundredthChangesNothing)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("wide.mp4"));
    ASSERT_TRUE(makeWideVideo(path));
    Pane real(mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::loadedAndReady(pane));
    pane.updateAspectRatio(VideoAspectRatio::all()[2]);
    ASSERT_TRUE(real.document.isDirty());
    real.document.setDirty(false, true);
    const int before = pane.player()->height();

    // 16:9 is 1.7778; 1.770 lies within 0.01 of it, 1.765 does not.
    pane.updateAspectRatio(VideoAspectRatio(QStringLiteral("near"), 1.770));
    EXPECT_FALSE(real.document.isDirty());
    EXPECT_EQ(pane.player()->height(), before);
    EXPECT_TRUE(real.document.media().aspectRatio->equals(16.0 / 9.0));
}

TEST(MediaPaneAspectRatio, AChosenRatioIsWrittenBackAndLaysThePaneOut)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("wide.mp4"));
    ASSERT_TRUE(makeWideVideo(path));
    Pane real(mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::loadedAndReady(pane));
    ASSERT_TRUE(waitUntil([&] { return pane.player()->height() == 180; }));
    ASSERT_FALSE(real.document.isDirty());

    struct Case
    {
        int index;
        int height;
        bool keepsAspect;
    };
    // Through the View > Aspect Ratio items, by index.
    menus();
    for (const Case& c : {Case{1, 240, false}, Case{3, 136, false}, Case{0, 180, true}}) {
        real.document.setDirty(false, true);
        EXPECT_TRUE(pane.handleAspectRatioOption(c.index));
        const VideoAspectRatio& ratio = VideoAspectRatio::all()[size_t(c.index)];
        EXPECT_TRUE(real.document.isDirty()) << ratio.name().toStdString();
        ASSERT_NE(real.document.media().aspectRatio, nullptr);
        EXPECT_TRUE(real.document.media().aspectRatio->equals(ratio)) << ratio.name().toStdString();
        EXPECT_EQ(pane.player()->height(), c.height) << ratio.name().toStdString();
        EXPECT_EQ(pane.timeBar()->y(), pane.player()->y() + c.height);
        EXPECT_EQ(pane.softwareVideo()->keepAspect(), c.keepsAspect);
    }

    // 4:3 stretches the 16:9 picture over the whole box; the media's own ratio in a 4:3 box
    // would leave bars above and below.
    pane.updateAspectRatio(VideoAspectRatio::all()[1]);
    ASSERT_TRUE(
        waitUntil([&] { return pane.softwareVideo()->shownPicture().pixel(160, 3) != qRgb(0, 0, 0); }));
    pane.softwareVideo()->setKeepAspect(true);
    EXPECT_EQ(pane.softwareVideo()->shownPicture().pixel(160, 3), qRgb(0, 0, 0));
}

// ---- Display Tracks ----

TEST(MediaPaneTracks, OkSwitchesTheTrackAndReLaysOutCancelChangesNothing)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 4.0));
    Pane real(mediaFileReference(path));
    MediaContainer& pane = *real.pane;
    ASSERT_TRUE(verbexa::test::loadedAndReady(pane));
    ASSERT_TRUE(waitUntil([&] { return pane.player()->height() == 240; }));
    DisplayTracksDialog::registerWindow();

    // Answers the dialog once it runs: unchecks "Video" and closes with ok.
    auto answer = [](bool ok, bool uncheckVideo) {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<DisplayTracksDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (int i = 0; i < dialog->TrackList()->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = dialog->TrackList()->topLevelItem(i);
                if (uncheckVideo && row->text(0) == QStringLiteral("Video"))
                    row->setCheckState(0, Qt::Unchecked);
            }
            dialog->dismiss(ok);
        });
    };

    answer(false, true);
    pane.handleDisplayTracks();
    EXPECT_EQ(pane.player()->height(), 240);
    EXPECT_TRUE(pane.getProvider()->attrs().hasVideo);

    answer(true, true);
    pane.handleDisplayTracks();
    // The dialog has switched the track off in the player; the pane has re-read the attributes
    // and laid itself out by them.
    bool videoPlays = false;
    for (const MediaPlayer::Track& track : pane.mpvPlayer()->trackList())
        videoPlays = videoPlays || (track.type == QStringLiteral("video") && track.selected);
    EXPECT_FALSE(videoPlays);
    EXPECT_TRUE(pane.player()->isVisibleTo(&pane));
    EXPECT_EQ(pane.player()->height(), pane.calcPlayerHeight());
    EXPECT_EQ(pane.timeBar()->y(), pane.player()->y() + pane.player()->height());
    EXPECT_EQ(pane.messageCanvas()->message(), QStringLiteral("Video track disabled"));
}

// ---- View and Media menus ----

TEST(MediaPaneMenus, ItemsFollowTheMediaAndTheVisibleControls)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<FakeVideoPane>()> make;
        bool reveal;
        std::string ratios;
    };
    menus();
    const Case cases[] = {
        {"video file", [] { return std::make_unique<FakeVideoPane>(1920, 1080); }, true, "1000E"},
        {"File in capitals",
         [] { return std::make_unique<FakeVideoPane>(1920, 1080, QStringLiteral("File")); }, true, "1000E"},
        {"audio file", [] { return std::make_unique<FakeVideoPane>(0, 0); }, true, "1000D"},
        {"URL with video",
         [] { return std::make_unique<FakeVideoPane>(1920, 1080, MediaReference::TypeURL); }, false, "1000E"},
    };
    for (const Case& c : cases) {
        auto fake = c.make();
        MediaContainer& pane = *fake->pane->pane;
        pane.handleEnableMenuItems();
        EXPECT_EQ(menuItem("MediaRevealMediaFile")->isEnabled(), c.reveal) << c.what;
        EXPECT_EQ(ratioItems(), c.ratios) << c.what;
        EXPECT_TRUE(menuItem("ViewTimeline")->isChecked()) << c.what;
        EXPECT_TRUE(menuItem("ViewRemote")->isChecked()) << c.what;
    }

    FakeVideoPane fake(1920, 1080);
    MediaContainer& pane = *fake.pane->pane;
    pane.updateAspectRatio(VideoAspectRatio::all()[3]);
    pane.handleViewTimeline();
    pane.handleEnableMenuItems();
    EXPECT_EQ(ratioItems(), "0001E");
    EXPECT_FALSE(menuItem("ViewTimeline")->isChecked());
    EXPECT_TRUE(menuItem("ViewTimeline")->isEnabled());
    pane.handleViewRemote();
    pane.handleViewTimeline();
    pane.handleEnableMenuItems();
    EXPECT_TRUE(menuItem("ViewTimeline")->isChecked());
    EXPECT_FALSE(menuItem("ViewRemote")->isChecked());
    EXPECT_TRUE(menuItem("ViewRemote")->isEnabled());
}

// Where no file manager shows the file and no program opens its folder, Reveal Media File says so
// and shows the path; where one does, nothing is asked.
TEST(MediaPaneMenus, RevealWithoutAFileManagerShowsThePath)
{
    TempFolder folder;
    const QString file = folder.file(QStringLiteral("talk \xF0\x9F\x8E\xA4.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(file, "x"));
    auto desktop = std::make_shared<verbexa::test::ScriptedDesktop>();
    bool programs = false;
    QStringList asked;
    desktop->fileManager = [&](const QString& path) {
        asked << "show " + path;
        return programs;
    };
    desktop->opener = [&](const QUrl& url) {
        asked << "open " + url.toLocalFile();
        return programs;
    };
    DesktopServices::install(desktop);
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(responder);

    FakeVideoPane fake(1920, 1080, MediaReference::TypeFile, file);
    EXPECT_TRUE(fake.pane->pane->handleMediaRevealMediaFile());
    EXPECT_EQ(asked, (QStringList{"show " + file, "open " + folder.path()}));
    ASSERT_EQ(responder->count(), 1);
    const DialogRequest told = responder->last();
    EXPECT_EQ(told.title, "Could Not Show the File");
    EXPECT_EQ(told.message, "No program could show the file or open its folder.");
    EXPECT_TRUE(told.explanation.endsWith("\n" + file)) << told.explanation.toStdString();

    programs = true;
    responder->clear();
    EXPECT_TRUE(fake.pane->pane->handleMediaRevealMediaFile());
    EXPECT_EQ(responder->count(), 0);
}

TEST(MediaPaneMenus, OfflineAndUndefinedMediaDisableRevealAndEveryRatio)
{
    const MediaReference references[] = {
        MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt),
        MediaReference::newOfflineReference(MediaReference::MethodStopwatch, std::nullopt),
        MediaReference::newUndefinedReference(std::nullopt),
    };
    menus();
    for (const MediaReference& media : references) {
        Pane offline(media);
        offline.pane->handleEnableMenuItems();
        EXPECT_FALSE(menuItem("MediaRevealMediaFile")->isEnabled()) << media.getName().toStdString();
        EXPECT_EQ(ratioItems(), "1000D") << media.getName().toStdString();
    }
}

// ---- the clock and the stopwatch ----

TEST(MediaPaneOffline, TheClockShowsTheTimeOfDay)
{
    Pane clock(MediaReference::newOfflineReference(MediaReference::MethodClock, std::nullopt));
    MediaContainer& pane = *clock.pane;
    EXPECT_TRUE(pane.messageCanvas()->isVisibleTo(&pane));
    EXPECT_EQ(pane.messageCanvas()->message(), QStringLiteral("Using time of day\n(24 hour clock)"));
    EXPECT_EQ(pane.messageCanvas()->y(), 24);
    EXPECT_EQ(pane.timeBar()->y(), 24 + 180);
    EXPECT_TRUE(pane.idleTimer().isActive());
    EXPECT_FALSE(pane.loadingTimer().isActive());
    EXPECT_FALSE(pane.remoteSkipBackBtn()->isEnabled());

    // The display reads the time of day (hh:mm:ss and frames) within a few seconds of the clock.
    auto secondsOfDay = [](const QString& text) {
        const QTime time = QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
        return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -100000;
    };
    ASSERT_TRUE(waitUntil([&] {
        const int shown = secondsOfDay(pane.timeBar()->timeDisplay()->text());
        const int now = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        return std::abs(now - shown) <= 3 || std::abs(now - shown) >= 86400 - 3;
    })) << pane.timeBar()->timeDisplay()->text().toStdString();
}

TEST(MediaPaneOffline, TheStopwatchRunsAndStopsFromTheRemote)
{
    MediaReference media = MediaReference::newOfflineReference(MediaReference::MethodStopwatch, std::nullopt);
    media.duration = 3600.0;
    Pane stopwatch(media);
    MediaContainer& pane = *stopwatch.pane;
    EXPECT_EQ(pane.messageCanvas()->message(), QStringLiteral("Using stopwatch timer."));
    EXPECT_TRUE(pane.remotePlayPauseBtn()->isEnabled());
    const QString start = pane.timeBar()->timeDisplay()->text();
    pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
    EXPECT_EQ(pane.getProvider()->state().logicalState(), MediaState::TransportPlayForward);
    ASSERT_TRUE(waitUntil([&] { return pane.timeBar()->timeDisplay()->text() != start; }))
        << start.toStdString();
    pane.doRemoteCommand(RemoteCommand(RemoteCommandIds::TogglePauseAndPlay));
    EXPECT_NE(pane.getProvider()->state().logicalState(), MediaState::TransportPlayForward);
    // Paused, the display holds still over several idle ticks (after the one that shows the time
    // the stopwatch stopped at).
    pane.idleTick();
    const QString held = pane.timeBar()->timeDisplay()->text();
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 700)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(pane.timeBar()->timeDisplay()->text(), held);
}

// ---- the message canvas's picture ----

TEST(MessageCanvasPicture, GradientIconAndCentredText)
{
    MovieMessageCanvasWidget canvas;
    canvas.resize(320, 180);
    const QColor text(121, 142, 255);
    auto paint = [&] {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        canvas.doPaint(painter);
        return picture;
    };
    auto near = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) <
               30;
    };
    // The rows of the picture that hold message text, and its leftmost and rightmost columns.
    auto textExtent = [&](const QImage& picture) {
        int top = -1, bottom = -1, left = 1000, right = -1;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (near(picture.pixel(x, y), text)) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };

    canvas.setMessage(QStringLiteral("No media selected."));
    QImage picture = paint();
    EXPECT_EQ(picture.pixel(0, 0), qRgb(37, 56, 221));
    EXPECT_EQ(picture.pixel(319, 0), qRgb(37, 56, 221));
    EXPECT_EQ(picture.pixel(5, 179), canvas.getGradient().pixel(0, 179));
    const QRect alone = textExtent(picture);
    ASSERT_GE(alone.top(), 0);
    // Centred both ways, within the side margins of 53 pixels.
    EXPECT_GE(alone.left(), 53);
    EXPECT_LE(alone.right(), 320 - 53);
    EXPECT_LE(std::abs((alone.left() + alone.right()) / 2 - 160), 3);
    EXPECT_LE(std::abs((alone.top() + alone.bottom()) / 2 - 90), 6);

    // An icon goes above, the two centred as one block with 4 pixels between them.
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(QColor(255, 0, 0));
    canvas.setIcon(icon);
    picture = paint();
    int iconTop = -1;
    for (int y = 0; y < 180 && iconTop < 0; ++y)
        iconTop = picture.pixel(160, y) == qRgb(255, 0, 0) ? y : -1;
    ASSERT_GE(iconTop, 0);
    EXPECT_EQ(picture.pixel(160 - 24, iconTop), qRgb(255, 0, 0));
    EXPECT_NE(picture.pixel(160 - 25, iconTop), qRgb(255, 0, 0));
    const QRect below = textExtent(picture);
    EXPECT_GT(below.top(), iconTop + 48 + 4 - 1);
    EXPECT_LE(std::abs(((iconTop + below.bottom()) / 2) - 90), 6);

    // A line break gives two centred lines.
    canvas.setIcon(QImage());
    canvas.setMessage(QStringLiteral("Using time of day\n(24 hour clock)"));
    const QRect two = textExtent(paint());
    EXPECT_GT(two.height(), alone.height() * 3 / 2);
    EXPECT_LE(std::abs((two.top() + two.bottom()) / 2 - 90), 6);
}

// The empty pane's message under its 48-pixel icon in the default 248-pixel column: icon and every
// line of the text stay inside the 180-pixel canvas, the icon above the text, both centred.
TEST(MessageCanvasPicture, TheEmptyPanesMessageFitsTheDefaultColumn)
{
    const QColor text(121, 142, 255);
    for (const int width : {248, 200, 320}) {
        SCOPED_TRACE(width);
        MovieMessageCanvasWidget canvas;
        canvas.resize(width, 180);
        canvas.setMessage(
            QStringLiteral("No media selected.\nDrag a media file here, or click for more options."));
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(QColor(255, 0, 0));
        canvas.setIcon(icon);
        QImage picture(width, 180, QImage::Format_RGB32);
        QPainter painter(&picture);
        canvas.doPaint(painter);
        painter.end();
        int iconTop = -1, iconBottom = -1, iconLeft = width, iconRight = -1;
        int textTop = -1, textBottom = -1, textLeft = width, textRight = -1;
        for (int y = 0; y < 180; ++y) {
            for (int x = 0; x < width; ++x) {
                const QRgb p = picture.pixel(x, y);
                if (p == qRgb(255, 0, 0)) {
                    iconTop = iconTop < 0 ? y : iconTop;
                    iconBottom = y;
                    iconLeft = std::min(iconLeft, x);
                    iconRight = std::max(iconRight, x);
                } else if (std::abs(qRed(p) - text.red()) + std::abs(qGreen(p) - text.green()) +
                               std::abs(qBlue(p) - text.blue()) <
                           60) {
                    textTop = textTop < 0 ? y : textTop;
                    textBottom = y;
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
            }
        }
        // The icon whole and the text below it, neither touching an edge.
        EXPECT_GT(iconTop, 0);
        EXPECT_GE(iconBottom - iconTop + 1, 24) << "the icon may shrink, not vanish";
        EXPECT_LE(std::abs((iconLeft + iconRight) / 2 - width / 2), 1);
        EXPECT_GT(textTop, iconBottom);
        EXPECT_LT(textBottom, 178);
        EXPECT_GT(textLeft, 0);
        EXPECT_LT(textRight, width - 1);
        // Four lines at least in these widths: the last one ("options.") is there.
        EXPECT_GE(textBottom - textTop, 3 * 14) << textTop << ".." << textBottom;
    }
}
