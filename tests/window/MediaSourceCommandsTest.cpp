/*
 * Checks the ways media gets into a document and its window: the file dialog, the media dialog, a
 * dropped file, a direct call and a reload. The window tests give menu commands or send events,
 * let the responder or a callback answer the dialogs, and compare the document's media path and
 * the pane that was built. Loading goes on after a command returns, so a test that needs the
 * player waits for it first. The last test runs the commands over a bare document and counts the
 * rebuilds asked for.
 */
#include "DialogTestSupport.h"
#include "WindowTestSupport.h"

#include "MediaFilesSupport.h"
#include "ModalWindows.h"
#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "controls/ZanLabel.h"
#include "editing/TranscriptField.h"
#include "media/UndefinedProvider.h"
#include "media/ui/DisplayTracksDialog.h"
#include "mediainfo/DefineMediaDialog.h"
#include "mediapane/MediaContainer.h"
#include "mediapane/MediaTimeBar.h"
#include "mediapane/MovieMessageCanvasWidget.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "platform/MpvPlayer.h"
#include "transcript/TranscriptContent.h"
#include "window/MediaSourceCommands.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

// The file the document's media names, or empty.
QString mediaPath(const TranscriptDocument& document)
{
    MediaReference media = document.media();
    const FileUtilities::OptionalItem file = media.getFile();
    // A document without a media file gives an empty path, which the tests use as the sign that a
    // file was refused.
    return file ? file->absoluteFilePath() : QString();
}

QString mediaPath(TranscriptWindow& window)
{
    return mediaPath(*window.getDocument());
}

// A drag that enters the widget and is dropped there, as the desktop delivers it.
void drop(QWidget& target, const QList<QUrl>& urls)
{
    // The mime data lives on the stack, which is enough because sendEvent delivers each event
    // before it returns. The enter event comes first, since a widget decides there whether it
    // takes the drag.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(target.width() / 2, target.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

void drop(TranscriptWindow& window, const QList<QUrl>& urls)
{
    // The cast picks the overload for QWidget; without it this function would fit better and call
    // itself without end.
    drop(static_cast<QWidget&>(window), urls);
}

class MediaSourceCommands : public MediaWindowTest
{
protected:
    void SetUp() override
    {
        MediaWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so it has to be
        // looked for here before the folder is used.
        if (HasFatalFailure())
            return;
        ownDocument = folder.file(QStringLiteral("other.verdoc"));
        writeTranscript(ownDocument, QStringLiteral("Other."));
    }

    std::unique_ptr<TranscriptWindow> emptyWindow()
    {
        return newWindow(std::make_unique<TranscriptDocument>());
    }

    QString ownDocument;
};

TEST_F(MediaSourceCommands, SelectMediaFileTakesMediaAndIgnoresTheProgramsOwnDocuments)
{
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    // The dialog is shown and answered, but with one of the program's own documents: the command
    // still counts as handled, and the document stays without media and unchanged.
    responder->choose(ownDocument);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaSelectFile")));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, QStringLiteral("Select a Media File"));
    EXPECT_EQ(mediaPath(*window), QString());
    EXPECT_FALSE(window->getDocument()->isDirty());

    responder->cancelFile();
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaSelectFile")));
    EXPECT_EQ(mediaPath(*window), QString());

    // The flag is set by hand first, so the check below shows that taking the new media cleared
    // it.
    window->getDocument()->setAlreadyWarnedFPSConflict(true);
    responder->choose(video);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaSelectFile")));
    EXPECT_EQ(mediaPath(*window), QFileInfo(video).absoluteFilePath());
    EXPECT_FALSE(window->getDocument()->alreadyWarnedFPSConflict());
    EXPECT_TRUE(window->getDocument()->isDirty());
    ASSERT_TRUE(waitLoaded(*window));
    // No prepared answer may be left over, or one of the three commands would not have asked.
    EXPECT_EQ(responder->pendingAnswers(), 0);
}

TEST_F(MediaSourceCommands, ReloadBuildsANewPaneForTheSameMedia)
{
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    window->mediaSource().defineMediaFile(QFileInfo(video));
    ASSERT_TRUE(waitLoaded(*window));
    QPointer<MediaContainer> old = window->mediaContainer();
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaReload")));
    // The window has its new pane as soon as the command returns, while the old one may still
    // live, so the two are told apart by address.
    EXPECT_NE(window->mediaContainer(), old.data());
    ASSERT_TRUE(waitLoaded(*window));
    EXPECT_EQ(mediaPath(*window), QFileInfo(video).absoluteFilePath());
    // The old pane goes once its events are done.
    EXPECT_TRUE(waitUntil([&] { return old.isNull(); }));
}

TEST_F(MediaSourceCommands, ADroppedFileBecomesTheMediaOnlyTheFirstCounts)
{
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    // The second file here could be media, but the first is refused and the search does not go on
    // to it.
    drop(*window, {QUrl::fromLocalFile(ownDocument), QUrl::fromLocalFile(tone)});
    EXPECT_EQ(mediaPath(*window), QString());
    drop(*window, {QUrl(QStringLiteral("https://example.invalid/a.wav"))});
    EXPECT_EQ(mediaPath(*window), QString());
    drop(*window, {QUrl::fromLocalFile(folder.file(QStringLiteral("missing.wav")))});
    EXPECT_EQ(mediaPath(*window), QString());

    drop(*window, {QUrl::fromLocalFile(tone), QUrl::fromLocalFile(video)});
    EXPECT_EQ(mediaPath(*window), QFileInfo(tone).absoluteFilePath());
    ASSERT_TRUE(waitLoaded(*window));
}

TEST_F(MediaSourceCommands, AFileDroppedOnTheTextIsMediaAndNoPathIsTyped)
{
    auto document = std::make_unique<TranscriptDocument>();
    document->setTranscript(TranscriptContent::fromString(QStringLiteral("Words.")));
    std::unique_ptr<TranscriptWindow> window = newWindow(std::move(document));
    // Events for a scrolling text widget arrive at its viewport, so the drop is sent there and not
    // to the window. The text is compared afterwards because a text widget by default inserts what
    // is dropped on it.
    drop(*window->transcriptField()->viewport(), {QUrl::fromLocalFile(tone)});
    EXPECT_EQ(mediaPath(*window), QFileInfo(tone).absoluteFilePath());
    EXPECT_EQ(window->transcriptField()->text(), QStringLiteral("Words."));
    ASSERT_TRUE(waitLoaded(*window));
}

TEST_F(MediaSourceCommands, WhileTheMediaLoadsItCannotBeRedefined)
{
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    window->mediaSource().defineMediaFile(QFileInfo(video));
    ASSERT_NE(window->mediaContainer(), nullptr);
    // The test does not wait after defining the media, so it is still loading here. If that did
    // not hold, the refusals below would prove nothing.
    ASSERT_TRUE(window->mediaContainer()->loading());
    MenuModel& bar = MenuModel::shared();
    window->enableMenuItems(bar);
    EXPECT_FALSE(bar.requireItem(QStringLiteral("MediaSelectFile"))->isEnabled());

    window->showDefineMedia();
    window->mediaSource().defineMediaFile(QFileInfo(tone));
    ASSERT_EQ(responder->count(), 2);
    for (const DialogRequest& request : responder->requests()) {
        EXPECT_EQ(request.title, QStringLiteral("Please Wait"));
        EXPECT_EQ(
            request.message,
            QStringLiteral("Please let the movie finish loading before you redefine the media object."));
        EXPECT_EQ(request.explanation, QString());
    }
    EXPECT_EQ(mediaPath(*window), QFileInfo(video).absoluteFilePath());
    ASSERT_TRUE(waitLoaded(*window));
    // enableMenuItems sets the shared items for the state at the time of the call, so it is called
    // again after loading.
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("MediaSelectFile"))->isEnabled());
}

TEST_F(MediaSourceCommands, SelectMediaSourceOpensTheDialogAndItsChoiceReachesThePane)
{
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    bool seen = false;
    QTimer poll;
    // The dialog is modal, so handleMenuItem does not return until it is closed, and the answer
    // has to come from inside its event loop. The timer looks every 50 ms; the cast gives null
    // while no such dialog is up, and seen keeps a later tick from answering twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<DefineMediaDialog*>(QApplication::activeModalWidget());
        if (seen || !dialog)
            return;
        seen = true;
        dialog->setMediaFile(QFileInfo(video));
        dialog->okButton()->click();
    });
    poll.start(50);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaShowInformation")));
    poll.stop();
    EXPECT_TRUE(seen);
    EXPECT_EQ(mediaPath(*window), QFileInfo(video).absoluteFilePath());
    ASSERT_TRUE(waitLoaded(*window));
}

// The ids of the tracks of that kind the player presents now.
QList<qint64> presented(MpvPlayer& player, const QString& type)
{
    QList<qint64> ids;
    for (const MediaPlayer::Track& track : player.trackList()) {
        if (track.type == type && track.selected)
            ids.append(track.id);
    }
    return ids;
}

// Takes the tracks whether selected or not, in the player's order, so sounds[0] and sounds[1]
// below are the first and second sound.
QList<qint64> trackIds(MpvPlayer& player, const QString& type)
{
    QList<qint64> ids;
    for (const MediaPlayer::Track& track : player.trackList()) {
        if (track.type == type)
            ids.append(track.id);
    }
    return ids;
}

TEST_F(MediaSourceCommands, DisplayTracksSwitchesToTheSecondSoundAndOffTheVideo)
{
    const QString twoSounds = folder.file(QStringLiteral("two sounds.mp4"));
    // The three inputs are a test picture and tones of 440 and 880 Hz. Each is mapped by hand,
    // because ffmpeg left to itself takes one audio stream for the output and the second sound
    // would be missing.
    ASSERT_TRUE(MediaFiles::ffmpeg({QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=160x120:rate=25:duration=3"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:sample_rate=48000:duration=3"),
                                    QStringLiteral("-f"),
                                    QStringLiteral("lavfi"),
                                    QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=880:sample_rate=48000:duration=3"),
                                    QStringLiteral("-map"),
                                    QStringLiteral("0:v"),
                                    QStringLiteral("-map"),
                                    QStringLiteral("1:a"),
                                    QStringLiteral("-map"),
                                    QStringLiteral("2:a"),
                                    QStringLiteral("-c:v"),
                                    QStringLiteral("libx264"),
                                    QStringLiteral("-preset"),
                                    QStringLiteral("ultrafast"),
                                    QStringLiteral("-c:a"),
                                    QStringLiteral("aac"),
                                    twoSounds}));
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    window->mediaSource().defineMediaFile(QFileInfo(twoSounds));
    ASSERT_TRUE(waitLoaded(*window));
    DisplayTracksDialog::registerWindow();
    MediaContainer& pane = *window->mediaContainer();
    MpvPlayer& player = *pane.mpvPlayer();
    const QList<qint64> sounds = trackIds(player, QStringLiteral("audio"));
    ASSERT_EQ(sounds.size(), 2);
    ASSERT_EQ(presented(player, QStringLiteral("audio")), QList<qint64>{sounds[0]});
    MenuModel& bar = MenuModel::shared();
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("MediaDisplayTracks"))->isEnabled());

    // Answers the dialog once it is up: the rows' names, then the boxes set as wanted, then OK or
    // Cancel.
    QStringList rows;
    // The answer is set up before the command, which stays inside the dialog until it is
    // dismissed. The callback runs after this lambda has returned, so it takes the three flags by
    // value; rows outlives it and is taken by reference. Here video is a flag and hides the
    // fixture's file of that name.
    auto answer = [&](bool ok, bool secondSound, bool video) {
        whenModal<DisplayTracksDialog>([&rows, ok, secondSound, video](DisplayTracksDialog* dialog) {
            rows.clear();
            int sound = 0;
            for (int i = 0; i < dialog->TrackList()->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = dialog->TrackList()->topLevelItem(i);
                rows.append(row->text(0));
                if (row->text(0) == QStringLiteral("Video"))
                    row->setCheckState(0, video ? Qt::Checked : Qt::Unchecked);
                // sound counts the audio rows. With secondSound true, the first row compares 0 ==
                // 1, which is false and so differs from true: it is unchecked, and the second row
                // is checked. With secondSound false it is the other way round, so one of the two
                // sounds is checked either way.
                if (row->text(0) == QStringLiteral("Audio"))
                    row->setCheckState(0, (sound++ == 1) == secondSound ? Qt::Checked : Qt::Unchecked);
            }
            dialog->dismiss(ok);
        });
    };

    // The boxes are set to other tracks and then cancelled, so the checks below show that Cancel
    // applies nothing.
    answer(false, true, false);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaDisplayTracks")));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Video"), QStringLiteral("Audio"), QStringLiteral("Audio")}));
    EXPECT_EQ(presented(player, QStringLiteral("audio")), QList<qint64>{sounds[0]});
    EXPECT_TRUE(pane.getProvider()->attrs().hasVideo);

    answer(true, true, true);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaDisplayTracks")));
    // The player changes tracks in its own time, so its list is asked again until it shows the
    // second sound alone.
    EXPECT_TRUE(
        waitUntil([&] { return presented(player, QStringLiteral("audio")) == QList<qint64>{sounds[1]}; }));
    EXPECT_TRUE(pane.getProvider()->attrs().hasAudio);
    EXPECT_TRUE(pane.getProvider()->attrs().hasVideo);

    // The video off: the pane says so over the picture and lays itself out anew.
    answer(true, true, false);
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaDisplayTracks")));
    EXPECT_TRUE(waitUntil([&] { return presented(player, QStringLiteral("video")).isEmpty(); }));
    EXPECT_EQ(pane.messageCanvas()->message(), QStringLiteral("Video track disabled"));
    EXPECT_EQ(pane.player()->height(), pane.calcPlayerHeight());
    EXPECT_EQ(pane.timeBar()->y(), pane.player()->y() + pane.player()->height());
    EXPECT_EQ(presented(player, QStringLiteral("audio")), QList<qint64>{sounds[1]});
    EXPECT_EQ(responder->count(), 0);
}

TEST_F(MediaSourceCommands, ReloadOfUndefinedMediaBuildsAnotherPaneForIt)
{
    std::unique_ptr<TranscriptWindow> window = emptyWindow();
    MenuModel& bar = MenuModel::shared();
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("MediaReload"))->isEnabled());
    QPointer<MediaContainer> old = window->mediaContainer();
    ASSERT_NE(old, nullptr);
    // A document without media still gets a pane, with a provider that stands for undefined media,
    // and so there is something to reload.
    ASSERT_NE(dynamic_cast<UndefinedProvider*>(old->getProvider()), nullptr);

    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaReload")));
    MediaContainer* pane = window->mediaContainer();
    ASSERT_NE(pane, nullptr);
    EXPECT_NE(pane, old.data());
    EXPECT_NE(dynamic_cast<UndefinedProvider*>(pane->getProvider()), nullptr);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->titleLabel()->completeText(), window->getDocument()->media().getName());
    // The reload replaces the pane and leaves the document as it was, so there is nothing new to
    // save.
    EXPECT_FALSE(window->getDocument()->isDirty());
    EXPECT_EQ(responder->count(), 0);
    EXPECT_TRUE(waitUntil([&] { return old.isNull(); }));

    // The menus are enabled as before, and the new pane reloads as well.
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("MediaShowInformation"))->isEnabled());
    EXPECT_FALSE(bar.requireItem(QStringLiteral("MediaDisplayTracks"))->isEnabled());
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("MediaReload")));
    ASSERT_NE(window->mediaContainer(), nullptr);
}

} // namespace

// The commands alone, over a bare field and document: only an existing file that may be media,
// given or the first item dropped, becomes the document's media, and a reload asks the host for a
// new pane.
class MediaSourceCommandsOverABareDocument : public MediaWindowTest
{
};

TEST_F(MediaSourceCommandsOverABareDocument, OnlyAnExistingMediaFileBecomesTheMedia)
{
    // The leading :: below is needed: the unnamed namespace above has a fixture of the same name,
    // which would make the bare name ambiguous here. With :: the lookup takes the class declared
    // in the global namespace itself.
    DocumentFieldParts parts;
    ::MediaSourceCommands commands(parts.context);
    // A missing file, one of the program's own documents and a folder are no media.
    const QString document = folder.file(QStringLiteral("notes.verdoc"));
    // The file has to exist, or it would be refused as missing and not for being a document.
    ASSERT_TRUE(writeBytes(document, "Words, no sound."));
    for (const QString& path : {folder.file(QStringLiteral("missing.wav")), document, folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        commands.defineMediaFile(QFileInfo(path));
        EXPECT_EQ(mediaPath(parts.document), QString());
    }

    parts.document.setAlreadyWarnedFPSConflict(true);
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.invalid/a.wav"))});
    // dropMedia tells by its result whether the drop was taken; with false the media stays as it
    // was.
    EXPECT_FALSE(commands.dropMedia(web));
    EXPECT_EQ(mediaPath(parts.document), QString());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(tone), QUrl::fromLocalFile(video)});
    EXPECT_TRUE(commands.dropMedia(files));
    EXPECT_EQ(mediaPath(parts.document), QFileInfo(tone).absoluteFilePath());
    EXPECT_FALSE(parts.document.alreadyWarnedFPSConflict());

    // Defining media by itself asks for no new pane here; the one rebuild comes from reloadMedia.
    EXPECT_EQ(parts.rebuilds, 0);
    commands.reloadMedia();
    EXPECT_EQ(parts.rebuilds, 1);
}
