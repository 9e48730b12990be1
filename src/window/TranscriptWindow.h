#pragma once

#include "commands/ShortcutWindow.h"
#include "controls/MenuHandler.h"
#include "controls/MenuHandlerTable.h"
#include "core/ZDK_Listener.h"
#include "document/TranscriptDocument.h"
#include "exportui/TimeSeriesWindow.h"
#include "mediapane/MediaContainer.h"
#include "mediapane/MediaPaneHost.h"
#include "shortcutui/FrontTranscriptWindow.h"
#include "timecode/TimeCodeFormatter.h"
#include "transcript/TranscriptTimeSpan.h"
#include "transcript/TranscriptWindowInterface.h"
#include "window/CurrentFrameSource.h"
#include "window/GoToTimeHost.h"
#include "window/MediaSizeHost.h"
#include "window/MediaSourceCommands.h"
#include "window/SnippetInsertion.h"
#include "window/TimecodeCommands.h"
#include "window/TranscriptWindowContext.h"
#include "window/WindowCommandTarget.h"
#include "window/WindowRemoteCommands.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DocumentSaver;
class MediaReference;
class QWidget;
class ShortcutManager;
class SmartSplitter;
class TimecodePointer;
class TranscriptColouring;
class TranscriptDOM;
class TranscriptDOMHolder;
class TranscriptExchange;
class TranscriptField;
class TranscriptFooterLabel;
class TranscriptSettingsButton;
class TranscriptWindowPrintSource;
class TranscriptWindowSettingsHost;
class TranscriptWindowSyntaxHost;
class VX_Printer;

// The document window: one per open document, which it owns. It binds the document to the
// transcript field, the media pane in its left column and the timecode colouring; inserts the
// current media time as a timecode, seeks when a timecode is clicked, steps between timecodes,
// expands snippets, saves and autosaves, keeps the menus enabled for itself and runs the commands
// of the shortcuts it is the target of.
//
// Positions given to and taken from the timecode index count characters (code points); the field
// converts its own positions on every look-up, so text above U+FFFF before a timecode changes
// nothing.
//
// The window binds its parts, each of which does one thing: DocumentSaver (saving and autosave),
// TimecodeCommands (the current time into the text, the steps between timecodes), TimecodePointer
// (the hand and the seeking click over the text), TranscriptWindowMenus (the menu items it
// answers), WindowRemoteCommands, SnippetInsertion, MediaSourceCommands and TranscriptExchange.
// The window makes one TranscriptWindowContext holding the document, the field, the current media
// pane, the timecode index, the clock, itself as the dialog parent, and the parts; every part is
// made over that context and calls the real objects in it. Callers reach the parts through the
// window's accessors (saver(), timecodes(), commands(), pointer(), snippets(), mediaSource(),
// exchange()). TranscriptWindowSyntaxHost, TranscriptWindowSettingsHost and
// TranscriptWindowPrintSource answer the interfaces that the colouring, the settings dialog and
// the printer declare. The window itself answers the narrow
// interfaces of its own dialogs and of its remote commands, whose tests record what they ask
// (GoToTimeHost, CurrentFrameSource, MediaSizeHost, WindowCommandTarget).
//
// The timecode index is published by the colouring's worker into a holder that the window and the
// worker share: the worker never writes into the window, and the window's destruction waits for a
// running parse, which only ever touches the holder.
class TranscriptWindow : public QMainWindow,
                         public MenuHandler,
                         public ZDK_Listener,
                         public MediaPaneHost,
                         public ShortcutWindow,
                         public TranscriptWindowInterface,
                         public TimeSeriesWindow,
                         public FrontTranscriptWindow,
                         public WindowCommandTarget,
                         public GoToTimeHost,
                         public CurrentFrameSource,
                         public MediaSizeHost
{
    Q_OBJECT

public:
    static constexpr int ToolbarHeight = 28;
    static constexpr int SplitterWidth = 10;
    static constexpr int DefaultSplitterLeft = 248;

    struct Options
    {
        // How the media pane builds its provider (tests: no sound device).
        MediaContainer::Options media;
    };

    explicit TranscriptWindow(std::unique_ptr<TranscriptDocument> document, Options options = {});
    ~TranscriptWindow() override;

    // ---- document and settings ----
    TranscriptDocument* getDocument() const { return mDocument.get(); }
    // What the window's parts share: the document, the field, the current pane, the clock, the parts.
    TranscriptWindowContext& context() { return mContext; }
    qint64 getFPS() const override { return mDocument->timecodeFPS(); }
    QString getTimeCodeFormat() const override { return mDocument->timecodeFormat(); }
    bool getIncludeSourceName() const override { return mDocument->timecodeIncludeSource(); }
    bool getOmitFrames() const override { return mDocument->timecodeOmitFrames(); }
    bool getRecognizeUnbracketedTimeCodes() const { return mDocument->timecodeAllowUnbracketed(); }
    std::unique_ptr<TranscriptParser> createTranscriptParser() const override;
    bool representsFile(const std::optional<QString>& path) const;

    // ---- life cycle ----
    // True keeps the window open (the user cancelled, or a save left the document unsaved).
    bool handleCancelClose();
    // Closes without asking: the application's quit has asked already.
    void closeForQuit();
    void setDefaultWindow();
    bool untouched() const;
    QString windowGeometry() const;
    // The program itself has put the window where it stands now (keeping it on the screen), which
    // is no move of the user's.
    void keepPlacement();
    // Activation: the window becomes the target of shortcuts and checks its file.
    void windowActivated();
    void windowDeactivated();

    // ---- updates ----
    void handleMessage(const ZDK_MessagePtr& message) override;
    void updateDocument();
    void updateTranscript();
    void updateTranscriptSettings();
    void updatePreferences();
    void updateDarkMode();
    void updateTitle();
    // The title without Qt's modified mark; the window is marked modified (isWindowModified)
    // exactly while the document has unsaved changes.
    QString titleText() const { return mTitle; }
    void doTranscriptSettings();

    // ---- commands ----
    // The remote commands that reach the window through its shortcuts.
    WindowRemoteCommands& commands() const { return *mCommands; }
    void doShortcut(const std::shared_ptr<VX_Shortcut>& shortcut) override
    {
        mCommands->doShortcut(shortcut);
    }
    void doShortcutRelease(const std::shared_ptr<VX_Shortcut>& shortcut) override
    {
        mCommands->doShortcutRelease(shortcut);
    }

    // ---- timecodes ----
    // The media time plus the media reference's start offset, and the seek to a transcript time.
    TimeCode getCurrentTime() const;
    // The time of the label at the document's rate that names what the media shows now: the
    // frame on screen, wherever the clock stands in it. None while the media cannot tell its
    // position; getLabelTime then answers the clock as it is.
    std::optional<TimeCode> labelTimeIfKnown() const;
    TimeCode getLabelTime() const override;
    // The media's first and last time once it is ready to be moved.
    std::optional<std::pair<TimeCode, TimeCode>> mediaRange() const override;
    void setCurrentTime(const TimeCode& time) override;
    TimeCodeFormatter getTimeCodeFormatter() const override { return mContext.formatter(); }
    // The index as last built (an empty one at the document's rate before the first parse).
    std::shared_ptr<const TranscriptDOM> dom() const { return mContext.timecodeIndex(); }
    std::shared_ptr<const TranscriptDOM> currentDOM() const override;
    std::shared_ptr<TranscriptDOMHolder> domHolder() const { return mContext.domHolder; }
    void updateDOM() override;
    std::vector<TimeCode> getTranscriptTimeCodes() override;
    qint64 timeCodeCount() const;
    // Insert and copy the time, the steps between timecodes.
    TimecodeCommands& timecodes() const { return *mTimecodes; }
    void insertCurrentTime() override { mTimecodes->insertCurrentTime(); }
    void selectNextPrevTime(bool next) override { mTimecodes->selectNextPrevTime(next); }
    void goNextPrevTime(bool next) override { mTimecodes->goNextPrevTime(next); }
    void scrollFieldTo(const TimeCode& time) override { mTimecodes->scrollFieldTo(time); }
    void syncTranscriptToMedia() { scrollFieldTo(getCurrentTime()); }
    // The hand over timecodes, the click that seeks to one and files dropped on the text.
    TimecodePointer& pointer() const { return *mPointer; }

    // ---- restyling ----
    void transcriptModified();
    void transcriptStyleModified();
    TranscriptColouring& colouring() const { return *mColouring; }

    // ---- media ----
    void updateMediaContainer(const MediaReference& media, bool rebuild);
    MediaContainer& getCurrentContainer() const;
    MediaContainer* mediaContainer() const { return mMediaContainer.get(); }
    MediaProvider& getCurrentProvider() override;
    MediaReference getMedia() const { return mDocument->media(); }
    // The media's own rate, or -1 while there is no pane or provider to ask.
    qint64 mediaFPSIfKnown() const;
    // The name of the media's timecode rate when no frame-rate code counts it; empty otherwise.
    QString mediaRateNotHeld() const;
    void providerEvent(MediaProvider& provider, qint64 code) override;
    void newMediaProvider(MediaProvider& provider);
    void updateFrameRate();
    void convertExistingTimeCodes(qint64 oldRate, qint64 newRate);

    // ---- saving ----
    // Save, Save As, the autosave and the look at the file on disk.
    DocumentSaver& saver() const { return *mSaver; }
    // A backup of the document as the window shows it, whatever the autosave preference: for a
    // quit that cannot ask about the changes.
    void writeBackup();
    bool closeWindow() { return close(); }

    // ---- snippets ----
    void insertSnippet(const QString& text, const QString& name) override
    {
        mSnippets->insertSnippet(text, name);
    }
    // Opens the Snippets window to choose a snippet from.
    void selectSnippet() override { mSnippets->doInsertSnippet(); }
    SnippetInsertion& snippets() const { return *mSnippets; }

    // ---- front window ----
    void bringToFront() override;
    void focusText() override;

    // ---- the window's own dialogs ----
    // "Go to Time...": the dialog, then a seek (and a scroll when asked) to the time chosen.
    void doGoTime() override;
    // "Select Media Source...", refused with a message while the media is loading.
    void showDefineMedia() override { mMediaSource->showDefineMedia(); }
    // Select Media File, a dropped file, Reload Media and the Media Inspector.
    MediaSourceCommands& mediaSource() const { return *mMediaSource; }

    // ---- printing ----
    // "Print...": autosaves, hides the floating windows for the job and prints the transcript
    // with the document's margins; a job that cannot run is reported.
    void print();
    void pageSetup();

    // ---- export and import ----
    // File > Export and File > Import, the plugins and Insert Time Series.
    TranscriptExchange& exchange() const { return *mExchange; }
    // The "Set Size" command: the media column at a percentage of the media's own width.
    void setMediaSize(const QString& text) override;
    // "Adjust Timecodes...", "Set Transcript Width..." and "Save Current Frame as JPEG...".
    void adjustTimecodes();
    void setTranscriptWidth();
    bool exportCurrentFrame();
    // The media pane's width for the splitter's current place.
    qint64 leftColumnWidth() const;

    // ---- what the window's own dialogs ask of it ----
    QWidget* dialogParent() override { return this; }
    QImage getCurrentFrame() override;
    FileUtilities::OptionalItem documentFile() const override { return mDocument->file(); }
    qint64 naturalMediaWidth() const override;
    qint64 mediaPaneWidth() const override;
    qint64 transcriptWidth() const override;
    QRect windowBounds() const override { return geometry(); }
    QList<QRect> screenGeometries() const override;
    void setWindowWidth(qint64 width) override;
    void moveSplitter(qint64 distance) override;
    bool splitterDisablesLiveDrag() const override;
    // Fits the pane to the column the splitter leaves.
    void adjustLeftColumn() override;
    void requestRedraw() override { update(); }

    // ---- menus ----
    // The window answers its menu items through its table (TranscriptWindowMenus).
    bool hasMenuHandler(const QString& name) const override { return mMenus->hasMenuHandler(name); }
    bool handleMenuItem(const QString& name) override { return mMenus->handleMenuItem(name); }
    bool handleMenuItemArray(const QString& name, int index) override
    {
        return mMenus->handleMenuItemArray(name, index);
    }
    ItemState menuItemState(const QString& name) const override { return mMenus->menuItemState(name); }
    // The window's whole enabling step, which also runs on its own: the media pane's items, the
    // window's items' states, then the find items.
    void enableMenuItems(MenuModel& menus) override;

    // ---- controls ----
    TranscriptField* transcriptField() const { return mTranscript; }
    TranscriptFooterLabel* footer() const { return mFooter; }
    QWidget* toolbar() const { return mToolbar; }
    SmartSplitter* splitter() const { return mSplitter; }
    int splitterLeft() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void open();
    void layoutControls();
    void splitterMoved(qint64 distance);
    // The desktop marks the title through the placeholder that updateTitle puts at its end.
    void setModifiedIndicator(bool modified) { setWindowModified(modified); }
    ShortcutManager* shortcuts() const;

    std::unique_ptr<TranscriptDocument> mDocument;
    Options mOptions;
    // Declared before the parts made over it, which it outlives; filled before they are made.
    TranscriptWindowContext mContext;
    std::unique_ptr<TranscriptWindowSyntaxHost> mSyntaxHost;
    std::unique_ptr<TranscriptWindowSettingsHost> mSettingsHost;
    std::unique_ptr<TranscriptWindowPrintSource> mPrintSource;
    // Keeps the page setup between the window's print jobs.
    std::unique_ptr<VX_Printer> mPrinter;
    std::unique_ptr<DocumentSaver> mSaver;
    // The menu items the window answers, with their enabled and checked states.
    std::unique_ptr<MenuHandlerTable> mMenus;
    std::unique_ptr<TranscriptExchange> mExchange;
    std::unique_ptr<MediaSourceCommands> mMediaSource;
    std::unique_ptr<SnippetInsertion> mSnippets;
    std::unique_ptr<TimecodeCommands> mTimecodes;
    std::unique_ptr<WindowRemoteCommands> mCommands;

    QWidget* mCentral = nullptr;
    QWidget* mToolbar = nullptr;
    TranscriptFooterLabel* mFooter = nullptr;
    TranscriptSettingsButton* mSettingsButton = nullptr;
    TranscriptField* mTranscript = nullptr;
    SmartSplitter* mSplitter = nullptr;
    std::unique_ptr<TimecodePointer> mPointer;
    QTimer mGameComboTimer;

    // Declared after the controls it paints and before nothing that it uses: destroying it waits
    // for a running parse.
    std::unique_ptr<TranscriptColouring> mColouring;
    std::unique_ptr<MediaContainer> mMediaContainer;

    bool mDefaultNewWindow = false;
    QString mDefaultGeometry;
    // Whether the window manager is still placing the shown window: the place it gives the window,
    // and its frame, are not a move of the user's.
    bool beingPlaced() const;
    void placementMayHaveMoved();
    bool mEverActive = false;
    bool fBlockUpdates = false;
    bool mClosingForQuit = false;
    bool mClosed = false;
    QString mTitle;
};
