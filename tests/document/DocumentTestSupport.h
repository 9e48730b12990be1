#pragma once

#include "MessageRecorder.h"

#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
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

// Starts this test program again as a child that runs only the test named by filter (its child
// mode), with the variables added to its environment; the child writes a line once it is under way.
// Its temporary files go into the caller's folder temporary: a child that is killed removes
// nothing, and the caller's folder takes its leftovers with it.
std::unique_ptr<QProcess> startChildTest(const QString& filter,
                                         const QList<std::pair<QString, QString>>& variables,
                                         const TempFolder& temporary);

// In a child: when the text reads "<step>,<occurrence>", the process kills itself the occurrence-th
// time the safe file replacement reaches that step, so a parent can check what a kill leaves.
void killAtReplacementStep(const QString& when);

// Every document test starts from a clean environment (the test main resets every hook after each
// test): its own preferences in memory and a scripted responder for every dialog. Save dialogs
// are answered with responder->choose(path); without an answer they are cancelled.
class DocumentTestBase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AppPreferences& prefs() { return *mPreferences; }

    // The documents' own messages (notes) shown since the responder was last cleared:
    // "title: message".
    QStringList messages() const;
    // The error alerts (cautions) shown since then: "message | explanation".
    QStringList alerts() const;
    // The names the save dialogs offered since the responder was last cleared.
    QStringList suggestedNames() const;

    std::unique_ptr<AppPreferences> mPreferences;
    std::shared_ptr<ScriptedDialogResponder> responder;
};

} // namespace verbexa::test
