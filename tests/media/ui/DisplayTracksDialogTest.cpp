/*
 * Tests the track dialog against a real mpv player with small generated movies. A test opens a
 * file through the provider, hands the player to a dialog, changes check boxes and closes the
 * dialog. Accepting applies the boxes to the player, while Cancel and Escape drop them. The player
 * may switch tracks only after the dialog has closed, so the tests poll it instead of checking
 * once.
 */
#include "RealMediaSupport.h"
#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogUtilities.h"
#include "media/ui/DisplayTracksDialog.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using verbexa::test::TempFolder;

// Keeps list order and duplicates, so a movie with two sound tracks gives "Audio" twice.
QStringList rowNames(const DisplayTracksDialog& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.TrackList()->topLevelItemCount(); ++i)
        names << dialog.TrackList()->topLevelItem(i)->text(0);
    return names;
}

// Finds the first row with this name, or null. The tree widget owns the item. With two rows of the
// same name the second cannot be reached this way, which is why the test with two sound tracks
// uses indexes.
QTreeWidgetItem* row(const DisplayTracksDialog& dialog, const QString& name)
{
    for (int i = 0; i < dialog.TrackList()->topLevelItemCount(); ++i) {
        if (dialog.TrackList()->topLevelItem(i)->text(0) == name)
            return dialog.TrackList()->topLevelItem(i);
    }
    return nullptr;
}

// Asks the player, not the dialog, so it shows what was really applied. The type is the player's
// word, such as "video", not the name shown in the list.
bool selected(MpvPlayer& player, const QString& type)
{
    for (const MediaPlayer::Track& track : player.trackList()) {
        if (track.type == type && track.selected)
            return true;
    }
    return false;
}

class DisplayTracksDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player = RealMedia::quietPlayer();
        // A fatal failure here makes the framework skip the test body, but TearDown still runs.
        ASSERT_TRUE(player->isValid());
    }

    MpvMediaProvider& open(const QString& path)
    {
        provider = std::make_unique<MpvMediaProvider>(RealMedia::fileReference(path), player.get(), &canvas);
        // Waits until loading has settled, so the player's tracks are known before a dialog asks
        // for them. ASSERT cannot be used because the function returns a value.
        EXPECT_EQ(RealMedia::loadUntilSettled(*provider), MediaProvider::LoadStateReady);
        return *provider;
    }

    void TearDown() override
    {
        // Tests that never call open() have no provider.
        if (provider)
            provider->prepareForRelease();
        provider.reset();
    }

    // Members are destroyed from the last to the first, so the player is gone before the canvas
    // and the folder with the movie files.
    TempFolder folder;
    FakeCanvas canvas;
    std::unique_ptr<MpvPlayer> player;
    std::unique_ptr<MpvMediaProvider> provider;
};

TEST_F(DisplayTracksDialogTest, TheWindowHasItsTitleSizeAndControls)
{
    DisplayTracksDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Display Tracks"));
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    EXPECT_EQ(dialog.TrackList()->headerItem()->text(0), QStringLiteral("Track"));
    EXPECT_EQ(dialog.StaticText1()->text(),
              QStringLiteral("Use this list to control which tracks of your movie are visible."));
    EXPECT_EQ(dialog.OKButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.OKButton()->isDefault());
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.OKButton()->geometry(), QRect(220, 206, 80, 20));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.getResult());
}

// Upper and lower case are treated alike, as "VIDE" shows, and a type without a name of its own
// comes back unchanged.
TEST_F(DisplayTracksDialogTest, TrackNamesFollowTheMediaType)
{
    EXPECT_EQ(DisplayTracksDialog::trackDisplayName(QStringLiteral("soun")), QStringLiteral("Audio"));
    EXPECT_EQ(DisplayTracksDialog::trackDisplayName(QStringLiteral("VIDE")), QStringLiteral("Video"));
    EXPECT_EQ(DisplayTracksDialog::trackDisplayName(QStringLiteral("tmcd")), QStringLiteral("Timecode"));
    EXPECT_EQ(DisplayTracksDialog::trackDisplayName(QStringLiteral("sbtl")), QStringLiteral("sbtl"));
}

TEST_F(DisplayTracksDialogTest, UncheckingVideoAndOkSwitchesTheVideoOff)
{
    const QString path = folder.file(QStringLiteral("tc.mov"));
    ASSERT_TRUE(MediaFiles::makeTimecodeMovie(path, QStringLiteral("01:00:00:00")));
    MpvMediaProvider& media = open(path);

    DisplayTracksDialog dialog;
    dialog.setMoviePlayer(player.get());
    EXPECT_EQ(rowNames(dialog),
              (QStringList{QStringLiteral("Video"), QStringLiteral("Audio"), QStringLiteral("Timecode")}));
    for (const QString& name : rowNames(dialog))
        EXPECT_EQ(row(dialog, name)->checkState(0), Qt::Checked) << name.toStdString();
    // The timecode track is listed but cannot be switched.
    EXPECT_FALSE(row(dialog, QStringLiteral("Timecode"))->flags().testFlag(Qt::ItemIsUserCheckable));

    // Changes only the box. The player keeps its video until OK is clicked.
    row(dialog, QStringLiteral("Video"))->setCheckState(0, Qt::Unchecked);
    // A dialog that was never shown is not visible anyway, so without this the check after the
    // click would prove nothing.
    dialog.show();
    QTest::mouseClick(dialog.OKButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.getResult());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return !selected(*player, QStringLiteral("video")); }));
    EXPECT_TRUE(selected(*player, QStringLiteral("audio")));

    // The pane has the provider refresh its attributes after OK.
    media.updateAttributes();
    EXPECT_TRUE(media.videoTracksDisabled());
    EXPECT_EQ(canvas.message, QStringLiteral("Video track disabled"));
    EXPECT_TRUE(canvas.visible);

    // Checking it again brings the video back.
    DisplayTracksDialog again;
    // The new dialog takes its boxes from the player's current selection, so Video starts
    // unchecked.
    again.setMoviePlayer(player.get());
    EXPECT_EQ(row(again, QStringLiteral("Video"))->checkState(0), Qt::Unchecked);
    row(again, QStringLiteral("Video"))->setCheckState(0, Qt::Checked);
    // Accepts the dialog without showing it or clicking OK.
    again.dismiss(true);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return selected(*player, QStringLiteral("video")); }));
    media.updateAttributes();
    EXPECT_FALSE(canvas.visible);
}

TEST_F(DisplayTracksDialogTest, OfTwoSoundTracksTheCheckedOnePlays)
{
    const QString path = folder.file(QStringLiteral("two.mp4"));
    // Makes two sine tones of 2 s each. Both inputs are mapped explicitly because ffmpeg would
    // otherwise keep just one audio stream.
    ASSERT_TRUE(MediaFiles::ffmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=f=440:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=880:d=2"), QStringLiteral("-map"), QStringLiteral("0"),
         QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"), path}));
    open(path);
    // Gives the id of the selected sound track, or -1 if there is none. The cast keeps both
    // returns at one type, which the lambda needs.
    auto playing = [&] {
        for (const MediaPlayer::Track& track : player->trackList()) {
            if (track.type == QLatin1String("audio") && track.selected)
                return track.id;
        }
        return qint64(-1);
    };
    const qint64 first = playing();
    ASSERT_NE(first, -1);

    DisplayTracksDialog dialog;
    dialog.setMoviePlayer(player.get());
    ASSERT_EQ(rowNames(dialog), (QStringList{QStringLiteral("Audio"), QStringLiteral("Audio")}));
    EXPECT_EQ(dialog.TrackList()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.TrackList()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    dialog.TrackList()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dialog.TrackList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    dialog.dismiss(true);
    // The second condition rules out a moment in which the old track is off and the new one is not
    // yet on.
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return playing() != first && playing() != -1; }));

    // Both unchecked: no sound track plays.
    DisplayTracksDialog none;
    // The first box is already unchecked because the second track is playing, so one change leaves
    // both off.
    none.setMoviePlayer(player.get());
    none.TrackList()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    none.dismiss(true);
    ASSERT_TRUE(verbexa::test::waitUntil([&] { return playing() == -1; }));
}

TEST_F(DisplayTracksDialogTest, CancelAndEscapeChangeNothing)
{
    const QString path = folder.file(QStringLiteral("frames.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 2.0));
    open(path);
    for (bool escape : {false, true}) {
        DisplayTracksDialog dialog;
        dialog.setMoviePlayer(player.get());
        // If this were applied, the sound would go off, which the check at the end of the loop
        // would notice.
        row(dialog, QStringLiteral("Audio"))->setCheckState(0, Qt::Unchecked);
        dialog.show();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.getResult());
        EXPECT_FALSE(dialog.isVisible());
        // Gives a wrongly applied change time to reach the player. Polling does not help for
        // something that must not happen.
        QTest::qWait(100);
        EXPECT_TRUE(selected(*player, QStringLiteral("audio")));
    }
}

// No file is opened, so the player has no tracks to list.
TEST_F(DisplayTracksDialogTest, WithoutAMediumTheListIsEmptyAndOkStillAnswersTrue)
{
    DisplayTracksDialog dialog;
    dialog.setMoviePlayer(player.get());
    EXPECT_EQ(dialog.TrackList()->topLevelItemCount(), 0);
    dialog.dismiss(true);
    EXPECT_TRUE(dialog.getResult());
}

TEST_F(DisplayTracksDialogTest, TheStandardLauncherOpensItModally)
{
    const QString path = folder.file(QStringLiteral("frames.mp4"));
    ASSERT_TRUE(MediaFiles::makeVideo(path, 2.0));
    open(path);
    DisplayTracksDialog::registerWindow();
    // Set up before the launcher is called, because that call blocks until the dialog closes. The
    // timer fires inside the dialog's own event loop, and its click on OK lets the call return
    // true.
    QTimer::singleShot(200, [] {
        // The cast gives null if no window is modal or if it is a different one.
        auto* window = qobject_cast<DisplayTracksDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->TrackList()->topLevelItemCount(), 2);
        QTest::mouseClick(window->OKButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(DialogUtilities::dlgDisplayTracks(player.get()));
}

} // namespace
