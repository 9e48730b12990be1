/*
 * Answers requests for a message or a save path by passing them to DialogUtilities, converting
 * between the plain path strings of the DocumentDialogs interface and FileUtilities items on the
 * way.
 */
#include "document/ui/StandardDocumentDialogs.h"

#include "controls/DialogUtilities.h"
#include "document/DocumentEnvironment.h"

void StandardDocumentDialogs::displayMessage(const QString& message, const QString& explanation,
                                             const QString& title)
{
    DialogUtilities::dlgDisplayMessage(message, explanation, title);
}

std::optional<QString> StandardDocumentDialogs::saveDocumentAs(const std::optional<QString>& startFile,
                                                               const QString& suggestedName)
{
    FileUtilities::OptionalItem current;
    if (startFile)
        current = FileUtilities::Item(*startFile);
    const FileUtilities::OptionalItem chosen = DialogUtilities::dlgSaveDocumentAs(current, suggestedName);
    // An empty answer is passed on as none, not as an empty path, so the caller can tell it from a
    // chosen file.
    if (!chosen)
        return std::nullopt;
    return FileUtilities::nativePath(*chosen);
}

std::shared_ptr<StandardDocumentDialogs> StandardDocumentDialogs::install()
{
    auto dialogs = std::make_shared<StandardDocumentDialogs>();
    DocumentEnvironment::setDialogs(dialogs);
    return dialogs;
}
