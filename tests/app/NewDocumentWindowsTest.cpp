#include "MediaFilesSupport.h"
#include "TestSupport.h"
#include "TranscriptDocumentWindow.h"
#include "app/App.h"
#include "app/VellWindowManager.h"
#include "core/DialogResponder.h"
#include "core/ScriptedDialogResponder.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "mediapane/MediaContainer.h"
#include "menus/MenuBar1.h"
#include "menus/MenuDispatcher.h"
#include "menus/MenuItem.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using verbexa::test::TempFolder;
using verbexa::test::waitUntil;
using verbexa::test::writeBytes;

namespace {

// The program as it starts with no document: its own transcript windows behind the application
// core and its menus, and the one untitled window that a plain launch makes.
struct PlainLaunch
{
    TempFolder settings;
    TempFolder media;
    MenuBar1 menus;
    std::shared_ptr<ScriptedDialogResponder> dialogs = std::make_shared<ScriptedDialogResponder>();
    std::unique_ptr<App> app;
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
        DialogResponder::install(dialogs);
        writeBytes(settings.file("settings.json"),
                   R"({"__type__": "settings", "__schema__": 30, "first.time.user": false})");
        clip = media.file("clip.wav");
        app = std::make_unique<App>(menus);
        app->setSettingsFolder(settings.path());
        app->setStartupDelays(0, 0);
        menus.dispatcher().setApplicationHandler(app.get());
        app->platformOpen();
        app->platformNewDocument();
    }
    ~PlainLaunch()
    {
        for (DocumentWindowInterface* window : VellWindowManager::getTranscriptWindows())
            delete window->widget();
    }
    QList<DocumentWindowInterface*> windows() const { return VellWindowManager::getTranscriptWindows(); }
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
