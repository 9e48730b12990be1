/*
 * Builds and runs a transcript window: the media pane on the left, then a splitter, then a toolbar
 * above the transcript field. Helpers for saving, exchange, snippets and timecodes do much of the
 * work and find the document, field, pane and colouring through mContext, whose pointers must
 * therefore change whenever one of these is made or dropped. Messages from the document and the
 * preferences reach handleMessage(), which calls the matching update method. Text goes from the
 * document to the field in updateTranscript() and back in updateDocument(), with fBlockUpdates
 * keeping the two apart.
 */
#include "window/TranscriptWindow.h"

#include "colouring/TranscriptColouring.h"
#include "commands/ShortcutManager.h"
#include "controls/ControlLocks.h"
#include "controls/DialogUtilities.h"
#include "controls/MenuHandlerTable.h"
#include "controls/SmartSplitter.h"
#include "controls/WindowUtilities.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "core/MessageTypes.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "media/MediaProvider.h"
#include "media/SystemBeep.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuModel.h"
#include "prefsui/TranscriptSettingsDialog.h"
#include "prefsui/VX_Printer.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "shortcutui/ShortcutUiServices.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptDOMHolder.h"
#include "transcript/TranscriptParser.h"
#include "window/AdjustTimesDialog.h"
#include "window/CurrentFrameExporter.h"
#include "window/DocumentSaver.h"
#include "window/GoDialog.h"
#include "window/MediaColumnSizer.h"
#include "window/MediaColumnSplitter.h"
#include "window/MediaSourceCommands.h"
#include "window/SnippetInsertion.h"
#include "window/TimecodeCommands.h"
#include "window/TimecodePointer.h"
#include "window/TimecodeRewriter.h"
#include "window/TranscriptExchange.h"
#include "window/TranscriptFooterLabel.h"
#include "window/TranscriptSettingsButton.h"
#include "window/TranscriptWidthCommand.h"
#include "window/TranscriptWindowMenus.h"
#include "window/TranscriptWindowPrintSource.h"
#include "window/TranscriptWindowSettingsHost.h"
#include "window/TranscriptWindowSyntaxHost.h"
#include "window/WindowRemoteCommands.h"
#include "window/WindowServices.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace {

// Used for message types and for the keys inside messages, so neither depends on letter case.
bool sameType(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- construction and life cycle -----------------------------------------------------------

TranscriptWindow::TranscriptWindow(std::unique_ptr<TranscriptDocument> document, Options options)
    : mDocument(std::move(document)), mOptions(std::move(options)),
      mSyntaxHost(std::make_unique<TranscriptWindowSyntaxHost>(mContext)),
      mSettingsHost(std::make_unique<TranscriptWindowSettingsHost>(*this)),
      mPrintSource(std::make_unique<TranscriptWindowPrintSource>(*this)),
      mPrinter(std::make_unique<VX_Printer>(*mPrintSource)),
      mMenus(std::make_unique<MenuHandlerTable>(TranscriptWindowMenus::rows(*this)))
{
    // Checked first, because the rest of the constructor uses the document without testing it.
    Logger::assertCondition(mDocument != nullptr, QStringLiteral("a transcript window needs a document"));
    mContext.document = mDocument.get();
    mContext.dialogParent = this;
    mContext.timecodeStyle = this;
    // These callbacks look at the window when they are called, not now, so they keep working after
    // the media pane is replaced. currentTime needs a pane to exist, while labelTime gives nothing
    // when there is no known position.
    mContext.currentTime = [this] { return getCurrentTime(); };
    mContext.labelTime = [this] { return labelTimeIfKnown(); };
    mContext.seek = [this](const TimeCode& time) { setCurrentTime(time); };
    mContext.updateDocument = [this] { updateDocument(); };
    mContext.updateTitle = [this] { updateTitle(); };
    mContext.rebuildMediaPane = [this] { updateMediaContainer(mDocument->media(), true); };
    mSaver = std::make_unique<DocumentSaver>(mContext);
    mExchange = std::make_unique<TranscriptExchange>(mContext);
    mMediaSource = std::make_unique<MediaSourceCommands>(mContext);
    mSnippets = std::make_unique<SnippetInsertion>(mContext);
    mTimecodes = std::make_unique<TimecodeCommands>(mContext);
    mCommands = std::make_unique<WindowRemoteCommands>(mContext, *this);
    // The helpers are entered only after all six exist, so a helper's constructor must not look
    // for another helper in the context.
    mContext.saver = mSaver.get();
    mContext.exchange = mExchange.get();
    mContext.mediaSource = mMediaSource.get();
    mContext.snippets = mSnippets.get();
    mContext.timecodes = mTimecodes.get();
    mContext.commands = mCommands.get();
    // The controls must exist before open(), which makes the colouring for the field and sets the
    // colours of the toolbar and footer.
    buildControls();
    open();

    // Read before updateTranscript() fills the field, because the field's change signal marks the
    // document dirty. The value is put back once everything is loaded.
    const bool dirty = mDocument->isDirty();
    ZDK_Broadcaster& broadcaster = Globals::broadcaster();
    // The document is named as the sender, so that changes in another window's document do not
    // update this one.
    const TranscriptDocument* sender = mDocument.get();
    broadcaster.addTypeListener(this, sender, MessageTypes::TranscriptChange);
    broadcaster.addTypeListener(this, sender, MessageTypes::TranscriptDirty);
    broadcaster.addTypeListener(this, sender, MessageTypes::TranscriptMediaChange);

    updateMediaContainer(mDocument->media(), true);
    // updateTitle() and updateTranscript() return at once while fBlockUpdates is set; open() has
    // cleared it by now.
    updateTitle();
    updateTranscript();
    updateFrameRate();
    updateTranscriptSettings();
    // Loading the text counted as an edit; the document is as clean (or dirty) as it came.
    mDocument->setDirty(dirty, true);

    const QSizeF size = InstalledPreferences::get().newWindowDimensions();
    // A preferred size below the window's minimum is raised to it: 400 x 300 opens as 480 x 360.
    resize(std::max(int(size.width()), minimumWidth()), std::max(int(size.height()), minimumHeight()));
}

TranscriptWindow::~TranscriptWindow()
{
    // closeEvent() has already done this for a window that was closed. It is repeated for one that
    // is destroyed without closing, so that no message or shortcut reaches it while its parts go.
    Globals::broadcaster().removeListener(this);
    if (ShortcutManager* manager = shortcuts())
        manager->removeTarget(this);
    mGameComboTimer.stop();
    mSaver->stopAutosave();
    // The colouring waits for its parse before the field it paints goes with the window's
    // children; the pane stops its player before the document it reads goes.
    mContext.colouring = nullptr;
    mColouring.reset();
    if (mMediaContainer)
        mMediaContainer->close();
    mContext.mediaPane = nullptr;
    // The pane is also a child of mCentral. Deleting it here takes it off its parent's list of
    // children, so Qt does not delete it a second time with the window.
    mMediaContainer.reset();
}

// Makes the controls, the timecode pointer and the timer, and connects their signals. Most
// controls are children of mCentral or mToolbar and are deleted with them. The geometry given here
// is provisional; layoutControls() sets the real one at the end and needs every control made
// before it.
void TranscriptWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(480, 360);
    setMaximumSize(32000, 32000);
    // A media file dropped on the window becomes the document's media.
    setAcceptDrops(true);
    // The window is still hidden, so Qt holds its resize event back until it is shown. The handler
    // of that event needs controls that are only made below.
    resize(800, 600);

    mCentral = new QWidget(this);
    setCentralWidget(mCentral);
    mCentral->setAutoFillBackground(true);

    mToolbar = new QWidget(mCentral);
    mToolbar->setObjectName(QStringLiteral("TranscriptToolbar"));
    mToolbar->setAutoFillBackground(true);
    mFooter = new TranscriptFooterLabel(*this, mToolbar);
    mFooter->setObjectName(QStringLiteral("TranscriptFooter"));
    mSettingsButton = new TranscriptSettingsButton(mToolbar);
    mSettingsButton->setObjectName(QStringLiteral("SettingsButton"));
    connect(mSettingsButton, &PBCanvas::pbClick, this, [this] { doTranscriptSettings(); });

    mTranscript = new TranscriptField(mCentral);
    mTranscript->setObjectName(QStringLiteral("MyTranscript"));
    mTranscript->setFrameShape(QFrame::NoFrame);
    mTranscript->setTabChangesFocus(false);
    mContext.field = mTranscript;
    // Made here and not with the other helpers, because the context has no field until the line
    // above.
    mPointer = std::make_unique<TimecodePointer>(mContext);
    mContext.pointer = mPointer.get();
    // Any change of the field's text marks the document dirty, including text the program loads.
    // The document's own copy of the text stays as it was until updateDocument().
    connect(mTranscript, &ModeAwareTextArea::subTextChange, this, [this] {
        if (mDocument)
            mDocument->setDirty(true, false);
    });

    // The edges each control keeps its distance to; the splitter reads them to decide that the
    // toolbar and the transcript follow it by growing and shrinking, not by sliding.
    ControlLocks::setLocks(mToolbar, true, true, true, false);
    ControlLocks::setLocks(mTranscript, true, true, true, true);

    mSplitter = new SmartSplitter(mCentral);
    mSplitter->setObjectName(QStringLiteral("VSplit"));
    // The splitter's declared settings; its limits in force and the controls that follow it are
    // set when it opens.
    mSplitter->MinLimit = 254;
    mSplitter->MaxLimitOffset = 120;
    mSplitter->StopAtMinOffset = true;
    mSplitter->StopAtMaxOffset = true;
    mSplitter->StayProportional = false;
    mSplitter->DisableLiveDrag = false;
    ControlLocks::setLocks(mSplitter, false, true, false, true);
    // Of this rectangle only the left edge lasts: layoutControls() reads it back through
    // splitterLeft() and works out the rest from the window's size.
    mSplitter->setGeometry(DefaultSplitterLeft, 0, SplitterWidth, height());
    connect(mSplitter, &SmartSplitter::opened, this,
            [this] { MediaColumnSplitter::configure(*mSplitter, mToolbar, mTranscript); });
    connect(mSplitter, &SmartSplitter::moved, this, &TranscriptWindow::splitterMoved);
    connect(mSplitter, &SmartSplitter::paint, this,
            [this](QPainter& g) { MediaColumnSplitter::paintGrips(g, mSplitter->height()); });

    mGameComboTimer.setSingleShot(false);
    connect(&mGameComboTimer, &QTimer::timeout, this, [this] {
        if (ShortcutManager* manager = shortcuts())
            manager->pollGameCombos(this);
    });
    // About 20 polls a second, whether or not the window is active; the manager is told which
    // window is asking.
    mGameComboTimer.start(50);
    MenuModel::shared().installMenuBar(this);
    layoutControls();
}

// Does the part of the set-up that needs finished controls. The colouring has to be made and
// entered in the context before the two updates at the end, because both restyle through it and
// would leave the text as it is without it. updatePreferences() also needs mSaver, which the
// constructor has made by then.
void TranscriptWindow::open()
{
    QPalette background = mCentral->palette();
    background.setColor(QPalette::Window, MyColors::colorThatResultsIn(QColor(0x2F, 0x2F, 0x2F)));
    mCentral->setPalette(background);
    fBlockUpdates = false;
    mColouring = std::make_unique<TranscriptColouring>(*mTranscript, *mSyntaxHost);
    mContext.colouring = mColouring.get();
    ZDK_Broadcaster& broadcaster = Globals::broadcaster();
    broadcaster.addTypeListener(this, &InstalledPreferences::get(), MessageTypes::PreferenceChanged);
    // The appearance change is announced by the application object, which this layer does not
    // know: any sender is taken.
    broadcaster.addTypeListener(this, nullptr, MessageTypes::DarkModeChanged);
    updateDarkMode();
    updatePreferences();
}

void TranscriptWindow::layoutControls()
{
    // The size is that of the central widget, not of the window, since a menu bar inside the
    // window takes part of its height.
    const int width = mCentral->width();
    const int height = mCentral->height();
    const int left = splitterLeft();
    const int right = left + SplitterWidth;
    mSplitter->setGeometry(left, 0, SplitterWidth, height);
    // In a window narrower than the splitter's right edge the width becomes 0 instead of negative.
    mToolbar->setGeometry(right, 0, std::max(0, width - right), ToolbarHeight);
    // In a toolbar 500 wide the footer covers 9 to 469 and the button 475 to 495, so they stay 6
    // pixels apart at any width above 40.
    mFooter->setGeometry(9, 6, std::max(0, mToolbar->width() - 40), 18);
    mSettingsButton->setGeometry(mToolbar->width() - 25, 4, 20, 20);
    mTranscript->setGeometry(right, ToolbarHeight, std::max(0, width - right),
                             std::max(0, height - ToolbarHeight));
    // The controls keep their distances to the window's edges; the splitter then re-applies its
    // own rules to the new width, moving the controls that follow it.
    if (mSplitter->initializedSmartSplitter)
        mSplitter->behave();
    // Comes last because behave() may have moved the splitter, and the pane's width depends on
    // where it ends up.
    adjustLeftColumn();
}

int TranscriptWindow::splitterLeft() const
{
    return mSplitter->x();
}

qint64 TranscriptWindow::leftColumnWidth() const
{
    return MediaColumnSizer::leftColumnWidth(mSplitter->x());
}

void TranscriptWindow::adjustLeftColumn()
{
    const qint64 width = leftColumnWidth();
    if (!mMediaContainer)
        return;
    mMediaContainer->move(0, 0);
    // Only the width follows the splitter; the height stays as the pane has it.
    mMediaContainer->resize(int(std::max<qint64>(0, width)), mMediaContainer->height());
}

void TranscriptWindow::splitterMoved(qint64 distance)
{
    if (distance == 0)
        return;
    adjustLeftColumn();
    // A footer showing the transcript's width follows the drag.
    if (mFooter->isState(TranscriptFooterLabel::StateWidth))
        mFooter->updateLabel();
}

void TranscriptWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
    // Must follow layoutControls(), so that a footer in state 2 shows the field's new width and
    // not the one before.
    mFooter->updateLabel();
    placementMayHaveMoved();
}

void TranscriptWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    placementMayHaveMoved();
}

// Returns true when the window has to stay open. A clean document closes without a question, and
// an answer other than the three known ones brings the question up again.
bool TranscriptWindow::handleCancelClose()
{
    if (!mDocument || !mDocument->isDirty())
        return false;
    for (;;) {
        const qint64 answer = DialogUtilities::dlgSaveChanges(mDocument.get(), this);
        if (answer == DialogUtilities::SaveChangesCancel)
            return true;
        if (answer == DialogUtilities::SaveChangesDontSave) {
            // Marked clean, so that a further request to close does not ask again.
            mDocument->setDirty(false, false);
            return false;
        }
        if (answer == DialogUtilities::SaveChangesSave) {
            mSaver->save(false);
            // A save that failed or whose dialog was cancelled keeps the window, as Cancel does.
            return mDocument->isDirty();
        }
    }
}

void TranscriptWindow::closeEvent(QCloseEvent* event)
{
    // closeForQuit() sets mClosingForQuit, and the question about unsaved changes is then skipped.
    if (!mClosingForQuit && handleCancelClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // A window can be closed more than once, for instance after being shown again. The event is
    // accepted each time, but what follows runs only once.
    if (mClosed)
        return;
    mClosed = true;
    Globals::broadcaster().removeListener(this);
    if (ShortcutManager* manager = shortcuts())
        manager->removeTarget(this);
    if (mDocument)
        mDocument->close();
}

void TranscriptWindow::writeBackup()
{
    if (!mDocument)
        return;
    // The newest text is in the field, so it has to be copied into the document before the backup
    // is written.
    updateDocument();
    mDocument->saveBackup();
}

// Marks this as a default new window and records where it is. untouched() later compares the
// window with this record to tell whether it has been moved or resized.
void TranscriptWindow::setDefaultWindow()
{
    mDefaultNewWindow = true;
    mDefaultGeometry = windowGeometry();
}

// Takes the present geometry as the new record whatever changed it, whereas
// placementMayHaveMoved() does so only while beingPlaced() holds. It does nothing in a window that
// setDefaultWindow() has not marked.
void TranscriptWindow::keepPlacement()
{
    if (mDefaultNewWindow)
        mDefaultGeometry = windowGeometry();
}

bool TranscriptWindow::beingPlaced() const
{
    // A window manager places and frames a window before it maps it, and gives it the focus only
    // after that; the user can move it only once it is mapped. Without a window manager nothing
    // frames or moves a shown window but the program.
    const QWindow* handle = windowHandle();
    if (!isVisible() || !handle)
        return false;
    // A window that is not exposed counts as being placed. Once it is exposed, either a frame
    // around it or its first activation ends that state.
    return !handle->isExposed() || (!WindowUtilities::isFramed(this) && !mEverActive);
}

void TranscriptWindow::placementMayHaveMoved()
{
    // Moves made during placement are taken into the record, so they do not count as the user's. A
    // later move leaves the record alone and makes untouched() false.
    if (mDefaultNewWindow && beingPlaced())
        mDefaultGeometry = windowGeometry();
}

bool TranscriptWindow::untouched() const
{
    // All of this must hold: a clean document without a file, in a default window that still has
    // its recorded geometry. Moving the window by a single pixel is enough to make it false.
    return mDocument && !mDocument->isDirty() && !mDocument->file().has_value() && mDefaultNewWindow &&
           mDefaultGeometry == windowGeometry();
}

QString TranscriptWindow::windowGeometry() const
{
    // geometry() leaves out the window's frame, so adding a frame around the same area does not
    // change the text. An area of 800 x 600 at (100, 80) gives "100,80,800,600".
    const QRect area = geometry();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(area.left())
        .arg(area.top())
        .arg(area.width())
        .arg(area.height());
}

bool TranscriptWindow::representsFile(const std::optional<QString>& path) const
{
    const auto file = mDocument ? mDocument->file() : std::nullopt;
    // No path stands for a document without a file: it matches such a document and no other.
    if (!file.has_value() || !path.has_value())
        return !file.has_value() && !path.has_value();
    // The comparison is exact, letter case included, so the path must come in the form that
    // nativePath() gives.
    return FileUtilities::nativePath(*file) == *path;
}

void TranscriptWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event does not tell which way the activation went; isActiveWindow() does.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // Stays set from here on, because beingPlaced() asks whether the window was active at any
        // time, not whether it is now.
        mEverActive = true;
        windowActivated();
    } else
        windowDeactivated();
}

void TranscriptWindow::windowActivated()
{
    if (ShortcutManager* manager = shortcuts())
        manager->setTarget(this);
    // The file may have changed while another window was in front, so it is checked at each
    // activation.
    mSaver->checkFileStatus();
}

void TranscriptWindow::windowDeactivated()
{
    if (ShortcutManager* manager = shortcuts())
        manager->removeTarget(this);
}

// The result can be null, so callers test it before use.
ShortcutManager* TranscriptWindow::shortcuts() const
{
    return ShortcutUiServices::manager();
}

// ---- document settings ---------------------------------------------------------------------

std::unique_ptr<TranscriptParser> TranscriptWindow::createTranscriptParser() const
{
    return makeTranscriptParser(getRecognizeUnbracketedTimeCodes());
}

// ---- updates -------------------------------------------------------------------------------

void TranscriptWindow::handleMessage(const ZDK_MessagePtr& message)
{
    // In a TranscriptChange message, parameter 1 is the key of the setting that changed, and only
    // the file and the frame rate matter here. In a TranscriptMediaChange message it tells whether
    // the media pane must be rebuilt.
    const QString type = message->getType();
    if (sameType(type, MessageTypes::PreferenceChanged)) {
        updatePreferences();
    } else if (sameType(type, MessageTypes::DarkModeChanged)) {
        updateDarkMode();
    } else if (sameType(type, MessageTypes::TranscriptChange)) {
        const QString key = message->getParam(1).toString();
        if (sameType(key, TranscriptDocument::VirtualFileKey))
            updateTitle();
        else if (sameType(key, TranscriptDocument::KeyTimecodeFPS))
            updateFrameRate();
    } else if (sameType(type, MessageTypes::TranscriptDirty)) {
        setModifiedIndicator(mDocument->isDirty());
    } else if (sameType(type, MessageTypes::TranscriptMediaChange)) {
        // The media is read from the document, not from the message, so the pane gets what the
        // document holds now.
        updateMediaContainer(mDocument->media(), message->getParam(1).toBool());
    }
}

// Copies the field's text into the document. While the flag is set, updateTranscript() and
// updateTitle() return at once, so nothing that setTranscript() sets off can load the text back
// into the field it was just taken from.
void TranscriptWindow::updateDocument()
{
    fBlockUpdates = true;
    mDocument->setTranscript(TranscriptContent::fromTextArea(*mTranscript));
    fBlockUpdates = false;
}

void TranscriptWindow::updateTranscript()
{
    if (fBlockUpdates)
        return;
    mTranscript->setTranscriptFont(QFont(mDocument->transcriptFont(), int(mDocument->transcriptFontSize())));
    // The colouring's lines of the field then share the document's own text.
    const QString text = mDocument->transcript().toString();
    // Announced before setText(), so that the colouring already holds the shared string when the
    // field changes.
    if (mColouring)
        mColouring->expectText(text);
    // This sets off the field's change signal and so marks the document dirty; a caller that wants
    // the former state must restore it, as the constructor does.
    mTranscript->setText(text);
}

void TranscriptWindow::updateTranscriptSettings()
{
    // The field has one font for its whole text, so applying it keeps the selection and adds no
    // undo step.
    mTranscript->setTranscriptFont(QFont(mDocument->transcriptFont(), int(mDocument->transcriptFontSize())));
    transcriptModified();
    if (mMediaContainer)
        mMediaContainer->transcriptSettingsChanged();
}

// Runs for a change of any preference, as the message is not examined further, so colouring and
// autosave are both brought up to date each time.
void TranscriptWindow::updatePreferences()
{
    transcriptStyleModified();
    mSaver->updateAutosave();
}

void TranscriptWindow::updateDarkMode()
{
    // The palettes hold fixed colours, so they have to be set anew whenever the appearance
    // changes. The text's colours follow at the end through the colouring.
    QPalette toolbar = mToolbar->palette();
    toolbar.setColor(QPalette::Window, MyColors::toolbarGreen().color());
    mToolbar->setPalette(toolbar);
    mToolbar->update();
    QPalette label = mFooter->palette();
    label.setColor(QPalette::WindowText, MyColors::toolbarLabel().color());
    mFooter->setPalette(label);
    mFooter->update();
    mSettingsButton->updateBackground();
    transcriptStyleModified();
}

void TranscriptWindow::updateTitle()
{
    if (fBlockUpdates)
        return;
    QStringList flags;
    // The flags are gathered first so that they share one pair of brackets. A locked file in an
    // old format titled "Interview" shows as "Interview [Locked, Outdated File Format]".
    const auto file = mDocument->file();
    if (file && WindowServices::fileLocked(FileUtilities::nativePath(*file)))
        flags.append(QStringLiteral("Locked"));
    if (mDocument->outdatedFormat())
        flags.append(QStringLiteral("Outdated File Format"));
    QString title = mDocument->title();
    if (!flags.isEmpty())
        title += QStringLiteral(" [") + flags.join(QStringLiteral(", ")) + QStringLiteral("]");
    // Kept without the mark for unsaved changes, which is added only to the title the window
    // shows.
    mTitle = title;
    setWindowTitle(WindowUtilities::titleWithModifiedMark(title));
    // Qt makes a title from this path only when no window title is set, so the title above stands.
    if (file)
        setWindowFilePath(FileUtilities::nativePath(*file));
}

void TranscriptWindow::doTranscriptSettings()
{
    // The dialog works on this window through mSettingsHost. The field and the pane are brought up
    // to date only when it returns true.
    if (TranscriptSettingsDialog::displayDialog(*mSettingsHost, InstalledPreferences::get(), this))
        updateTranscriptSettings();
}

// ---- timecodes -----------------------------------------------------------------------------

TimeCode TranscriptWindow::getCurrentTime() const
{
    // Needs a media pane: getCurrentContainer() asserts that there is one.
    return getCurrentContainer().adjustedCurrentTime();
}

std::optional<TimeCode> TranscriptWindow::labelTimeIfKnown() const
{
    MediaProvider* provider = mMediaContainer ? mMediaContainer->getProvider() : nullptr;
    // No pane, no provider and a provider without a readable position all give no time, so the
    // caller can choose its own substitute.
    if (provider == nullptr || !provider->attrs().canGetPosition)
        return std::nullopt;
    return provider->adjustedLabelTime(getFPS());
}

TimeCode TranscriptWindow::getLabelTime() const
{
    // value_or() takes a finished value, so getCurrentTime() runs even when the label time is
    // known. A media pane must therefore exist.
    return labelTimeIfKnown().value_or(getCurrentTime());
}

std::optional<std::pair<TimeCode, TimeCode>> TranscriptWindow::mediaRange() const
{
    MediaProvider* provider = mMediaContainer ? mMediaContainer->getProvider() : nullptr;
    // A range is given only for media that has finished loading and can be moved to a position.
    if (provider == nullptr || provider->loadState() != MediaProvider::LoadStateReady ||
        !provider->attrs().canSetPosition)
        return std::nullopt;
    return std::make_pair(provider->adjustedStartTime(), provider->adjustedEndTime());
}

void TranscriptWindow::setCurrentTime(const TimeCode& time)
{
    getCurrentContainer().setAdjustedCurrentTime(time);
}

// Gives the index as it stands, which may be null or behind the text. Code that needs it current
// calls updateDOM() first.
std::shared_ptr<const TranscriptDOM> TranscriptWindow::currentDOM() const
{
    return mContext.domHolder->current();
}

// Valid only while the colouring exists, from open() until the destructor drops it.
void TranscriptWindow::updateDOM()
{
    mColouring->updateDOM();
}

std::vector<TimeCode> TranscriptWindow::getTranscriptTimeCodes()
{
    // Brings the index up to date first, so that times typed a moment ago are included.
    updateDOM();
    // The times alone: an index made after an edit answers them without building its spans.
    return dom()->timesByTime();
}

// Counts from the index at hand without refreshing it, so the number may lag behind the last
// edits. It is 0 while there is no index.
qint64 TranscriptWindow::timeCodeCount() const
{
    const std::shared_ptr<const TranscriptDOM> index = mContext.domHolder->current();
    return index ? index->spanCount() : 0;
}

// ---- restyling -----------------------------------------------------------------------------

void TranscriptWindow::transcriptModified()
{
    // Without a colouring there is nothing to restyle, and the call does nothing.
    if (mColouring)
        mColouring->transcriptModified();
}

void TranscriptWindow::transcriptStyleModified()
{
    if (mColouring)
        mColouring->transcriptStyleModified();
}

// ---- media ---------------------------------------------------------------------------------

void TranscriptWindow::updateMediaContainer(const MediaReference& media, bool rebuild)
{
    // With rebuild the old pane is replaced by a new one; without it the present pane takes the
    // new media reference. If there is no pane and no rebuild, only the frame rate is passed on.
    if (rebuild) {
        if (mMediaContainer) {
            // The old pane may be the one whose event led here: it goes once the event is done.
            mMediaContainer->close();
            mMediaContainer->hide();
            // Cleared at once, so that the helpers do not use the closed pane before the new one
            // is entered below.
            mContext.mediaPane = nullptr;
            // release() gives up ownership, so assigning the new pane does not delete the old one
            // here. Qt deletes it when control is back in the event loop.
            mMediaContainer.release()->deleteLater();
        }
        mMediaContainer = std::make_unique<MediaContainer>(mDocument.get(), media, mCentral, mOptions.media);
        mContext.mediaPane = mMediaContainer.get();
        // Set before initializeAfterEmbed(), so that the pane already has its host when loading
        // starts.
        mMediaContainer->setHost(this);
        // A first width, not below 0; adjustLeftColumn() sets the final one after the pane is
        // initialised.
        mMediaContainer->resize(std::max(0, splitterLeft() - 1), mMediaContainer->height());
        mMediaContainer->move(0, 0);
        mMediaContainer->show();
        mMediaContainer->initializeAfterEmbed();
        adjustLeftColumn();
    } else if (mMediaContainer) {
        mMediaContainer->updateMediaReference(media);
    }
    // A new pane's provider does not know the document's rate yet, so it is passed on after both
    // branches.
    updateFrameRate();
}

MediaContainer& TranscriptWindow::getCurrentContainer() const
{
    // For callers that cannot go on without a pane. Methods that can do without one test
    // mMediaContainer themselves and return a substitute.
    Logger::assertCondition(mMediaContainer != nullptr, QStringLiteral("current container must exist"));
    return *mMediaContainer;
}

MediaProvider& TranscriptWindow::getCurrentProvider()
{
    MediaProvider* provider = getCurrentContainer().getProvider();
    Logger::assertCondition(provider != nullptr, QStringLiteral("current provider must exist"));
    return *provider;
}

qint64 TranscriptWindow::mediaFPSIfKnown() const
{
    // -1 stands for an unknown rate here, as it does in the provider's own attribute, so callers
    // need only one test.
    if (!mMediaContainer || !mMediaContainer->getProvider())
        return -1;
    return mMediaContainer->getProvider()->attrs().embeddedFrameRate;
}

QString TranscriptWindow::mediaRateNotHeld() const
{
    if (!mMediaContainer || !mMediaContainer->getProvider())
        return QString();
    return mMediaContainer->getProvider()->attrs().embeddedRateNotHeld;
}

// A load change only refreshes the rate, while finished loading also checks for a conflict between
// the rates. Other codes are ignored.
void TranscriptWindow::providerEvent(MediaProvider& provider, qint64 code)
{
    if (code == MediaProvider::ProviderEventLoadChanged)
        updateFrameRate();
    else if (code == MediaProvider::ProviderEventLoaded)
        newMediaProvider(provider);
}

void TranscriptWindow::newMediaProvider(MediaProvider& provider)
{
    // Rates are compared only when the document uses the media's embedded timecode, and only until
    // the document is marked as warned.
    if (!mDocument->alreadyWarnedFPSConflict() && mDocument->media().useEmbeddedTimecode) {
        // The dialog opens only when the media has a known rate that differs. With a transcript at
        // 25 and media at 30 the user is asked, and agreeing sets the document to 30; declining
        // leaves it at 25.
        const qint64 mediaRate = provider.attrs().embeddedFrameRate;
        const qint64 transcriptRate = getFPS();
        if (mediaRate != -1 && mediaRate != transcriptRate &&
            DialogUtilities::dlgSwitchToMediaFrameRate(this, transcriptRate, mediaRate))
            mDocument->setTimecodeFPS(mediaRate);
        // A track whose rate no code counts cannot be taken on; its labels would drift from the
        // picture's own, and the user is told so once rather than left with a silent 30 fps.
        const QString notHeld = provider.attrs().embeddedRateNotHeld;
        // -1 alone means that the media has no known rate, which needs no message. Only a
        // description in notHeld shows that there is a rate that cannot be used.
        if (mediaRate == -1 && !notHeld.isEmpty())
            DialogUtilities::dlgDisplayMessage(
                QStringLiteral("Your media's timecode (") + notHeld +
                    QStringLiteral(") uses a frame rate that transcripts cannot use."),
                QStringLiteral("Timecodes will be inserted at ") +
                    TimeCode::frameRateAsString(transcriptRate) +
                    QStringLiteral(" and will not keep in step with the timecode shown in your media."),
                QStringLiteral("Media Frame Rate Not Supported"));
        // Set even when the rates agreed and no dialog appeared, so media loaded later into this
        // document is not compared again.
        mDocument->setAlreadyWarnedFPSConflict(true);
    }
    // Needed even without a conflict, because the newly loaded provider still has to get the
    // document's rate.
    updateFrameRate();
}

// Brings the footer and the provider to the document's present rate. Several events can lead here
// in a row, such as a rate message followed by the end of newMediaProvider(), so the work must
// stay repeatable.
void TranscriptWindow::updateFrameRate()
{
    if (!mDocument)
        return;
    mFooter->updateLabel();
    if (mMediaContainer && mMediaContainer->getProvider())
        mMediaContainer->getProvider()->updateFrameRate(getFPS());
}

void TranscriptWindow::convertExistingTimeCodes(qint64 oldRate, qint64 newRate)
{
    // Works on the field's text; the document's copy follows with the next updateDocument().
    TimecodeRewriter::convertRate(*mTranscript, *this, oldRate, newRate);
}

// ---- front window --------------------------------------------------------------------------

void TranscriptWindow::focusText()
{
    mTranscript->setFocus(Qt::OtherFocusReason);
}

// ---- the window's own dialogs ----------------------------------------------------------------

void TranscriptWindow::doGoTime()
{
    GoDialog::goToTime(*this);
}

void TranscriptWindow::print()
{
    // Runs before printing starts, while the printer's source still has the whole window to read
    // from.
    mSaver->autoSave();
    // A named object lives until the end of the method, so the floating layer stays hidden for the
    // whole of printing. An unnamed one would end on this line.
    const WindowServices::FloatingLayerHidden hidden;
    mPrinter->printTranscript(mDocument->printMargins(), mDocument->printUnits());
}

void TranscriptWindow::pageSetup()
{
    mPrinter->handlePageSetup();
}

void TranscriptWindow::dragEnterEvent(QDragEnterEvent* event)
{
    MediaSourceCommands::dragEnter(*event);
}

void TranscriptWindow::dragMoveEvent(QDragMoveEvent* event)
{
    MediaSourceCommands::dragMove(*event);
}

void TranscriptWindow::dropEvent(QDropEvent* event)
{
    // The drop is accepted only when the media was taken, so its source is not told of a success
    // that did not happen.
    if (mMediaSource->dropMedia(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TranscriptWindow::setMediaSize(const QString& text)
{
    MediaColumnSizer::setMediaSize(*this, text);
}

void TranscriptWindow::adjustTimecodes()
{
    AdjustTimesDialog::adjustTimesInField(*mTranscript, *this, getTimeCodeFormatter());
}

void TranscriptWindow::setTranscriptWidth()
{
    // The command resizes this window and then measures the field. In a visible window resize()
    // delivers resizeEvent() before it returns, so layoutControls() has already given the field
    // its new width.
    TranscriptWidthCommand::setTranscriptWidth(*this, *mTranscript);
}

bool TranscriptWindow::exportCurrentFrame()
{
    return CurrentFrameExporter::exportCurrentFrame(*this);
}

// ---- what the window's own dialogs ask of it ---------------------------------------------------

QImage TranscriptWindow::getCurrentFrame()
{
    MediaProvider* provider = mMediaContainer ? mMediaContainer->getProvider() : nullptr;
    // Without a provider the result is a null image, which the caller can recognise with isNull().
    return provider ? provider->getCurrentFrame() : QImage();
}

qint64 TranscriptWindow::naturalMediaWidth() const
{
    return mMediaContainer ? mMediaContainer->naturalMediaWidth() : 0;
}

qint64 TranscriptWindow::mediaPaneWidth() const
{
    // Needs a media pane, unlike naturalMediaWidth(), which gives 0 without one.
    return getCurrentContainer().width();
}

qint64 TranscriptWindow::transcriptWidth() const
{
    return mTranscript->width();
}

QList<QRect> TranscriptWindow::screenGeometries() const
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    // These are the full areas of the screens, including the space that panels or a taskbar take
    // up.
    return screens;
}

void TranscriptWindow::setWindowWidth(qint64 width)
{
    // Clamped before the conversion, so a large value cannot overflow int. The upper end is the
    // window's own maximum, and Qt raises a value below the minimum, so 0 gives a width of 480.
    resize(int(std::clamp<qint64>(width, 0, 32000)), height());
}

void TranscriptWindow::moveSplitter(qint64 distance)
{
    mSplitter->moveDistance(distance, true);
}

bool TranscriptWindow::splitterDisablesLiveDrag() const
{
    return mSplitter->DisableLiveDrag;
}

// ---- menus ---------------------------------------------------------------------------------

void TranscriptWindow::enableMenuItems(MenuModel& bar)
{
    if (mMediaContainer)
        mMediaContainer->handleEnableMenuItems();
    // The rows in mMenus were made for this window, so the states set here are those of this
    // window's commands.
    MenuDispatcher::setItemStates(*mMenus, bar);
    WindowServices::searchOptions().enableFindMenus(bar, true);
}

void TranscriptWindow::closeForQuit()
{
    // From here on closeEvent() does not ask about unsaved changes, so the caller must have
    // settled them with handleCancelClose() or in another way before.
    mClosingForQuit = true;
    close();
}

void TranscriptWindow::bringToFront()
{
    // Shown first, because a hidden window can be neither raised nor activated. raise() only
    // changes the stacking; the focus comes with activateWindow().
    show();
    raise();
    activateWindow();
}
