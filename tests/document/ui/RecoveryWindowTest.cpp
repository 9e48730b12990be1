/*
 * Drives the backups window as a user would, with real clicks on its rows and buttons, and checks
 * the dialogs, the list and the files on disk. Most tests first leave two backups of an earlier
 * run, then open the window, whose activation fills the list, then select a row and click. Dialog
 * answers are queued in the scripted responder before the click that needs them, and the requests
 * it records are compared afterwards. Backups of the current run are listed too, but greyed and
 * refused for recovery and deletion.
 */
#include "BackupTestSupport.h"
#include "ScriptedDesktop.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogUtilities.h"
#include "controls/ExportableListBox.h"
#include "controls/MenuItemNames.h"
#include "document/ui/BackupWindow.h"
#include "system/DesktopServices.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidgetItem>

using verbexa::test::readBytes;
using verbexa::test::waitUntil;
using verbexa::test::writeBytes;
using Button = DialogAnswer::Button;
using Item = FileUtilities::Item;

namespace {

// Replaces the desktop services and the opening of files with recorders, so a test can see what
// the window asked for without any other program starting.
class RecoveryWindowTest : public verbexa::test::BackupTestBase
{
protected:
    void SetUp() override
    {
        BackupTestBase::SetUp();
        DialogUtilities::resetRememberedFiles();
        auto desktop = std::make_shared<verbexa::test::ScriptedDesktop>();
        // These lambdas write into the fixture's lists through this, so the desktop must not stay
        // installed after the fixture is gone; TearDown resets it.
        desktop->fileManager = [this](const QString& path) {
            revealed.append(path);
            return true;
        };
        desktop->opener = [this](const QUrl& url) {
            openedFolders.append(url.toLocalFile());
            return true;
        };
        DesktopServices::install(desktop);
        ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    }

    void TearDown() override
    {
        // The window goes first, while the desktop services and the manager it works with are
        // still there.
        window.reset();
        DesktopServices::reset();
        BackupTestBase::TearDown();
    }

    QString documentsFile(const QString& name) const { return home.file("Documents/" + name); }

    // Run 1 leaves two backups: a saved document edited afterwards (Talk.verdoc) and a new one.
    void leaveBackupsOfAnEarlierRun()
    {
        // Saving once gives the document a file name, which becomes the title of its backup. The
        // edit that follows makes the backup differ from Talk.verdoc, so recovery can be told
        // apart from simply reading the saved file.
        auto talk = dirtyDocument("talk as saved");
        responder->choose(documentsFile("Talk.verdoc"));
        ASSERT_EQ(talk->save(), FileBackend::SaveResultSaved);
        responder->clear(); // the save dialog only set the test up
        talk->setTranscript(TranscriptContent::fromString("[00:00:02.00] talk, edited after the save"));
        talk->saveBackup(); // 5000.verdoc
        auto fresh = dirtyDocument("[00:01:00.00] never saved\nsecond line");
        fresh->saveBackup(); // 5001.verdoc
        // The run ends without closing them; their objects go without a word to the store.
        ASSERT_TRUE(restartProgram());
    }

    // The window, shown and activated (which fills the list).
    void openWindow()
    {
        // Being ASSERTs in a helper, failures here leave only the helper and the calling test runs
        // on, so a later null row or missing window may be a result of this step.
        window = std::make_unique<BackupWindow>(manager);
        window->setOpenFileHook([this](const QString& path, bool addToRecent) {
            openedFiles.append(path);
            // Checked on every open: a recovered file must also be added to the recent files.
            EXPECT_TRUE(addToRecent);
        });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Searches by the file path kept in the row's user data, not by the visible title, because two
    // backups can both be called "untitled". Returns null when no row matches, which the tests
    // also use to show that a backup has left the list.
    QTreeWidgetItem* rowOf(const QString& fileName) const
    {
        ExportableListBox* list = window->backupList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            if (QFileInfo(row->data(0, Qt::UserRole).toString()).fileName() == fileName)
                return row;
        }
        return nullptr;
    }

    // Clicks the row as the user does.
    void select(const QString& fileName)
    {
        QTreeWidgetItem* row = rowOf(fileName);
        ASSERT_NE(row, nullptr) << fileName.toStdString();
        ExportableListBox* list = window->backupList();
        // Item rectangles are in viewport coordinates, so the click is sent to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        ASSERT_TRUE(row->isSelected());
    }

    // Titles in list order, so a comparison checks the sorting as well as the contents.
    QStringList rowTitles() const
    {
        QStringList titles;
        for (int i = 0; i < window->backupList()->topLevelItemCount(); ++i)
            titles.append(window->backupList()->topLevelItem(i)->text(0));
        return titles;
    }

    // Covers the requests since the responder was last cleared, in the order they were shown.
    // Comparing the whole list also catches a dialog too many.
    QStringList dialogTitles() const
    {
        QStringList titles;
        for (const DialogRequest& request : responder->requests())
            titles.append(request.title);
        return titles;
    }

    void click(CP_PushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<BackupWindow> window;
    // Paths handed to the file manager, in order.
    QStringList revealed;
    QStringList openedFolders;
    // Paths the window asked to open; the hook only records them, so no document window appears.
    QStringList openedFiles;
};

TEST_F(RecoveryWindowTest, ListsEveryBackupWithTitleAndTimeAndGreysThisRunsOnes)
{
    leaveBackupsOfAnEarlierRun();
    // The explicit length is needed because the first byte is zero: without it the array would end
    // there and be empty. The 20 bytes include the literal's closing zero.
    ASSERT_TRUE(writeBytes(backupPath("damaged.verdoc"), QByteArray("\x00\x01 not a document \xff", 20)));
    ASSERT_TRUE(age(backupPath("damaged.verdoc")));
    ASSERT_TRUE(writeBytes(backupPath("readme.txt"), "not listed"));
    // Backups are numbered from this counter, so the next one becomes 9000.verdoc and stays clear
    // of 5000 and 5001.
    tick = 9000;
    auto current = dirtyDocument("open right now");
    current->saveBackup(); // 9000.verdoc, this run

    openWindow();
    EXPECT_EQ(window->windowTitle(), "Verbexa Backups");
    EXPECT_EQ(window->size(), QSize(534, 267));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Rows follow the file names 5000, 5001, 9000, damaged. The unreadable backup shows its file
    // name for want of a title, and readme.txt is left out because of its extension.
    EXPECT_EQ(rowTitles(), (QStringList{"Talk.verdoc", "untitled", "untitled", "damaged.verdoc"}));
    EXPECT_EQ(window->backupList()->headerItem()->text(0), "Filename");
    EXPECT_EQ(window->backupList()->headerItem()->text(1), "Backup Time");
    // One backup of an earlier run is enough for this text, even though 9000.verdoc belongs to the
    // present run.
    EXPECT_EQ(window->messageLabel()->text(), BackupWindow::EarlierRunMessage);

    const QRegularExpression sqlDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (const char* name : {"5000.verdoc", "5001.verdoc", "9000.verdoc", "damaged.verdoc"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* row = rowOf(name);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(sqlDate.match(row->text(1)).hasMatch()) << row->text(1).toStdString();
        // The time column is the file's modification time, taken from the disk and not from the
        // document's contents.
        EXPECT_EQ(row->text(1), QFileInfo(backupPath(name)).lastModified().toString("yyyy-MM-dd HH:mm:ss"));
        // Grey is expressed by setting a foreground on the row; the other rows have none, so the
        // role is invalid there.
        const bool greyed = row->data(0, Qt::ForegroundRole).isValid();
        EXPECT_EQ(greyed, QString(name) == "9000.verdoc");
        EXPECT_TRUE(row->flags().testFlag(Qt::ItemIsEnabled)) << "greyed rows stay selectable";
    }
    EXPECT_EQ(dialogsShown(), 0) << "the damaged backup is listed without a message";

    // Rebuilding again (a later activation) stays quiet as well.
    window->refreshBackupList();
    window->refreshBackupList();
    EXPECT_EQ(dialogsShown(), 0);
    current->close();
}

TEST_F(RecoveryWindowTest, WithOnlyThisRunsBackupsTheTextExplainsBackups)
{
    auto current = dirtyDocument("open");
    current->saveBackup();
    // The window is never shown here, so no activation fills the list: the first text is the
    // constructor's, and the second comes from the explicit refresh.
    window = std::make_unique<BackupWindow>(manager);
    EXPECT_EQ(window->messageLabel()->text(), BackupWindow::InitialMessage);
    window->refreshBackupList();
    EXPECT_EQ(rowTitles(), QStringList{"untitled"});
    EXPECT_EQ(window->messageLabel()->text(), BackupWindow::NoEarlierRunMessage);
    current->close();
}

TEST_F(RecoveryWindowTest, RecoverAndDeleteNeedASelectedRow)
{
    leaveBackupsOfAnEarlierRun();
    openWindow();
    // Recover and Delete act on a row and start disabled, while the folder can be revealed without
    // any selection.
    EXPECT_FALSE(window->recoverButton()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_TRUE(window->revealButton()->isEnabled());
    EXPECT_FALSE(window->getSelectedFile().has_value());

    select("5001.verdoc");
    EXPECT_TRUE(window->recoverButton()->isEnabled());
    EXPECT_TRUE(window->deleteButton()->isEnabled());
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(window->getSelectedFile().has_value());
    EXPECT_EQ(window->getSelectedFile()->fileName(), "5001.verdoc");

    // A rebuild leaves nothing selected.
    window->refreshBackupList();
    EXPECT_FALSE(window->recoverButton()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_TRUE(window->revealButton()->isEnabled());

    // Disabled buttons do nothing when clicked.
    click(window->recoverButton());
    click(window->deleteButton());
    EXPECT_EQ(responder->count(), 0);
}

TEST_F(RecoveryWindowTest, RecoverSavesAVerdocThatOpensAndDeletesTheBackup)
{
    // Each case names the backup to click, the file name the dialog should suggest, the name the
    // user enters, the file that results and the text it must hold. "Recovered" gains the
    // extension, while "Talk again.VERDOC" keeps its own, as letter case does not matter.
    const struct
    {
        const char* backup;
        const char* suggested;
        const char* chosen;
        const char* recovered;
        const char* text;
    } cases[] = {
        {"5001.verdoc", "untitled.verdoc", "Recovered", "Recovered.verdoc",
         "[00:01:00.00] never saved\nsecond line"},
        {"5000.verdoc", "Talk.verdoc", "Talk again.VERDOC", "Talk again.VERDOC",
         "[00:00:02.00] talk, edited after the save"},
        // A title from the file itself never steers the save dialog out of its folder.
        {"hostile.verdoc", "..-Report 3.verdoc", "Report", "Report.verdoc", "from outside"},
    };
    leaveBackupsOfAnEarlierRun();
    // The title "../Report 3.5" is suggested as "..-Report 3.verdoc": the slash turns into a dash,
    // so no folder is left in the name, and ".5" is replaced as if it were an extension.
    ASSERT_TRUE(writeBytes(backupPath("hostile.verdoc"),
                           "app=Verbexa\nversion=1.1\nbackup.name=../Report 3.5\ntext=from outside\n"));
    ASSERT_TRUE(age(backupPath("hostile.verdoc")));
    openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backup);
        // The counts and lists below are exact for one recovery, so traces of the previous round
        // have to go first.
        responder->clear();
        openedFiles.clear();
        select(c.backup);
        // The two answers are used in this order, the destination for the save dialog and then
        // "Open" for the question.
        responder->choose(documentsFile(c.chosen));
        responder->press(Button::Action); // "Open"
        click(window->recoverButton());

        ASSERT_EQ(responder->count(), 2) << dialogTitles().join(", ").toStdString();
        const DialogRequest save = responder->requests().at(0);
        EXPECT_EQ(save.kind, DialogRequest::Kind::SaveFile);
        EXPECT_EQ(save.title, "Save Document As");
        EXPECT_EQ(save.suggestedName, c.suggested);
        const DialogRequest question = responder->requests().at(1);
        EXPECT_EQ(question.message, "File recovered. Would you like to open it?");
        EXPECT_EQ(question.action.caption, "Open");

        const QString recovered = documentsFile(c.recovered);
        // The hook receives the final path with its extension, not the name as typed.
        EXPECT_EQ(openedFiles, QStringList{recovered});
        EXPECT_FALSE(QFileInfo::exists(backupPath(c.backup)));
        EXPECT_EQ(rowOf(c.backup), nullptr) << "the recovered backup leaves the list";

        // Opening the copy as a document proves more than its existence: the text is the backup's,
        // nothing counts as unsaved, and the title is the new file name and no longer the one kept
        // in the backup.
        auto document = TranscriptDocument::openFile(Item(recovered));
        ASSERT_NE(document, nullptr) << "the recovered file opens as a document";
        EXPECT_EQ(document->transcript().toString(), c.text);
        EXPECT_FALSE(document->isDirty());
        EXPECT_EQ(document->title(), QFileInfo(recovered).fileName());
    }
    // Every round deleted its backup, so after three recoveries none of the three is left.
    EXPECT_TRUE(BackupManager::getBackupFiles().isEmpty());
    EXPECT_TRUE(notices().isEmpty()) << notices().join(", ").toStdString();
}

TEST_F(RecoveryWindowTest, RecoverRefusesOrStopsWithoutLosingTheBackup)
{
    leaveBackupsOfAnEarlierRun();
    tick = 9000;
    auto current = dirtyDocument("open");
    current->saveBackup();
    ASSERT_TRUE(writeBytes(documentsFile("Taken.verdoc"), "someone else's file"));
    openWindow();

    struct Case
    {
        const char* what;
        const char* backup;
        // Runs just before the click to queue the answers and, where needed, swap the copier, so
        // that each case prepares only itself.
        std::function<void()> script;
        QStringList titles;
        bool backupStays;
    };
    // The order matters. The first four cases leave their backup in place, which lets 5001.verdoc
    // serve three times. The last one really recovers, and so removes 5000.verdoc.
    const Case cases[] = {
        {"cancelled save dialog",
         "5001.verdoc",
         [this] { responder->cancelFile(); },
         {"Save Document As"},
         true},
        {"existing destination",
         "5001.verdoc",
         [this] { responder->choose(documentsFile("Taken")); },
         {"Save Document As", "Can't Recover File"},
         true},
        {"backup of this run", "9000.verdoc", [] {}, {"Warning: Current Backup"}, true},
        {"failed copy",
         "5001.verdoc",
         [this] {
             // The replacement reports failure without copying. It stays in force until the next
             // case takes it out again.
             window->setFileCopier([](const QString&, const QString&) { return false; });
             responder->choose(documentsFile("Copy.verdoc"));
         },
         {"Save Document As", "Recovery Failed"},
         true},
        {"Cancel in the open question",
         "5000.verdoc",
         [this] {
             // Passing null brings back real copying, as Kept.verdoc on disk shows at the end.
             window->setFileCopier(nullptr);
             responder->choose(documentsFile("Kept.verdoc"));
             // Cancel here refuses only the opening. The copy is already made, so the backup is
             // deleted all the same.
             responder->press(Button::Cancel);
         },
         {"Save Document As", "Are You Sure?"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder->clear();
        select(c.backup);
        c.script();
        click(window->recoverButton());
        EXPECT_EQ(dialogTitles(), c.titles);
        EXPECT_EQ(QFileInfo::exists(backupPath(c.backup)), c.backupStays);
    }
    // An existing destination is refused and never overwritten: the bytes are the same as before.
    EXPECT_EQ(readBytes(documentsFile("Taken.verdoc")), "someone else's file");
    EXPECT_FALSE(QFileInfo::exists(documentsFile("Copy.verdoc")));
    EXPECT_TRUE(QFileInfo::exists(documentsFile("Kept.verdoc")))
        << "the copy stays although nothing is opened";
    EXPECT_TRUE(openedFiles.isEmpty());
    current->close();
}

TEST_F(RecoveryWindowTest, DeleteAsksFirstAndRefusesThisRunsBackups)
{
    leaveBackupsOfAnEarlierRun();
    tick = 9000;
    auto current = dirtyDocument("open");
    current->saveBackup();
    openWindow();

    // For a backup of the present run the warning comes in place of the confirmation, so a single
    // dialog appears and no answer can delete the file.
    select("9000.verdoc");
    click(window->deleteButton());
    EXPECT_EQ(dialogTitles(), QStringList{"Warning: Current Backup"});
    EXPECT_EQ(responder->last().message,
              "Greyed entries are backups of currently open windows, and should not be deleted or restored.");
    EXPECT_TRUE(QFileInfo::exists(backupPath("9000.verdoc")));

    responder->clear();
    select("5000.verdoc");
    // Queued before the click, because the question is answered while the click is still being
    // handled.
    responder->press(Button::Cancel);
    click(window->deleteButton());
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, "Are You Sure?");
    EXPECT_EQ(responder->last().message, "Are you sure you want to delete this backup?");
    EXPECT_EQ(responder->last().explanation, "Once deleted, the file can not be recovered.");
    EXPECT_EQ(responder->last().action.caption, "Delete");
    EXPECT_TRUE(QFileInfo::exists(backupPath("5000.verdoc")));

    // No new selection is needed: after Cancel the row is still selected and the button still
    // enabled.
    responder->press(Button::Action);
    click(window->deleteButton());
    EXPECT_FALSE(QFileInfo::exists(backupPath("5000.verdoc")));
    // The rows left are 5001.verdoc and 9000.verdoc, both untitled.
    EXPECT_EQ(rowTitles(), (QStringList{"untitled", "untitled"}));
    EXPECT_FALSE(window->deleteButton()->isEnabled()) << "the list was rebuilt";
    current->close();
}

TEST_F(RecoveryWindowTest, OpenBackupFolderRevealsItOrSaysThereIsNone)
{
    leaveBackupsOfAnEarlierRun();
    openWindow();
    click(window->revealButton());
    // The folder itself is passed to the file manager, not a backup inside it.
    EXPECT_EQ(revealed, QStringList{backupFolder()});
    EXPECT_EQ(responder->count(), 0);

    ASSERT_TRUE(QDir(backupFolder()).removeRecursively());
    // A plain file now has the folder's path. The path exists but is no folder, and nothing can
    // create the folder there again, so the button must report it missing.
    ASSERT_TRUE(writeBytes(backupFolder(), "a file in the way"));
    click(window->revealButton());
    // Still the one entry from the first click: nothing was revealed this time.
    EXPECT_EQ(revealed.size(), 1);
    ASSERT_EQ(responder->count(), 1);
    EXPECT_EQ(responder->last().title, "No Backup Folder");
    EXPECT_EQ(responder->last().message, "The backup folder does not exist.");
    EXPECT_EQ(responder->last().explanation, "Possibly because no backups have been saved.");
}

TEST_F(RecoveryWindowTest, CopyPutsTheSelectedRowOnTheClipboard)
{
    leaveBackupsOfAnEarlierRun();
    openWindow();
    // A known text, so a copy that does nothing cannot pass by finding the right words already
    // there.
    QApplication::clipboard()->setText("before");
    EXPECT_FALSE(window->isMenuItemEnabled(MenuItemNames::EditCopy));
    select("5000.verdoc");
    // The columns are joined by a tab, title first and backup time second.
    const QString expected = "Talk.verdoc\t" + rowOf("5000.verdoc")->text(1);

    EXPECT_TRUE(window->isMenuItemEnabled(MenuItemNames::EditCopy));
    EXPECT_TRUE(window->handleMenuItem(MenuItemNames::EditCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);

    // Set back so that the shortcut is tested by itself and does not profit from the menu
    // command's copy.
    QApplication::clipboard()->setText("before");
    QTest::keyClick(window->backupList(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(RecoveryWindowTest, ClosingHidesTheSameWindowUntilTheApplicationQuits)
{
    leaveBackupsOfAnEarlierRun();
    openWindow();
    BackupWindow* const first = window.get();
    // QWidget::close returns false when the close event is not accepted, so the window object
    // lives on and can be shown again.
    EXPECT_TRUE(window->close() == false) << "the close box only hides";
    EXPECT_FALSE(window->isVisible());

    // A backup appears meanwhile; showing the window again rebuilds the list on activation.
    ASSERT_TRUE(writeBytes(backupPath("late.verdoc"), "app=Verbexa\nversion=1.1\nbackup.name=Late\n"));
    ASSERT_TRUE(age(backupPath("late.verdoc")));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The rebuild may come a little after the window becomes active, so the row is waited for
    // instead of read at once.
    ASSERT_TRUE(waitUntil([this] { return rowTitles().contains("Late"); }));
    EXPECT_EQ(window.get(), first);

    EXPECT_TRUE(window->isMenuItemEnabled(MenuItemNames::FileClose));
    EXPECT_TRUE(window->handleMenuItem(MenuItemNames::FileClose));
    EXPECT_FALSE(window->isVisible());
    // False tells the caller that the window does not deal with this command.
    EXPECT_FALSE(window->handleMenuItem("FileSave"));

    window->show();
    window->closeForQuit();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RecoveryWindowTest, ShownAtStartOnlyWhenTheFolderHoldsBackups)
{
    int created = 0;
    // Builds the window only on demand and counts the requests, so the test can tell whether the
    // check asked for a window at all.
    const auto source = [&]() -> BackupWindow* {
        ++created;
        if (!window)
            window = std::make_unique<BackupWindow>(manager);
        return window.get();
    };
    EXPECT_FALSE(BackupWindow::showIfBackupsPresent(source)) << "missing folder";
    EXPECT_TRUE(QFileInfo(backupFolder()).isDir()) << "the check creates the folder";
    // This write relies on the folder that the check above has just created.
    ASSERT_TRUE(writeBytes(backupPath("notes.txt"), "x"));
    EXPECT_FALSE(BackupWindow::showIfBackupsPresent(source)) << "only other files";
    // As long as no backup is found, the source is not even called.
    EXPECT_EQ(created, 0);

    leaveBackupsOfAnEarlierRun();
    EXPECT_TRUE(BackupWindow::showIfBackupsPresent(source));
    EXPECT_EQ(created, 1);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Only 5000.verdoc and 5001.verdoc count; notes.txt is still in the folder but gets no row.
    // Waiting is needed because activation fills the list.
    ASSERT_TRUE(waitUntil([this] { return window->backupList()->topLevelItemCount() == 2; }));
    EXPECT_EQ(window->messageLabel()->text(), BackupWindow::EarlierRunMessage);
}

} // namespace
