#include "FormatsTestSupport.h"

#include "controls/CP_PushButton.h"
#include "formats/ForeignDataContext.h"
#include "formats/SCCPlugin.h"
#include "formats/ui/SCCExportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

using verbexa::test::FormatsTest;
using verbexa::test::readBytes;

namespace {

class SCCExportDialogTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        mDocument = makeDocument(QStringLiteral("[00:00:01.00] HELLO"));
        mContext.document = mDocument.get();
    }

    // Shows the dialog for the context and lets the step work it once it is up; display's answer.
    bool displayWith(const std::function<void(SCCExportDialog&)>& step)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<SCCExportDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            step(*dialog);
            // A step that leaves the dialog open fails the test rather than hanging it.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->done(QDialog::Rejected);
            }
        });
        const bool answer = SCCExportDialog::display(mContext);
        EXPECT_TRUE(ran);
        return answer;
    }

    QVariant setting(const QString& key) const { return mContext.pluginSettings().value(key); }

    std::unique_ptr<TranscriptDocument> mDocument;
    ForeignDataContext mContext;
};

TEST_F(SCCExportDialogTest, TheWindowHasItsTitleSizeAndControls)
{
    SCCExportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Export to SCC");
    EXPECT_EQ(dialog.size(), QSize(432, 149));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.StaticText1()->text(), "Channel:");
    EXPECT_EQ(dialog.StaticText1()->geometry(), QRect(20, 14, 100, 20));
    EXPECT_TRUE(dialog.StaticText1()->alignment() & Qt::AlignRight);
    EXPECT_EQ(dialog.ChannelPopup()->geometry(), QRect(132, 16, 100, 20));
    ASSERT_EQ(dialog.ChannelPopup()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.ChannelPopup()->itemText(i), QStringLiteral("CC%1").arg(i + 1));
    EXPECT_EQ(dialog.ChannelPopup()->currentIndex(), 0);
    EXPECT_EQ(dialog.ChannelPopup()->toolTip(),
              "Verbexa will convert codes to match this closed caption channel");
    EXPECT_EQ(dialog.StaticText2()->text(), "Prefix:");
    EXPECT_EQ(dialog.PrefixField()->geometry(), QRect(132, 44, 280, 53));
    EXPECT_EQ(dialog.PrefixField()->toolTip().size(), 150);
    EXPECT_TRUE(
        dialog.PrefixField()->toolTip().contains(QStringLiteral("including \"{NOP}\" on that line.")));
    EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog.CancelButton()->geometry(), QRect(240, 109, 80, 20));
    EXPECT_EQ(dialog.ExportButton()->text(), "Export...");
    EXPECT_EQ(dialog.ExportButton()->geometry(), QRect(332, 109, 80, 20));
    EXPECT_TRUE(dialog.ExportButton()->isDefault());
}

TEST_F(SCCExportDialogTest, AConfirmedExportIsOfferedAgainAtTheNextExportOfTheWindow)
{
    mResponder->choose(tmp.file("captions.scc"));
    EXPECT_TRUE(displayWith([](SCCExportDialog& dialog) {
        EXPECT_EQ(dialog.ChannelPopup()->currentIndex(), 0);
        EXPECT_EQ(dialog.PrefixField()->toPlainText(), "");
        dialog.ChannelPopup()->setCurrentIndex(2);
        QTest::keyClicks(dialog.PrefixField(), QStringLiteral("{RCL}{ENM}"));
        QTest::mouseClick(dialog.ExportButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(setting(SCCPlugin::kChannelKey), QVariant(3));
    EXPECT_EQ(setting(SCCPlugin::kPrefixKey).toString(), "{RCL}{ENM}");
    EXPECT_EQ(setting(SCCPlugin::kExportFileKey).toString(), tmp.file("captions.scc"));
    ASSERT_EQ(mResponder->count(), 1);
    EXPECT_EQ(mResponder->last().kind, DialogRequest::Kind::SaveFile);
    EXPECT_EQ(mResponder->last().suggestedName, "export.scc");

    EXPECT_FALSE(displayWith([](SCCExportDialog& dialog) {
        EXPECT_EQ(dialog.ChannelPopup()->currentText(), "CC3");
        EXPECT_EQ(dialog.PrefixField()->toPlainText(), "{RCL}{ENM}");
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    }));
}

TEST_F(SCCExportDialogTest, CancelLeavesTheSettingsAsTheyWere)
{
    mContext.pluginSettings().insert(SCCPlugin::kChannelKey, 2);
    mContext.pluginSettings().insert(SCCPlugin::kPrefixKey, QStringLiteral("{RCL}"));
    EXPECT_FALSE(displayWith([](SCCExportDialog& dialog) {
        EXPECT_EQ(dialog.ChannelPopup()->currentIndex(), 1);
        dialog.ChannelPopup()->setCurrentIndex(3);
        dialog.PrefixField()->setPlainText(QStringLiteral("changed"));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(setting(SCCPlugin::kChannelKey), QVariant(2));
    EXPECT_EQ(setting(SCCPlugin::kPrefixKey).toString(), "{RCL}");
    EXPECT_EQ(mResponder->count(), 0);
}

TEST_F(SCCExportDialogTest, ACancelledSaveDialogKeepsTheDialogOpen)
{
    mResponder->cancelFile();
    EXPECT_FALSE(displayWith([](SCCExportDialog& dialog) {
        dialog.ChannelPopup()->setCurrentIndex(1);
        QTest::mouseClick(dialog.ExportButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    }));
    EXPECT_EQ(mResponder->count(), 1);
    EXPECT_TRUE(mContext.pluginSettings().isEmpty());
}

TEST_F(SCCExportDialogTest, EscapeCancelsAndReturnExports)
{
    EXPECT_FALSE(displayWith([](SCCExportDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }));
    mResponder->choose(tmp.file("out.scc"));
    EXPECT_TRUE(displayWith([](SCCExportDialog& dialog) {
        dialog.ChannelPopup()->setFocus();
        QTest::keyClick(dialog.ChannelPopup(), Qt::Key_Return);
    }));
    EXPECT_EQ(setting(SCCPlugin::kChannelKey), QVariant(1));
}

TEST_F(SCCExportDialogTest, AStoredChannelOutsideOneToFourShowsCC1)
{
    for (const QVariant& channel : {QVariant(0), QVariant(5), QVariant(QStringLiteral("x"))}) {
        mContext.pluginSettings().insert(SCCPlugin::kChannelKey, channel);
        SCCExportDialog dialog;
        dialog.setContext(mContext);
        EXPECT_EQ(dialog.ChannelPopup()->currentIndex(), 0) << channel.toString().toStdString();
    }
}

// The whole export as the window runs it: the dialog, the save dialog, then the file.
TEST_F(SCCExportDialogTest, TheSccExportWritesWhatTheDialogChose)
{
    SCCExportDialog::install();
    mResponder->choose(tmp.file("hello.scc"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<SCCExportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->PrefixField()->setPlainText(QStringLiteral("{RCL}{ENM}{1500}"));
        QTest::mouseClick(dialog->ExportButton(), Qt::LeftButton);
    });
    mContext.prepareForExport();
    ForeignDataPlugin::getPlugin(QStringLiteral("scc"))->doExport(mContext);
    EXPECT_FALSE(mContext.hasErrors()) << mContext.errors().toStdString();
    EXPECT_EQ(readBytes(tmp.file("hello.scc")),
              QByteArray("Scenarist_SCC V1.0\n\n00:00:01:00\t9420 94ae 9470 c845 4c4c 4f80\n\n"));
}

} // namespace
