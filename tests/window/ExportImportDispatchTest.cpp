#include "WindowTestSupport.h"

#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "exportui/ExportWindows.h"
#include "exportui/ExportWizard.h"
#include "exportui/ImportWizard.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataFormatFactory.h"
#include "formats/SCCPlugin.h"
#include "menus/MenuBar1.h"
#include "menus/MenuItem.h"
#include "platform/system/DesktopServices.h"
#include "transcript/TranscriptContent.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using namespace verbexa::test;

namespace {

class ExportImportDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogResponder::install(responder);
        ForeignDataFormatFactory::install();
        ExportWindows::registerWindows();
        desktop->opener = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        DesktopServices::install(desktop);
        ForeignDataContext::exportFileChooser().install(
            [this](const QString&, const QString&, const FormatFileType&) -> std::optional<QString> {
                ++fileChoices;
                return std::nullopt;
            });
        // The SCC plugin asks for its settings first; here it is cancelled, and counted.
        SCCPlugin::exportDialog().install([this](ForeignDataContext& context) {
            ++sccDialogs;
            sccContexts.append(&context);
            return false;
        });
        auto document = std::make_unique<TranscriptDocument>();
        document->setTranscript(TranscriptContent::fromString(QStringLiteral("[00:00:01.00] Hello.")));
        window = newWindow(std::move(document));
    }

    // Runs the command; the name of the class of the modal dialog it opened (closed at once), or
    // empty.
    QString modalOf(const std::function<void()>& command)
    {
        QString seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !seen.isEmpty())
                return;
            seen = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        });
        poll.start(50);
        command();
        poll.stop();
        return seen;
    }

    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
    QList<QUrl> opened;
    int fileChoices = 0;
    int sccDialogs = 0;
    QList<ForeignDataContext*> sccContexts;
    std::unique_ptr<TranscriptWindow> window;
};

TEST_F(ExportImportDispatch, FormatsOpenTheWizardPluginsRunAndLabsOpensTheBrowser)
{
    EXPECT_EQ(modalOf([&] { window->exportFormat(QStringLiteral("subrip")); }),
              QStringLiteral("ExportWizard"));
    EXPECT_EQ(modalOf([&] { window->exportFormat(QStringLiteral("fcp")); }), QStringLiteral("ExportWizard"));
    EXPECT_EQ(fileChoices, 0);

    EXPECT_EQ(modalOf([&] { window->exportFormat(QStringLiteral("scc")); }), QString());
    EXPECT_EQ(sccDialogs, 1);
    EXPECT_EQ(modalOf([&] { window->exportFormat(QStringLiteral("fcpmarker")); }), QString());
    EXPECT_EQ(sccDialogs, 1);
    EXPECT_TRUE(opened.isEmpty());

    EXPECT_EQ(modalOf([&] { window->exportFormat(QStringLiteral("labs")); }), QString());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(sccDialogs, 1);
}

TEST_F(ExportImportDispatch, ExportSeesTheTextJustTyped)
{
    window->transcriptField()->setPlainText(QStringLiteral("Typed just now."));
    window->exportFormat(QStringLiteral("scc"));
    EXPECT_EQ(window->getDocument()->transcript().toString(), QStringLiteral("Typed just now."));
}

TEST_F(ExportImportDispatch, ImportsOpenTheWizardAndASeparatorIsNotHandled)
{
    EXPECT_EQ(modalOf([&] { EXPECT_TRUE(window->importFormat(QStringLiteral("text"))); }),
              QStringLiteral("ImportWizard"));
    EXPECT_FALSE(window->importFormat(QStringLiteral("-")));
}

TEST_F(ExportImportDispatch, ThePluginSettingsLastAsLongAsTheWindow)
{
    window->exportFormat(QStringLiteral("scc"));
    ASSERT_EQ(sccContexts.size(), 1);
    sccContexts[0]->pluginSettings().insert(QStringLiteral("channel"), 2);
    window->exportFormat(QStringLiteral("scc"));
    ASSERT_EQ(sccContexts.size(), 2);
    EXPECT_EQ(sccContexts[1], sccContexts[0]);
    EXPECT_EQ(sccContexts[1]->pluginSettings().value(QStringLiteral("channel")).toInt(), 2);
    EXPECT_EQ(sccContexts[1]->document, window->getDocument());

    std::unique_ptr<TranscriptWindow> other = newWindow(std::make_unique<TranscriptDocument>());
    other->exportFormat(QStringLiteral("scc"));
    ASSERT_EQ(sccContexts.size(), 3);
    EXPECT_TRUE(sccContexts[2]->pluginSettings().isEmpty());
}

} // namespace
