#include "WindowTestSupport.h"

#include "MediaFilesSupport.h"
#include "ModalWindows.h"
#include "ScriptedDesktop.h"
#include "TestSupport.h"

#include "controls/CP_PushButton.h"
#include "core/DialogResponder.h"
#include "editing/TranscriptField.h"
#include "editing/ZanTextField.h"
#include "exportui/ExportTimeSeriesDialog.h"
#include "exportui/ExportWindows.h"
#include "exportui/ExportWizard.h"
#include "exportui/ImportWizard.h"
#include "exportui/InsertTimeSeriesDialog.h"
#include "formats/ForeignDataContext.h"
#include "formats/ForeignDataFormatFactory.h"
#include "formats/SCCPlugin.h"
#include "menus/MenuItem.h"
#include "menus/MenuModel.h"
#include "menus/StartupMenus.h"
#include "system/DesktopServices.h"
#include "timecode/ui/TimeCodeField.h"
#include "transcript/TranscriptContent.h"
#include "window/TranscriptExchange.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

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
                // No value stands for a cancelled choice, so an export that gets this far writes
                // no file.
                return std::nullopt;
            });
        // The SCC plugin asks for its settings first; here it is cancelled, and counted.
        SCCPlugin::exportDialog().install([this](ForeignDataContext& context) {
            ++sccDialogs;
            // The address is kept so that tests can see whether two exports were given the same
            // context.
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
        // The command blocks in the dialog's own event loop, but timers still fire there: every 50
        // ms the poll looks for a modal window, notes its class and closes it, which lets the
        // command return. A command that opens no dialog returns by itself, and the name stays
        // empty.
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
    EXPECT_EQ(modalOf([&] { window->exchange().exportFormat(QStringLiteral("subrip")); }),
              QStringLiteral("ExportWizard"));
    EXPECT_EQ(modalOf([&] { window->exchange().exportFormat(QStringLiteral("fcp")); }),
              QStringLiteral("ExportWizard"));
    EXPECT_EQ(fileChoices, 0);

    EXPECT_EQ(modalOf([&] { window->exchange().exportFormat(QStringLiteral("scc")); }), QString());
    EXPECT_EQ(sccDialogs, 1);
    // This export must not go through the SCC settings, so the count stays at the 1 of the export
    // before.
    EXPECT_EQ(modalOf([&] { window->exchange().exportFormat(QStringLiteral("fcpmarker")); }), QString());
    EXPECT_EQ(sccDialogs, 1);
    EXPECT_TRUE(opened.isEmpty());

    EXPECT_EQ(modalOf([&] { window->exchange().exportFormat(QStringLiteral("labs")); }), QString());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(sccDialogs, 1);
}

TEST_F(ExportImportDispatch, ExportSeesTheTextJustTyped)
{
    // This changes the field alone, after the document was given its own text. The export is
    // cancelled in the SCC settings, so the document can hold the new words only if they were
    // taken over before the plugin ran.
    window->transcriptField()->setPlainText(QStringLiteral("Typed just now."));
    window->exchange().exportFormat(QStringLiteral("scc"));
    EXPECT_EQ(window->getDocument()->transcript().toString(), QStringLiteral("Typed just now."));
}

TEST_F(ExportImportDispatch, ImportsOpenTheWizardAndASeparatorIsNotHandled)
{
    EXPECT_EQ(modalOf([&] { EXPECT_TRUE(window->exchange().importFormat(QStringLiteral("text"))); }),
              QStringLiteral("ImportWizard"));
    EXPECT_FALSE(window->exchange().importFormat(QStringLiteral("-")));
}

TEST_F(ExportImportDispatch, ThePluginSettingsLastAsLongAsTheWindow)
{
    window->exchange().exportFormat(QStringLiteral("scc"));
    ASSERT_EQ(sccContexts.size(), 1);
    // The value is stored through the context of the first export, after that export has ended;
    // the second export must find it there.
    sccContexts[0]->pluginSettings().insert(QStringLiteral("channel"), 2);
    window->exchange().exportFormat(QStringLiteral("scc"));
    ASSERT_EQ(sccContexts.size(), 2);
    EXPECT_EQ(sccContexts[1], sccContexts[0]);
    EXPECT_EQ(sccContexts[1]->pluginSettings().value(QStringLiteral("channel")).toInt(), 2);
    EXPECT_EQ(sccContexts[1]->document, window->getDocument());

    // The first window is still open here, so an empty map shows that the settings belong to a
    // window and are not shared between windows.
    std::unique_ptr<TranscriptWindow> other = newWindow(std::make_unique<TranscriptDocument>());
    other->exchange().exportFormat(QStringLiteral("scc"));
    ASSERT_EQ(sccContexts.size(), 3);
    EXPECT_TRUE(sccContexts[2]->pluginSettings().isEmpty());
}

// One character but two UTF-16 units, so a mix-up of the two ways of counting would shift the
// positions after it.
const QString Grin = QString::fromUcs4(U"\U0001F600");

// The index of the Import submenu item of that format id.
int importIndex(const QString& id)
{
    // The loop has no upper limit of its own: it ends at the first index without an item and then
    // answers -1.
    for (int i = 0;; ++i) {
        const MenuItem* item = MenuModel::shared().arrayMember(QStringLiteral("FileImportFormat"), i);
        if (!item)
            return -1;
        if (item->tag().toString() == id)
            return i;
    }
}

void select(TranscriptField& field, const QString& text)
{
    QTextCursor cursor(field.document());
    // The text has to occur in the field, as a miss would give -1. Both indexOf and the cursor
    // count UTF-16 units: in the import test below, REPLACE starts at 2 + 12 = 14 and the
    // selection ends at 21.
    const int start = int(field.toPlainText().indexOf(text));
    cursor.setPosition(start);
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
}

void caretAtEnd(TranscriptField& field)
{
    QTextCursor cursor(field.document());
    // In a text that ends with a line break this is the empty last paragraph, so inserted lines
    // start on a line of their own.
    cursor.movePosition(QTextCursor::End);
    field.setTextCursor(cursor);
}

TEST_F(ExportImportDispatch, AnSCCFileImportedFromTheMenuReplacesTheSelectionInOneStep)
{
    TempFolder folder;
    const QString scc = folder.file(QStringLiteral("hello.scc"));
    ASSERT_TRUE(writeBytes(scc, "Scenarist_SCC V1.0\n\n00:00:01:00\t9420 94ae 9470 c845 4c4c 4f80\n\n"));
    const QString bad = folder.file(QStringLiteral("bad.scc"));
    ASSERT_TRUE(writeBytes(bad, "Not captions at all\n"));
    // The Import submenu as the program fills it at start-up.
    if (importIndex(QStringLiteral("scc")) < 0)
        StartupMenus::fill(MenuModel::shared(), StartupMenus::Sources(), false);
    const int index = importIndex(QStringLiteral("scc"));
    ASSERT_GE(index, 0);

    TranscriptField& field = *window->transcriptField();
    const QString before = Grin + QStringLiteral(" Keep this. REPLACE and this.");
    // Setting plain text also clears Qt's undo history, which is why the check after the failed
    // import can expect that there is nothing to undo.
    field.setPlainText(before);
    select(field, QStringLiteral("REPLACE"));

    // A file that is no SCC: the errors are shown, the text stays.
    responder->choose(bad);
    responder->press(DialogAnswer::Button::Action);
    EXPECT_TRUE(window->handleMenuItemArray(QStringLiteral("FileImportFormat"), index));
    // Two requests: the file dialog, then the error. The cancelled and the successful import below
    // each make one.
    ASSERT_EQ(responder->count(), 2);
    EXPECT_EQ(responder->last().title, QStringLiteral("Import Error"));
    EXPECT_EQ(responder->last().message, QStringLiteral("There was an error during the import process."));
    EXPECT_EQ(responder->last().explanation,
              QStringLiteral("This does not appear to be a Scenarist_SCC V1.0 file."));
    EXPECT_EQ(field.toPlainText(), before);
    EXPECT_FALSE(field.document()->isUndoAvailable());

    // A cancelled file dialog changes nothing either.
    responder->clear();
    responder->cancelFile();
    EXPECT_TRUE(window->handleMenuItemArray(QStringLiteral("FileImportFormat"), index));
    EXPECT_EQ(responder->count(), 1);
    EXPECT_EQ(field.toPlainText(), before);

    responder->clear();
    responder->choose(scc);
    EXPECT_TRUE(window->handleMenuItemArray(QStringLiteral("FileImportFormat"), index));
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().kind, DialogRequest::Kind::OpenFile);
    // Only the selected word is replaced, and the words on both sides stay. With the face in
    // front, a wrong unit would cut into the neighbouring text.
    EXPECT_EQ(field.toPlainText().toStdString(),
              QString(Grin + QStringLiteral(" Keep this. [00:00:01.00] {RCL}{ENM}{1500}HELLO and this."))
                  .toStdString());

    // A single undo must bring back both the removed selection and the old text around it.
    field.undo();
    EXPECT_EQ(field.toPlainText(), before);
}

class TimeSeriesFromTheWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DialogResponder::install(responder);
        // The remembered choices are static and outlive the dialog, so they are reset both before
        // and after each test to keep one test's choices out of the next.
        ExportTimeSeriesDialog::remembered() = ExportTimeSeriesDialog::Remembered();
        video = folder.file(QStringLiteral("colours.mp4"));
        // The video has to be ready before a document can refer to it; a failure here ends the
        // set-up, and gtest does not run the test's body.
        ASSERT_TRUE(MediaFiles::makeColourPerSecondVideo(video, 8));
    }
    void TearDown() override { ExportTimeSeriesDialog::remembered() = ExportTimeSeriesDialog::Remembered(); }

    std::unique_ptr<TranscriptWindow> windowWithVideo(const QString& text)
    {
        auto document = std::make_unique<TranscriptDocument>();
        // The document counts in the video's own frame rate, so that its timecodes and the media's
        // frames agree.
        document->setTimecodeFPS(MediaFiles::kFps);
        document->setTranscript(TranscriptContent::fromString(text));
        document->setMedia(MediaReference::newFileReference(QFileInfo(video), std::nullopt));
        return newWindow(std::move(document));
    }

    TempFolder folder;
    QString video;
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
};

TEST_F(TimeSeriesFromTheWindow, InsertTimeSeriesInsertsTheRunAtTheCaretInOneStep)
{
    const QString before = Grin + QStringLiteral(" Start.\n");
    std::unique_ptr<TranscriptWindow> window = windowWithVideo(before);
    // The dialog takes its end time from the media, so the media must have finished loading before
    // the command is given.
    ASSERT_TRUE(waitLoaded(*window));
    TranscriptField& field = *window->transcriptField();
    caretAtEnd(field);

    // Cancelled: nothing changes.
    whenModal<InsertTimeSeriesDialog>(
        [](InsertTimeSeriesDialog* dialog) { dialog->cancelButton()->click(); });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("EditInsertTimeSeries")));
    EXPECT_EQ(field.toPlainText(), before);

    QString start;
    QString end;
    // The handler runs while handleMenuItem below is blocked by the dialog, and the captured
    // strings are filled by the time that call returns.
    whenModal<InsertTimeSeriesDialog>([&](InsertTimeSeriesDialog* dialog) {
        start = dialog->startField()->text();
        end = dialog->endTimeField()->text();
        dialog->intervalField()->setText(QStringLiteral("2"));
        dialog->intervalPopup()->setCurrentIndex(1);
        dialog->insertButton()->click();
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("EditInsertTimeSeries")));
    // The dialog opens on the media's start and end.
    EXPECT_EQ(start, QStringLiteral("00:00:00.00"));
    EXPECT_EQ(end.toStdString(), "00:00:08.00");
    // An interval of 2 in the second unit of the popup steps by two seconds: 0, 2, 4, 6 and 8. The
    // end itself is included, which makes five lines for eight seconds.
    EXPECT_EQ(field.toPlainText().mid(before.size()).toStdString(),
              "[00:00:00.00]\n[00:00:02.00]\n[00:00:04.00]\n[00:00:06.00]\n[00:00:08.00]\n");
    EXPECT_EQ(responder->count(), 0);
    field.undo();
    EXPECT_EQ(field.toPlainText(), before);
}

TEST_F(TimeSeriesFromTheWindow, SaveTimeSeriesWritesTheStillOfEveryTimecode)
{
    std::unique_ptr<TranscriptWindow> window =
        windowWithVideo(QStringLiteral("[00:00:02.10] Two.\n[00:00:06.05] Six.\n"));
    ASSERT_TRUE(waitLoaded(*window));
    MenuModel& bar = MenuModel::shared();
    // The shared menu reflects a window only after that window has updated it, so this comes
    // before the item's state is read.
    window->enableMenuItems(bar);
    EXPECT_TRUE(bar.requireItem(QStringLiteral("FileSaveTimeSeriesAsJPEGs"))->isEnabled());
    const QString target = folder.file(QStringLiteral("stills"));
    ASSERT_TRUE(QDir().mkpath(target));

    whenModal<ExportTimeSeriesDialog>([&](ExportTimeSeriesDialog* dialog) {
        dialog->everyTimeCodeRadio()->setChecked(true);
        dialog->setTargetFolder(FileUtilities::Item(target));
        dialog->saveButton()->click();
    });
    EXPECT_TRUE(window->handleMenuItem(QStringLiteral("FileSaveTimeSeriesAsJPEGs")));
    // Sorted by name, because the still at index i is compared with the second at index i: the
    // first with 2, the other with 6.
    const QStringList stills = QDir(target).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_EQ(stills.size(), 2) << stills.join(u' ').toStdString();
    const int seconds[] = {2, 6};
    for (int i = 0; i < 2; ++i) {
        const QImage still(QDir(target).filePath(stills.at(i)), "JPEG");
        ASSERT_FALSE(still.isNull()) << stills.at(i).toStdString();
        // The video shows one colour per second, so a pixel in the middle tells which second the
        // still was taken from.
        const QColor centre = still.pixelColor(still.width() / 2, still.height() / 2);
        const QColor wanted = MediaFiles::colourOfSecond(seconds[i]);
        // Video and JPEG compression both shift colours a little, so the three channel differences
        // are added up and must stay below 90: 20 + 30 + 30 = 80 passes, while 30 in each channel
        // fails.
        EXPECT_LT(std::abs(centre.red() - wanted.red()) + std::abs(centre.green() - wanted.green()) +
                      std::abs(centre.blue() - wanted.blue()),
                  90)
            << stills.at(i).toStdString() << " " << centre.name().toStdString();
    }
    EXPECT_EQ(responder->count(), 0);
}

} // namespace
