/*
 * Builds the table that ties menu item names to work on one transcript window. Each row gives a
 * name, a handler, a test that enables the item and a test that checks it; either test may be
 * empty. The closures hold a pointer to the window and look up its pane, provider and field only
 * when they run, so they follow a pane that is replaced, but they must not run once the window is
 * gone. A handler's result tells the caller whether the item was handled.
 */
#include "window/TranscriptWindowMenus.h"

#include "controls/DialogUtilities.h"
#include "controls/MenuItemNames.h"
#include "document/TranscriptDocument.h"
#include "editing/SearchOptions.h"
#include "editing/TranscriptField.h"
#include "exportui/ExportTimeSeriesDialog.h"
#include "media/MediaProvider.h"
#include "media/MpvMediaProvider.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "window/DocumentSaver.h"
#include "window/MediaSourceCommands.h"
#include "window/TimecodeCommands.h"
#include "window/TranscriptExchange.h"
#include "window/TranscriptFooterLabel.h"
#include "window/TranscriptWindow.h"
#include "window/WindowServices.h"

namespace {

using Row = MenuHandlerTable::Row;
namespace Names = MenuItemNames;

// What the window's provider can do; nothing without a pane or provider.
struct Abilities
{
    // All three start false, so the empty value returned without a provider disables the items
    // that test them.
    bool canGetPosition = false;
    bool canSetPosition = false;
    bool canGetVideoFrame = false;
};

Abilities abilitiesOf(const TranscriptWindow& window)
{
    // The pane may be missing, and a pane may have no provider, so each pointer is tested before
    // the next is followed.
    const MediaContainer* container = window.mediaContainer();
    const MediaProvider* provider = container ? container->getProvider() : nullptr;
    if (!provider)
        return {};
    // Filled by position: the order here must match the order of the struct's fields, since three
    // bools swapped by mistake would still compile.
    return {provider->attrs().canGetPosition, provider->attrs().canSetPosition,
            provider->attrs().canGetVideoFrame};
}

// Runs one find or replace command on this window's text. The field is set on the shared options
// before the command, or the search would run in whichever window used them last.
void findCommand(TranscriptWindow& window, const QString& name)
{
    SearchOptions& options = WindowServices::searchOptions();
    // The options are shared by every window: they act on the front one.
    options.setField(window.transcriptField());
    // A name outside these four runs nothing, although the field has been switched by then.
    if (name == Names::FindNext)
        options.doFindNext();
    else if (name == Names::FindReplace)
        options.doReplace();
    else if (name == Names::FindReplaceAll)
        options.doReplaceAll();
    else if (name == Names::FindReplaceFind)
        options.doReplaceAndFind();
}

// A handler that runs the work and reports the item handled.
template <typename Work> std::function<bool()> handled(Work work)
{
    // The closure owns the work, since the handler is stored and runs long after this call.
    // Whatever the work returns is dropped, so an item whose work found nothing to do still counts
    // as handled.
    return [work = std::move(work)] {
        work();
        return true;
    };
}

// The window's format item: its tag names the format.
QString formatId(const QString& name, int index)
{
    // The index picks one item among those sharing the name. Without such an item the result is an
    // empty string, which the callers pass on as it is.
    const MenuItem* item = MenuModel::shared().arrayMember(name, index);
    return item ? item->tag().toString() : QString();
}

} // namespace

std::vector<MenuHandlerTable::Row> TranscriptWindowMenus::rows(TranscriptWindow& window)
{
    // Copied by value into every closure below, because the rows outlive this call.
    TranscriptWindow* w = &window;
    // An explicit yes, as opposed to the empty test that other rows carry.
    const auto always = [] { return true; };
    // Asks the provider again at each call, so the items change state when the media does.
    const auto canGetPosition = [w] { return abilitiesOf(*w).canGetPosition; };
    // The name is copied into the handler: the parameter is a reference that ends with this call,
    // while the handler runs later.
    const auto find = [w](const QString& name) { return handled([w, name] { findCommand(*w, name); }); };
    return {
        // File
        {Names::FileSave,
         handled([w] { w->saver().save(false); }),
         [w] { return w->getDocument() != nullptr; },
         {}},
        {Names::FileSaveAs, handled([w] { w->saver().save(true); }), always, {}},
        {Names::FileClose,
         handled([w] {
             // Close acts on the Snippets window when that is the active one, and on the
             // transcript window otherwise. Passing false asks for it without creating it, so that
             // Close never makes a Snippets window just to look at it.
             QWidget* snippets = WindowServices::snippetsWindow(false);
             if (snippets && snippets->isActiveWindow())
                 snippets->hide();
             else
                 w->close();
         }),
         always,
         {}},
        {Names::FilePrint, handled([w] { w->print(); }), always, {}},
        {Names::FilePageSetup, handled([w] { w->pageSetup(); }), always, {}},
        {Names::FileExportCurrentFrameAsJPEG,
         handled([w] { w->exportCurrentFrame(); }),
         [w] { return abilitiesOf(*w).canGetVideoFrame; },
         {}},
        {Names::FileSaveTimeSeriesAsJPEGs,
         handled([w] { ExportTimeSeriesDialog::showDialog(*w); }),
         [w] { return abilitiesOf(*w).canGetVideoFrame; },
         {}},
        {Names::FileImport, {}, always, {}},
        {Names::FileExportFormat,
         std::function<bool(int)>([w](int index) {
             // Reports the item handled whatever the export did; the import row below returns
             // importFormat's own result instead.
             w->exchange().exportFormat(formatId(Names::FileExportFormat, index));
             return true;
         }),
         {},
         {}},
        {Names::FileImportFormat,
         std::function<bool(int)>(
             [w](int index) { return w->exchange().importFormat(formatId(Names::FileImportFormat, index)); }),
         {},
         {}},
        // Edit
        {Names::EditCopyTime, handled([w] { w->timecodes().copyTimeToClipboard(); }), canGetPosition, {}},
        {Names::EditInsertSnippet, handled([w] { w->selectSnippet(); }), always, {}},
        {Names::EditPasteTime, handled([w] { w->insertCurrentTime(); }), canGetPosition, {}},
        {Names::EditAdjustAllTimeCodes,
         handled([w] { w->adjustTimecodes(); }),
         [w] { return !w->transcriptField()->document()->isEmpty(); },
         {}},
        {Names::EditInsertTimeSeries, handled([w] { w->exchange().insertTimeSeries(); }), {}, {}},
        {Names::FindOpenWindow,
         handled([w] { DialogUtilities::dlgSearchOptions(w->transcriptField()); }),
         always,
         {}},
        {Names::FindNext, find(Names::FindNext), {}, {}},
        {Names::FindReplace, find(Names::FindReplace), {}, {}},
        {Names::FindReplaceAll, find(Names::FindReplaceAll), {}, {}},
        {Names::FindReplaceFind, find(Names::FindReplaceFind), {}, {}},
        // Transcript
        {Names::TranscriptWordCount,
         [w] {
             // Passes the selection and the whole text. The false result means that, unlike the
             // rows built with handled(), this one does not report its item as handled.
             DialogUtilities::dlgWordCount(w->transcriptField()->selectedText(),
                                           w->transcriptField()->text());
             return false;
         },
         {},
         {}},
        {Names::TranscriptSettings, handled([w] { w->doTranscriptSettings(); }), {}, {}},
        {Names::TranscriptSyncOnce, handled([w] { w->syncTranscriptToMedia(); }), canGetPosition, {}},
        {Names::TranscriptDisplayCurrentFrameRate,
         [w] {
             // The row's last test reads the footer's state back instead of keeping a flag, so the
             // check mark also follows a state set elsewhere.
             w->footer()->setState(TranscriptFooterLabel::StateFrameRate);
             return false;
         },
         {},
         [w] { return w->footer()->isState(TranscriptFooterLabel::StateFrameRate); }},
        {Names::TranscriptDisplayTranscriptWidth,
         handled([w] { w->footer()->setState(TranscriptFooterLabel::StateWidth); }),
         {},
         [w] { return w->footer()->isState(TranscriptFooterLabel::StateWidth); }},
        {Names::TranscriptSetTranscriptWidth, handled([w] { w->setTranscriptWidth(); }), {}, {}},
        // Media
        {Names::MediaShowInformation, handled([w] { w->showDefineMedia(); }), always, {}},
        {Names::MediaSelectFile,
         handled([w] { w->mediaSource().selectMediaFile(); }),
         [w] { return !(w->mediaContainer() && w->mediaContainer()->loading()); },
         {}},
        {Names::MediaReload, handled([w] { w->mediaSource().reloadMedia(); }), always, {}},
        {Names::MediaDisplayTracks,
         handled([w] {
             // The enabling test may have run some time before the handler, so the pane is tested
             // again here.
             if (w->mediaContainer())
                 w->mediaContainer()->handleDisplayTracks();
         }),
         [w] {
             // A dynamic_cast of null gives null, so no pane, no provider and a provider of
             // another kind all disable the item in the same way.
             const MediaProvider* provider =
                 w->mediaContainer() ? w->mediaContainer()->getProvider() : nullptr;
             return dynamic_cast<const MpvMediaProvider*>(provider) != nullptr;
         },
         {}},
        {Names::MediaMediaInspector, handled([w] { w->mediaSource().showMediaInspector(); }), {}, {}},
        {Names::MediaGo, handled([w] { w->doGoTime(); }), [w] { return abilitiesOf(*w).canSetPosition; }, {}},
        {Names::MediaRevealMediaFile,
         [w] { return w->mediaContainer() ? w->mediaContainer()->handleMediaRevealMediaFile() : false; },
         {},
         {}},
        // View
        {Names::ViewTimeline,
         handled([w] {
             // Without a pane nothing opens, yet the item still counts as handled.
             if (w->mediaContainer())
                 w->mediaContainer()->handleViewTimeline();
         }),
         {},
         {}},
        {Names::ViewRemote,
         handled([w] {
             if (w->mediaContainer())
                 w->mediaContainer()->handleViewRemote();
         }),
         {},
         {}},
        {Names::AspectRatioOption,
         std::function<bool(int)>([w](int index) {
             // The index is the chosen option's place among the items of this name. Without a pane
             // the item is reported as not handled.
             return w->mediaContainer() ? w->mediaContainer()->handleAspectRatioOption(index) : false;
         }),
         {},
         {}},
        // Window
        {Names::WindowMinimize, handled([w] { w->showMinimized(); }), {}, {}},
        {Names::WindowZoom,
         handled([w] {
             // Toggles between the maximised and the normal size.
             if (w->isMaximized())
                 w->showNormal();
             else
                 w->showMaximized();
         }),
         {},
         {}},
    };
}
