#include "app/App.h"
#include "AppTestSupport.h"
#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "app/DocumentPath.h"
#include "app/RecentFileItem.h"
#include "app/RecentFileManager.h"
#include "app/WindowLayoutRegistry.h"
#include "app/WindowList.h"
#include "core/DialogResponder.h"
#include "menus/MenuModel.h"
#include "system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

using verbexa::test::readBytes;
using verbexa::test::TempFolder;
using verbexa::test::waitUntil;
using verbexa::test::writeBytes;

namespace {

// A started application on a private settings folder, with stand-in transcript windows.
struct Started : AppLaunch
{
    TempFolder documents;

    explicit Started(const QStringList& launch = {}, bool newDocument = false, bool withWindows = true)
    {
        if (withWindows)
            TestDocumentWindow::installFactory();
        app->platformOpen();
        for (const QString& path : launch)
            app->platformOpenDocument(path);
        if (newDocument)
            app->platformNewDocument();
    }
    // The windows go before the folder of their documents.
    ~Started() { deleteWindows(); }
    QString document(const QString& name, const QString& text = QStringLiteral("Words."))
    {
        const QString path = documents.file(name);
        writeDocument(path, text);
        return path;
    }
    QStringList titles() const
    {
        QStringList out;
        for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows())
            out.append(window->getDocument()->title());
        return out;
    }
};

} // namespace

TEST(App, LaunchEventsAreReplayedInOrderAndOnlyDocumentsAreKept)
{
    TempFolder folder;
    const QString movie = folder.file("clip.mov");
    Started started;
    const QString a = started.document("a.verdoc");
    const QString b = started.document("B.VERDOC");
    started.app->platformOpenDocument(a);
    started.app->platformOpenDocument(movie);
    started.app->platformOpenDocument(b);
    started.app->platformNewDocument();
    EXPECT_EQ(started.app->launchState(), LaunchEventQueue::Collecting);
    ASSERT_TRUE(started.start());
    EXPECT_EQ(started.app->launchState(), LaunchEventQueue::Replayed);
    // Both documents open, the second in front; the restored windows suppress the new document.
    EXPECT_EQ(started.titles(), (QStringList{"B.VERDOC", "a.verdoc"}));
    EXPECT_EQ(started.app->recentFiles()->countItems(), 2);
}

TEST(App, APlainLaunchMakesOneUntitledDefaultWindowThatAnOpenedFileReplaces)
{
    Started started({}, true);
    ASSERT_TRUE(started.start());
    ASSERT_EQ(started.titles(), QStringList{"untitled"});
    auto* first = dynamic_cast<TestDocumentWindow*>(started.app->frontTranscriptWindow());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isDefault());
    started.app->doOpenFile(started.document("talk.verdoc"), true);
    ASSERT_TRUE(waitUntil([&] { return started.titles() == QStringList{"talk.verdoc"}; }));
}

TEST(App, FileNewNumbersUntitledDocumentsAndKeepsTheDefaultWindow)
{
    Started started({}, true);
    ASSERT_TRUE(started.start());
    started.app->doNewFile();
    started.app->doNewFile();
    EXPECT_EQ(started.titles(), (QStringList{"untitled 3", "untitled 2", "untitled"}));
}

// A request that arrives after the replay but before the services exist waits for them.
TEST(App, RequestsBeforeStartUpFinishedAreQueuedWithTheLaunchDocuments)
{
    Started started;
    const QString a = started.document("a.verdoc");
    started.app->setStartupDelays(300, 0);
    ASSERT_TRUE(waitUntil([&] { return started.app->launchState() == LaunchEventQueue::Replayed; }));
    EXPECT_EQ(started.app->preferences(), nullptr);
    started.app->platformOpenDocument(a);
    started.app->platformNewDocument();
    ASSERT_TRUE(started.start());
    EXPECT_EQ(started.titles(), QStringList{"a.verdoc"});
}

// A symbolic link or ".." path to an open file brings its window forward; letter case makes another file.
TEST(App, OpenFilesCompareByCanonicalPathExactly)
{
    Started started;
    ASSERT_TRUE(started.start());
    const QString upper = started.document("A.verdoc");
    const QString lower = started.document("a.verdoc");
    QFile::link(upper, started.documents.file("link.verdoc"));
    QDir(started.documents.path()).mkdir("sub");
    started.app->doOpenFile(upper, true);
    started.app->doOpenFile(started.documents.file("link.verdoc"), true);
    started.app->doOpenFile(started.documents.file("sub/../A.verdoc"), true);
    EXPECT_EQ(started.titles().size(), 1);
    started.app->doOpenFile(lower, true);
    EXPECT_EQ(started.titles(), (QStringList{"a.verdoc", "A.verdoc"}));
}

TEST(App, AVdcFileIsADocumentButOpensWithTheFailureMessage)
{
    Started started;
    ASSERT_TRUE(started.start());
    const QString old = started.documents.file("old.vdc");
    verbexa::test::writeBytes(old, "x");
    EXPECT_TRUE(App::isValidFile(old));
    EXPECT_FALSE(App::isValidFile(started.documents.file("notes.txt")));
    started.dialogs->press(DialogAnswer::Button::Action);
    EXPECT_EQ(started.app->doOpenFile(old, true), nullptr);
    EXPECT_EQ(started.dialogs->last().message, "There was a problem opening file 'old.vdc'.");
    EXPECT_EQ(started.dialogs->last().title, "Error Opening File");
    EXPECT_EQ(started.app->recentFiles()->countItems(), 0);
}

// Launch documents that are not there, or that cannot be opened, are each named in a message;
// with none of them opened the untitled window of a plain launch comes, so that the program has a
// window, and its menus, to go on with.
TEST(App, LaunchDocumentsThatCannotBeOpenedAreNamedAndTheUntitledWindowComes)
{
    TempFolder folder;
    const QString gone = folder.file("gone.verdoc");
    const QString old = folder.file("old.vdc");
    writeBytes(old, "x");
    const QString damaged = folder.file("damaged.verdoc");
    writeBytes(damaged, "app=Verbexa\ntext=caf\xe9\n");
    Started started({gone, old, damaged});
    ASSERT_TRUE(started.start());
    EXPECT_EQ(started.titles(), QStringList{"untitled"});
    ASSERT_EQ(started.dialogs->count(), 3);
    const DialogRequest missing = started.dialogs->requests().at(0);
    EXPECT_EQ(missing.message, "There was a problem opening file 'gone.verdoc'.");
    EXPECT_EQ(missing.explanation, "The file " + gone + " does not exist.");
    EXPECT_EQ(missing.title, "Error Opening File");
    EXPECT_EQ(started.dialogs->requests().at(1).message, "There was a problem opening file 'old.vdc'.");
    // A damaged document: its name and what is wrong with it.
    const DialogRequest unreadable = started.dialogs->requests().at(2);
    EXPECT_EQ(unreadable.message, "There was a problem opening file 'damaged.verdoc'.");
    EXPECT_EQ(unreadable.explanation, "The file is damaged: it is not UTF-8 text.");
    EXPECT_EQ(unreadable.title, "Error Opening File");
    EXPECT_EQ(started.app->recentFiles()->countItems(), 0);
}

namespace {

// A file that cannot be opened as a document, and the reason the message must give for it.
struct OpenFailureCase
{
    const char* name;
    std::function<void(const QString& path)> make;
    std::function<QString(const QString& path)> reason;
};

const QList<OpenFailureCase>& openFailureCases()
{
    static const QList<OpenFailureCase> cases = {
        {"folder.verdoc", [](const QString& path) { QDir().mkpath(path); },
         [](const QString& path) -> QString { return path + " is a folder, not a document."; }},
        {"notes.txt", [](const QString& path) { writeBytes(path, "Plain words.\n"); },
         [](const QString&) {
             return QString("Verbexa does not open files of this type (unknown file type). Its documents "
                            "have names ending in \".verdoc\" or \".verbexa3\".");
         }},
        {"interview.mp4", [](const QString& path) { writeBytes(path, QByteArray(64, '\0')); },
         [](const QString&) {
             return QString("Verbexa does not open files of this type (unknown file type). Its documents "
                            "have names ending in \".verdoc\" or \".verbexa3\".");
         }},
        // A transcript an earlier build saved under the older extension.
        {"saved.vdc", [](const QString& path) { writeDocument(path, "Saved before."); },
         [](const QString&) {
             return QString("Verbexa does not open files of this type (unknown file type). Its documents "
                            "have names ending in \".verdoc\" or \".verbexa3\". A copy of this file whose "
                            "name ends in \".verdoc\" opens.");
         }},
        {"empty.verdoc", [](const QString& path) { writeBytes(path, QByteArray()); },
         [](const QString&) { return QString("This does not appear to be a Verbexa file."); }},
        {"locked.verdoc",
         [](const QString& path) {
             writeDocument(path, "Kept from view.");
             QFile::setPermissions(path, QFileDevice::Permissions());
             // The permission bits are no obstacle to root: the read itself is made to fail.
             FileSystem::readFailureHook().install([path](const QString& read) {
                 return QFileInfo(read).fileName() == QFileInfo(path).fileName() ? EACCES : 0;
             });
         },
         [](const QString& path) -> QString { return "Could not open " + path + ": Permission denied"; }},
        {"damaged.verdoc", [](const QString& path) { writeBytes(path, "app=Verbexa\ntext=caf\xe9\n"); },
         [](const QString&) { return QString("The file is damaged: it is not UTF-8 text."); }},
        {"gone.verdoc", [](const QString&) {},
         [](const QString& path) -> QString { return "The file " + path + " does not exist."; }},
    };
    return cases;
}

void expectOneOpenFailure(const ScriptedDialogResponder& dialogs, qsizetype before, const QString& path,
                          const QString& reason)
{
    ASSERT_EQ(dialogs.count(), before + 1);
    const DialogRequest shown = dialogs.last();
    EXPECT_EQ(shown.title, "Error Opening File");
    EXPECT_EQ(shown.message, "There was a problem opening file '" + QFileInfo(path).fileName() + "'.");
    EXPECT_EQ(shown.explanation, reason);
}

} // namespace

// Whatever keeps a file from opening, the user gets one message that names the file and says why,
// when the file is chosen to open and when it is named at launch; a launch that opened nothing
// ends in the untitled window.
TEST(App, EachFileThatCannotBeOpenedGivesOneMessageWithItsNameAndTheReason)
{
    for (const OpenFailureCase& c : openFailureCases()) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // As the program names it in the reason: the folder's own path, links resolved.
        const QString path = QDir(folder.path()).canonicalPath() + "/" + c.name;
        c.make(path);
        {
            Started started;
            ASSERT_TRUE(started.start());
            const QStringList before = started.titles();
            const qsizetype shown = started.dialogs->count();
            EXPECT_EQ(started.app->doOpenFile(path, true), nullptr);
            expectOneOpenFailure(*started.dialogs, shown, path, c.reason(path));
            EXPECT_EQ(started.titles(), before);
            EXPECT_EQ(started.app->recentFiles()->countItems(), 0);
        }
        {
            Started started({path});
            ASSERT_TRUE(started.start());
            expectOneOpenFailure(*started.dialogs, 0, path, c.reason(path));
            EXPECT_EQ(started.titles(), QStringList{"untitled"});
        }
        FileSystem::readFailureHook().reset();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// What the message for a ".vdc" file says holds: a copy under ".verdoc" opens with its transcript.
TEST(App, AVdcFileThatAnEarlierBuildSavedOpensAsACopyUnderTheDocumentExtension)
{
    Started started;
    ASSERT_TRUE(started.start());
    const QString saved = started.documents.file("saved.vdc");
    writeDocument(saved, "Saved before.");
    EXPECT_EQ(started.app->doOpenFile(saved, true), nullptr);
    const QString copy = started.documents.file("saved.verdoc");
    ASSERT_TRUE(QFile::copy(saved, copy));
    DocumentWindowInterface* window = started.app->doOpenFile(copy, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getDocument()->transcript().toString(), "Saved before.");
}

// The media goes to the window just made, not whichever window the desktop puts in front.
TEST(App, NewDocumentWithMediaFileGivesTheMediaToTheNewWindow)
{
    TempFolder media;
    const QString clip = media.file("clip.wav");
    verbexa::test::writeBytes(clip, "RIFF");
    Started started;
    ASSERT_TRUE(started.start());
    DocumentWindowInterface* older = started.app->doOpenFile(started.document("older.verdoc"), true);
    ASSERT_NE(older, nullptr);
    // A desktop that keeps the older window in front while the new one appears.
    QWidget* keepInFront = older->widget();
    DocumentWindowInterface::factory().install([keepInFront](std::unique_ptr<TranscriptDocument> document) {
        auto* window = new TestDocumentWindow(std::move(document));
        window->setOnShown([keepInFront] { WindowList::instance().bringToFront(keepInFront); });
        return static_cast<DocumentWindowInterface*>(window);
    });
    started.dialogs->choose(clip);
    started.app->newDocumentWithMediaFile();
    const QList<DocumentWindowInterface*> windows = WindowLayoutRegistry::getTranscriptWindows();
    ASSERT_EQ(windows.size(), 2);
    ASSERT_EQ(windows[0], older);
    EXPECT_FALSE(older->getDocument()->isDirty());
    EXPECT_TRUE(windows[1]->getDocument()->isDirty());
    EXPECT_EQ(windows[1]->getDocument()->title(), "untitled");
}

// The started program's media dialog opens on the media types it plays, with every file after.
TEST(App, TheMediaDialogOffersTheMediaTypesThenAnyFile)
{
    Started started;
    ASSERT_TRUE(started.start());
    started.dialogs->cancelFile();
    started.app->newDocumentWithMediaFile();
    const DialogRequest asked = started.dialogs->last();
    EXPECT_EQ(asked.title, "Select a Media File");
    ASSERT_EQ(asked.filters.size(), 2) << asked.filters.join(" | ").toStdString();
    EXPECT_TRUE(asked.filters[0].startsWith("All Media Files (*.mov ")) << asked.filters[0].toStdString();
    for (const char* glob : {" *.mp4 ", " *.wav ", " *.mp3 "})
        EXPECT_TRUE(asked.filters[0].contains(QString::fromLatin1(glob))) << glob;
    EXPECT_EQ(asked.filters[1], "Any File (*)");
}

// The Open dialog lists exactly the documents the program opens: its own two kinds, in any letter
// case, and not the older ".vdc", which it names but cannot read.
TEST(App, TheOpenDialogOffersTheDocumentsThatOpen)
{
    Started started;
    ASSERT_TRUE(started.start());
    started.dialogs->cancelFile();
    started.app->openDocument();
    const DialogRequest asked = started.dialogs->last();
    EXPECT_EQ(asked.title, "Select a Verbexa Document");
    ASSERT_EQ(asked.filters.size(), 1) << asked.filters.join(" | ").toStdString();
    const QRegularExpressionMatch globs = QRegularExpression(R"(\(([^)]*)\)$)").match(asked.filters[0]);
    ASSERT_TRUE(globs.hasMatch()) << asked.filters[0].toStdString();
    const QStringList patterns = globs.captured(1).split(u' ', Qt::SkipEmptyParts);

    const QByteArray versionThree = R"({"__type__": "transcript", "__schema__": 30, "text": "Three."})";
    const struct
    {
        const char* name;
        bool versionThreeContent;
    } files[] = {{"two.verdoc", false},    {"TWO.VERDOC", false}, {"three.verbexa3", true},
                 {"Three.Verbexa3", true}, {"old.vdc", false},    {"notes.txt", false}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = started.documents.file(QString::fromLatin1(file.name));
        if (file.versionThreeContent)
            ASSERT_TRUE(writeBytes(path, versionThree));
        else
            writeDocument(path, QStringLiteral("Two."));
        const bool opens = started.app->doOpenFile(path, true) != nullptr;
        EXPECT_EQ(QDir::match(patterns, QString::fromLatin1(file.name)), opens)
            << asked.filters[0].toStdString();
    }
}

TEST(App, QuitWithTheMiddleOfThreeWindowsCancelledKeepsAllAsTheyWere)
{
    Started started;
    ASSERT_TRUE(started.start());
    std::vector<DocumentWindowInterface*> windows;
    for (const char* name : {"back.verdoc", "middle.verdoc", "front.verdoc"})
        windows.push_back(started.app->doOpenFile(started.document(name), true));
    // Front dirty and answered Don't Save, middle dirty and answered Cancel.
    windows[2]->getDocument()->setDirty(true, true);
    windows[1]->getDocument()->setDirty(true, true);
    started.dialogs->press(DialogAnswer::Button::Alternate);
    started.dialogs->press(DialogAnswer::Button::Cancel);
    EXPECT_TRUE(started.app->cancelClose());
    EXPECT_FALSE(started.app->appQuitting());
    EXPECT_EQ(started.dialogs->count(), 2);
    EXPECT_EQ(started.titles().size(), 3);
    // The Don't Save answer did not count: the front window is still dirty.
    EXPECT_TRUE(windows[2]->getDocument()->isDirty());
    EXPECT_TRUE(windows[1]->getDocument()->isDirty());
}

// The quit key works in every window, the quit's own question among them: pressed there, it
// leaves the quit under way to go on alone, with no second question.
TEST(App, AQuitAskedForWhileTheQuitAsksStartsNoSecondOne)
{
    Started started;
    ASSERT_TRUE(started.start());
    DocumentWindowInterface* window = started.app->doOpenFile(started.document("talk.verdoc"), true);
    window->getDocument()->setDirty(true, true);
    bool pressedAgain = false;
    started.dialogs->setHandler([&](const DialogRequest&) {
        if (!pressedAgain) {
            pressedAgain = true;
            started.app->requestQuit();
        }
        return DialogAnswer::pressed(DialogAnswer::Button::Cancel);
    });
    started.app->requestQuit();
    started.dialogs->setHandler(nullptr);
    EXPECT_TRUE(pressedAgain);
    EXPECT_EQ(started.dialogs->count(), 1);
    EXPECT_FALSE(started.app->appQuitting());
    EXPECT_EQ(started.titles(), QStringList{"talk.verdoc"});
    EXPECT_TRUE(window->getDocument()->isDirty());
}

TEST(App, ASaveThatIsCancelledStopsTheQuit)
{
    Started started;
    ASSERT_TRUE(started.start());
    DocumentWindowInterface* untitled = started.app->doNewFile();
    untitled->getDocument()->setDirty(true, true);
    started.dialogs->press(DialogAnswer::Button::Action); // Save: the test window has no file to save to
    EXPECT_TRUE(started.app->cancelClose());
    EXPECT_EQ(dynamic_cast<TestDocumentWindow*>(untitled)->saves, 1);
    EXPECT_TRUE(untitled->getDocument()->isDirty());
    EXPECT_FALSE(started.app->appQuitting());
}

TEST(App, AnAgreedQuitWritesTheLayoutAndDiscardsOnlyThen)
{
    Started started;
    ASSERT_TRUE(started.start());
    DocumentWindowInterface* window = started.app->doOpenFile(started.document("talk.verdoc"), true);
    window->getDocument()->setDirty(true, true);
    QFile::remove(started.settings.file("uistate.json"));
    started.dialogs->press(DialogAnswer::Button::Alternate);
    EXPECT_FALSE(started.app->cancelClose());
    EXPECT_TRUE(started.app->appQuitting());
    EXPECT_FALSE(window->getDocument()->isDirty());
    EXPECT_TRUE(readBytes(started.settings.file("uistate.json")).contains("talk.verdoc"));
}

TEST(App, WithoutAWindowDocumentsAreReadButNotShown)
{
    Started started({}, true, false);
    ASSERT_TRUE(started.start());
    EXPECT_TRUE(started.titles().isEmpty());
    EXPECT_EQ(started.app->untitledCount(), 1);
}
