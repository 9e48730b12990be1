#pragma once

#include <QString>

#include <optional>

// The few dialogs that opening and saving documents need. The document layer cannot draw, so the
// user interface installs an implementation (DocumentEnvironment::setDialogs) that shows the
// program's standard dialogs; tests install one that answers from a script.
//
// The default implementation shows messages through the core's alert presenter and answers every
// save dialog with "cancelled", so nothing is written to a place nobody chose.
class DocumentDialogs
{
public:
    virtual ~DocumentDialogs() = default;

    // A modal message with the standard OK button; returns when it was closed.
    virtual void displayMessage(const QString& message, const QString& explanation, const QString& title);

    // The "Save Document As" dialog, filtered to document files, offering suggestedName and
    // starting in the folder of startFile (the last folder chosen when there is none). It keeps
    // asking while the chosen file cannot be written. The chosen absolute path, or none when the
    // user cancelled.
    virtual std::optional<QString> saveDocumentAs(const std::optional<QString>& startFile,
                                                  const QString& suggestedName);
};
