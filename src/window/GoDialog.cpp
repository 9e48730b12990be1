/*
 * Asks for a media time in a resizable modal dialog and sends the host there. goToTime collects
 * the time, formatter, index and media range from the host, displayDialog runs the dialog on them,
 * and dismiss puts the accepted time in mNewTime, from where getResultTime hands it back. The
 * answer is read from the time field alone: choosing a row in the list copies that row's time into
 * the field. setup has to store the formatter before it fills the list, because the model receives
 * it along with the index.
 */
#include "window/GoDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ModalRun.h"
#include "media/MediaProvider.h"
#include "timecode/ui/TimeCodeField.h"
#include "timecode/ui/TimeCodeFieldHelp.h"
#include "transcript/TranscriptDOM.h"
#include "window/GoToTimeHost.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QTreeView>

using namespace DialogControls;

namespace {

constexpr int kListLeft = 128;
constexpr int kListTop = 75;
// Room the list leaves to the right and below, and the buttons' distance from those edges, as
// laid out in the 640 x 395 window.
constexpr int kListRightGap = 20;
constexpr int kListBottomGap = 56;
constexpr int kButtonBottomGap = 40;

} // namespace

GoDialog::GoDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Current Media Time"));
    // CustomizeWindowHint turns off the default title bar hints, so only those named here are
    // asked for, and no minimize button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setMinimumSize(500, 200);
    // The width stops at 1024, while QWIDGETSIZE_MAX leaves the height without a limit.
    setMaximumSize(1024, QWIDGETSIZE_MAX);
    resize(640, 395);

    label(this, QStringLiteral("StaticLabel"), QStringLiteral("Go to Time:"), QRect(20, 14, 96, 20),
          Align::Right);
    mTimeField = new TimeCodeField(this);
    mTimeField->setObjectName(QStringLiteral("TimeField"));
    mTimeField->setGeometry(128, 13, 100, 22);
    mTimeField->setPlaceholderText(QStringLiteral("00:00:00.00"));
    mScrollAsNeededCheck = check(this, QStringLiteral("ScrollAsNeededCheck"),
                                 QStringLiteral("Scroll Transcript If Necessary"), QRect(128, 43, 240, 20));
    mScrollAsNeededCheck->setChecked(true);
    mScrollAsNeededCheck->setToolTip(
        QStringLiteral("Ensure that any notes associated with the new time are visible."));
    label(this, QStringLiteral("StaticLabel"), QStringLiteral("Known Times:"), QRect(20, 75, 96, 20),
          Align::Right);
    mKnownTimes = new KnownTimesModel(this);
    mKnownTimesList = new QTreeView(this);
    mKnownTimesList->setObjectName(QStringLiteral("KnownTimesList"));
    mKnownTimesList->setModel(mKnownTimes);
    mKnownTimesList->setHeaderHidden(true);
    mKnownTimesList->setRootIsDecorated(false);
    // Rows of one height: the list then asks for the rows it shows alone, whatever their number.
    mKnownTimesList->setUniformRowHeights(true);
    mKnownTimesList->setItemsExpandable(false);
    mKnownTimesList->setSelectionMode(QAbstractItemView::SingleSelection);
    mKnownTimesList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mKnownTimesList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mKnownTimesList->header()->setStretchLastSection(true);
    mKnownTimesList->setColumnWidth(0, 100);
    mKnownTimesList->setToolTip(QStringLiteral("Double click to jump to a known time."));
    // The interface's own proportional font: the list's texts are the user's, not code.
    mKnownTimesList->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    mCancelButton =
        button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(472, 355, 68, 20));
    mGoButton = button(this, QStringLiteral("GoButton"), QStringLiteral("Go"), QRect(552, 355, 68, 20));
    mGoButton->setDefault(true);
    auto* help = new TimeCodeFieldHelp(this);
    help->setObjectName(QStringLiteral("TimeCodeFieldHelp1"));
    help->setGeometry(234, 15, 16, 16);

    // Qt holds back the resize event of a widget not yet shown, so the list gets its first
    // geometry here. The call has to come after the list and both buttons are made, since
    // layoutControls uses their pointers.
    layoutControls(size());

    setTabOrder(mTimeField, mScrollAsNeededCheck);
    setTabOrder(mScrollAsNeededCheck, mKnownTimesList);
    setTabOrder(mKnownTimesList, mCancelButton);
    setTabOrder(mCancelButton, mGoButton);

    connect(mTimeField, &TimeCodeField::ValidationStatus, this,
            [this](bool valid) { mGoButton->setEnabled(valid); });
    // setModel gives the view a new selection model, so this connection has to follow it; a later
    // setModel would leave it on the old one.
    connect(mKnownTimesList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { knownTimesListChange(); });
    connect(mKnownTimesList, &QTreeView::doubleClicked, this, [this] { knownTimesListDoubleClick(); });
    connect(mGoButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
}

std::optional<TimeCode> GoDialog::displayDialog(const TimeCodeFormatter& formatter,
                                                const TimeCode& currentTime,
                                                std::shared_ptr<const TranscriptDOM> dom,
                                                bool& scrollAsNeeded, QWidget* parent,
                                                std::optional<std::pair<TimeCode, TimeCode>> mediaRange)
{
    auto dialog = std::make_unique<GoDialog>(parent);
    dialog->setup(formatter, currentTime, std::move(dom));
    dialog->setMediaRange(std::move(mediaRange));
    dialog->setWindowModality(Qt::ApplicationModal);
    // A dialog with a parent goes with it; should the window close while the dialog is up, the
    // answer is none, as for Cancel.
    if (!ModalRun::execSurvivingParent(dialog))
        return std::nullopt;
    // Set after Cancel as well; goToTime then ignores it because no time comes back. When the
    // parent takes the dialog with it, the caller's value stays untouched.
    scrollAsNeeded = dialog->getScrollAsNeeded();
    // Read before close(): QDialog turns the closing of a visible dialog into reject(), which here
    // clears mNewTime.
    std::optional<TimeCode> result = dialog->getResultTime();
    dialog->close();
    return result;
}

void GoDialog::goToTime(GoToTimeHost& host)
{
    const TimeCode current = host.getLabelTime().clone();
    // Comes before currentDOM() is asked for, so that the list shows the index as updated.
    host.updateDOM();
    const TimeCodeFormatter formatter = host.getTimeCodeFormatter();
    bool scroll = false;
    const std::optional<TimeCode> chosen =
        displayDialog(formatter, current, host.currentDOM(), scroll, host.dialogParent(), host.mediaRange());
    if (!chosen)
        return;
    host.setCurrentTime(*chosen);
    if (scroll)
        host.scrollFieldTo(*chosen);
}

void GoDialog::setup(const TimeCodeFormatter& formatter, const TimeCode& currentTime,
                     std::shared_ptr<const TranscriptDOM> dom)
{
    // dismiss also needs this copy, for the rate and for the times in its message.
    mFormatter = formatter.clone();
    mTimeField->setFormatter(formatter);
    setTimeList(std::move(dom));
    mTimeField->setTime(currentTime);
    // Typing replaces the time shown.
    mTimeField->setFocus();
    mTimeField->selectAll();
}

QString GoDialog::previewText(const QString& content)
{
    return KnownTimesModel::previewText(content);
}

void GoDialog::setTimeList(std::shared_ptr<const TranscriptDOM> dom)
{
    mKnownTimes->setTimes(std::move(dom), mFormatter);
}

std::optional<TimeCode> GoDialog::getTimeCode(int row) const
{
    return mKnownTimes->timeOf(row);
}

bool GoDialog::getScrollAsNeeded() const
{
    return mScrollAsNeededCheck->isChecked();
}

int GoDialog::selectedRow() const
{
    const QModelIndexList selected = mKnownTimesList->selectionModel()->selectedRows();
    // -1 lies outside the list, so getTimeCode answers none for it and callers need no test of
    // their own. Clearing the selection therefore leaves the time in the field as it is.
    return selected.isEmpty() ? -1 : selected.first().row();
}

void GoDialog::knownTimesListChange()
{
    if (const std::optional<TimeCode> time = getTimeCode(selectedRow()))
        mTimeField->setTime(*time);
}

void GoDialog::knownTimesListDoubleClick()
{
    const std::optional<TimeCode> time = getTimeCode(selectedRow());
    if (!time)
        return;
    // Not redundant with the selection change: when the row was already selected and another time
    // has been typed since, a double-click changes no selection, and the typed time would be taken
    // instead of the row's.
    mTimeField->setTime(*time);
    // Takes the same way as Go, range check included, so a row outside the media leaves the dialog
    // open.
    dismiss(true);
}

void GoDialog::dismiss(bool ok)
{
    if (ok) {
        TimeCode chosen = mTimeField->getTime();
        if (mMediaRange) {
            const auto& [start, end] = *mMediaRange;
            // For media from 23:30 to 24:30, a typed 00:10 becomes 24:10, which passes the test
            // below. That moved time is what the dialog answers.
            chosen = MediaProvider::timeOnMediaDays(chosen, start, end, mFormatter.rate());
            // Both ends belong to the media, so a time equal to start or end is accepted. The
            // message quotes the field's time and not chosen, which may have been moved by a day
            // and would look unfamiliar to the user.
            if (chosen.compare(start) < 0 || chosen.compare(end) > 0) {
                // Going there would land silently on the media's first or last frame.
                DialogUtilities::dlgDisplayMessage(
                    QStringLiteral("The time ") + mFormatter.format_raw(mTimeField->getTime()) +
                        QStringLiteral(" is outside the media."),
                    QStringLiteral("The media runs from ") + mFormatter.format_raw(start) +
                        QStringLiteral(" to ") + mFormatter.format_raw(end) + QStringLiteral("."),
                    QStringLiteral("Set Current Media Time"));
                // Leaves without hide() or done(), so the modal run goes on and the refused time
                // is selected, ready to be typed over.
                mTimeField->setFocus();
                mTimeField->selectAll();
                return;
            }
        }
        mNewTime = chosen;
    } else {
        // Clears the answer, so that Cancel, Escape and the close button yield none.
        mNewTime.reset();
    }
    hide();
    done(ok ? Accepted : Rejected);
}

void GoDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutControls(event->size());
}

void GoDialog::layoutControls(const QSize& size)
{
    const int width = size.width();
    const int height = size.height();
    // At 640 x 395 the list is 640 - 128 - 20 = 492 wide and 395 - 75 - 56 = 264 high. At the
    // minimum of 500 x 200 it still has 352 by 69, so a smaller minimum has to be checked against
    // these gaps.
    mKnownTimesList->setGeometry(kListLeft, kListTop, width - kListLeft - kListRightGap,
                                 height - kListTop - kListBottomGap);
    // Offsets from the right edge: Go needs its width of 68 plus a margin of 20, which makes 88;
    // Cancel adds a gap of 12 and its own 68, which makes 168. At 640 x 395 this gives x 472 and
    // 552 and y 355, the same places as in the constructor, so a change of button width has to be
    // made in both.
    mCancelButton->move(width - 168, height - kButtonBottomGap);
    mGoButton->move(width - 88, height - kButtonBottomGap);
}
