#include "FormatsTestSupport.h"

#include "controls/CP_PushButton.h"
#include "formats/DFXPPlugin.h"
#include "formats/ForeignDataContext.h"
#include "formats/ui/DFXPExportDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using verbexa::test::FormatsTest;

namespace {

class DFXPExportDialogTest : public FormatsTest
{
};

TEST_F(DFXPExportDialogTest, TheWindowHasItsEmptyControlsAndSaysNothingIsWritten)
{
    DFXPExportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Export to DFXP");
    EXPECT_EQ(dialog.size(), QSize(600, 400));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.CancelButton()->text(), "Cancel");
    EXPECT_EQ(dialog.CancelButton()->geometry(), QRect(408, 360, 80, 20));
    EXPECT_EQ(dialog.ExportButton()->text(), "Export");
    EXPECT_EQ(dialog.ExportButton()->geometry(), QRect(500, 360, 80, 20));
    EXPECT_TRUE(dialog.ExportButton()->isDefault());
    for (QComboBox* popup :
         {dialog.LanguagePopup(), dialog.TimecodeFormatPopup(), dialog.FontPopup(), dialog.SizeCombo()})
        EXPECT_EQ(popup->count(), 0) << popup->objectName().toStdString();
    EXPECT_EQ(dialog.StyleNameField()->geometry(), QRect(172, 74, 160, 22));
    EXPECT_EQ(dialog.StyleNameField()->text(), "");
    QStringList labels;
    for (const char* name : {"StaticText1", "StaticText2", "StaticText7", "StaticText3", "StaticText4",
                             "StaticText5", "StaticText6"}) {
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->alignment() & Qt::AlignRight) << name;
        labels.append(label->text());
    }
    EXPECT_EQ(labels, (QStringList{"Language", "Timecode Format", "Style Name", "Font", "Size", "Text Color",
                                   "Background Color"}));
    EXPECT_TRUE(dialog.NotWrittenNote()->text().contains(QStringLiteral("without creating a file")));
}

struct KeyCase
{
    Qt::Key key;
    bool exported;
};

class DFXPExportDialogKeys : public DFXPExportDialogTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(DFXPExportDialogKeys, ReturnExportsEscapeCancelsAndNoFileIsWritten)
{
    DFXPExportDialog::install();
    const auto document = makeDocument(QStringLiteral("[00:00:01.00] Hello"));
    ForeignDataContext context;
    context.document = document.get();
    bool shown = false;
    const Qt::Key key = GetParam().key;
    QTimer::singleShot(0, [&shown, key] {
        auto* dialog = qobject_cast<DFXPExportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        QTest::keyClick(dialog, key);
    });
    EXPECT_EQ(DFXPExportDialog::display(context), GetParam().exported);
    EXPECT_TRUE(shown);

    QTimer::singleShot(0, [key] {
        auto* dialog = qobject_cast<DFXPExportDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(key == Qt::Key_Return ? dialog->ExportButton() : dialog->CancelButton(),
                          Qt::LeftButton);
    });
    context.prepareForExport();
    ForeignDataPlugin::getPlugin(QStringLiteral("dfxp"))->doExport(context);
    EXPECT_FALSE(context.hasErrors());
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
    EXPECT_EQ(mResponder->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, DFXPExportDialogKeys,
                         ::testing::Values(KeyCase{Qt::Key_Return, true}, KeyCase{Qt::Key_Escape, false}));

} // namespace
