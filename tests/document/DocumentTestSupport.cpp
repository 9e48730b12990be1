#include "DocumentTestSupport.h"

#include "core/Globals.h"
#include "core/SafeFileSwapper.h"
#include "core/ZDK_Message.h"
#include "document/DocumentEnvironment.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <csignal>

namespace verbexa::test {

std::unique_ptr<QProcess> startChildTest(const QString& filter,
                                         const QList<std::pair<QString, QString>>& variables)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables) {
        if (!value.isEmpty())
            env.insert(name, value);
    }
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    EXPECT_TRUE(child->waitForStarted(10000));
    return child;
}

void killAtReplacementStep(const QString& when)
{
    const QStringList step = when.split(u',', Qt::SkipEmptyParts);
    if (step.size() != 2)
        return;
    const int wanted = step[0].toInt();
    const int occurrence = step[1].toInt();
    auto seen = std::make_shared<int>(0);
    SafeFileSwapper::stepHook().install([=](SafeFileSwapper::Step s) {
        if (static_cast<int>(s) == wanted && ++*seen == occurrence)
            ::raise(SIGKILL);
        return 0;
    });
}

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
    SafeFileSwapper::stepHook().reset();
    SafeFileSwapper::folderWritableCheck().reset();
    DocumentEnvironment::resetForTesting();
}

} // namespace verbexa::test
