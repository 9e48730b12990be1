/*
 * Builds and runs the form that chooses a transcript's media source, with one stacked page for
 * each kind of source. The form is filled from a copy of the document's media reference, and the
 * document is not written to until OK has built a complete new reference from the page showing.
 * Popup rows, stacked pages and the Page enum share one numbering, and showPanel() keeps popup and
 * page in step while a flag silences the popup's handler. OK, Cancel and Escape all pass through
 * dismiss(), which keeps the window open when the update is refused.
 */
#include "mediainfo/DefineMediaDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ModalRun.h"
#include "controls/ScrollingContent.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "platform/MpvPlayer.h"
#include "timecode/TimeCodeFormatter.h"
#include "timecode/ui/TimeCodeField.h"
#include "timecode/ui/TimeCodeFieldHelp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>

namespace {

const QString kStartTimeTip = QStringLiteral("The timecode of the start of the segment. Usually this is "
                                             "00:00.00. Use non-zero values to sync timecodes "
                                             "with timecodes on your tapes.");

struct MethodRow
{
    const char* method;
    const char* caption;
};
// The position in this table is also the button's id in the radio group. getOfflineTimerMethod()
// asks for ids 1 and 2 by number and the page layout places the buttons by index, so a reordered
// or added row needs changes there too.
constexpr std::array<MethodRow, 3> kMethods{{
    {"none", "None"},
    {"stopwatch", "Use stopwatch timer"},
    {"clock", "Use time of day"},
}};

QPlainTextEdit* descriptionArea(const QString& tip, QWidget* parent)
{
    auto* area = new QPlainTextEdit(parent);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of being inserted into the description.
    area->setTabChangesFocus(true);
    area->setToolTip(tip);
    return area;
}

// The row order carries meaning: row 0 is read as "use the embedded timecode" by
// useEmbeddedValue(), and a row above 0 shows the custom start field.
QComboBox* timeCodePopup(QWidget* parent)
{
    auto* popup = new QComboBox(parent);
    popup->addItem(QStringLiteral("Use Media Timecode"));
    popup->addItem(QStringLiteral("Start at Custom Time:"));
    return popup;
}

TimeCodeField* startField(const QString& tip, QWidget* parent)
{
    auto* field = new TimeCodeField(parent);
    field->setToolTip(tip);
    return field;
}

// The widgets side by side from the left.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes up the spare width, so the widgets stay together at the left.
    layout->addStretch(1);
    return layout;
}

// The timecode row and the description area of the file and URL pages, from the grid row on.
void addTimeAndDescription(QGridLayout* grid, int gridRow, QWidget* page, QComboBox* popup,
                           TimeCodeField* start, TimeCodeFieldHelp* help, QPlainTextEdit* description)
{
    grid->addWidget(DialogControls::caption(page, QStringLiteral("&Timecode:"), start), gridRow, 0);
    grid->addLayout(row({popup, start, help}), gridRow, 1);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("Description:"), description), gridRow + 1,
                    0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(description, gridRow + 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(gridRow + 1, 1);
    // Matches the popup's first state, row 0. The popup's handler runs only when the row changes,
    // so without these two lines the start field would show beside "Use Media Timecode" until
    // then.
    start->setVisible(false);
    help->setVisible(false);
}

} // namespace

DefineMediaDialog::DefineMediaDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(Title);
    setModal(true);
    setFixedSize(550, 464);
    setAcceptDrops(false);

    // The rows must stay in the order of the Page enum and of the pages added to mTypePanel below,
    // because one index is used for all three.
    mSourceTypePopup = new QComboBox(this);
    mSourceTypePopup->addItem(QStringLiteral("Media File"));
    mSourceTypePopup->addItem(QStringLiteral("Media URL"));
    mSourceTypePopup->addItem(QStringLiteral("Offline Media"));
    auto* sourceTypeLabel = DialogControls::caption(this, QStringLiteral("Source Type:"));

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    mTypePanel = new QStackedWidget(this);
    mTypePanel->addWidget(buildFilePage());
    mTypePanel->addWidget(buildURLPage());
    mTypePanel->addWidget(buildOfflinePage());

    mCancelButton = new CP_PushButton(QStringLiteral("Cancel"), this);
    mOKButton = new CP_PushButton(QStringLiteral("OK"), this);
    mOKButton->setDefault(true);
    mOKButton->setAutoDefault(true);
    // In a QDialog an auto-default button that has the focus answers Return itself. With this off,
    // Return still means OK while Cancel has the focus.
    mCancelButton->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(sourceTypeLabel);
    top->addWidget(mSourceTypePopup);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mCancelButton);
    buttons->addWidget(mOKButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(separator);
    layout->addWidget(mTypePanel, 1);
    layout->addLayout(buttons);

    // Connected after the popup was filled: adding the first item moves the current row from -1 to
    // 0 and would otherwise run the handler and raise its counter.
    connect(mSourceTypePopup, &QComboBox::currentIndexChanged, this, &DefineMediaDialog::sourceTypeChanged);
    // Connected to dismiss() and not to accept(), which would close the window without the URL
    // check and without storing anything.
    connect(mOKButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    showPanel(FilePage);
    // Taller than a 640 by 480 screen leaves room for: there the window is made lower and scrolls.
    ScrollingContent::fixedDesign(this);
}

DefineMediaDialog::~DefineMediaDialog() = default;

QWidget* DefineMediaDialog::buildFilePage()
{
    // Created without a parent; adding the page to mTypePanel in the constructor makes the stack
    // its owner. The controls are children of the page and go with it.
    auto* page = new QWidget;
    mSelectMediaFileButton = new CP_PushButton(QStringLiteral("&Select File..."), page);
    mSelectMediaFileButton->setToolTip(QStringLiteral("Click to select a media file to transcribe."));
    mSelectMediaFileButton->setAutoDefault(false);
    mSelectAnyFileButton = new QCheckBox(QStringLiteral("Let me select any file"), page);
    mSelectAnyFileButton->setToolTip(QStringLiteral("If checked, you will be able to select any file, "
                                                    "instead of being limited to files Verbexa thinks are "
                                                    "media files."));
    mFileLocation = new QLabel(NoFileText, page);
    // A path is shown as it is, never read as markup.
    mFileLocation->setTextFormat(Qt::PlainText);
    mFileLocation->setWordWrap(true);
    mFileLocation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = mFileLocation->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    mFileLocation->setFont(small);
    // Room for three lines of the smaller font is kept from the start, so a long path can wrap
    // without pushing down the rows below.
    mFileLocation->setMinimumHeight(QFontMetrics(small).lineSpacing() * 3);
    mFileTimeCodePopup = timeCodePopup(page);
    mFileStartTime = startField(kStartTimeTip, page);
    mFileTimeHelp = new TimeCodeFieldHelp(page);
    mFileDescription = descriptionArea(
        QStringLiteral("A description of the media file, or any other notes you'd like to track."), page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(DialogControls::textLabel(page, QStringLiteral("Digital audio and video files.")), 0, 0,
                    1, 2);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("File:")), 1, 0);
    grid->addLayout(row({mSelectMediaFileButton, mSelectAnyFileButton}), 1, 1);
    grid->addWidget(mFileLocation, 2, 1);
    addTimeAndDescription(grid, 3, page, mFileTimeCodePopup, mFileStartTime, mFileTimeHelp, mFileDescription);
    // The check box means the opposite of the parameter: checked gives restrict = false. It is
    // read at the click, so its latest state counts.
    connect(mSelectMediaFileButton, &QPushButton::clicked, this,
            [this] { selectMediaFile(!mSelectAnyFileButton->isChecked()); });
    connect(mFileTimeCodePopup, &QComboBox::currentIndexChanged, this,
            [this] { timeCodePopupChanged(mFileTimeCodePopup, mFileStartTime, mFileTimeHelp); });
    // The popup already stands at row 0 and no change signal will come for it, so the first
    // tooltip is set by hand.
    updateEmbeddedHelp(mFileTimeCodePopup);
    return page;
}

QWidget* DefineMediaDialog::buildURLPage()
{
    auto* page = new QWidget;
    mURLField = new QLineEdit(page);
    mURLField->setToolTip(QStringLiteral("URL pointing to the media resource."));
    mURLField->setMinimumHeight(QFontMetrics(mURLField->font()).lineSpacing() * 3);
    mURLTimeCodePopup = timeCodePopup(page);
    mURLStartTime = startField(kStartTimeTip, page);
    mURLTimeHelp = new TimeCodeFieldHelp(page);
    mURLDescription = descriptionArea(QStringLiteral("An optional description of the media resource."), page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(DialogControls::textLabel(
                        page, QStringLiteral("Internet-based media, including static files and streams.")),
                    0, 0, 1, 2);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("Media URL:"), mURLField), 1, 0);
    grid->addWidget(mURLField, 1, 1);
    addTimeAndDescription(grid, 2, page, mURLTimeCodePopup, mURLStartTime, mURLTimeHelp, mURLDescription);
    connect(mURLTimeCodePopup, &QComboBox::currentIndexChanged, this,
            [this] { timeCodePopupChanged(mURLTimeCodePopup, mURLStartTime, mURLTimeHelp); });
    // As on the file page, the first tooltip needs a direct call because the row has not changed
    // since the connection was made.
    updateEmbeddedHelp(mURLTimeCodePopup);
    return page;
}

QWidget* DefineMediaDialog::buildOfflinePage()
{
    auto* page = new QWidget;
    mOfflineTitle = new QLineEdit(page);
    mOfflineTitle->setToolTip(QStringLiteral("Name of the offline media."));
    mOfflineTimeRadio = new QButtonGroup(page);
    mOfflineTimeRadio->setExclusive(true);
    std::array<QRadioButton*, 3> radios{};
    // The ids are given explicitly as 0, 1 and 2, which lets offlineTimeRadio() and the click
    // handler use them as indexes into kMethods.
    for (int i = 0; i < int(kMethods.size()); ++i) {
        radios[size_t(i)] = new QRadioButton(QString::fromLatin1(kMethods[size_t(i)].caption), page);
        mOfflineTimeRadio->addButton(radios[size_t(i)], i);
    }
    radios[0]->setChecked(true);
    mOfflineStart = startField(kStartTimeTip, page);
    mOfflineTimeHelp = new TimeCodeFieldHelp(page);
    mOfflineEnd = startField(QStringLiteral("The timecode of the end of the segment."), page);
    mOfflineDescription =
        descriptionArea(QStringLiteral("Optional description of the timing specifics."), page);

    auto* grid = new QGridLayout(page);
    grid->addWidget(
        DialogControls::textLabel(page, QStringLiteral("Media that Verbexa cannot access directly.")), 0, 0,
        1, 3);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("Title:"), mOfflineTitle), 1, 0);
    grid->addWidget(mOfflineTitle, 1, 1, 1, 2);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("Timecode:")), 2, 0);
    grid->addWidget(radios[0], 2, 1, 1, 2);
    grid->addWidget(radios[1], 3, 1, 1, 2);
    // The start and end rows stand between the second and third radio button. Both fields stay
    // usable whichever button is on, and updateDocument() stores their times for all three
    // methods.
    grid->addWidget(DialogControls::caption(page, QStringLiteral("Start &Time:"), mOfflineStart), 4, 1);
    grid->addLayout(row({mOfflineStart, mOfflineTimeHelp}), 4, 2);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("End &Time:"), mOfflineEnd), 5, 1);
    grid->addLayout(row({mOfflineEnd}), 5, 2);
    grid->addWidget(radios[2], 6, 1, 1, 2);
    grid->addWidget(DialogControls::caption(page, QStringLiteral("Description:"), mOfflineDescription), 7, 0,
                    Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(mOfflineDescription, 7, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    // idClicked is sent for clicks, not for setChecked(), so the calls made by
    // setOfflineTimerMethod() do not come back here.
    connect(mOfflineTimeRadio, &QButtonGroup::idClicked, this, [this](int index) {
        setOfflineTimerMethod(QString::fromLatin1(kMethods[size_t(index)].method));
    });
    return page;
}

void DefineMediaDialog::defineMedia(TranscriptDocument& document, const TimeCodeFormatter& formatter,
                                    QWidget* parent)
{
    // The dialog keeps a bare pointer to the document, so the document must live until the modal
    // run ends. The form is filled first, so that the window opens with the current media.
    auto dialog = std::make_unique<DefineMediaDialog>(parent);
    dialog->setDocument(&document, formatter);
    ModalRun::execSurvivingParent(dialog);
}

// Each page is filled whether or not it is the one showing: the page that matches the reference
// gets its values, the others are reset to defaults. A second call therefore leaves nothing behind
// from an earlier document. The document may be null; the form then starts from an undefined
// reference.
void DefineMediaDialog::setDocument(TranscriptDocument* document, const TimeCodeFormatter& formatter)
{
    mDocument = document;
    MediaReference media = document ? document->media() : MediaReference::newUndefinedReference(std::nullopt);
    setType(media.type);

    mFileStartTime->setFormatter(formatter);
    // The flag is applied to both timecode popups whatever the type of the media, so the file and
    // URL pages start with the same choice.
    setEmbeddedMenu(mFileTimeCodePopup, media.useEmbeddedTimecode);
    if (media.isType(MediaReference::TypeFile)) {
        setMediaFile(media.getFile());
        // Must follow setMediaFile(), which writes the absolute path or the "no file" text into
        // the same label. The display path from the reference replaces that text, while mMediaFile
        // keeps the file itself.
        mFileLocation->setText(media.getFileDisplayPath());
        mFileDescription->setPlainText(media.description);
        mFileStartTime->setTime(media.start);
    } else {
        setMediaFile(std::nullopt);
        mFileDescription->clear();
        mFileStartTime->setTime(QStringLiteral("0:00:00"));
    }

    mURLStartTime->setFormatter(formatter);
    setEmbeddedMenu(mURLTimeCodePopup, media.useEmbeddedTimecode);
    if (media.isType(MediaReference::TypeURL)) {
        mURLField->setText(media.url);
        mURLDescription->setPlainText(media.description);
        mURLStartTime->setTime(media.start);
    } else {
        mURLField->clear();
        mURLDescription->clear();
        mURLStartTime->setTime(QStringLiteral("0:00:00"));
    }

    mOfflineStart->setFormatter(formatter);
    mOfflineEnd->setFormatter(formatter);
    if (media.isType(MediaReference::TypeOffline)) {
        mOfflineTitle->setText(media.title);
        // A method the table does not know leaves all three buttons off; if OK is then pressed
        // without a choice, "none" is stored in its place.
        setOfflineTimerMethod(media.method);
        mOfflineStart->setTime(media.start);
        mOfflineEnd->setTime(media.finish());
        mOfflineDescription->setPlainText(media.description);
    } else {
        mOfflineTitle->clear();
        setOfflineTimerMethod(MediaReference::MethodNone);
        // Media of another kind gives no offline times, so the page offers a span of one hour,
        // from 0:00:00 to 1:00:00.
        mOfflineStart->setTime(QStringLiteral("0:00:00"));
        mOfflineEnd->setTime(QStringLiteral("1:00:00"));
        mOfflineDescription->clear();
    }
}

// The window closes with OK only after updateDocument() has returned true; on false it stays open
// with what was typed. The base class is named in both calls on purpose: a plain reject() would
// reach the override below, which calls dismiss(false) again, without end.
void DefineMediaDialog::dismiss(bool ok)
{
    if (ok) {
        if (!updateDocument())
            return;
        QDialog::accept();
        return;
    }
    QDialog::reject();
}

// QDialog calls this for Escape and for a request to close the window, so those take the same way
// out as the Cancel button.
void DefineMediaDialog::reject()
{
    dismiss(false);
}

// The reference is built completely before the one call that changes the document, and the
// refusals return ahead of that call, so a refused URL leaves the document as it was. Without a
// document the checks still run and the result is true.
bool DefineMediaDialog::updateDocument()
{
    const QString type = getType();
    const OptionalItem documentFile = mDocument ? mDocument->file() : std::nullopt;
    // Each branch below either fills this or returns, so it has a value when it is dereferenced at
    // the end.
    std::optional<MediaReference> made;
    if (type == MediaReference::TypeFile) {
        // mMediaFile may be empty when no file was chosen; it is passed on as it is and OK still
        // closes the dialog.
        MediaReference media = MediaReference::newFileReference(mMediaFile, documentFile);
        media.useEmbeddedTimecode = useEmbeddedValue(mFileTimeCodePopup);
        // Read even while the field is hidden, so a custom time typed before switching back to
        // "Use Media Timecode" is stored beside the flag.
        media.start = mFileStartTime->getSeconds();
        media.duration = 0;
        media.description = mFileDescription->toPlainText();
        made = media;
    } else if (type == MediaReference::TypeURL) {
        // Blanks around an address pasted from elsewhere are no part of it.
        const QString url = mURLField->text().trimmed();
        QString problem;
        // An empty address is handled apart from an unusable one, so that the message can ask for
        // input instead of explaining what is wrong with the text.
        if (url.isEmpty()) {
            DialogUtilities::dlgDisplayMessage(QStringLiteral("Please enter the URL of the media."),
                                               QStringLiteral("Media URLs begin with http:// or https://."),
                                               Title);
            selectField(mURLField);
            return false;
        }
        // The text left in problem begins the explanation, and the literal added to it starts with
        // a blank to separate the two sentences.
        if (!MpvPlayer::checkUrl(url, &problem)) {
            DialogUtilities::dlgDisplayMessage(
                QStringLiteral("This URL cannot be used as a media source."),
                problem + QStringLiteral(" Media URLs begin with http:// or https://."), Title);
            // Done after the message has been shown: focus goes to the field with its whole text
            // selected, so typing replaces the refused address.
            selectField(mURLField);
            return false;
        }
        MediaReference media = MediaReference::newURLReference(url, documentFile);
        media.useEmbeddedTimecode = useEmbeddedValue(mURLTimeCodePopup);
        media.start = mURLStartTime->getSeconds();
        media.duration = 0;
        media.description = mURLDescription->toPlainText();
        made = media;
    } else {
        // getType() returns one of three values, so what remains here is offline media. This is
        // the one branch that stores a title and an end time; the other two set the duration to 0.
        MediaReference media = MediaReference::newOfflineReference(getOfflineTimerMethod(), documentFile);
        media.title = mOfflineTitle->text();
        media.start = mOfflineStart->getSeconds();
        media.setFinish(mOfflineEnd->getSeconds());
        media.description = mOfflineDescription->toPlainText();
        made = media;
    }
    if (mDocument)
        mDocument->chooseMedia(*made);
    return true;
}

// Setting the popup's row sends its change signal at once, inside the call. mBlockEvents makes
// sourceTypeChanged() ignore that signal, so a page shown by code is not counted as handled by the
// popup. The flag must be cleared before returning, or later choices in the popup would have no
// effect.
void DefineMediaDialog::showPanel(int index)
{
    mBlockEvents = true;
    mSourceTypePopup->setCurrentIndex(index);
    mTypePanel->setCurrentIndex(index);
    mBlockEvents = false;
}

void DefineMediaDialog::setType(const QString& type)
{
    // The starting value serves as the answer for a type that matches neither comparison, such as
    // that of an undefined reference.
    int index = FilePage;
    if (type.compare(MediaReference::TypeURL, Qt::CaseInsensitive) == 0)
        index = URLPage;
    else if (type.compare(MediaReference::TypeOffline, Qt::CaseInsensitive) == 0)
        index = OfflinePage;
    showPanel(index);
}

QString DefineMediaDialog::getType() const
{
    // Reads the popup and not the stack; showPanel() sets both to the same index. The default case
    // also takes in -1, the row of a popup with no selection.
    switch (mSourceTypePopup->currentIndex()) {
    case FilePage:
        return MediaReference::TypeFile;
    case URLPage:
        return MediaReference::TypeURL;
    default:
        return MediaReference::TypeOffline;
    }
}

void DefineMediaDialog::setOfflineTimerMethod(const QString& method)
{
    // An exclusive group cannot show every button off; a method it does not know shows just that.
    mOfflineTimeRadio->setExclusive(false);
    // Each button is set to the result of its own comparison, so those that do not match are
    // switched off as well. "CLOCK" gives off, off, on; "tape" gives off, off, off.
    for (int i = 0; i < int(kMethods.size()); ++i)
        offlineTimeRadio(i)->setChecked(
            method.compare(QLatin1String(kMethods[size_t(i)].method), Qt::CaseInsensitive) == 0);
    mOfflineTimeRadio->setExclusive(true);
}

// Returns the program's own constants, so a document that spelled the method "CLOCK" gets the
// constant's spelling back after OK.
QString DefineMediaDialog::getOfflineTimerMethod() const
{
    if (offlineTimeRadio(1)->isChecked())
        return MediaReference::MethodStopwatch;
    if (offlineTimeRadio(2)->isChecked())
        return MediaReference::MethodClock;
    return MediaReference::MethodNone;
}

QRadioButton* DefineMediaDialog::offlineTimeRadio(int index) const
{
    // The cast holds because only radio buttons are added to this group. An index other than 0, 1
    // or 2 gives a null pointer, which the callers here do not test for.
    return static_cast<QRadioButton*>(mOfflineTimeRadio->button(index));
}

// When the row really changes, the popup's handler shows or hides the start field and its help.
// When it stays the same no signal is sent and those are already right.
void DefineMediaDialog::setEmbeddedMenu(QComboBox* popup, bool useEmbedded)
{
    popup->setCurrentIndex(useEmbedded ? 0 : 1);
    updateEmbeddedHelp(popup);
}

bool DefineMediaDialog::useEmbeddedValue(const QComboBox* popup) const
{
    return popup->currentIndex() == 0;
}

void DefineMediaDialog::updateEmbeddedHelp(QComboBox* popup)
{
    popup->setToolTip(popup->currentIndex() == 0 ? UseMediaTimecodeHelp : CustomTimeHelp);
}

void DefineMediaDialog::selectMediaFile(bool restrict)
{
    // The present file is handed to the file dialog, and mMediaFile is replaced only when
    // something was chosen.
    const OptionalItem chosen = DialogUtilities::dlgSelectMediaFile(mMediaFile, restrict);
    if (chosen)
        setMediaFile(chosen);
}

// Keeps the file and its label together. The label is for display only: updateDocument() takes the
// file from mMediaFile, so changing the label's text alone does not change what is stored.
void DefineMediaDialog::setMediaFile(const OptionalItem& file)
{
    mMediaFile = file;
    mFileLocation->setText(file ? QDir::toNativeSeparators(file->absoluteFilePath()) : NoFileText);
}

void DefineMediaDialog::selectField(QWidget* control)
{
    control->setFocus(Qt::ShortcutFocusReason);
    // Selecting the text needs the concrete class, as QWidget has no selectAll(). A control of
    // another kind just receives the focus.
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* area = qobject_cast<QPlainTextEdit*>(control))
        area->selectAll();
}

void DefineMediaDialog::sourceTypeChanged(int row)
{
    // A popup without a current row reports -1, and a row past the last page has nothing to show.
    // Both are dropped along with the signals showPanel() causes itself.
    if (mBlockEvents || row < 0 || row > OfflinePage)
        return;
    ++mPopupChangesHandled;
    // The popup already stands at this row, so setting it again sends no further signal; the call
    // is needed to bring the stacked page along.
    showPanel(row);
}

// Serves the file and the URL page, each passing its own three controls. Row 1 shows the field and
// its help, row 0 hides them. Hiding does not clear the time, so it is there again when the user
// switches back.
void DefineMediaDialog::timeCodePopupChanged(QComboBox* popup, TimeCodeField* field, TimeCodeFieldHelp* help)
{
    const bool custom = popup->currentIndex() > 0;
    field->setVisible(custom);
    help->setVisible(custom);
    updateEmbeddedHelp(popup);
}
