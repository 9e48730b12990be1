#pragma once

#include "controls/DialogWindows.h"
#include "platform/MediaPlayer.h"

#include <QPointer>
#include <QString>

class CP_PushButton;
class QLabel;
class QTreeWidget;

// "Display Tracks": the tracks of the medium in a player as check boxes; OK switches each on or
// off in the player, Cancel leaves them as they were. The player presents at most one track of
// each kind (video, audio, subtitles) at a time, so of several checked tracks of one kind the one
// playing now (else the first checked) is presented. Tracks the player does not present (a
// timecode track) are listed as the provider found them, checked and not switchable.
class DisplayTracksDialog : public DisplayTracksDialogInterface
{
    Q_OBJECT
public:
    explicit DisplayTracksDialog(QWidget* parent = nullptr);
    ~DisplayTracksDialog() override;

    // Registers this window for DialogUtilities::dlgDisplayTracks.
    static void registerWindow();

    // Fills the list from the player's tracks; an empty list without a player or medium.
    void setMoviePlayer(MediaPlayer* player) override;
    bool getResult() const override { return mResult; }
    // Records the result, switches the tracks when ok, and hides the window.
    void dismiss(bool ok);
    // The name shown for a track of that four-character media type.
    static QString trackDisplayName(const QString& mediaType);
    // Writes every row's check box back to the player.
    void updateMovie();

    QTreeWidget* TrackList() const { return mTrackList; }
    QLabel* StaticText1() const { return mStaticText1; }
    CP_PushButton* CancelButton() const { return mCancelButton; }
    CP_PushButton* OKButton() const { return mOKButton; }

    // The four-character media type of a player track kind ("audio" is "soun").
    static QString mediaTypeOfTrack(const QString& playerType);

public Q_SLOTS:
    void reject() override;
    void accept() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();

    bool mResult = false;
    QPointer<MediaPlayer> mPlayer;
    QTreeWidget* mTrackList = nullptr;
    QLabel* mStaticText1 = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mOKButton = nullptr;
};
