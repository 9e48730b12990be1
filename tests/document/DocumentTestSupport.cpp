#include "DocumentTestSupport.h"

#include "core/DialogResponder.h"
#include "core/SafeFileSwapper.h"
#include "document/DocumentEnvironment.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <csignal>

namespace verbexa::test {

std::unique_ptr<QProcess> startChildTest(const QString& filter,
                                         const QList<std::pair<QString, QString>>& variables,
                                         const TempFolder& temporary)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    for (const auto& [name, value] : variables) {
        // An empty value is not set at all, so a child started with an empty step installs no hook
        // and runs until its parent kills it.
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
    // The hook captures by value, so the count lives behind a shared pointer that copies of the
    // hook have in common.
    auto seen = std::make_shared<int>(0);
    SafeFileSwapper::stepHook().install([=](SafeFileSwapper::Step s) {
        // Only calls for the wanted step advance the count: with "1,3" the third call for step 1
        // kills the process, whatever other steps come between.
        if (static_cast<int>(s) == wanted && ++*seen == occurrence)
            ::raise(SIGKILL);
        return 0;
    });
}

void DocumentTestBase::SetUp()
{
    mPreferences = std::make_unique<AppPreferences>();
    responder = std::make_shared<ScriptedDialogResponder>();
    DocumentEnvironment::setPreferences(mPreferences.get());
    DialogResponder::install(responder);
}

void DocumentTestBase::TearDown()
{
    // The hooks are reached through static accessors and outlive the fixture, so they are cleared
    // here to keep them out of the next test.
    SafeFileSwapper::stepHook().reset();
    SafeFileSwapper::folderWritableCheck().reset();
}

QStringList DocumentTestBase::messages() const
{
    QStringList shown;
    for (const DialogRequest& request : responder->requests()) {
        if (request.kind == DialogRequest::Kind::Message && request.icon == DialogRequest::Icon::Note)
            shown.append(request.title + QStringLiteral(": ") + request.message);
    }
    return shown;
}

QStringList DocumentTestBase::alerts() const
{
    QStringList shown;
    for (const DialogRequest& request : responder->requests()) {
        // Takes every message whose icon is not a note, so a request lands either here or in
        // messages(), never in both.
        if (request.kind == DialogRequest::Kind::Message && request.icon != DialogRequest::Icon::Note)
            shown.append(request.message + QStringLiteral(" | ") + request.explanation);
    }
    return shown;
}

QStringList DocumentTestBase::suggestedNames() const
{
    QStringList names;
    for (const DialogRequest& request : responder->requests()) {
        if (request.kind == DialogRequest::Kind::SaveFile)
            names.append(request.suggestedName);
    }
    return names;
}

} // namespace verbexa::test
