/*
 * Writes small transcript documents into a temporary folder, opens them in the dialog and compares
 * its log field with the expected report, line by line. writeDocument() prepares the input and
 * lines() turns the log into a list, so the tests can address report lines by index. The first
 * test follows one reference before and after its folder is renamed, the second covers input that
 * gives no full report. The last one replaces the file dialog with a scripted answer and checks
 * that a cancelled choice opens nothing.
 */
#include "TestSupport.h"

#include "ScriptedDialogResponder.h"
#include "controls/DialogUtilities.h"
#include "core/ui/LoggingTextarea.h"
#include "document/SavedFileDescription.h"
#include "document/VXDocument.h"
#include "mediainfo/DebugMediaFileReferenceDialog.h"

#include <QApplication>
#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

using verbexa::test::TempFolder;

namespace {

// A version-2 document (the key=value file) whose "file.data" is the given text.
QString writeDocument(const QString& path, const QString& fileData)
{
    // Empty text leaves "file.data" out altogether and marks the document as "url", which gives
    // the tests a valid transcript without a file reference.
    VXDocument document;
    document.setFile(QFileInfo(path));
    if (!fileData.isEmpty())
        document.setElement(QStringLiteral("file.data"), fileData);
    document.setElement(QStringLiteral("media.type"),
                        fileData.isEmpty() ? QStringLiteral("url") : QStringLiteral("file"));
    // This has to be an EXPECT: the ASSERT macros return without a value and can't be used in a
    // function that returns a QString.
    EXPECT_EQ(document.save(), FileBackend::SaveResult::Saved);
    return path;
}

QStringList lines(const DebugMediaFileReferenceDialog& dialog)
{
    // A log that ends in a newline splits into one extra empty string. Dropping it makes the list
    // size equal the number of lines written, which the exact comparisons below depend on.
    QStringList out = dialog.logField()->toPlainText().split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

TEST(DebugMediaFileReferenceDialogTest, ReportsHowTheStoredReferenceResolves)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("old")));
    const QString media = folder.file(QStringLiteral("old/talk.mp4"));
    ASSERT_TRUE(verbexa::test::writeBytes(media, "x"));
    const QString doc = folder.file(QStringLiteral("old/notes.vdc"));
    // The expected values are read from this same description, so the test holds on whatever
    // platform it runs.
    SavedFileDescription description{QFileInfo(media), QFileInfo(doc)};
    writeDocument(doc, description.toString(QFileInfo(doc)));

    DebugMediaFileReferenceDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Media File"));
    dialog.openFile(QFileInfo(doc));
    const QStringList report = lines(dialog);
    // Stops the test here if lines are missing, because at(5) on a shorter list would be out of
    // range.
    ASSERT_GE(report.size(), 6) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(report.at(0), QStringLiteral("Platform: ") + description.platform);
    EXPECT_EQ(report.at(1), QStringLiteral("Native Path: ") + description.nativePath);
    EXPECT_TRUE(report.at(2).startsWith(QStringLiteral("Native Path (converted): ")));
    EXPECT_EQ(report.at(3), QStringLiteral("Native Path (find): Found ") + media);
    EXPECT_EQ(report.at(4), QStringLiteral("Relative Path: ") + description.relativePath);
    EXPECT_EQ(report.at(5), QStringLiteral("Relative Path (find): Found ") + media);

    // Moved together: the stored path finds nothing, the relative path the new place.
    ASSERT_TRUE(QDir(folder.path()).rename(QStringLiteral("old"), QStringLiteral("new")));
    // A second dialog is used so that the first keeps its report for the formatting check at the
    // end.
    DebugMediaFileReferenceDialog moved;
    moved.openFile(QFileInfo(folder.file(QStringLiteral("new/notes.vdc"))));
    const QStringList after = lines(moved);
    ASSERT_GE(after.size(), 6);
    EXPECT_EQ(after.at(3), QStringLiteral("Native Path (find): Could not get a folderitem"));
    EXPECT_EQ(after.at(5),
              QStringLiteral("Relative Path (find): Found ") + folder.file(QStringLiteral("new/talk.mp4")));

    // Labels bold, messages plain.
    QTextCursor cursor(dialog.logField()->document()->firstBlock());
    // charFormat() describes the character before the cursor, so the cursor must step past the
    // first letter to read the label's format. At the end of the block it reads the last letter of
    // the message.
    cursor.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.movePosition(QTextCursor::EndOfBlock);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST(DebugMediaFileReferenceDialogTest, DocumentsWithoutAFileReferenceGiveOneErrorLine)
{
    TempFolder folder;
    const QString doc = writeDocument(folder.file(QStringLiteral("url.vdc")), QString());
    // The URL document opens but holds no reference, while the missing one can't be opened at all,
    // so the two messages must stay distinct.
    const std::pair<std::optional<QFileInfo>, const char*> cases[] = {
        {std::nullopt, "Error: nil file reference"},
        {QFileInfo(doc), "Error: this transcript does not have a media file reference"},
        {QFileInfo(folder.file(QStringLiteral("missing.vdc"))), "Error: could not open the transcript file"},
    };
    for (const auto& [file, line] : cases) {
        // A new dialog for each case keeps one case's error line out of the next one's log.
        DebugMediaFileReferenceDialog dialog;
        dialog.openFile(file);
        EXPECT_EQ(lines(dialog), QStringList{QString::fromLatin1(line)});
    }
    // Empty stored path, no relative path, no save information.
    DebugMediaFileReferenceDialog bare;
    const QString stored = QStringLiteral("bGludXg=\t\t\t");
    bare.openFile(QFileInfo(writeDocument(folder.file(QStringLiteral("bare.vdc")), stored)));
    const SavedFileDescription description(stored);
    // With empty paths the report shrinks to four lines: no "converted" or "find" line may appear.
    // Comparing the whole list also catches extra lines.
    EXPECT_EQ(lines(bare), (QStringList{QStringLiteral("Platform: ") + description.platform,
                                        QStringLiteral("Native Path: "), QStringLiteral("Relative Path: "),
                                        QStringLiteral("SaveInfo: No alias data")}));
}

TEST(DebugMediaFileReferenceDialogTest, CancellingTheFileDialogShowsNoWindow)
{
    auto responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::install(responder);
    responder->cancelFile();
    bool shown = false;
    // The timer is queued before the call. If inspectFile() ran a modal window, its event loop
    // would fire the timer while that window was active and set the flag. Otherwise it fires in
    // processEvents() below and finds no modal widget.
    QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
    DebugMediaFileReferenceDialog::inspectFile();
    EXPECT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().kind, DialogRequest::Kind::OpenFile);
    QApplication::processEvents();
    EXPECT_FALSE(shown);
}

} // namespace
