#include "window/TranscriptWindow.h"

#include "colouring/LineTimecodeFinder.h"
#include "colouring/TranscriptColouring.h"
#include "commands/ShortcutManager.h"
#include "commands/SnippetExpander.h"
#include "commands/VX_Shortcut.h"
#include "controls/ControlLocks.h"
#include "controls/DialogUtilities.h"
#include "controls/SmartSplitter.h"
#include "controls/WindowUtilities.h"
#include "core/DialogResponder.h"
#include "core/Globals.h"
#include "core/Logger.h"
#include "document/BackupManager.h"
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
#include "prefsui/TranscriptPrintSource.h"
#include "prefsui/TranscriptSettingsDialog.h"
#include "prefsui/VX_Printer.h"
#include "settings/AppPreferences.h"
#include "settings/AppVersion.h"
#include "settings/InstalledPreferences.h"
#include "settings/MyColors.h"
#include "settings/ZanWeb.h"
#include "shortcutui/EnterSnippetWindow.h"
#include "shortcutui/ShortcutUiServices.h"
#include "system/TickClock.h"
#include "transcript/StringCounter.h"
#include "transcript/TimecodeAdjuster.h"
#include "transcript/TranscriptContent.h"
#include "transcript/TranscriptDOM.h"
#include "transcript/TranscriptDOMHolder.h"
#include "transcript/TranscriptParser.h"
#include "window/AdjustTimecodesTarget.h"
#include "window/AdjustTimesDialog.h"
#include "window/CurrentFrameExporter.h"
#include "window/CurrentFrameSource.h"
#include "window/GoDialog.h"
#include "window/GoToTimeHost.h"
#include "window/MediaColumnSizer.h"
#include "window/MediaColumnSplitter.h"
#include "window/MediaSizeHost.h"
#include "window/TranscriptFooterLabel.h"
#include "window/TranscriptSettingsButton.h"
#include "window/TranscriptWidthCommand.h"
#include "window/TranscriptWidthHost.h"
#include "window/WindowServices.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QUrl>

namespace {

const QString Category = QStringLiteral("window");

// The items this window answers.
const QSet<QString>& handledItems()
{
    static const QSet<QString> items{
        QStringLiteral("EditAdjustAllTimeCodes"),
        QStringLiteral("EditCopyTime"),
        QStringLiteral("EditPasteTime"),
        QStringLiteral("EditInsertSnippet"),
        QStringLiteral("FileClose"),
        QStringLiteral("EditInsertTimeSeries"),
        QStringLiteral("FileExportCurrentFrameAsJPEG"),
        QStringLiteral("FileExportFormat"),
        QStringLiteral("FileImportFormat"),
        QStringLiteral("FileSaveTimeSeriesAsJPEGs"),
        QStringLiteral("FilePageSetup"),
        QStringLiteral("FilePrint"),
        QStringLiteral("FileSave"),
        QStringLiteral("FileSaveAs"),
        QStringLiteral("FindNext"),
        QStringLiteral("FindOpenWindow"),
        QStringLiteral("FindReplace"),
        QStringLiteral("FindReplaceAll"),
        QStringLiteral("FindReplaceFind"),
        QStringLiteral("MediaDisplayTracks"),
        QStringLiteral("MediaGo"),
        QStringLiteral("MediaMediaInspector"),
        QStringLiteral("MediaReload"),
        QStringLiteral("MediaSelectFile"),
        QStringLiteral("MediaShowInformation"),
        QStringLiteral("TranscriptSettings"),
        QStringLiteral("TranscriptSyncOnce"),
        QStringLiteral("TranscriptWordCount"),
        QStringLiteral("TranscriptDisplayCurrentFrameRate"),
        QStringLiteral("TranscriptDisplayTranscriptWidth"),
        QStringLiteral("TranscriptSetTranscriptWidth"),
        QStringLiteral("ViewRemote"),
        QStringLiteral("ViewTimeline"),
        QStringLiteral("MediaRevealMediaFile"),
        QStringLiteral("WindowMinimize"),
        QStringLiteral("WindowZoom"),
        QStringLiteral("AspectRatioOption"),
    };
    return items;
}

void enableItem(MenuBar1& bar, const QString& name, bool enabled)
{
    if (MenuItem* item = bar.item(name))
        item->setEnabled(enabled);
}

void checkItem(MenuBar1& bar, const QString& name, bool checked)
{
    if (MenuItem* item = bar.item(name))
        item->setCheckMark(checked);
}

bool sameType(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// What the colouring reads of the window: its document and the holder of its index.
class TranscriptWindow::SyntaxHost : public TranscriptSyntaxHost
{
public:
    explicit SyntaxHost(TranscriptWindow& window) : mWindow(window) {}
    const TranscriptDocument& getDocument() const override { return *mWindow.mDocument; }
    std::shared_ptr<TranscriptDOMHolder> domHolder() const override { return mWindow.mDomHolder; }

private:
    TranscriptWindow& mWindow;
};

// What the transcript settings dialog edits through the window.
class TranscriptWindow::SettingsHost : public TranscriptSettingsHost
{
public:
    explicit SettingsHost(TranscriptWindow& window) : mWindow(window) {}
    TranscriptDocument& getDocument() override { return *mWindow.mDocument; }
    qint64 getFPS() override { return mWindow.getFPS(); }
    qint64 timeCodeCount() override { return mWindow.timeCodeCount(); }
    void convertExistingTimeCodes(qint64 oldRate, qint64 newRate) override
    {
        mWindow.convertExistingTimeCodes(oldRate, newRate);
    }

private:
    TranscriptWindow& mWindow;
};

// What the window's dialogs and commands of their own read and move through the window. They are
// kept apart from the window's own interface, whose names (the window's geometry text, its const
// media time) differ from what these commands need.
class TranscriptWindow::DialogHost : public AdjustTimecodesTarget,
                                     public MediaSizeHost,
                                     public TranscriptWidthHost,
                                     public CurrentFrameSource,
                                     public GoToTimeHost
{
public:
    explicit DialogHost(TranscriptWindow& window) : mWindow(window) {}

    // Adjust Timecodes
    TranscriptField& adjustedField() override { return *mWindow.mTranscript; }
    const TranscriptWindowInterface& timecodeStyle() const override { return mWindow; }

    // Set Size
    qint64 naturalMediaWidth() const override
    {
        return mWindow.mMediaContainer ? mWindow.mMediaContainer->naturalMediaWidth() : 0;
    }
    qint64 mediaPaneWidth() const override { return mWindow.getCurrentContainer().width(); }
    qint64 transcriptWidth() const override { return mWindow.mTranscript->width(); }
    QRect windowGeometry() const override { return mWindow.geometry(); }
    QList<QRect> screenGeometries() const override
    {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        return screens;
    }
    void setWindowWidth(qint64 width) override
    {
        mWindow.resize(int(std::clamp<qint64>(width, 0, 32000)), mWindow.height());
    }
    void moveSplitter(qint64 distance) override { mWindow.mSplitter->moveDistance(distance, true); }
    bool splitterDisablesLiveDrag() const override { return mWindow.mSplitter->DisableLiveDrag; }
    void adjustLeftColumn() override { mWindow.adjustLeftColumn(); }
    void requestRedraw() override { mWindow.update(); }

    // Set Transcript Width
    QWidget* sheetParent() override { return &mWindow; }
    qint64 windowWidth() const override { return mWindow.width(); }

    // Current frame
    QImage getCurrentFrame() override
    {
        MediaProvider* provider = mWindow.mMediaContainer ? mWindow.mMediaContainer->getProvider() : nullptr;
        return provider ? provider->getCurrentFrame() : QImage();
    }
    TimeCode getCurrentTime() override { return mWindow.getCurrentTime(); }
    qint64 getFPS() const override { return mWindow.getFPS(); }
    bool getOmitFrames() const override { return mWindow.getOmitFrames(); }
    FileUtilities::OptionalItem documentFile() const override { return mWindow.mDocument->file(); }

    // Go to Time
    QWidget* dialogParent() override { return &mWindow; }
    void updateDOM() override { mWindow.updateDOM(); }
    std::shared_ptr<const TranscriptDOM> currentDOM() const override { return mWindow.mDomHolder->current(); }
    TimeCodeFormatter getTimeCodeFormatter() const override { return mWindow.getTimeCodeFormatter(); }
    void setCurrentTime(const TimeCode& time) override { mWindow.setCurrentTime(time); }
    void scrollFieldTo(const TimeCode& time) override { mWindow.scrollFieldTo(time); }

private:
    TranscriptWindow& mWindow;
};

// What the printer reads of the window: its title and the transcript with the field's fonts.
class TranscriptWindow::PrintSource : public TranscriptPrintSource
{
public:
    explicit PrintSource(TranscriptWindow& window) : mWindow(window) {}
    QString printTitle() override { return mWindow.titleText(); }
    const QTextDocument& printText() override { return *mWindow.mTranscript->document(); }
    QString printFontName() override { return mWindow.mTranscript->font().family(); }
    double printFontSize() override { return mWindow.mTranscript->font().pointSizeF(); }

private:
    TranscriptWindow& mWindow;
};

// ---- construction and life cycle -----------------------------------------------------------

TranscriptWindow::TranscriptWindow(std::unique_ptr<TranscriptDocument> document, Options options)
    : mDocument(std::move(document)), mOptions(std::move(options)),
      mDomHolder(std::make_shared<TranscriptDOMHolder>()), mSyntaxHost(std::make_unique<SyntaxHost>(*this)),
      mSettingsHost(std::make_unique<SettingsHost>(*this)), mDialogHost(std::make_unique<DialogHost>(*this)),
      mPrintSource(std::make_unique<PrintSource>(*this)),
      mPrinter(std::make_unique<VX_Printer>(*mPrintSource))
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
    mAutoSaveTimer.stop();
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
    mTranscript->viewport()->setMouseTracking(true);
    mTranscript->viewport()->installEventFilter(this);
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

    mAutoSaveTimer.setSingleShot(false);
    connect(&mAutoSaveTimer, &QTimer::timeout, this, &TranscriptWindow::autoSave);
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
    const AppPreferences& preferences = InstalledPreferences::get();
    if (preferences.autosaveEnabled()) {
        // Set again only when it changed, so that preference changes do not postpone the
        // autosave for ever.
        const int interval = preferences.autosaveTimerInterval();
        if (!mAutoSaveTimer.isActive() || mAutoSaveTimer.interval() != interval)
            mAutoSaveTimer.start(interval);
    } else {
        mAutoSaveTimer.stop();
    }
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
    // Timecodes never cross a line end, so the line that holds the selection answers the question
    // exactly as the index of the whole text would, without parsing the whole text again after
    // every keystroke (a long transcript takes seconds).
    const QTextCursor cursor = mTranscript->textCursor();
    const QTextBlock block = mTranscript->document()->findBlock(cursor.selectionStart());
    if (!block.isValid())
        return std::nullopt;
    const qint64 from = cursor.selectionStart() - block.position();
    const qint64 to = cursor.selectionEnd() - block.position();
    if (to > block.length() - 1)
        return std::nullopt;
    const QString line = block.text();
    std::unique_ptr<TranscriptParser> parser = createTranscriptParser();
    parser->frameRate = getFPS();
    const std::shared_ptr<TranscriptDOM> lineIndex = parser->parseDOM(line);
    const StringCounter counter(line);
    const qint64 startChars = counter.codepointToCharacter(from);
    const TranscriptTimeSpanRef span =
        lineIndex->timespanContainingSelection(startChars, counter.codepointToCharacter(to) - startChars);
    if (!span)
        return std::nullopt;
    const qint64 start = counter.characterToCodepoint(span->offsetChars());
    const qint64 end = counter.characterToCodepoint(span->offsetChars() + span->getTimeLengthChars());
    return std::make_pair(qint64(block.position()) + start, end - start);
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

void TranscriptWindow::selectSpan(const TranscriptTimeSpan& span)
{
    mTranscript->setSelection(span.offsetChars(), span.getTimeLengthChars(),
                              ModeAwareTextArea::ModeCharacters);
    mTranscript->scrollToSelection();
}

void TranscriptWindow::selectNextPrevTime(bool next)
{
    // Timecodes never cross a line end, so the lines from the selection on answer exactly as the
    // index of the whole text would, without parsing a long transcript again after every edit;
    // only a long stretch without any timecode is left to the index.
    const QTextCursor cursor = mTranscript->textCursor();
    const LineTimecodeFinder finder(*mTranscript->document(), getFPS(), getRecognizeUnbracketedTimeCodes());
    const LineTimecodeFinder::Result found =
        next ? finder.after(cursor.selectionEnd()) : finder.before(cursor.selectionStart());
    if (found.outcome == LineTimecodeFinder::Outcome::None) {
        SystemBeep::beep();
        return;
    }
    if (found.outcome == LineTimecodeFinder::Outcome::Found) {
        setCurrentTime(found.time);
        mTranscript->setSelection(found.startPoints, found.lengthPoints, ModeAwareTextArea::ModePoints);
        mTranscript->scrollToSelection();
        return;
    }
    updateDOM();
    const std::shared_ptr<const TranscriptDOM> index = dom();
    const qint64 start = mTranscript->getSelectionStart(ModeAwareTextArea::ModeCharacters);
    TranscriptTimeSpanRef span;
    if (next)
        span = index->spanAfter(start + mTranscript->getSelectionLength(ModeAwareTextArea::ModeCharacters));
    else
        span = index->spanBefore(start);
    if (!span) {
        SystemBeep::beep();
        return;
    }
    setCurrentTime(span->time());
    selectSpan(*span);
}

void TranscriptWindow::goNextPrevTime(bool next)
{
    updateDOM();
    const std::shared_ptr<const TranscriptDOM> index = dom();
    const TimeCode now = getCurrentTime();
    const TranscriptTimeSpanRef span = next ? index->spanAfter(now) : index->spanBefore(now);
    if (!span) {
        SystemBeep::beep();
        return;
    }
    setCurrentTime(span->time());
}

void TranscriptWindow::scrollFieldTo(const TimeCode& time)
{
    updateDOM();
    if (const TranscriptTimeSpanRef span = dom()->getClosestSpan(time))
        selectSpan(*span);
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
    // The gap nearest to the point, then the glyph on the side of it where the point lies: a
    // point in the right half of a character still means that character, and a point beyond the
    // end of a line means none.
    const QTextCursor gap = mTranscript->cursorForPosition(point);
    const QRect gapRect = mTranscript->cursorRect(gap);
    if (point.y() < gapRect.top() || point.y() > gapRect.bottom())
        return -1;
    const QTextBlock block = gap.block();
    const int inBlock = gap.position() - block.position();
    int character = -1;
    if (point.x() >= gapRect.x()) {
        QTextCursor after = gap;
        if (inBlock < block.length() - 1 && after.movePosition(QTextCursor::NextCharacter)) {
            const QRect afterRect = mTranscript->cursorRect(after);
            if (afterRect.y() == gapRect.y() && point.x() < afterRect.x())
                character = gap.position();
        }
    } else if (inBlock > 0) {
        QTextCursor before = gap;
        if (before.movePosition(QTextCursor::PreviousCharacter)) {
            const QRect beforeRect = mTranscript->cursorRect(before);
            if (beforeRect.y() == gapRect.y() && point.x() >= beforeRect.x())
                character = before.position();
        }
    }
    if (character < 0)
        return -1;
    return mTranscript->convertInternalIndexTo(character, ModeAwareTextArea::ModeCharacters);
}

bool TranscriptWindow::isClickDelimiter(QChar c)
{
    return c.unicode() <= 32 || QStringLiteral("<>()[]{}").contains(c);
}

bool TranscriptWindow::isWhiteSpace(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ');
}

void TranscriptWindow::setHandCursor(bool on)
{
    if (on == mHandShown)
        return;
    mHandShown = on;
    if (on)
        mTranscript->viewport()->setCursor(Qt::PointingHandCursor);
    else
        mTranscript->viewport()->unsetCursor();
}

void TranscriptWindow::pointerMoved(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    const qint64 position = characterUnderPoint(point);
    // The index as last built: the pointer never waits for a parse.
    const bool overTimecode = position >= 0 && dom()->timecodeAtCharPos(position) != nullptr;
    setHandCursor(overTimecode && !(modifiers & Qt::AltModifier));
}

void TranscriptWindow::resetPointer()
{
    setHandCursor(false);
}

bool TranscriptWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mTranscript->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            pointerMoved(mouse->position().toPoint(), mouse->modifiers());
            // Without a button held the text view only looks for list markers under the pointer,
            // a plain text has none, and the look walks every line: in a transcript of a million
            // lines each move of the mouse would cost tens of milliseconds.
            if (mouse->buttons() == Qt::NoButton)
                return true;
            break;
        }
        case QEvent::Leave:
            resetPointer();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // A file dropped on the text is meant as media, as on the rest of the window; the
            // field would type its path. Other drops (text) stay the field's.
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (urls.isEmpty() || !urls.first().isLocalFile())
                break;
            if (event->type() == QEvent::Drop && !dropMedia(*drop->mimeData())) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || (mouse->modifiers() & Qt::AltModifier))
                break;
            // The same test as the pointer's, made at the click itself.
            pointerMoved(mouse->position().toPoint(), mouse->modifiers());
            if (!mHandShown)
                break;
            doCommandClick(characterUnderPoint(mouse->position().toPoint()));
            return true;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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
    updateDocument();
    const auto file = mDocument->file();
    if (!saveAs && file && WindowServices::fileLocked(FileUtilities::nativePath(*file))) {
        doSaveAsWarning(QStringLiteral("Could not save because \"") + file->fileName() +
                            QStringLiteral("\" is locked."),
                        QStringLiteral("Use File > Save As... to save the document to another location."),
                        QStringLiteral("File is Locked"));
        return;
    }
    if (!saveAs && mDocument->outdatedFormat()) {
        doSaveAsWarning(
            QStringLiteral("This document uses an outdated file format and cannot be saved."),
            QStringLiteral("Use File > Save As... to save a copy of the document using the current "
                           "file format."),
            QStringLiteral("Outdated File Format"));
        return;
    }
    const FileBackend::SaveResult result = saveAs ? mDocument->saveAs() : mDocument->save();
    if (result == FileBackend::SaveResultError)
        DialogUtilities::dlgDisplayMessage(QStringLiteral("Could not save the transcript."), QString(),
                                           QStringLiteral("Could Not Save"));
}

void TranscriptWindow::doSaveAsWarning(const QString& message, const QString& explanation,
                                       const QString& title)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.parent = this;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    request.action = {QStringLiteral("Got It"), true};
    request.alternate = {QStringLiteral("Save As..."), true};
    request.cancel = {QString(), false};
    if (DialogUtilities::responder()->respond(request).button == DialogAnswer::Button::Alternate)
        doSave(true);
}

void TranscriptWindow::autoSave()
{
    if (!mDocument || !InstalledPreferences::get().autosaveEnabled())
        return;
    updateDocument();
    const std::shared_ptr<BackupManager> backups = BackupManager::installed();
    const bool wanted = mDocument->isDirty() && backups;
    const auto before = wanted ? backups->backupFileOf(*mDocument) : std::nullopt;
    mDocument->saveBackup();
    if (!wanted)
        return;
    const auto after = backups->backupFileOf(*mDocument);
    const bool written = after.has_value() && (!before.has_value() || !FileUtilities::equals(*after, before));
    if (written || WindowServices::autosaveFailureReported.get())
        return;
    // Without backups a crash loses the unsaved work: say so, once in a run, rather than never.
    WindowServices::autosaveFailureReported.install(true);
    Logger::warning(Category, QStringLiteral("Autosave could not write a backup of ") + mDocument->title());
    DialogUtilities::dlgDisplayMessage(
        QStringLiteral("Verbexa could not write a backup copy of \"") + mDocument->title() +
            QStringLiteral("\"."),
        QStringLiteral(
            "Until a backup can be written, unsaved changes are lost if the program ends unexpectedly. "
            "Save the document to keep your work. This message is shown once per session."),
        QStringLiteral("Could Not Write Backup"));
}

void TranscriptWindow::checkFileStatus()
{
    if (mDocument->fileIsModified())
        DialogUtilities::dlgDisplayMessage(QStringLiteral("File has changed on disk..."), QString(),
                                           QString());
    updateTitle();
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
    return handledItems().contains(name);
}

void TranscriptWindow::findCommand(const QString& name)
{
    SearchOptions& options = WindowServices::searchOptions();
    // The options are shared by every window: they act on the front one.
    options.setField(mTranscript);
    if (name == QLatin1String("FindNext"))
        options.doFindNext();
    else if (name == QLatin1String("FindReplace"))
        options.doReplace();
    else if (name == QLatin1String("FindReplaceAll"))
        options.doReplaceAll();
    else if (name == QLatin1String("FindReplaceFind"))
        options.doReplaceAndFind();
}

bool TranscriptWindow::handleMenuItem(const QString& name)
{
    if (name == QLatin1String("FileSave")) {
        doSave(false);
        return true;
    }
    if (name == QLatin1String("FileSaveAs")) {
        doSave(true);
        return true;
    }
    if (name == QLatin1String("FileClose")) {
        QWidget* snippets = WindowServices::snippetsWindow(false);
        if (snippets && snippets->isActiveWindow())
            snippets->hide();
        else
            close();
        return true;
    }
    if (name == QLatin1String("EditCopyTime")) {
        copyTimeToClipboard();
        return true;
    }
    if (name == QLatin1String("EditAdjustAllTimeCodes")) {
        adjustTimecodes();
        return true;
    }
    if (name == QLatin1String("TranscriptSetTranscriptWidth")) {
        setTranscriptWidth();
        return true;
    }
    if (name == QLatin1String("FileExportCurrentFrameAsJPEG")) {
        exportCurrentFrame();
        return true;
    }
    if (name == QLatin1String("EditPasteTime")) {
        insertCurrentTime();
        return true;
    }
    if (name == QLatin1String("EditInsertSnippet")) {
        doInsertSnippet();
        return true;
    }
    if (name == QLatin1String("FindOpenWindow")) {
        DialogUtilities::dlgSearchOptions(mTranscript);
        return true;
    }
    if (name == QLatin1String("FindNext") || name == QLatin1String("FindReplace") ||
        name == QLatin1String("FindReplaceAll") || name == QLatin1String("FindReplaceFind")) {
        findCommand(name);
        return true;
    }
    if (name == QLatin1String("TranscriptWordCount")) {
        DialogUtilities::dlgWordCount(mTranscript->selectedText(), mTranscript->text());
        return false;
    }
    if (name == QLatin1String("TranscriptSettings")) {
        doTranscriptSettings();
        return true;
    }
    if (name == QLatin1String("TranscriptSyncOnce")) {
        syncTranscriptToMedia();
        return true;
    }
    if (name == QLatin1String("TranscriptDisplayCurrentFrameRate")) {
        mFooter->setState(TranscriptFooterLabel::StateFrameRate);
        return false;
    }
    if (name == QLatin1String("TranscriptDisplayTranscriptWidth")) {
        mFooter->setState(TranscriptFooterLabel::StateWidth);
        return true;
    }
    if (name == QLatin1String("MediaGo")) {
        doGoTime();
        return true;
    }
    if (name == QLatin1String("EditInsertTimeSeries")) {
        insertTimeSeries();
        return true;
    }
    if (name == QLatin1String("FileSaveTimeSeriesAsJPEGs")) {
        ExportTimeSeriesDialog::showDialog(*this);
        return true;
    }
    if (name == QLatin1String("FilePrint")) {
        print();
        return true;
    }
    if (name == QLatin1String("FilePageSetup")) {
        pageSetup();
        return true;
    }
    if (name == QLatin1String("MediaShowInformation")) {
        showDefineMedia();
        return true;
    }
    if (name == QLatin1String("MediaSelectFile")) {
        selectMediaFile();
        return true;
    }
    if (name == QLatin1String("MediaReload")) {
        reloadMedia();
        return true;
    }
    if (name == QLatin1String("MediaDisplayTracks")) {
        if (mMediaContainer)
            mMediaContainer->handleDisplayTracks();
        return true;
    }
    if (name == QLatin1String("MediaMediaInspector")) {
        showMediaInspector();
        return true;
    }
    if (name == QLatin1String("ViewTimeline")) {
        if (mMediaContainer)
            mMediaContainer->handleViewTimeline();
        return true;
    }
    if (name == QLatin1String("ViewRemote")) {
        if (mMediaContainer)
            mMediaContainer->handleViewRemote();
        return true;
    }
    if (name == QLatin1String("MediaRevealMediaFile"))
        return mMediaContainer ? mMediaContainer->handleMediaRevealMediaFile() : false;
    if (name == QLatin1String("WindowMinimize")) {
        showMinimized();
        return true;
    }
    if (name == QLatin1String("WindowZoom")) {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
        return true;
    }
    return false;
}

bool TranscriptWindow::handleMenuItemArray(const QString& name, int index)
{
    if (name == QLatin1String("FileExportFormat") || name == QLatin1String("FileImportFormat")) {
        const MenuItem* item = MenuBar1::shared().arrayMember(name, index);
        const QString id = item ? item->tag().toString() : QString();
        if (name == QLatin1String("FileImportFormat"))
            return importFormat(id);
        exportFormat(id);
        return true;
    }
    if (name == QLatin1String("AspectRatioOption") && mMediaContainer)
        return mMediaContainer->handleAspectRatioOption(index);
    return false;
}

void TranscriptWindow::enableMenuItems(MenuBar1& bar)
{
    if (mMediaContainer)
        mMediaContainer->handleEnableMenuItems();
    const MediaProvider* provider = mMediaContainer ? mMediaContainer->getProvider() : nullptr;
    const bool canGetPosition = provider && provider->attrs().canGetPosition;
    const bool canSetPosition = provider && provider->attrs().canSetPosition;
    const bool canGetVideoFrame = provider && provider->attrs().canGetVideoFrame;

    enableItem(bar, QStringLiteral("FileSaveAs"), true);
    enableItem(bar, QStringLiteral("FileSave"), mDocument != nullptr);
    enableItem(bar, QStringLiteral("FileClose"), true);
    enableItem(bar, QStringLiteral("FilePrint"), true);
    enableItem(bar, QStringLiteral("FilePageSetup"), true);
    enableItem(bar, QStringLiteral("FileExportCurrentFrameAsJPEG"), canGetVideoFrame);
    enableItem(bar, QStringLiteral("FileSaveTimeSeriesAsJPEGs"), canGetVideoFrame);
    enableItem(bar, QStringLiteral("FileImport"), true);
    enableItem(bar, QStringLiteral("EditCopyTime"), canGetPosition);
    enableItem(bar, QStringLiteral("EditInsertSnippet"), true);
    enableItem(bar, QStringLiteral("EditPasteTime"), canGetPosition);
    enableItem(bar, QStringLiteral("EditAdjustAllTimeCodes"), !mTranscript->document()->isEmpty());
    enableItem(bar, QStringLiteral("FindOpenWindow"), true);
    WindowServices::searchOptions().enableFindMenus(bar, true);
    enableItem(bar, QStringLiteral("TranscriptSyncOnce"), canGetPosition);
    checkItem(bar, QStringLiteral("TranscriptDisplayCurrentFrameRate"),
              mFooter->isState(TranscriptFooterLabel::StateFrameRate));
    checkItem(bar, QStringLiteral("TranscriptDisplayTranscriptWidth"),
              mFooter->isState(TranscriptFooterLabel::StateWidth));
    enableItem(bar, QStringLiteral("MediaShowInformation"), true);
    enableItem(bar, QStringLiteral("MediaSelectFile"), !(mMediaContainer && mMediaContainer->loading()));
    enableItem(bar, QStringLiteral("MediaReload"), true);
    enableItem(bar, QStringLiteral("MediaDisplayTracks"),
               dynamic_cast<const MpvMediaProvider*>(provider) != nullptr);
    enableItem(bar, QStringLiteral("MediaGo"), canSetPosition);
}
