#include "document/DocumentDialogs.h"

#include "core/DialogResponder.h"

#include <QFileInfo>

namespace DocumentDialogs {

DialogRequest message(const QString& message, const QString& explanation, const QString& title)
{
    DialogRequest request = DialogRequest::messageBox();
    request.icon = DialogRequest::Icon::Note;
    request.title = title;
    request.message = message;
    request.explanation = explanation;
    return request;
}

void displayMessage(const QString& text, const QString& explanation, const QString& title)
{
    DialogResponder::ask(message(text, explanation, title));
}

DialogRequest saveDocumentAsRequest(const std::optional<QString>& startFile, const QString& suggestedName)
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.documentFile = true;
    request.title = QStringLiteral("Save Document As");
    // Only the extension the document is opened by again.
    request.filters = QStringList{QStringLiteral("Verbexa Document (*.verdoc)")};
    request.suggestedName = suggestedName;
    // A document saved under a name without an extension could not be opened again.
    request.defaultSuffix = QStringLiteral("verdoc");
    if (startFile)
        request.initialFolder = QFileInfo(*startFile).absolutePath();
    return request;
}

std::optional<QString> saveDocumentAs(const std::optional<QString>& startFile, const QString& suggestedName)
{
    const DialogAnswer answer = DialogResponder::ask(saveDocumentAsRequest(startFile, suggestedName));
    if (!answer.file || answer.file->isEmpty())
        return std::nullopt;
    return answer.file;
}

} // namespace DocumentDialogs
