/*
 * Gives the application tests a real document on disk, a plain transcript window and an
 * application core on its own settings folder. AppLaunch installs the scripted dialogs and writes
 * the settings before it makes the App; a test then installs a window factory and opens the
 * application before start() waits for it.
 */
#include "AppTestSupport.h"

#include "ScriptedDialogResponder.h"
#include "app/WindowLayoutRegistry.h"
#include "core/DialogResponder.h"
#include "transcript/TranscriptContent.h"

void writeDocument(const QString& path, const QString& text)
{
    // The installed responder is shared by the whole process, so the earlier one is put back at
    // the end; a test can write a document mid-run and keep its own scripted answers.
    const std::shared_ptr<DialogResponder> previous = DialogResponder::installed();
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(responder);
    TranscriptDocument document;
    document.setTranscript(TranscriptContent::fromString(text));
    responder->choose(path);
    document.saveAs();
    DialogResponder::install(previous);
}

TestDocumentWindow::TestDocumentWindow(std::unique_ptr<TranscriptDocument> document)
    : mDocument(std::move(document))
{
    resize(400, 300);
    setWindowTitle(mDocument ? mDocument->title() : QStringLiteral("untitled"));
}

TestDocumentWindow::~TestDocumentWindow() = default;

void TestDocumentWindow::saveDocument()
{
    ++saves;
    if (mDocument && mDocument->file())
        mDocument->save();
}

void TestDocumentWindow::setDefaultWindow()
{
    mDefault = true;
    // Kept for untouched(), which turns false once the window is moved or resized, even if its
    // document is still clean.
    mDefaultGeometry = geometry();
}

bool TestDocumentWindow::untouched() const
{
    return mDefault && mDocument && !mDocument->isDirty() && !mDocument->file() &&
           geometry() == mDefaultGeometry;
}

void TestDocumentWindow::installFactory()
{
    DocumentWindowInterface::factory().install([](std::unique_ptr<TranscriptDocument> document) {
        return static_cast<DocumentWindowInterface*>(new TestDocumentWindow(std::move(document)));
    });
}

void TestDocumentWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (mOnShown)
        QMetaObject::invokeMethod(this, mOnShown, Qt::DirectConnection);
}

QByteArray seenBeforeSettings()
{
    return R"({"__type__": "settings", "__schema__": 30, "first.time.user": false})";
}

AppLaunch::AppLaunch(const QByteArray& settingsFile, int coreDelayMs)
{
    DialogResponder::install(dialogs);
    // Null and empty differ: a null array leaves the folder without settings.json, an empty one
    // still writes the file.
    if (!settingsFile.isNull())
        verbexa::test::writeBytes(settings.file("settings.json"), settingsFile);
    app = std::make_unique<App>(menus);
    app->setSettingsFolder(settings.path());
    app->setStartupDelays(coreDelayMs, 0);
}

AppLaunch::~AppLaunch()
{
    // Runs before the members are destroyed, so the windows go while the App, menus and dialogs
    // still exist.
    deleteWindows();
}

bool AppLaunch::start()
{
    return verbexa::test::waitUntil([this] { return app->startupDone(); });
}

void AppLaunch::deleteWindows()
{
    for (DocumentWindowInterface* window : WindowLayoutRegistry::getTranscriptWindows())
        delete window->widget();
}
