#include "HttpFileServerSupport.h"
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "core/DialogResponder.h"
#include "core/Logger.h"
#include "core/RuntimeException.h"
#include "core/StatusLogModel.h"
#include "infowin/BugReportSystemFacts.h"
#include "infowin/TrustedAuthorities.h"
#include "infowin/ZDK_ReportBugDialog.h"
#include "settings/AppVersion.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

BugReportSystemFacts fixedFacts()
{
    BugReportSystemFacts facts;
    facts.osVersion = QStringLiteral("Test OS 1");
    facts.model = QStringLiteral("x86_64");
    facts.locale = QStringLiteral("en_US");
    facts.cpuCores = 8;
    facts.physicalMemory = 16.0 * 1024 * 1024 * 1024;
    facts.availableMemory = 1536.5 * 1024 * 1024;
    facts.liveObjects = 1234;
    facts.objectBytes = 2048;
    return facts;
}

class BugReportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZDK_ReportBugDialog::forgetReporter();
        BugReportSystemFacts::source().install(fixedFacts);
        responder = std::make_shared<ScriptedDialogResponder>();
        DialogResponder::install(responder);
    }
    void TearDown() override { ZDK_ReportBugDialog::forgetReporter(); }

    // A report window filled as a user would.
    std::unique_ptr<ZDK_ReportBugDialog> filledDialog()
    {
        auto dialog = std::make_unique<ZDK_ReportBugDialog>();
        dialog->setProject(QStringLiteral("Verbexa"), QStringLiteral("media"));
        dialog->setAppSpecificInfo(QStringLiteral("### Preferences\n\nnone\n"));
        dialog->nameField()->setText(QStringLiteral("Ann Smith"));
        dialog->emailField()->setText(QStringLiteral("ann@example.com"));
        dialog->setSummary(QStringLiteral("Crash & burn = 100%"));
        dialog->setDescription(QStringLiteral("It stopped.\nTwice."));
        return dialog;
    }

    // Decodes a form body into its pairs, in order.
    static QList<QPair<QString, QString>> decodeForm(const QByteArray& body)
    {
        QList<QPair<QString, QString>> fields;
        for (const QByteArray& pair : body.split('&')) {
            const int equals = pair.indexOf('=');
            fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
        }
        return fields;
    }

    std::shared_ptr<ScriptedDialogResponder> responder;
};

TEST_F(BugReportDialogTest, SizesAreWrittenInBytesUpToOneKilobyteAndThenWithOneDecimal)
{
    const struct
    {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1024, "1024 bytes"},
        {1025, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048576, "1024.0 KB"},
        {1048577, "1.0 MB"},
        {qint64(1) << 30, "1024.0 MB"},
        {(qint64(1) << 30) + 1, "1.0 GB"},
        {qint64(3) << 30, "3.0 GB"},
        {qint64(5) << 50, "5120.0 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZDK_ReportBugDialog::formatSize(c.bytes), QLatin1String(c.text)) << c.bytes;
}

TEST_F(BugReportDialogTest, TheFormListsTheFieldsInTheServersOrder)
{
    auto dialog = filledDialog();
    const NetworkUtilities::FormFields form = dialog->buildForm();
    QStringList names;
    for (const auto& field : form)
        names.append(field.first);
    EXPECT_EQ(names, QStringList({"project", "code", "reporter", "email", "title", "version", "format",
                                  "error", "description"}));
    EXPECT_EQ(form.value(0).second, "Verbexa");
    EXPECT_EQ(form.value(1).second, "media");
    EXPECT_EQ(form.value(2).second, "Ann Smith");
    EXPECT_EQ(form.value(4).second, "Crash & burn = 100%");
    EXPECT_EQ(form.value(5).second, AppVersion::getDottedVersion());
    EXPECT_EQ(form.value(6).second, "text");
    EXPECT_EQ(form.value(7).second, QString()); // no exception attached
    const QString description = form.value(8).second;
    EXPECT_TRUE(description.startsWith("# Description\n\nIt stopped.\nTwice.\n\n## System Information\n\n"))
        << description.toStdString();
    EXPECT_FALSE(description.contains("Stack Trace"));
    EXPECT_TRUE(description.contains(
        "- Verbexa " + AppVersion::getDottedVersion() +
        "\n- OS: Test OS 1\n- Model: x86_64\n- Locale: en_US\n- CPU cores: 8\n"
        "- System RAM: 16.0 GB\n- Available RAM: 1.5 GB\n- 1234 objects, using 2.0 KB\n"));
    EXPECT_TRUE(description.endsWith("## Application Information\n\n### Preferences\n\nnone\n\n\n"))
        << description.toStdString();

    dialog->includeSysInfo()->setChecked(false);
    EXPECT_EQ(dialog->buildDescription(), "# Description\n\nIt stopped.\nTwice.\n");
    EXPECT_TRUE(dialog->sysInfoField()->toPlainText().contains("## System Information"));
}

TEST_F(BugReportDialogTest, AnAttachedErrorGivesTheErrorFieldAndTheStackTrace)
{
    auto dialog = filledDialog();
    dialog->setError(RuntimeException(QStringLiteral("the disk is full")));
    const NetworkUtilities::FormFields form = dialog->buildForm();
    EXPECT_EQ(form.value(7).second, "RuntimeException (the disk is full)");
    EXPECT_TRUE(form.value(8).second.contains("\n\n## Stack Trace\n\n```\n"));
}

TEST_F(BugReportDialogTest, TheSubmitPromptNamesTheSupportAddressAndTheWindowStartsIdle)
{
    ZDK_ReportBugDialog dialog;
    EXPECT_EQ(dialog.url(), ZDK_ReportBugDialog::DefaultReportURL);
    EXPECT_TRUE(
        dialog.submitPrompt()->text().endsWith("email to <" + ZDK_ReportBugDialog::SupportAddress + ">."));
    EXPECT_TRUE(dialog.sendButton()->isEnabled());
    EXPECT_TRUE(dialog.includeSysInfo()->isChecked());
    EXPECT_EQ(dialog.pleaseWait()->text(), QString());
    EXPECT_FALSE(dialog.sendButton()->autoDefault());
    // Roomy where the screen has the room, it fits a 640 by 480 screen's work area.
    EXPECT_EQ(dialog.size(), QSize(820, 640));
    EXPECT_LE(dialog.minimumWidth(), 638);
    EXPECT_LE(dialog.minimumHeight(), 455);
}

TEST_F(BugReportDialogTest, NameAndAddressCarryIntoTheNextWindowOfTheRunOnly)
{
    {
        ZDK_ReportBugDialog first;
        first.nameField()->setText(QStringLiteral("Ann"));
        first.emailField()->setText(QStringLiteral("ann@example.com"));
        first.summaryField()->setText(QStringLiteral("subject"));
    }
    ZDK_ReportBugDialog second;
    EXPECT_EQ(second.nameField()->text(), "Ann");
    EXPECT_EQ(second.emailField()->text(), "ann@example.com");
    EXPECT_EQ(second.summaryField()->text(), QString());
    ZDK_ReportBugDialog::forgetReporter();
    ZDK_ReportBugDialog third;
    EXPECT_EQ(third.nameField()->text(), QString());
}

class BugReportSubmissionTest : public BugReportDialogTest
{
protected:
    void SetUp() override
    {
        BugReportDialogTest::SetUp();
        ASSERT_TRUE(makeTestCertificates(folder.path()));
        ASSERT_TRUE(verbexa::test::writeBytes(folder.file("thanks"), "Thanks, <b>Ann</b>!"));
        ASSERT_TRUE(verbexa::test::writeBytes(folder.file("long"), QByteArray(5000, 'x')));
        ASSERT_TRUE(verbexa::test::writeBytes(folder.file("empty"), QByteArray()));
        const QList<QSslCertificate> authority = QSslCertificate::fromPath(folder.file("ca.crt"));
        ASSERT_EQ(authority.size(), 1);
        TrustedAuthorities::additional().install(authority);
        server = std::make_unique<HttpFileServer>(
            folder.path(), HttpFileServer::Tls{folder.file("server.crt"), folder.file("server.key")});
    }

    // Sends the report to the server's name and waits for the message it ends with.
    QString send(ZDK_ReportBugDialog& dialog, const QString& url)
    {
        dialog.setURL(url);
        const qsizetype before = responder->count();
        dialog.doSend();
        EXPECT_TRUE(dialog.awaitingResponse());
        EXPECT_FALSE(dialog.sendButton()->isEnabled());
        // The user can always get back to the program, and keep the report in a file.
        EXPECT_TRUE(dialog.cancelButton()->isEnabled());
        EXPECT_TRUE(dialog.saveButton()->isEnabled());
        EXPECT_EQ(dialog.pleaseWait()->text(), "Sending report, please wait...");
        EXPECT_TRUE(waitUntil([&] { return !dialog.awaitingResponse(); }, 60000));
        EXPECT_TRUE(dialog.sendButton()->isEnabled());
        EXPECT_EQ(dialog.pleaseWait()->text(), QString());
        EXPECT_EQ(responder->count(), before + 1);
        return responder->last().message;
    }

    TempFolder folder;
    std::unique_ptr<HttpFileServer> server;
};

TEST_F(BugReportSubmissionTest, TheReportReachesTheServerAsAnEncodedFormAndTheReplyIsShown)
{
    auto dialog = filledDialog();
    EXPECT_EQ(send(*dialog, server->url("thanks")), "Thanks, <b>Ann</b>!");
    EXPECT_EQ(responder->last().icon, DialogRequest::Icon::Note);
    const QList<HttpFileServer::Post> posts = server->posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    // Every character outside letters, digits and "-._~" is escaped, so the form cannot be broken.
    EXPECT_TRUE(posts[0].body.contains("title=Crash%20%26%20burn%20%3D%20100%25"));
    const auto received = decodeForm(posts[0].body);
    const NetworkUtilities::FormFields form = dialog->buildForm();
    ASSERT_EQ(received.size(), form.size());
    for (qsizetype i = 0; i < form.size(); ++i) {
        EXPECT_EQ(received[i].first, form[i].first);
        // The system information is gathered at the moment of sending; the fixed facts make it stable.
        EXPECT_EQ(received[i].second, form[i].second) << form[i].first.toStdString();
    }
}

TEST_F(BugReportSubmissionTest, TheServersAnswerDecidesTheMessage)
{
    const struct
    {
        const char* name;
        QString message;
    } cases[] = {
        {"status500", QStringLiteral("Error sending report: 500")},
        {"missing", QStringLiteral("Error sending report: 404")},
        {"empty", QString()},
        // A long reply is cut, so the message box stays of a size a person can read.
        {"long", QString(ZDK_ReportBugDialog::MaxReplyShown, u'x') + QChar(0x2026)},
    };
    auto dialog = filledDialog();
    for (const auto& c : cases)
        EXPECT_EQ(send(*dialog, server->url(c.name)), c.message) << c.name;
    // The report stays in the window after each answer.
    EXPECT_EQ(dialog->descriptionField()->toPlainText(), "It stopped.\nTwice.");
}

TEST_F(BugReportSubmissionTest, AServerWithACertificateThatNoTrustedAuthoritySignedGetsNothing)
{
    HttpFileServer impostor(folder.path(),
                            HttpFileServer::Tls{folder.file("self.crt"), folder.file("self.key")});
    auto dialog = filledDialog();
    const QString message = send(*dialog, impostor.url("thanks"));
    EXPECT_TRUE(message.startsWith("Error sending report: ")) << message.toStdString();
    EXPECT_NE(message, "Error sending report: 200");
    EXPECT_TRUE(impostor.posts().isEmpty());
    // The failed submission keeps the report, ready to send again or save.
    EXPECT_EQ(dialog->summaryField()->text(), "Crash & burn = 100%");
    EXPECT_EQ(dialog->descriptionField()->toPlainText(), "It stopped.\nTwice.");
    EXPECT_EQ(send(*dialog, server->url("thanks")), "Thanks, <b>Ann</b>!");
}

TEST_F(BugReportSubmissionTest, WithoutTheTestAuthorityEvenTheRightServerIsRefused)
{
    TrustedAuthorities::additional().reset();
    auto dialog = filledDialog();
    EXPECT_TRUE(send(*dialog, server->url("thanks")).startsWith("Error sending report: "));
    EXPECT_TRUE(server->posts().isEmpty());
}

// A server that keeps the report waiting never holds the user: Close, or the window manager's
// close, gives up on the report and ends the modal run.
TEST_F(BugReportSubmissionTest, WhileAReportIsOnItsWayCloseGivesUpOnIt)
{
    for (const bool byWindowManager : {false, true}) {
        auto dialog = filledDialog();
        dialog->show();
        const int before = server->requestCount();
        dialog->setURL(server->url("stall-forever"));
        dialog->doSend();
        ASSERT_TRUE(waitUntil([&] { return server->requestCount() >= before + 1; }));
        dialog->doSend(); // no second report while one is open
        QTest::qWait(100);
        EXPECT_EQ(server->posts().size(), before + 1);
        if (byWindowManager)
            dialog->close();
        else
            dialog->cancelButton()->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->awaitingResponse());
        // The report stays in the window, and nothing of the abandoned request turns up later.
        EXPECT_EQ(dialog->descriptionField()->toPlainText(), "It stopped.\nTwice.");
        QTest::qWait(100);
        EXPECT_EQ(responder->count(), 0);
    }
    // The window may still go with the program while a report waits: the reply is dropped with it.
    auto dialog = filledDialog();
    dialog->setURL(server->url("stall-forever"));
    dialog->doSend();
    dialog.reset();
    QTest::qWait(50);
    EXPECT_EQ(responder->count(), 0);
}

// A server that answers a byte every half second never lets the time-out without data pass: the
// report also has a deadline for the whole of it.
TEST_F(BugReportSubmissionTest, AServerThatOnlyTricklesIsGivenUpAtTheDeadline)
{
    ASSERT_TRUE(verbexa::test::writeBytes(folder.file("drip-thanks"), QByteArray(100, 't')));
    ZDK_ReportBugDialog::transferDeadline().install(1500);
    auto dialog = filledDialog();
    dialog->setURL(server->url("drip-thanks"));
    dialog->doSend();
    // Long before the server has sent its answer, which takes it fifty seconds.
    ASSERT_TRUE(waitUntil([&] { return !dialog->awaitingResponse(); }, 15000));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().message,
              "Error sending report: the server did not answer within 1.5 seconds.");
    EXPECT_TRUE(dialog->sendButton()->isEnabled());
    // The same report goes out again to a server that answers.
    EXPECT_EQ(send(*dialog, server->url("thanks")), "Thanks, <b>Ann</b>!");
}

// A report holds the user's name, address and system: it only goes to an https address.
TEST_F(BugReportSubmissionTest, AReportIsOnlySentToAnHttpsAddress)
{
    HttpFileServer plain(folder.path());
    auto dialog = filledDialog();
    for (const QString& address : {plain.url("thanks"), QUrl::fromLocalFile(folder.file("thanks")).toString(),
                                   QStringLiteral("https:///x")}) {
        responder->clear();
        dialog->setURL(address);
        dialog->doSend();
        EXPECT_FALSE(dialog->awaitingResponse()) << address.toStdString();
        ASSERT_EQ(responder->count(), 1) << address.toStdString();
        EXPECT_EQ(responder->last().message,
                  "Error sending report: the report address is not a secure (https) address.");
    }
    QTest::qWait(100);
    EXPECT_EQ(plain.requestCount(), 0);
}

TEST_F(BugReportSubmissionTest, TheReportIsNeverWrittenToTheLog)
{
    StatusLogModel log;
    Logger::setLevel(Logger::LevelDebug);
    Logger::setLogWindow(&log);
    auto dialog = filledDialog();
    send(*dialog, server->url("thanks"));
    send(*dialog, server->url("status500"));
    for (int row = 0; row < log.rowCount(); ++row) {
        EXPECT_FALSE(log.row(row).message.contains("It stopped")) << log.row(row).message.toStdString();
        EXPECT_FALSE(log.row(row).message.contains("ann@example.com"));
    }
    Logger::setLogWindow(nullptr);
}

TEST_F(BugReportDialogTest, SavingWritesTheFieldsOneALineUnescaped)
{
    TempFolder folder;
    auto dialog = filledDialog();
    responder->choose(folder.file("report.txt"));
    dialog->doSave();
    ASSERT_EQ(responder->count(), 2);
    const DialogRequest ask = responder->requests().at(0);
    EXPECT_EQ(ask.kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(ask.title, "Save Report");
    EXPECT_EQ(ask.suggestedName, "Verbexa Report.txt");
    EXPECT_EQ(responder->last().message, "Report saved.");
    const QString text = QString::fromUtf8(verbexa::test::readBytes(folder.file("report.txt")));
    EXPECT_TRUE(text.startsWith("[Please email the contents of this file to <" +
                                ZDK_ReportBugDialog::SupportAddress +
                                ">. Thanks!]\nproject=Verbexa\ncode=media\nreporter=Ann Smith\n"
                                "email=ann@example.com\ntitle=Crash & burn = 100%\nversion=" +
                                AppVersion::getDottedVersion() +
                                "\nformat=text\nerror=\ndescription=# Description\n\nIt stopped.\nTwice.\n"))
        << text.toStdString();
}

TEST_F(BugReportDialogTest, ACancelledSaveDoesNothingAndAFailedOneSaysSo)
{
    TempFolder folder;
    auto dialog = filledDialog();
    responder->cancelFile();
    dialog->doSave();
    EXPECT_EQ(responder->count(), 1);
    responder->clear();
    responder->choose(folder.file("no such folder/report.txt"));
    dialog->doSave();
    EXPECT_EQ(responder->last().message, "Error saving report.");
    EXPECT_FALSE(QFile::exists(folder.file("no such folder/report.txt")));
}

TEST_F(BugReportDialogTest, SavingOntoAPipeIsRefusedAndThePipeStays)
{
    // A name the user picks may be a pipe, or a link to one: the report is no file to put there.
    TempFolder folder;
    const QString fifo = folder.file("report.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = folder.file("link.txt");
    ASSERT_TRUE(QFile::link(fifo, link));
    auto dialog = filledDialog();
    for (const QString& target : {fifo, link}) {
        responder->clear();
        responder->choose(target);
        dialog->doSave();
        EXPECT_EQ(responder->last().message, "Error saving report.") << target.toStdString();
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << target.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

TEST_F(BugReportDialogTest, ClosingByTheWindowManagerIsCloseAndEndsTheModalRun)
{
    auto dialog = filledDialog();
    bool closed = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        closed = dialog->close();
        QTimer::singleShot(0, dialog.get(), [&] {
            if (dialog->isVisible())
                dialog->dismiss();
        });
    });
    dialog->reportBug();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Submit a Bug Report");
    EXPECT_FALSE(closed); // the close was turned into a hide
}

// Escape is Close, as in every window with a Close button on this desktop, from whichever field
// has the keyboard: it ends the modal run. Return presses nothing, as no button is the default.
TEST_F(BugReportDialogTest, EscapeIsCloseAndReturnPressesNothing)
{
    auto dialog = filledDialog();
    bool stayedForReturn = false;
    bool closedByEscape = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->activateWindow();
        dialog->summaryField()->setFocus();
        QTest::keyClick(dialog->summaryField(), Qt::Key_Return);
        stayedForReturn = dialog->isVisible();
        dialog->descriptionField()->setFocus();
        QTest::keyClick(dialog->descriptionField(), Qt::Key_Escape);
        closedByEscape = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->dismiss();
    });
    dialog->reportBug();
    EXPECT_TRUE(stayedForReturn);
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(dialog->descriptionField()->toPlainText(), QStringLiteral("It stopped.\nTwice."));
}

} // namespace
