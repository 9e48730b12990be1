#pragma once

#include "system/ProcessHook.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class BaseTextFormat;
class DialogResult;
class InputCombo;
class MediaPlayer;
class SearchOptions;
class TimeCode;
class TranscriptDocument;
class TranscriptField;
class TranscriptImporter;
class VX_Shortcut;

// What the dialog launchers of DialogUtilities call on the modal windows of the other parts of
// the program. Each window class derives from its interface here and registers a factory
// (DialogFactory<Interface>::make.install) at start-up, so the launchers can open windows of folders
// that are built on top of this one. Every object handed in is only borrowed for the
// time the window is open.
//
// A window ends its modal run from its own buttons (by hiding itself or with accept/reject); the
// launcher closes and destroys it afterwards.

// Makes a fresh window of one interface; parent is the window it belongs to (may be null). A
// process-wide hook: the window's folder installs it (make.install), tests install stand-ins.
template <class Window> struct DialogFactory
{
    using Make = std::function<std::unique_ptr<Window>(QWidget* parent)>;
    static inline ProcessHook<Make> make;
};

// The track list of a movie player as check boxes, with OK and Cancel.
class DisplayTracksDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setMoviePlayer(MediaPlayer* player) = 0;
    // True when closed with OK.
    virtual bool getResult() const = 0;
};

// The shortcut and snippet editor.
class EditShortcutsDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
    static constexpr qint64 ShortcutSet = 1;
    static constexpr qint64 SnippetSet = 2;
    virtual void displaySet(qint64 set) = 0;
    // Null leaves the selection alone.
    virtual void selectShortcut(VX_Shortcut* shortcut) = 0;
};

// The export settings window.
class ExportWizardInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setDocument(TranscriptDocument* document, const TimeCode& endTime) = 0;
    virtual void displayFormat(const QString& formatID) = 0;
    virtual void preflight() = 0;
};

// The text encoding and line endings of a text format.
class AdvancedEncodingOptionsDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setBaseTextFormat(BaseTextFormat* format) = 0;
};

// The trigger capture dialog.
class CaptureShortcutDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
    // The shortcut whose trigger is defined; left out of the conflict search.
    virtual void setShortcut(VX_Shortcut* shortcut) = 0;
    virtual void setTrigger(std::shared_ptr<InputCombo> trigger) = 0;
    // The trigger when the capture was accepted, else null.
    virtual std::shared_ptr<InputCombo> getNewTrigger() const = 0;
};

// The import settings window.
class ImportWizardInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setImporter(TranscriptImporter* importer) = 0;
    virtual void setFormatID(const QString& formatID) = 0;
};

// The find and replace window.
class FindWindowInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setOptions(SearchOptions* options) = 0;
};

// The transcript-width sheet: OK sets command 1 and "width", Cancel command 2.
class TranscriptWidthDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setTranscriptWidth(qint64 width) = 0;
    virtual void setResult(std::shared_ptr<DialogResult> result) = 0;
};

// The foot-pedal set-up assistant.
class FootPedalDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
};

// The word count of a selection and a whole text.
class WordCountDialogInterface : public QDialog
{
public:
    using QDialog::QDialog;
    virtual void setText(const QString& selectedText, const QString& wholeText) = 0;
};
