#include "document/DocumentDialogs.h"

#include "core/CoreAlert.h"
#include "core/Logger.h"

void DocumentDialogs::displayMessage(const QString& message, const QString& explanation, const QString& title)
{
    CoreAlert::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.explanation = explanation;
    CoreAlert::show(alert);
}

std::optional<QString> DocumentDialogs::saveDocumentAs(const std::optional<QString>& startFile,
                                                       const QString& suggestedName)
{
    Logger::debug(QStringLiteral("file"), QStringLiteral("No save dialog available; saving ") +
                                              suggestedName + QStringLiteral(" was cancelled"));
    return std::nullopt;
}
