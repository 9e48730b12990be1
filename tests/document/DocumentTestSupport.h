#pragma once

#include "MessageRecorder.h"

#include "document/DocumentDialogs.h"
#include "settings/AppPreferences.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace verbexa::test {

// Dialogs that answer from a script and remember what they were asked.
class ScriptedDialogs : public DocumentDialogs
{
public:
    void displayMessage(const QString& message, const QString& explanation, const QString& title) override;
    std::optional<QString> saveDocumentAs(const std::optional<QString>& startFile,
                                          const QString& suggestedName) override;

    // Answers for the next save dialogs: a path, or none for Cancel. Without answers: Cancel.
    std::deque<std::optional<QString>> saveAnswers;
    QStringList messages;
    QStringList suggestedNames;
    QList<std::optional<QString>> startFiles;
};

// Starts this test program again as a child that runs only the test named by filter (its child
// mode), with the variables added to its environment; the child writes a line once it is under way.
std::unique_ptr<QProcess> startChildTest(const QString& filter,
                                         const QList<std::pair<QString, QString>>& variables);

// In a child: when the text reads "<step>,<occurrence>", the process kills itself the occurrence-th
// time the safe file replacement reaches that step, so a parent can check what a kill leaves.
void killAtReplacementStep(const QString& when);

// Every document test starts from a clean environment: its own preferences in memory, scripted
// dialogs, no hooks.
class DocumentTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AppPreferences& prefs() { return *mPreferences; }
    ScriptedDialogs& dialogs() { return *mDialogs; }

    std::unique_ptr<AppPreferences> mPreferences;
    std::shared_ptr<ScriptedDialogs> mDialogs;
};

} // namespace verbexa::test
