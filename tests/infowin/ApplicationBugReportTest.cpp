#include "TestSupport.h"

#include "commands/ShortcutManager.h"
#include "core/RuntimeException.h"
#include "infowin/ApplicationBugReport.h"
#include "infowin/ZDK_ReportBugDialog.h"
#include "settings/AppPreferences.h"
#include "settings/InstalledPreferences.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(ApplicationBugReportTest, WhatTheApplicationHasNotMadeYetIsReportedAsNotLoaded)
{
    EXPECT_EQ(ApplicationBugReport::applicationInformation(),
              "### Preferences\n\nPreferences haven't been loaded yet.\n\n"
              "### Shortcuts\n\nShortcuts haven't been loaded yet.\n\n"
              "### Input Device Elements\n\nInput device manager hasn't been loaded yet.\n\n"
              "### Media\n");
}

TEST(ApplicationBugReportTest, ThePreferencesDevicesAndEveryTranscriptWindowAreAttached)
{
    AppPreferences preferences;
    preferences.setFirstTimeUser(false);
    ApplicationBugReport::Sources sources;
    sources.preferences = [&] { return &preferences; };
    sources.inputDevices = [] {
        return std::optional<QString>(QStringLiteral("<unknown>\nPedal (ignored, active)"));
    };
    sources.transcriptWindows = [] {
        return QList<ApplicationBugReport::TranscriptWindowEntry>{
            {QStringLiteral("Front.verdoc"), [] { return QStringLiteral("{\"general\": {}}"); }},
            {QStringLiteral("Back.verdoc"), [] { return QStringLiteral("{}"); }},
        };
    };
    ApplicationBugReport::sources().install(sources);
    const QString text = ApplicationBugReport::applicationInformation();
    EXPECT_TRUE(text.startsWith("### Preferences\n\n```json\n{")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"first.time.user\": false"));
    EXPECT_TRUE(text.contains(
        "### Input Device Elements\n\n<unknown>\nPedal (ignored, active)\n\n### Media\n\n"
        "#### Front.verdoc\n\n```json\n{\"general\": {}}\n```\n\n#### Back.verdoc\n\n```json\n{}\n```\n"))
        << text.toStdString();
}

// A transcript window without a media provider must not keep the report from being made: it is what
// the user is offered after a failure.
TEST(ApplicationBugReportTest, AWindowThatCannotDescribeItsMediaGetsANoteAndTheReporterIsStillMade)
{
    ApplicationBugReport::Sources sources;
    sources.transcriptWindows = [] {
        return QList<ApplicationBugReport::TranscriptWindowEntry>{
            {QStringLiteral("Broken"),
             []() -> QString {
                 throw RuntimeException(QStringLiteral("Assertion error: current provider must exist"));
             }},
            {QStringLiteral("Fine"), [] { return QStringLiteral("{}"); }},
        };
    };
    ApplicationBugReport::sources().install(sources);
    std::unique_ptr<ZDK_ReportBugDialog> reporter = ApplicationBugReport::dlgGetBugReporter();
    ASSERT_TRUE(reporter);
    const QString text = reporter->appSpecificInfo();
    EXPECT_TRUE(
        text.contains("#### Broken\n\nNo media information: RuntimeException (Assertion error: current "
                      "provider must exist)\n\n#### Fine\n\n```json\n{}\n```\n"))
        << text.toStdString();
    EXPECT_TRUE(reporter->sysInfoField()->toPlainText().contains("#### Fine"));
}

TEST(ApplicationBugReportTest, TheReporterNamesTheProductAndPostsToTheServersReportAddress)
{
    std::unique_ptr<ZDK_ReportBugDialog> reporter = ApplicationBugReport::dlgGetBugReporter();
    EXPECT_EQ(reporter->url(), InstalledPreferences::get().serverURL() + "/applink/report/");
    const NetworkUtilities::FormFields form = reporter->buildForm();
    EXPECT_EQ(form.value(0).second, "Verbexa");
    EXPECT_EQ(form.value(1).second, "media");
    EXPECT_TRUE(reporter->gatherSystemInfo().value(0).startsWith("Verbexa "));
}

TEST(ApplicationBugReportTest, AddressesLoseTheirCredentialsQueriesAndFragments)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://user:secret@media.example.com/talk.mp4?token=abc#t=5",
         "https://media.example.com/talk.mp4"},
        {"\"url\": \"http://ann@host.example/a b\"", "\"url\": \"http://host.example/a b\""},
        {"http:\\/\\/u:p@host.example\\/x?y=1", "http:\\/\\/host.example\\/x"},
        {"file:///home/ann/talk.mp4", "file:///home/ann/talk.mp4"},
        {"no address here: a@b", "no address here: a@b"},
        {"two: ftp://a:b@one.example/ and https://two.example/?q",
         "two: ftp://one.example/ and https://two.example/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplicationBugReport::withoutUrlSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;

    ApplicationBugReport::Sources sources;
    sources.transcriptWindows = [] {
        return QList<ApplicationBugReport::TranscriptWindowEntry>{
            {QStringLiteral("Talk"),
             [] {
                 return QStringLiteral(
                     "{\"general\": {\"URL\": \"https://ann:pw@cdn.example/v.mp4?sig=1\"}}");
             }},
        };
    };
    ApplicationBugReport::sources().install(sources);
    const QString text = ApplicationBugReport::applicationInformation();
    EXPECT_FALSE(text.contains("pw@"));
    EXPECT_FALSE(text.contains("sig=1"));
    EXPECT_TRUE(text.contains("https://cdn.example/v.mp4"));
}

} // namespace
