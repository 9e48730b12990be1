#pragma once

#include "document/DocumentDialogs.h"

#include <memory>

// The dialogs that opening and saving documents need, shown as the program's standard dialogs
// (DialogUtilities): the message dialog and the "Save Document As" dialog, which starts in the
// folder of the current file or of the last document saved and asks again while the chosen file
// cannot be written. The application installs it once at start-up (install()).
class StandardDocumentDialogs : public DocumentDialogs
{
public:
    void displayMessage(const QString& message, const QString& explanation, const QString& title) override;
    std::optional<QString> saveDocumentAs(const std::optional<QString>& startFile,
                                          const QString& suggestedName) override;

    // Makes these the dialogs documents use and returns them.
    static std::shared_ptr<StandardDocumentDialogs> install();
};
