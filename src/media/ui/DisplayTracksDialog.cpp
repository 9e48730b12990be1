/*
 * Lists the player's tracks with check boxes and, on OK, selects at most one track of each kind in
 * the player. setMoviePlayer fills the list and stores each player track's type, id and selected
 * state in its row. updateMovie later decides from the rows alone, so a selection changed in the
 * player meanwhile is not noticed. The buttons, accept and reject all end in dismiss, which
 * records the answer and hides the window.
 */
#include "media/ui/DisplayTracksDialog.h"

#include "controls/CP_PushButton.h"
#include "media/MpvMediaProvider.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <map>

namespace {

// What a row stands for.
constexpr int kTypeRole = Qt::UserRole;         // the player's kind of track; empty for a listed-only one
constexpr int kIdRole = Qt::UserRole + 1;       // the player's track id
constexpr int kSelectedRole = Qt::UserRole + 2; // presented when the list was filled

} // namespace

DisplayTracksDialog::DisplayTracksDialog(QWidget* parent)
    : DisplayTracksDialogInterface(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    CreateControls();
}

DisplayTracksDialog::~DisplayTracksDialog() = default;

void DisplayTracksDialog::registerWindow()
{
    // Callers that ask the factory for the interface get this class once this has run, without
    // naming it themselves.
    DialogFactory<DisplayTracksDialogInterface>::make.install(
        [](QWidget* parent) { return std::make_unique<DisplayTracksDialog>(parent); });
}

void DisplayTracksDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Display Tracks"));
    setModal(true);
    // The children sit at fixed coordinates with no layout to move them, so the window must keep
    // its size.
    setFixedSize(320, 240);

    mTrackList = new QTreeWidget(this);
    mTrackList->setObjectName(QStringLiteral("TrackList"));
    mTrackList->setGeometry(20, 14, 280, 140);
    mTrackList->setColumnCount(1);
    mTrackList->setHeaderLabels({QStringLiteral("Track")});
    mTrackList->setRootIsDecorated(false);
    mTrackList->setFrameShape(QFrame::StyledPanel);
    mTrackList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mTrackList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTrackList->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont listFont = mTrackList->font();
    listFont.setPointSize(12);
    mTrackList->setFont(listFont);

    mStaticText1 = new QLabel(this);
    mStaticText1->setObjectName(QStringLiteral("StaticText1"));
    mStaticText1->setGeometry(20, 166, 280, 28);
    mStaticText1->setWordWrap(true);
    mStaticText1->setText(QStringLiteral("Use this list to control which tracks of your movie are visible."));
    QFont smallFont = mStaticText1->font();
    // Two points below the default, but at least 6. A font sized in pixels reports -1 here and so
    // gets 6 as well.
    smallFont.setPointSizeF(qMax(6.0, smallFont.pointSizeF() - 2.0));
    mStaticText1->setFont(smallFont);

    mCancelButton = new CP_PushButton(QStringLiteral("Cancel"), this);
    mCancelButton->setObjectName(QStringLiteral("CancelButton"));
    mCancelButton->setGeometry(128, 206, 80, 20);
    // With auto-default on, Return would press Cancel while it has the focus; with it off, Return
    // goes to the default button, OK.
    mCancelButton->setAutoDefault(false);

    mOKButton = new CP_PushButton(QStringLiteral("OK"), this);
    mOKButton->setObjectName(QStringLiteral("OKButton"));
    mOKButton->setGeometry(220, 206, 80, 20);
    mOKButton->setDefault(true);

    setTabOrder(mTrackList, mCancelButton);
    setTabOrder(mCancelButton, mOKButton);

    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(mOKButton, &QPushButton::clicked, this, [this] { dismiss(true); });
}

// Turns the player's kinds of track into four-character codes, the form in which the
// container-only tracks are listed, so that trackDisplayName serves both. An unknown kind passes
// through unchanged.
QString DisplayTracksDialog::mediaTypeOfTrack(const QString& playerType)
{
    if (playerType == QLatin1String("audio"))
        return QStringLiteral("soun");
    if (playerType == QLatin1String("video"))
        return QStringLiteral("vide");
    if (playerType == QLatin1String("sub"))
        return QStringLiteral("sbtl");
    return playerType;
}

// Codes match in any letter case. A code without a name here is returned as it is and becomes the
// row's label.
QString DisplayTracksDialog::trackDisplayName(const QString& mediaType)
{
    if (mediaType.compare(QLatin1String("soun"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Audio");
    if (mediaType.compare(QLatin1String("vide"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Video");
    if (mediaType.compare(QLatin1String("tmcd"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Timecode");
    return mediaType;
}

void DisplayTracksDialog::setMoviePlayer(MediaPlayer* player)
{
    // Cleared before the check below, so that a null or unready player leaves no rows of an
    // earlier one; updateMovie then has nothing to write.
    mTrackList->clear();
    mPlayer = player;
    if (player == nullptr || player->loadState() != MediaPlayer::LoadState::Ready)
        return;
    for (const MediaPlayer::Track& track : player->trackList()) {
        auto* row = new QTreeWidgetItem(mTrackList);
        row->setText(0, trackDisplayName(mediaTypeOfTrack(track.type)));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, track.selected ? Qt::Checked : Qt::Unchecked);
        row->setData(0, kTypeRole, track.type);
        row->setData(0, kIdRole, track.id);
        // Kept apart from the check state, which the user can change: updateMovie needs both to
        // tell whether the track presented at first is still wanted.
        row->setData(0, kSelectedRole, track.selected);
    }
    // The property is set on the player from outside this dialog; if it is absent, the list is
    // empty and no rows are added.
    const QStringList listedOnly =
        player->property(MpvMediaProvider::kContainerOnlyTracksProperty).toStringList();
    for (const QString& mediaType : listedOnly) {
        // No type is stored in these rows. That is how updateMovie recognises and skips them, as
        // the player has no track to select for them.
        auto* row = new QTreeWidgetItem(mTrackList);
        row->setText(0, trackDisplayName(mediaType));
        // Always presented: the box shows it, and cannot change it.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        row->setCheckState(0, Qt::Checked);
    }
}

void DisplayTracksDialog::updateMovie()
{
    if (!mPlayer)
        return;
    // What the rows say about one kind of track; an id of -1 means that none was found.
    struct Choice
    {
        qint64 firstChecked = -1;
        bool currentChecked = false;
        qint64 current = -1;
    };
    std::map<QString, Choice> kinds;
    for (int i = 0; i < mTrackList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = mTrackList->topLevelItem(i);
        const QString type = row->data(0, kTypeRole).toString();
        if (type.isEmpty())
            continue;
        // Creates the entry at the first row of a kind, checked or not, so that a kind with every
        // box cleared still reaches the player, with -1.
        Choice& choice = kinds[type];
        const qint64 id = row->data(0, kIdRole).toLongLong();
        const bool checked = row->checkState(0) == Qt::Checked;
        // The test for a negative id keeps the first checked row in list order; later ones do not
        // replace it.
        if (checked && choice.firstChecked < 0)
            choice.firstChecked = id;
        if (row->data(0, kSelectedRole).toBool()) {
            choice.current = id;
            choice.currentChecked = checked;
        }
    }
    // Every kind is written, changed or not.
    for (const auto& [type, choice] : kinds) {
        // The track presented at first wins while its box stays checked. With audio tracks 1
        // (presented) and 2, checking both keeps 1, checking 2 alone gives 2, and clearing both
        // gives -1.
        const qint64 id = choice.currentChecked ? choice.current : choice.firstChecked;
        mPlayer->selectTrack(type, id);
    }
}

void DisplayTracksDialog::dismiss(bool ok)
{
    // The answer and the player's tracks are settled before the window hides, because hiding ends
    // a running exec() and the caller goes on from there.
    mResult = ok;
    if (ok)
        updateMovie();
    // Hidden and not closed, since closeEvent refuses a close.
    hide();
}

// Escape arrives here too and so acts like Cancel, leaving the player's tracks as they were.
void DisplayTracksDialog::reject()
{
    dismiss(false);
}

// The base class's accept is not called, so the answer is found in mResult and not in the dialog's
// own result code.
void DisplayTracksDialog::accept()
{
    dismiss(true);
}

void DisplayTracksDialog::closeEvent(QCloseEvent* event)
{
    // The window has no close box: its buttons are the only ways out.
    event->ignore();
}
