// The backups window with a backup that is not a readable document: listed by its file name
// without a message, and recovered as an unchanged copy.
#include "BackupTestSupport.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogUtilities.h"
#include "controls/ExportableListBox.h"
#include "document/ui/BackupWindow.h"

#include <QTest>
#include <QTreeWidgetItem>

using verbexa::test::readBytes;
using verbexa::test::writeBytes;
using Button = DialogAnswer::Button;

namespace {

class RecoveryDamagedBackupTest : public verbexa::test::BackupTestBase
{
protected:
    void SetUp() override
    {
        // The base class goes first because the home folder used below belongs to it. Remembered
        // files are cleared so that an earlier test cannot influence the save dialog.
        BackupTestBase::SetUp();
        DialogUtilities::resetRememberedFiles();
        ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
    }
    void TearDown() override
    {
        // The window was built on the base class's manager, so it is destroyed before the base is
        // torn down.
        window.reset();
        BackupTestBase::TearDown();
    }
    std::unique_ptr<BackupWindow> window;
};

TEST_F(RecoveryDamagedBackupTest, ADamagedBackupIsListedQuietlyAndRecoveredAsItIs)
{
    ASSERT_FALSE(AppLocations::backupFolder().isEmpty());
    // The 36 bytes end with 0xC3, which opens a two-byte UTF-8 character whose second byte is
    // absent.
    const QByteArray damaged("app=Verbexa\ntext=cut off in the mid\xc3", 36);
    ASSERT_TRUE(writeBytes(backupPath("4711.verdoc"), damaged));
    ASSERT_TRUE(age(backupPath("4711.verdoc")));

    window = std::make_unique<BackupWindow>(manager);
    QStringList opened;
    window->setOpenFileHook([&](const QString& path, bool) { opened.append(path); });
    window->show();
    window->activateWindow();
    // Activation fills the list, so the rows can be read only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ExportableListBox* list = window->backupList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(0), "4711.verdoc");
    EXPECT_EQ(dialogsShown(), 0);

    // No button answers the Return key by itself.
    for (CP_PushButton* button : {window->recoverButton(), window->deleteButton(), window->revealButton()})
        EXPECT_FALSE(button->isDefault() || button->autoDefault());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    // Both answers are queued before the click, in the order the dialogs ask: first the
    // destination, then "Open". The click returns once both are answered.
    responder->choose(home.file("Documents/Rescued"));
    responder->press(Button::Action);
    QTest::mouseClick(window->recoverButton(), Qt::LeftButton);

    ASSERT_EQ(responder->count(), 2);
    // With no readable title the backup's own file name is suggested.
    EXPECT_EQ(responder->requests().at(0).suggestedName, "4711.verdoc");
    const QString rescued = home.file("Documents/Rescued.verdoc");
    EXPECT_EQ(readBytes(rescued), damaged) << "the copy is the backup, byte for byte";
    // A successful recovery removes the backup and its row, leaving only the rescued copy.
    EXPECT_FALSE(QFileInfo::exists(backupPath("4711.verdoc")));
    EXPECT_EQ(opened, QStringList{rescued});
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(notices().isEmpty()) << notices().join(", ").toStdString();
}

} // namespace
