#include "AppTestSupport.h"
#include "HttpFileServerSupport.h"
#include "MediaFilesSupport.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "TranscriptDocumentWindow.h"
#include "app/App.h"
#include "app/WindowLayoutRegistry.h"
#include "app/ZanWindowMenuItem.h"
#include "core/DialogResponder.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "infowin/ApplicationBugReport.h"
#include "mediapane/MediaContainer.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"

#include <QFile>
#include <QFileInfo>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;

namespace {

// The program as it starts with no document: its own transcript windows behind the application
// core and its menus, and the one untitled window that a plain launch makes.
struct PlainLaunch : AppLaunch
{
    TempFolder media;
    QString clip;

    PlainLaunch()
    {
        // The program's windows, playing without a sound device.
        DocumentWindowInterface::factory().install([](std::unique_ptr<TranscriptDocument> document) {
            TranscriptWindow::Options options;
            options.media.player.audioOutput = false;
            return static_cast<DocumentWindowInterface*>(
                new TranscriptDocumentWindow(std::move(document), std::move(options)));
        });
        clip = media.file("clip.wav");
        menus.dispatcher().setApplicationHandler(app.get());
        app->platformOpen();
        app->platformNewDocument();
    }
    // The windows go before the folder of the media they play.
    ~PlainLaunch() { deleteWindows(); }
    QList<DocumentWindowInterface*> windows() const { return WindowLayoutRegistry::getTranscriptWindows(); }
};

QString mediaPath(const DocumentWindowInterface* window)
{
    const MediaReference media = window->getDocument()->media();
    if (!media.isType(MediaReference::TypeFile) || !media.mediaFileDescription)
        return QString();
    return QFileInfo(MediaReference(media).getFile().value_or(FileUtilities::Item())).absoluteFilePath();
}

bool loaded(DocumentWindowInterface* window)
{
    auto* transcript = dynamic_cast<TranscriptWindow*>(window->widget());
    MediaContainer* pane = transcript ? transcript->mediaContainer() : nullptr;
    return pane && pane->getProvider() && !pane->loading() &&
           pane->getProvider()->loadState() == MediaProvider::LoadStateReady;
}

} // namespace

// File > New Document with Media File makes a document of its own, as File > New does, and the
// media always goes to it: the untouched untitled window of the start-up keeps its blank
// document (only a document with a file takes that window's place).
TEST(NewDocumentWindows, ANewDocumentWithMediaGetsItsOwnWindowBesideTheUntouchedOne)
{
    PlainLaunch launch;
    ASSERT_TRUE(MediaFiles::makeTone(launch.clip, 2.0));
    ASSERT_TRUE(waitUntil([&] { return launch.app->startupDone(); }));
    ASSERT_EQ(launch.windows().size(), 1);
    DocumentWindowInterface* untitled = launch.windows().first();
    ASSERT_TRUE(waitUntil([&] { return untitled->widget()->isVisible(); }));
    EXPECT_TRUE(untitled->untouched());

    for (int round = 0; round < 2; ++round) {
        launch.dialogs->choose(launch.clip);
        ASSERT_TRUE(launch.menus.dispatcher().dispatch(launch.menus.item("FileNewDocumentforMediaFile")));
        const QList<DocumentWindowInterface*> windows = launch.windows();
        ASSERT_EQ(windows.size(), 2 + round);
        DocumentWindowInterface* made = windows.first();
        EXPECT_EQ(made->getDocument()->title(), QStringLiteral("untitled %1").arg(2 + round));
        EXPECT_EQ(mediaPath(made), QFileInfo(launch.clip).absoluteFilePath());
        EXPECT_TRUE(made->getDocument()->isDirty());
        EXPECT_TRUE(made->widget()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return loaded(made); }, 20000));
        // The first window is as it was.
        EXPECT_EQ(untitled->getDocument()->title(), "untitled");
        EXPECT_TRUE(untitled->getDocument()->media().isType(MediaReference::TypeUndefined));
        EXPECT_TRUE(untitled->untouched());
    }
}

// The untitled window's own media choice (Media > Select File while it is in front) fills that
// window: no new document.
TEST(NewDocumentWindows, TheUntitledWindowsOwnMediaChoiceFillsThatWindow)
{
    PlainLaunch launch;
    ASSERT_TRUE(MediaFiles::makeTone(launch.clip, 2.0));
    ASSERT_TRUE(waitUntil([&] { return launch.app->startupDone(); }));
    ASSERT_EQ(launch.windows().size(), 1);
    DocumentWindowInterface* untitled = launch.windows().first();
    ASSERT_TRUE(waitUntil([&] { return untitled->widget()->isVisible(); }));
    auto* window = dynamic_cast<TranscriptWindow*>(untitled->widget());
    ASSERT_NE(window, nullptr);

    launch.dialogs->choose(launch.clip);
    ASSERT_TRUE(window->handleMenuItem(QStringLiteral("MediaSelectFile")));
    ASSERT_EQ(launch.windows().size(), 1);
    EXPECT_EQ(untitled->getDocument()->title(), "untitled");
    EXPECT_EQ(mediaPath(untitled), QFileInfo(launch.clip).absoluteFilePath());
    EXPECT_TRUE(waitUntil([&] { return loaded(untitled); }, 20000));
    // Given media, the window is no longer untouched: an opened document leaves it open.
    EXPECT_FALSE(untitled->untouched());
}

// The window carries Qt's modified mark in its title; the Window menu lists the title without it,
// and a document whose name holds the mark's characters is listed by its name exactly.
TEST(NewDocumentWindows, TheWindowMenuListsTitlesWithoutTheModifiedMark)
{
    PlainLaunch launch;
    ASSERT_TRUE(waitUntil([&] { return launch.app->startupDone(); }));
    auto* untitled = dynamic_cast<TranscriptWindow*>(launch.app->doNewFile()->widget());
    ASSERT_NE(untitled, nullptr);
    ASSERT_TRUE(waitUntil([&] { return untitled->isVisible(); }));
    const QString named = launch.media.file("notes [*].verdoc");
    {
        TranscriptDocument document;
        launch.dialogs->choose(named);
        ASSERT_EQ(document.saveAs(), FileBackend::SaveResult::Saved);
    }
    auto* notes = dynamic_cast<TranscriptWindow*>(launch.app->doOpenFile(named, false)->widget());
    ASSERT_NE(notes, nullptr);

    const auto caption = [&](QWidget* window) {
        for (ZanWindowMenuItem* item : launch.app->windowManager()->menuItems()) {
            if (item->getWindow() == window) {
                item->itemEnableMenu();
                return item->text();
            }
        }
        return QStringLiteral("(not listed)");
    };
    for (TranscriptWindow* window : {untitled, notes}) {
        const QString title = window->titleText();
        window->getDocument()->setDirty(true, true);
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(caption(window), title);
        if (QWindow* shown = window->windowHandle()) {
            EXPECT_EQ(shown->title(), title + "*");
        }
        window->getDocument()->setDirty(false, true);
        EXPECT_FALSE(window->isWindowModified());
        EXPECT_EQ(caption(window), title);
    }
    EXPECT_EQ(caption(notes), "notes [*].verdoc");
}

// A bug report carries the media of every window that plays: the program's own windows answer with
// their media pane's provider, through the report source the application installs. An address
// keeps its host and path in the report, never its user name, password or query.
TEST(NewDocumentWindows, ABugReportCarriesTheMediaOfEveryPlayingWindowWithoutCredentials)
{
    PlainLaunch launch;
    ASSERT_TRUE(MediaFiles::makeTone(launch.clip, 2.0));
    ASSERT_TRUE(waitUntil([&] { return launch.app->startupDone(); }));
    HttpFileServer server(launch.media.path());
    // The server takes the query for part of the name.
    ASSERT_TRUE(QFile::copy(launch.clip, launch.media.file("clip.wav?token=t0ken")));

    launch.dialogs->choose(launch.clip);
    ASSERT_TRUE(launch.menus.dispatcher().dispatch(launch.menus.item("FileNewDocumentforMediaFile")));
    DocumentWindowInterface* file = launch.windows().first();
    ASSERT_TRUE(waitUntil([&] { return loaded(file); }, 20000));
    DocumentWindowInterface* stream = launch.app->doNewFile();
    const QString address =
        QStringLiteral("http://ann:s3cret@127.0.0.1:%1/clip.wav?token=t0ken").arg(server.port());
    stream->getDocument()->setMedia(MediaReference::newURLReference(address, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return loaded(stream); }, 20000));
    ASSERT_GE(server.requestCount(), 1);

    const QString report = ApplicationBugReport::applicationInformation();
    const auto section = [&](DocumentWindowInterface* window) {
        const QString header = "#### " + window->getDocument()->title() + "\n\n";
        const qsizetype start = report.indexOf(header);
        if (start < 0)
            return QString();
        const qsizetype end = report.indexOf("\n#### ", start + header.size());
        return report.mid(start + header.size(), end < 0 ? -1 : end - start - header.size());
    };
    const QString fileMedia = section(file);
    EXPECT_TRUE(fileMedia.startsWith("```json\n{\n    \"general\": {")) << report.toStdString();
    EXPECT_TRUE(fileMedia.contains("clip.wav")) << fileMedia.toStdString();
    EXPECT_TRUE(fileMedia.contains("\"audio\"")) << fileMedia.toStdString();
    const QString streamMedia = section(stream);
    EXPECT_TRUE(streamMedia.startsWith("```json\n{\n    \"general\": {")) << report.toStdString();
    EXPECT_TRUE(streamMedia.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())))
        << streamMedia.toStdString();
    EXPECT_FALSE(report.contains("No media information")) << report.toStdString();
    for (const char* secret : {"s3cret", "ann:", "t0ken", "token="})
        EXPECT_FALSE(report.contains(secret)) << secret;
}
