#pragma once

#include "ScriptedDialogResponder.h"
#include "TestSupport.h"
#include "app/App.h"
#include "app/DocumentWindowInterface.h"
#include "document/TranscriptDocument.h"
#include "menus/MenuModel.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Writes a real document file with that text (through the document's own Save As).
void writeDocument(const QString& path, const QString& text = QStringLiteral("Words."));

// A stand-in transcript window: a plain top-level widget that owns its document and saves it
// the way the real window does (to its file; a document without a file stays unsaved).
class TestDocumentWindow : public QWidget, public DocumentWindowInterface
{
    Q_OBJECT

public:
    explicit TestDocumentWindow(std::unique_ptr<TranscriptDocument> document);
    ~TestDocumentWindow() override;

    QWidget* widget() override { return this; }
    TranscriptDocument* getDocument() const override { return mDocument.get(); }
    void saveDocument() override;
    void setDefaultWindow() override;
    bool untouched() const override;
    void closeForQuit() override { close(); }
    void writeBackup() override
    {
        if (getDocument())
            getDocument()->saveBackup();
    }

    bool isDefault() const { return mDefault; }
    int saves = 0;
    // Runs after each showing (a desktop that restacks windows its own way).
    void setOnShown(std::function<void()> onShown) { mOnShown = std::move(onShown); }

protected:
    void showEvent(QShowEvent* event) override;

public:
    // Installs a factory that makes these windows.
    static void installFactory();

private:
    std::unique_ptr<TranscriptDocument> mDocument;
    bool mDefault = false;
    QRect mDefaultGeometry;
    std::function<void()> mOnShown;
};

// The settings of a program that has had its first run: the welcome assistant has its own tests.
QByteArray seenBeforeSettings();

// An application core on a private settings folder (holding that settings file unless it is null),
// its standard dialogs answered by `dialogs`: made but not yet opened, so that a test can install
// its transcript windows and wire the menus first. The transcript windows left open go with it.
struct AppLaunch
{
    explicit AppLaunch(const QByteArray& settingsFile = seenBeforeSettings(), int coreDelayMs = 0);
    ~AppLaunch();
    AppLaunch(const AppLaunch&) = delete;
    AppLaunch& operator=(const AppLaunch&) = delete;

    // Waits until the start-up is done.
    bool start();
    // Deletes the transcript windows now open.
    void deleteWindows();

    verbexa::test::TempFolder settings;
    MenuModel menus;
    std::shared_ptr<ScriptedDialogResponder> dialogs = std::make_shared<ScriptedDialogResponder>();
    std::unique_ptr<App> app;
};
