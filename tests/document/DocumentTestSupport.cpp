#include "DocumentTestSupport.h"

#include "core/Globals.h"
#include "core/SafeFileSwapper.h"
#include "core/ZDK_Message.h"
#include "document/DocumentEnvironment.h"

namespace verbexa::test {

void ScriptedDialogs::displayMessage(const QString& message, const QString& explanation, const QString& title)
{
    messages.append(title + QStringLiteral(": ") + message);
}

std::optional<QString> ScriptedDialogs::saveDocumentAs(const std::optional<QString>& startFile,
                                                       const QString& suggestedName)
{
    suggestedNames.append(suggestedName);
    startFiles.append(startFile);
    if (saveAnswers.empty())
        return std::nullopt;
    std::optional<QString> answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

MessageRecorder::MessageRecorder(ZDK_Sender sender, const QString& pattern)
{
    Globals::broadcaster().addPatternListener(this, sender, pattern);
}

MessageRecorder::~MessageRecorder()
{
    Globals::broadcaster().removeListener(this);
}

void MessageRecorder::handleMessage(const ZDK_MessagePtr& message)
{
    QString entry = message->getType();
    if (message->countParams() > 0) {
        const QVariant param = message->getParam(1);
        entry += u'=' + (param.typeId() == QMetaType::Bool
                             ? (param.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                             : param.toString());
    }
    log.append(entry);
}

void DocumentTestBase::SetUp()
{
    DocumentEnvironment::resetForTesting();
    mPreferences = std::make_unique<AppPreferences>();
    mDialogs = std::make_shared<ScriptedDialogs>();
    DocumentEnvironment::setPreferences(mPreferences.get());
    DocumentEnvironment::setDialogs(mDialogs);
}

void DocumentTestBase::TearDown()
{
    SafeFileSwapper::setStepHook(nullptr);
    SafeFileSwapper::setFolderWritableCheck(nullptr);
    DocumentEnvironment::resetForTesting();
}

} // namespace verbexa::test
