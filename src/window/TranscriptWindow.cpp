#include "window/TranscriptWindow.h"

#include "colouring/TranscriptColouring.h"
#include "commands/ShortcutManager.h"
#include "commands/SnippetExpander.h"
#include "commands/VX_Shortcut.h"
#include "controls/ControlLocks.h"
#include "controls/DialogUtilities.h"
#include "controls/SmartSplitter.h"
#include "controls/WindowUtilities.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "exportui/ExportTimeSeriesDialog.h"
#include "exportui/InsertTimeSeriesDialog.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataPlugin.h"
#include "formats/TranscriptImporter.h"
#include "media/MediaProvider.h"
#include "media/MpvMediaProvider.h"
#include "media/RemoteCommand.h"
#include "media/RemoteCommandIds.h"
#include "media/SystemBeep.h"
#include "mediainfo/DefineMediaDialog.h"
#include "mediainfo/MediaInfoWindow.h"
#include "menus/MenuBar1.h"
#include "menus/MenuItem.h"
#include "platform/system/TickClock.h"
#include "prefsui/TranscriptSettingsDialog.h"
#include "prefsui/VX_Printer.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/ShortcutUiServices.h"
#include "timecode/ui/ZanWeb.h"
#include "transcript/TimecodeAdjuster.h"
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
#include "window/TimecodePointer.h"
#include "window/TranscriptFooterLabel.h"
#include "window/TranscriptSettingsButton.h"
#include "window/TranscriptWidthCommand.h"
#include "window/TranscriptWindowDialogHost.h"
#include "window/TranscriptWindowMenus.h"
#include "window/TranscriptWindowPrintSource.h"
#include "window/TranscriptWindowSettingsHost.h"
#include "window/TranscriptWindowSyntaxHost.h"
#include "window/WindowServices.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QUrl>

namespace {

bool sameType(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- construction and life cycle -----------------------------------------------------------

TranscriptWindow::TranscriptWindow(std::unique_ptr<TranscriptDocument> document, Options options)
    : mDocument(std::move(document)), mOptions(std::move(options)),
      mDomHolder(std::make_shared<TranscriptDOMHolder>()),
      mSyntaxHost(std::make_unique<TranscriptWindowSyntaxHost>(*this)),
      mSettingsHost(std::make_unique<TranscriptWindowSettingsHost>(*this)),
      mDialogHost(std::make_unique<TranscriptWindowDialogHost>(*this)),
      mPrintSource(std::make_unique<TranscriptWindowPrintSource>(*this)),
      mPrinter(std::make_unique<VX_Printer>(*mPrintSource)), mSaver(std::make_unique<DocumentSaver>(*this)),
      mMenus(std::make_unique<MenuHandlerTable>(TranscriptWindowMenus::rows(*this)))
{
    Logger::assertCondition(mDocument != nullptr, QStringLiteral("a transcript window needs a document"));
    buildControls();
    open();

    const bool dirty = mDocument->isDirty();
    ZDK_Broadcaster& broadcaster = Globals::broadcaster();
    const TranscriptDocument* sender = mDocument.get();
    broadcaster.addTypeListener(this, sender, TranscriptDocument::MessageChange);
    broadcaster.addTypeListener(this, sender, TranscriptDocument::MessageDirty);
    broadcaster.addTypeListener(this, sender, TranscriptDocument::MessageMediaChange);

    updateMediaContainer(mDocument->media(), true);
    updateTitle();
    updateTranscript();
    updateFrameRate();
    updateTranscriptSettings();
    // Loading the text counted as an edit; the document is as clean (or dirty) as it came.
    mDocument->setDirty(dirty, true);

    const QSizeF size = InstalledPreferences::get().newWindowDimensions();
    resize(std::max(int(size.width()), minimumWidth()), std::max(int(size.height()), minimumHeight()));
}

TranscriptWindow::~TranscriptWindow()
{
    Globals::broadcaster().removeListener(this);
    if (ShortcutManager* manager = shortcuts())
        manager->removeTarget(this);
    mGameComboTimer.stop();
    mSaver->stopAutosave();
    // The colouring waits for its parse before the field it paints goes with the window's
    // children; the pane stops its player before the document it reads goes.
    mColouring.reset();
    if (mMediaContainer)
        mMediaContainer->close();
    mMediaContainer.reset();
}

void TranscriptWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(480, 360);
    setMaximumSize(32000, 32000);
    // A media file dropped on the window becomes the document's media.
    setAcceptDrops(true);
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
    mPointer = std::make_unique<TimecodePointer>(*this);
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
    mGameComboTimer.start(50);
    MenuBar1::shared().installMenuBar(this);
    layoutControls();
}

void TranscriptWindow::open()
{
    QPalette background = mCentral->palette();
    background.setColor(QPalette::Window, MyColors::colorThatResultsIn(QColor(0x2F, 0x2F, 0x2F)));
    mCentral->setPalette(background);
    mLastSkipback = 0;
    fBlockUpdates = false;
    mColouring = std::make_unique<TranscriptColouring>(*mTranscript, *mSyntaxHost);
    ZDK_Broadcaster& broadcaster = Globals::broadcaster();
    broadcaster.addTypeListener(this, &InstalledPreferences::get(), AppPreferences::ChangedMessageType);
    // The appearance change is announced by the application object, which this layer does not
    // know: any sender is taken.
    broadcaster.addTypeListener(this, nullptr, QStringLiteral("darkmode.changed"));
    updateDarkMode();
    updatePreferences();
}

void TranscriptWindow::layoutControls()
{
    const int width = mCentral->width();
    const int height = mCentral->height();
    const int left = splitterLeft();
    const int right = left + SplitterWidth;
    mSplitter->setGeometry(left, 0, SplitterWidth, height);
    mToolbar->setGeometry(right, 0, std::max(0, width - right), ToolbarHeight);
    mFooter->setGeometry(9, 6, std::max(0, mToolbar->width() - 40), 18);
    mSettingsButton->setGeometry(mToolbar->width() - 25, 4, 20, 20);
    mTranscript->setGeometry(right, ToolbarHeight, std::max(0, width - right),
                             std::max(0, height - ToolbarHeight));
    // The controls keep their distances to the window's edges; the splitter then re-applies its
    // own rules to the new width, moving the controls that follow it.
    if (mSplitter->initializedSmartSplitter)
        mSplitter->behave();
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
    mFooter->updateLabel();
}

bool TranscriptWindow::handleCancelClose()
{
    if (!mDocument || !mDocument->isDirty())
        return false;
    for (;;) {
        const qint64 answer = DialogUtilities::dlgSaveChanges(mDocument.get(), this);
        if (answer == DialogUtilities::SaveChangesCancel)
            return true;
        if (answer == DialogUtilities::SaveChangesDontSave) {
            mDocument->setDirty(false, false);
            return false;
        }
        if (answer == DialogUtilities::SaveChangesSave) {
            doSave(false);
            // A save that failed or whose dialog was cancelled keeps the window, as Cancel does.
            return mDocument->isDirty();
        }
    }
}

void TranscriptWindow::closeEvent(QCloseEvent* event)
{
    if (!mClosingForQuit && handleCancelClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (mClosed)
        return;
    mClosed = true;
    Globals::broadcaster().removeListener(this);
    if (ShortcutManager* manager = shortcuts())
        manager->removeTarget(this);
    if (mDocument)
        mDocument->close();
}

void TranscriptWindow::closeForQuit()
{
    mClosingForQuit = true;
    close();
}

bool TranscriptWindow::closeWindow()
{
    return close();
}

void TranscriptWindow::setDefaultWindow()
{
    mDefaultNewWindow = true;
    mDefaultGeometry = windowGeometry();
}

bool TranscriptWindow::untouched() const
{
    return mDocument && !mDocument->isDirty() && !mDocument->file().has_value() && mDefaultNewWindow &&
           mDefaultGeometry == windowGeometry();
}

QString TranscriptWindow::windowGeometry() const
{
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
    if (!file.has_value() || !path.has_value())
        return !file.has_value() && !path.has_value();
    return FileUtilities::nativePath(*file) == *path;
}

void TranscriptWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        windowActivated();
    else
        windowDeactivated();
}

void TranscriptWindow::windowActivated()
{
    if (ShortcutManager* manager = shortcuts())
        manager->setTarget(this);
    checkFileStatus();
}

void TranscriptWindow::windowDeactivated()
{
    if (ShortcutManager* manager = shortcuts())
        manager->removeTarget(this);
}

ShortcutManager* TranscriptWindow::shortcuts() const
{
    return ShortcutUiServices::manager();
}

// ---- document settings ---------------------------------------------------------------------

qint64 TranscriptWindow::getFPS() const
{
    return mDocument->timecodeFPS();
}

QString TranscriptWindow::getTimeCodeFormat() const
{
    return mDocument->timecodeFormat();
}

bool TranscriptWindow::getIncludeSourceName() const
{
    return mDocument->timecodeIncludeSource();
}

bool TranscriptWindow::getOmitFrames() const
{
    return mDocument->timecodeOmitFrames();
}

bool TranscriptWindow::getRecognizeUnbracketedTimeCodes() const
{
    return mDocument->timecodeAllowUnbracketed();
}

std::unique_ptr<TranscriptParser> TranscriptWindow::createTranscriptParser() const
{
    return makeTranscriptParser(getRecognizeUnbracketedTimeCodes());
}

// ---- updates -------------------------------------------------------------------------------

void TranscriptWindow::handleMessage(const ZDK_MessagePtr& message)
{
    const QString type = message->getType();
    if (sameType(type, AppPreferences::ChangedMessageType)) {
        updatePreferences();
    } else if (sameType(type, QStringLiteral("darkmode.changed"))) {
        updateDarkMode();
    } else if (sameType(type, TranscriptDocument::MessageChange)) {
        const QString key = message->getParam(1).toString();
        if (sameType(key, TranscriptDocument::VirtualFileKey))
            updateTitle();
        else if (sameType(key, TranscriptDocument::KeyTimecodeFPS))
            updateFrameRate();
    } else if (sameType(type, TranscriptDocument::MessageDirty)) {
        setModifiedIndicator(mDocument->isDirty());
    } else if (sameType(type, TranscriptDocument::MessageMediaChange)) {
        updateMediaContainer(mDocument->media(), message->getParam(1).toBool());
    }
}

void TranscriptWindow::setModifiedIndicator(bool modified)
{
    // The desktop marks the title through the placeholder that updateTitle puts at its end.
    setWindowModified(modified);
}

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
    mTranscript->setPlainText(mDocument->transcript().toString());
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

void TranscriptWindow::updatePreferences()
{
    transcriptStyleModified();
    mSaver->updateAutosave();
}

void TranscriptWindow::updateDarkMode()
{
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
    const auto file = mDocument->file();
    if (file && WindowServices::fileLocked(FileUtilities::nativePath(*file)))
        flags.append(QStringLiteral("Locked"));
    if (mDocument->outdatedFormat())
        flags.append(QStringLiteral("Outdated File Format"));
    QString title = mDocument->title();
    if (!flags.isEmpty())
        title += QStringLiteral(" [") + flags.join(QStringLiteral(", ")) + QStringLiteral("]");
    mTitle = title;
    setWindowTitle(WindowUtilities::titleWithModifiedMark(title));
    if (file)
        setWindowFilePath(FileUtilities::nativePath(*file));
}

void TranscriptWindow::doTranscriptSettings()
{
    if (TranscriptSettingsDialog::displayDialog(*mSettingsHost, InstalledPreferences::get(), this))
        updateTranscriptSettings();
}

// ---- commands ------------------------------------------------------------------------------

void TranscriptWindow::doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    if (!shortcut)
        return;
    RemoteCommand command = shortcut->getCommand();
    if (command.getCommand() == 4)
        processSkipback(command);
    doRemoteCommand(std::move(command));
}

void TranscriptWindow::doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut)
{
    if (shortcut)
        doRemoteCommandRelease(shortcut->getCommand());
}

void TranscriptWindow::processSkipback(RemoteCommand& command)
{
    const qint64 ticks = TickClock::sixtieths();
    if (ticks - mLastSkipback < 45)
        ++mSkipCount;
    else
        mSkipCount = 1;
    command.setParam(1, mSkipCount);
    mLastSkipback = ticks;
}

void TranscriptWindow::doRemoteCommand(RemoteCommand command)
{
    switch (command.getCommand()) {
    case 6:
        insertCurrentTime();
        return;
    case 30:
        setMediaSize(command.getParam(0).toString());
        return;
    case 50:
        insertSnippet(command.getParam(0).toString(), command.getParam(1).toString());
        return;
    case 51:
        doInsertSnippet();
        return;
    case 60:
        selectNextPrevTime(true);
        return;
    case 61:
        selectNextPrevTime(false);
        return;
    case 62:
        goNextPrevTime(true);
        return;
    case 63:
        goNextPrevTime(false);
        return;
    default:
        if (mMediaContainer)
            mMediaContainer->doRemoteCommand(command);
    }
}

void TranscriptWindow::doRemoteCommandRelease(const RemoteCommand& command)
{
    if (mMediaContainer)
        mMediaContainer->doRemoteCommandRelease(command);
}

bool TranscriptWindow::checkForShortcut(const QString& key, qint64 keyCode) const
{
    const ShortcutManager* manager = shortcuts();
    if (!manager || !manager->enabled())
        return false;
    return manager->getShortcut(key, keyCode) != nullptr;
}

// ---- timecodes -----------------------------------------------------------------------------

TimeCode TranscriptWindow::getCurrentTime() const
{
    return getCurrentContainer().adjustedCurrentTime();
}

void TranscriptWindow::setCurrentTime(const TimeCode& time)
{
    getCurrentContainer().setAdjustedCurrentTime(time);
}

QString TranscriptWindow::formatTimeCode(const TimeCode* time) const
{
    if (time == nullptr)
        return QString();
    return time->toFormattedString(getTimeCodeFormat(), getFPS(), getIncludeSourceName(), getOmitFrames());
}

TimeCodeFormatter TranscriptWindow::getTimeCodeFormatter() const
{
    TimeCodeFormatter formatter(getFPS(), getOmitFrames());
    formatter.defaultTemplate(getIncludeSourceName());
    formatter.setWrapper(getTimeCodeFormat());
    return formatter;
}

TranscriptTimeSpanRef TranscriptWindow::findTimeCodeSpanContainingSelection()
{
    const qint64 start = mTranscript->getSelectionStart(ModeAwareTextArea::ModeCharacters);
    const qint64 length = mTranscript->getSelectionLength(ModeAwareTextArea::ModeCharacters);
    updateDOM();
    return dom()->timespanContainingSelection(start, length);
}

std::optional<std::pair<qint64, qint64>> TranscriptWindow::timecodeAtSelectionInLine() const
{
    const QTextCursor cursor = mTranscript->textCursor();
    return navigator().timecodeHoldingSelection(cursor.selectionStart(), cursor.selectionEnd());
}

TimecodeNavigator TranscriptWindow::navigator() const
{
    return TimecodeNavigator(
        *mTranscript->document(), getFPS(), getRecognizeUnbracketedTimeCodes(),
        [this] {
            mColouring->updateDOM();
            return dom();
        },
        [this](qint64 points) {
            return mTranscript->convertInternalIndexTo(points, ModeAwareTextArea::ModeCharacters);
        });
}

void TranscriptWindow::insertCurrentTime()
{
    if (!mMediaContainer)
        return;
    const TimeCode now = getCurrentTime();
    const QString text = formatTimeCode(&now);
    if (const auto timecode = timecodeAtSelectionInLine())
        mTranscript->setSelection(timecode->first, timecode->second, ModeAwareTextArea::ModePoints);
    // The colouring paints the new timecode with the next parse; colours are never edits, so
    // nothing of them enters the undo step.
    mTranscript->insert(text);
}

std::shared_ptr<const TranscriptDOM> TranscriptWindow::dom() const
{
    return mDomHolder->dom(getFPS());
}

void TranscriptWindow::updateDOM()
{
    mColouring->updateDOM();
}

std::vector<TimeCode> TranscriptWindow::getTranscriptTimeCodes()
{
    updateDOM();
    const std::shared_ptr<const TranscriptDOM> index = dom();
    std::vector<TimeCode> times;
    const TranscriptTimeSpanList& spans = index->spansByTime();
    times.reserve(spans.size());
    for (const TranscriptTimeSpanRef& span : spans)
        times.push_back(span->time());
    return times;
}

qint64 TranscriptWindow::timeCodeCount() const
{
    const std::shared_ptr<const TranscriptDOM> index = mDomHolder->current();
    return index ? index->spanCount() : 0;
}

void TranscriptWindow::copyTimeToClipboard()
{
    const TimeCode now = getCurrentTime();
    QGuiApplication::clipboard()->setText(formatTimeCode(&now));
}

// ---- navigation ----------------------------------------------------------------------------

void TranscriptWindow::selectTarget(const TimecodeNavigator::Target& target)
{
    mTranscript->setSelection(target.start, target.length,
                              target.unit == TimecodeNavigator::Unit::Characters
                                  ? ModeAwareTextArea::ModeCharacters
                                  : ModeAwareTextArea::ModePoints);
    mTranscript->scrollToSelection();
}

void TranscriptWindow::selectNextPrevTime(bool next)
{
    const QTextCursor cursor = mTranscript->textCursor();
    const std::optional<TimecodeNavigator::Target> target =
        navigator().stepFromSelection(next, cursor.selectionStart(), cursor.selectionEnd());
    if (!target) {
        SystemBeep::beep();
        return;
    }
    setCurrentTime(target->time);
    selectTarget(*target);
}

void TranscriptWindow::goNextPrevTime(bool next)
{
    const std::optional<TimeCode> time = navigator().stepFromTime(next, [this] { return getCurrentTime(); });
    if (!time) {
        SystemBeep::beep();
        return;
    }
    setCurrentTime(*time);
}

void TranscriptWindow::scrollFieldTo(const TimeCode& time)
{
    if (const std::optional<TimecodeNavigator::Target> target = navigator().closestTo(time))
        selectTarget(*target);
}

void TranscriptWindow::syncTranscriptToMedia()
{
    scrollFieldTo(getCurrentTime());
}

void TranscriptWindow::doCommandClick(qint64 position)
{
    const std::shared_ptr<const TranscriptDOM> index = dom();
    const TimeCode* time = position >= 0 ? index->timecodeAtCharPos(position) : nullptr;
    if (time == nullptr) {
        SystemBeep::beep();
        return;
    }
    setCurrentTime(*time);
}

qint64 TranscriptWindow::characterUnderPoint(const QPoint& point) const
{
    return mPointer->characterUnderPoint(point);
}

bool TranscriptWindow::handShown() const
{
    return mPointer->handShown();
}

bool TranscriptWindow::isClickDelimiter(QChar c)
{
    return c.unicode() <= 32 || QStringLiteral("<>()[]{}").contains(c);
}

bool TranscriptWindow::isWhiteSpace(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ');
}

// ---- restyling -----------------------------------------------------------------------------

bool TranscriptWindow::getColorTimeCodes() const
{
    return InstalledPreferences::get().timecodeColoring();
}

void TranscriptWindow::transcriptModified()
{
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
    if (rebuild) {
        if (mMediaContainer) {
            // The old pane may be the one whose event led here: it goes once the event is done.
            mMediaContainer->close();
            mMediaContainer->hide();
            mMediaContainer.release()->deleteLater();
        }
        mMediaContainer = std::make_unique<MediaContainer>(mDocument.get(), media, mCentral, mOptions.media);
        mMediaContainer->setHost(this);
        mMediaContainer->resize(std::max(0, splitterLeft() - 1), mMediaContainer->height());
        mMediaContainer->move(0, 0);
        mMediaContainer->show();
        mMediaContainer->initializeAfterEmbed();
        adjustLeftColumn();
    } else if (mMediaContainer) {
        mMediaContainer->updateMediaReference(media);
    }
    updateFrameRate();
}

void TranscriptWindow::updateMediaProvider(MediaProvider& provider)
{
    (void)provider;
    updateFrameRate();
}

MediaContainer& TranscriptWindow::getCurrentContainer() const
{
    Logger::assertCondition(mMediaContainer != nullptr, QStringLiteral("current container must exist"));
    return *mMediaContainer;
}

MediaProvider& TranscriptWindow::getCurrentProvider()
{
    MediaProvider* provider = getCurrentContainer().getProvider();
    Logger::assertCondition(provider != nullptr, QStringLiteral("current provider must exist"));
    return *provider;
}

MediaReference TranscriptWindow::getMedia() const
{
    return mDocument->media();
}

qint64 TranscriptWindow::getMediaFPS()
{
    return getCurrentProvider().attrs().embeddedFrameRate;
}

qint64 TranscriptWindow::mediaFPSIfKnown() const
{
    if (!mMediaContainer || !mMediaContainer->getProvider())
        return -1;
    return mMediaContainer->getProvider()->attrs().embeddedFrameRate;
}

void TranscriptWindow::providerEvent(MediaProvider& provider, qint64 code)
{
    if (code == MediaProvider::ProviderEventLoadChanged)
        updateFrameRate();
    else if (code == MediaProvider::ProviderEventLoaded)
        newMediaProvider(provider);
}

void TranscriptWindow::newMediaProvider(MediaProvider& provider)
{
    if (!mDocument->alreadyWarnedFPSConflict() && mDocument->media().useEmbeddedTimecode) {
        const qint64 mediaRate = provider.attrs().embeddedFrameRate;
        const qint64 transcriptRate = getFPS();
        if (mediaRate != -1 && mediaRate != transcriptRate &&
            DialogUtilities::dlgSwitchToMediaFrameRate(this, transcriptRate, mediaRate))
            mDocument->setTimecodeFPS(mediaRate);
        mDocument->setAlreadyWarnedFPSConflict(true);
    }
    updateMediaProvider(provider);
}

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
    if (oldRate == newRate)
        return;
    auto adjuster = std::make_shared<TimecodeAdjuster>(this);
    adjuster->setAdjustment(TimeCode(0, 600));
    adjuster->setOutputFrameRate(newRate);
    std::unique_ptr<TranscriptParser> parser = createTranscriptParser();
    parser->setTarget(adjuster);
    parser->frameRate = oldRate;
    parser->parse(mTranscript->text());
    mTranscript->doSelectAll();
    mTranscript->insert(adjuster->getResult());
}

// ---- saving --------------------------------------------------------------------------------

void TranscriptWindow::doSave(bool saveAs)
{
    mSaver->save(saveAs);
}

void TranscriptWindow::doSaveAsWarning(const QString& message, const QString& explanation,
                                       const QString& title)
{
    mSaver->saveAsWarning(message, explanation, title);
}

void TranscriptWindow::autoSave()
{
    mSaver->autoSave();
}

void TranscriptWindow::checkFileStatus()
{
    mSaver->checkFileStatus();
}

const QTimer& TranscriptWindow::autoSaveTimer() const
{
    return mSaver->timer();
}

// ---- snippets ------------------------------------------------------------------------------

SnippetVariables::Moment TranscriptWindow::snippetMoment() const
{
    SnippetVariables::Moment moment;
    moment.time = getCurrentTime();
    moment.now = QDateTime::currentDateTime();
    moment.frameRate = getFPS();
    moment.wrapper = getTimeCodeFormat();
    moment.includeSource = getIncludeSourceName();
    moment.omitFrames = getOmitFrames();
    moment.documentTitle = mDocument->title();
    if (const auto file = mDocument->file())
        moment.documentPath = FileUtilities::nativePath(*file);
    const MediaReference media = getMedia();
    moment.mediaName = media.getName();
    // Only a local file has a path; a URL, a clock or no media give none rather than an error.
    if (media.isType(MediaReference::TypeFile)) {
        try {
            moment.mediaPath = media.getFileDisplayPath();
        } catch (const std::exception&) {
            moment.mediaPath.clear();
        }
    }
    moment.selection = mTranscript->selectedText();
    moment.version = AppVersion::getDottedVersion();
    return moment;
}

QString TranscriptWindow::expandSnippetVariable(const QStringList& parts)
{
    if (mSnippetMoment)
        return mSnippetMoment->expandSnippetVariable(parts);
    SnippetVariables variables(snippetMoment());
    return variables.expandSnippetVariable(parts);
}

void TranscriptWindow::insertSnippet(const QString& text, const QString& name)
{
    (void)name;
    // One moment for the whole snippet: every reference reads the same media time and clock.
    mSnippetMoment.emplace(snippetMoment());
    QString expanded;
    try {
        expanded = SnippetExpander().expand(text, *this);
    } catch (...) {
        mSnippetMoment.reset();
        throw;
    }
    mSnippetMoment.reset();
    insertSnippetText(expanded);
}

void TranscriptWindow::insertSnippetText(const QString& text)
{
    mTranscript->insert(text);
}

void TranscriptWindow::doInsertSnippet()
{
    if (auto* snippets = qobject_cast<EnterSnippetWindow*>(WindowServices::snippetsWindow(true)))
        snippets->invoke(getSnippetPrefix());
}

// ---- front window --------------------------------------------------------------------------

void TranscriptWindow::bringToFront()
{
    show();
    raise();
    activateWindow();
}

void TranscriptWindow::focusText()
{
    mTranscript->setFocus(Qt::OtherFocusReason);
}

// ---- the window's own dialogs ----------------------------------------------------------------

void TranscriptWindow::doGoTime()
{
    GoDialog::goToTime(*mDialogHost);
}

bool TranscriptWindow::refuseWhileLoading()
{
    if (!mMediaContainer || !mMediaContainer->loading())
        return false;
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("Please let the movie finish loading before you redefine the media object."),
        QString(), QStringLiteral("Please Wait"));
    return true;
}

void TranscriptWindow::showDefineMedia()
{
    if (refuseWhileLoading())
        return;
    // The dialog writes a new reference into the document, whose media message updates the pane.
    DefineMediaDialog::defineMedia(*mDocument, getTimeCodeFormatter(), this);
}

void TranscriptWindow::selectMediaFile()
{
    const bool anyFile = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    const FileUtilities::OptionalItem file = DialogUtilities::dlgSelectMediaFile(mDocument->file(), !anyFile);
    if (file)
        defineMediaFile(file);
}

void TranscriptWindow::defineMediaFile(const FileUtilities::OptionalItem& file)
{
    if (!file || !file->exists() || !file->isFile())
        return;
    if (!MediaReference::validMediaFile(*file))
        return;
    if (refuseWhileLoading())
        return;
    const MediaReference reference = MediaReference::newFileReference(file, mDocument->file());
    // New media may disagree with the document's rate again: the prompt may come once more.
    mDocument->setAlreadyWarnedFPSConflict(false);
    mDocument->setMedia(reference);
}

void TranscriptWindow::print()
{
    autoSave();
    const WindowServices::FloatingLayerHidden hidden;
    mPrinter->printTranscript(mDocument->printMargins(), mDocument->printUnits());
}

void TranscriptWindow::pageSetup()
{
    mPrinter->handlePageSetup();
}

ForeignDataContext& TranscriptWindow::pluginContext()
{
    if (!mPluginContext) {
        mPluginContext = std::make_unique<ForeignDataContext>();
        mPluginContext->document = mDocument.get();
    }
    return *mPluginContext;
}

void TranscriptWindow::exportFormat(const QString& id)
{
    // Every exporter sees the text as typed, also before an autosave.
    updateDocument();
    if (id == QLatin1String("labs")) {
        ZanWeb::openLinkURL(QStringLiteral("labs"));
        return;
    }
    if (ForeignDataPlugin::getPlugin(id)) {
        doPluginExport(id);
        return;
    }
    const TimeCode end = mMediaContainer ? mMediaContainer->adjustedEndTime() : TimeCode();
    DialogUtilities::dlgExport(mDocument.get(), end, id);
}

bool TranscriptWindow::importFormat(const QString& id)
{
    if (!mImporter) {
        mImporter = std::make_unique<TranscriptImporter>();
        mImporter->setWindow(this);
        mImporter->setField(mTranscript);
        mImporter->setDocument(mDocument.get());
    }
    if (id == QLatin1String("-"))
        return false;
    if (id == QLatin1String("scc")) {
        doPluginImport(id);
        return true;
    }
    DialogUtilities::dlgImportWizard(mImporter.get(), id);
    return true;
}

void TranscriptWindow::doPluginExport(const QString& id)
{
    ForeignDataContext& context = pluginContext();
    context.prepareForExport();
    if (ForeignDataPlugin* plugin = ForeignDataPlugin::getPlugin(id))
        plugin->doExport(context);
    if (context.hasErrors())
        DialogUtilities::dlgDisplayMessage(QStringLiteral("There was an error during the export process."),
                                           context.errors(), QStringLiteral("Export Error"));
}

void TranscriptWindow::doPluginImport(const QString& id)
{
    ForeignDataContext& context = pluginContext();
    context.prepareForImport();
    if (ForeignDataPlugin* plugin = ForeignDataPlugin::getPlugin(id))
        plugin->doImport(context);
    if (context.hasErrors()) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("There was an error during the import process."),
                                           context.errors(), QStringLiteral("Import Error"));
        return;
    }
    if (!context.hasImportContent())
        return;
    if (context.importReplacesEverything)
        mTranscript->selectAll();
    mTranscript->insert(context.importContent);
}

void TranscriptWindow::insertTimeSeries()
{
    const TimeCode start = mMediaContainer ? mMediaContainer->adjustedStartTime() : TimeCode();
    const TimeCode end = mMediaContainer ? mMediaContainer->adjustedEndTime() : TimeCode();
    const QString text = InsertTimeSeriesDialog::displayDialog(getTimeCodeFormatter(), start, end);
    if (!text.isEmpty())
        mTranscript->insert(text);
}

void TranscriptWindow::reloadMedia()
{
    // Always a new pane and provider, even for the same reference: that is what reloading is for.
    updateMediaContainer(mDocument->media(), true);
}

void TranscriptWindow::showMediaInspector()
{
    // The inspector shares the provider: it keeps showing its report after this pane has been
    // rebuilt or this window has closed, and the pane's close has already detached the provider
    // from the player and the canvas by then.
    const std::shared_ptr<MediaProvider> provider =
        mMediaContainer ? mMediaContainer->getSharedProvider() : nullptr;
    if (!provider)
        return;
    MediaInfoWindow* inspector = MediaInfoWindow::getWindow(provider);
    inspector->show();
    inspector->raise();
    inspector->activateWindow();
}

void TranscriptWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
        event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TranscriptWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TranscriptWindow::dropEvent(QDropEvent* event)
{
    if (dropMedia(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool TranscriptWindow::dropMedia(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    // Only the first item of a drag counts; one without a file is ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    defineMediaFile(FileUtilities::Item(urls.first().toLocalFile()));
    return true;
}

void TranscriptWindow::setMediaSize(const QString& text)
{
    MediaColumnSizer::setMediaSize(*mDialogHost, text);
}

void TranscriptWindow::adjustTimecodes()
{
    AdjustTimesDialog::adjustTimesInField(*mDialogHost, getTimeCodeFormatter());
}

void TranscriptWindow::setTranscriptWidth()
{
    TranscriptWidthCommand::setTranscriptWidth(*mDialogHost);
}

bool TranscriptWindow::exportCurrentFrame()
{
    return CurrentFrameExporter::exportCurrentFrame(*mDialogHost);
}

// ---- menus ---------------------------------------------------------------------------------

bool TranscriptWindow::hasMenuHandler(const QString& name) const
{
    return mMenus->hasMenuHandler(name);
}

bool TranscriptWindow::handleMenuItem(const QString& name)
{
    return mMenus->handleMenuItem(name);
}

bool TranscriptWindow::handleMenuItemArray(const QString& name, int index)
{
    return mMenus->handleMenuItemArray(name, index);
}

void TranscriptWindow::enableMenuItems(MenuBar1& bar)
{
    if (mMediaContainer)
        mMediaContainer->handleEnableMenuItems();
    mMenus->enableMenuItems(bar);
    WindowServices::searchOptions().enableFindMenus(bar, true);
}
