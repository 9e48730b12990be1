#pragma once

#include <QString>

#include <gtest/gtest.h>

// Every test removes the temporary files it made, those of the child processes it started and
// killed included: a test program runs with a temporary folder of its own (TMPDIR points into it,
// for its children too), which must be empty again when each test ends. What a test left there
// is named as that test's failure and removed, so that the next test starts clean.
class TemporaryFolderCheck : public ::testing::EmptyTestEventListener
{
public:
    explicit TemporaryFolderCheck(const QString& folder);
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    QString mFolder;
};
