/*
 * Defines the menu item names as compile-time constants, grouped by menu. Each identifier is spelt
 * exactly like its text, so one search finds both; keep that when adding a name. A constexpr
 * QLatin1String is just a pointer and a length over a literal, so the constants need no start-up
 * code and are ready even while other static objects are being built. Being inline, they can be
 * included from many source files without duplicate definitions. Where a QString is expected, as
 * in the MenuHandler methods, a constant converts implicitly.
 */
#pragma once

#include <QLatin1String>

// The internal names of the menu items: the menu model builds its items under these names, and
// every window, handler table and enabling pass finds an item by them. Each name is typed here
// once; everything else uses the constant, so a misspelt name is a compile error rather than an
// item that silently never enables. scripts/check-names refuses the quoted name elsewhere.
namespace MenuItemNames {

// File
inline constexpr QLatin1String FileMenu("FileMenu");
inline constexpr QLatin1String FileNew("FileNew");
// The lower-case "for" belongs to the name. MenuHandlerTable looks names up in a hash of QString
// keys, which respects case, so a spelling with "For" would be a different item.
inline constexpr QLatin1String FileNewDocumentforMediaFile("FileNewDocumentforMediaFile");
inline constexpr QLatin1String FileOpen("FileOpen");
inline constexpr QLatin1String FileOpenRecent("FileOpenRecent");
// Lacks the File prefix of its neighbours, so code that picks items by prefix would miss it.
inline constexpr QLatin1String Untitled0("Untitled0");
inline constexpr QLatin1String FileClose("FileClose");
// Compare names whole: this text also begins FileSaveAs, FileSaveTimeSeriesAsJPEGs and
// FileSaveSubtitledMovie, so a starts-with test would match all four.
inline constexpr QLatin1String FileSave("FileSave");
inline constexpr QLatin1String FileSaveAs("FileSaveAs");
inline constexpr QLatin1String FileExportCurrentFrameAsJPEG("FileExportCurrentFrameAsJPEG");
inline constexpr QLatin1String FileSaveTimeSeriesAsJPEGs("FileSaveTimeSeriesAsJPEGs");
inline constexpr QLatin1String FileSaveSubtitledMovie("FileSaveSubtitledMovie");
inline constexpr QLatin1String FileImport("FileImport");
inline constexpr QLatin1String FileImportFormat("FileImportFormat");
inline constexpr QLatin1String FileExportList("FileExportList");
inline constexpr QLatin1String FileExportFormat("FileExportFormat");
inline constexpr QLatin1String FilePageSetup("FilePageSetup");
inline constexpr QLatin1String FilePrint("FilePrint");
inline constexpr QLatin1String FileQuit("FileQuit");

// Edit
inline constexpr QLatin1String EditMenu("EditMenu");
// The name is fixed even when the caption is not: an enabling step may show "Undo Typing" while
// handlers still find the item as EditUndo.
inline constexpr QLatin1String EditUndo("EditUndo");
inline constexpr QLatin1String EditRedo("EditRedo");
inline constexpr QLatin1String EditCut("EditCut");
inline constexpr QLatin1String EditCopy("EditCopy");
inline constexpr QLatin1String EditPaste("EditPaste");
inline constexpr QLatin1String EditClear("EditClear");
inline constexpr QLatin1String EditSelectAll("EditSelectAll");
inline constexpr QLatin1String EditCopyTime("EditCopyTime");
inline constexpr QLatin1String EditPasteTime("EditPasteTime");
inline constexpr QLatin1String EditInsertSnippet("EditInsertSnippet");
inline constexpr QLatin1String EditInsertTimeSeries("EditInsertTimeSeries");
// This name and the next carry a Media prefix although they are grouped under Edit. The group
// comment, not the prefix, tells the menu.
inline constexpr QLatin1String MediaEnableShortcuts("MediaEnableShortcuts");
inline constexpr QLatin1String MediaEditShortcuts("MediaEditShortcuts");
inline constexpr QLatin1String EditEditSnippets("EditEditSnippets");
// The five Find names also belong to the Edit group. FindReplace is the beginning of the two after
// it, so here too only a full comparison tells them apart.
inline constexpr QLatin1String FindOpenWindow("FindOpenWindow");
inline constexpr QLatin1String FindNext("FindNext");
inline constexpr QLatin1String FindReplace("FindReplace");
inline constexpr QLatin1String FindReplaceFind("FindReplaceFind");
inline constexpr QLatin1String FindReplaceAll("FindReplaceAll");
inline constexpr QLatin1String EditPreferences("EditPreferences");
inline constexpr QLatin1String EditManageDevices("EditManageDevices");
inline constexpr QLatin1String EditSetUpFootPedal("EditSetUpFootPedal");

// View
inline constexpr QLatin1String ViewMenu("ViewMenu");
inline constexpr QLatin1String ViewPixelAspectRatio("ViewPixelAspectRatio");
// Has no View prefix, unlike the rest of its group.
inline constexpr QLatin1String AspectRatioOption("AspectRatioOption");
inline constexpr QLatin1String ViewTimeline("ViewTimeline");
inline constexpr QLatin1String ViewRemote("ViewRemote");

// Media
inline constexpr QLatin1String MediaMenu("MediaMenu");
inline constexpr QLatin1String MediaShowInformation("MediaShowInformation");
inline constexpr QLatin1String MediaSelectFile("MediaSelectFile");
inline constexpr QLatin1String MediaRevealMediaFile("MediaRevealMediaFile");
inline constexpr QLatin1String MediaReload("MediaReload");
inline constexpr QLatin1String MediaDisplayTracks("MediaDisplayTracks");
// The doubled "Media" is intended as spelt: the group's prefix followed by a name that itself
// starts with that word.
inline constexpr QLatin1String MediaMediaInspector("MediaMediaInspector");
inline constexpr QLatin1String MediaGo("MediaGo");

// Transcript
inline constexpr QLatin1String TranscriptMenu("TranscriptMenu");
inline constexpr QLatin1String TranscriptSettings("TranscriptSettings");
// Grouped under Transcript despite its Edit prefix; changing the text to fit would break any
// lookup that still uses the old string.
inline constexpr QLatin1String EditAdjustAllTimeCodes("EditAdjustAllTimeCodes");
inline constexpr QLatin1String TranscriptWordCount("TranscriptWordCount");
inline constexpr QLatin1String TranscriptSyncOnce("TranscriptSyncOnce");
inline constexpr QLatin1String TranscriptCheckSpelling("TranscriptCheckSpelling");
inline constexpr QLatin1String TranscriptDisplayCurrentFrameRate("TranscriptDisplayCurrentFrameRate");
inline constexpr QLatin1String TranscriptDisplayTranscriptWidth("TranscriptDisplayTranscriptWidth");
inline constexpr QLatin1String TranscriptSetTranscriptWidth("TranscriptSetTranscriptWidth");

// Window
inline constexpr QLatin1String WindowMenu("WindowMenu");
inline constexpr QLatin1String WindowMinimize("WindowMinimize");
inline constexpr QLatin1String WindowZoom("WindowZoom");
inline constexpr QLatin1String WindowShowSnippets("WindowShowSnippets");
inline constexpr QLatin1String WindowShowQuickRef("WindowShowQuickRef");
inline constexpr QLatin1String WindowShowTips("WindowShowTips");
inline constexpr QLatin1String WindowShowBackups("WindowShowBackups");
inline constexpr QLatin1String WindowShowStatus("WindowShowStatus");

// Help (with its Debug submenu and the application-menu items)
inline constexpr QLatin1String HelpMenu("HelpMenu");
inline constexpr QLatin1String HelpDebug("HelpDebug");
inline constexpr QLatin1String HelpGuide("HelpGuide");
inline constexpr QLatin1String HelpLicense("HelpLicense");
// From here on the group mixes prefixes: Visit, Help, DebugMenu, Test, Debug and Apple. None of
// them can stand in for the group as a whole.
inline constexpr QLatin1String VisitWebSite("VisitWebSite");
inline constexpr QLatin1String VisitSupportPage("VisitSupportPage");
inline constexpr QLatin1String VisitLabs("VisitLabs");
inline constexpr QLatin1String HelpMakeSuggestion("HelpMakeSuggestion");
inline constexpr QLatin1String HelpReportBug("HelpReportBug");
inline constexpr QLatin1String DebugMenuLogMemoryStatus("DebugMenuLogMemoryStatus");
inline constexpr QLatin1String DebugMenuDumpObjects("DebugMenuDumpObjects");
inline constexpr QLatin1String TestWelcomeWizard("TestWelcomeWizard");
// Begins with Debug alone, while the two DebugMenu names above have the longer prefix; a filter on
// "DebugMenu" would skip this one and the two after it.
inline constexpr QLatin1String DebugInspectMediaFileReferences("DebugInspectMediaFileReferences");
inline constexpr QLatin1String DebugRevealv25Settings("DebugRevealv25Settings");
inline constexpr QLatin1String DebugCrashVerbexa("DebugCrashVerbexa");
inline constexpr QLatin1String AppleAbout("AppleAbout");
// Lower-case "for" again, as in FileNewDocumentforMediaFile.
inline constexpr QLatin1String AppleCheckforUpdates("AppleCheckforUpdates");

} // namespace MenuItemNames
