/*
 * Drives the transcript settings dialog through its real controls and checks what reaches the
 * document. A test prepares the document and preferences, hands run a function that edits the pane
 * and closes the dialog, and then inspects the stored values, the dirty flag and the recorded
 * conversions. Where the preparation itself changes the document, the dirty flag is cleared first,
 * so a later check sees the dialog's effect alone.
 */
#include "MessageRecorder.h"
#include "PrefsUiTestSupport.h"
#include "TestSupport.h"

#include "core/Globals.h"
#include "document/TranscriptDocument.h"
#include "prefsui/FontSizeComboBox.h"
#include "prefsui/TranscriptSettingsContainer.h"
#include "prefsui/TranscriptSettingsDialog.h"
#include "prefsui/TranscriptSettingsHost.h"
#include "prefsui/cFontPopup.h"
#include "settings/PrintMargins.h"
#include "timecode/ui/TimeCodeRatePopup.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using prefsui_test::SettingsHome;

namespace {

// A transcript window reduced to what the settings dialog asks of it.
class DocumentHost final : public TranscriptSettingsHost
{
public:
    TranscriptDocument& getDocument() override { return document; }
    qint64 getFPS() override { return document.timecodeFPS(); }
    qint64 timeCodeCount() override { return timeCodes; }
    // Only records the request, so a test can check how often it came and in which order the two
    // rates were passed.
    void convertExistingTimeCodes(qint64 oldRate, qint64 newRate) override
    {
        conversions.append({oldRate, newRate});
    }

    TranscriptDocument document;
    // Stays 0 unless a test sets it, which stands for a transcript without timecodes to convert.
    qint64 timeCodes = 0;
    QList<QPair<qint64, qint64>> conversions;
};

class TranscriptSettingsDialogTest : public ::testing::Test
{
protected:
    // Runs the dialog modally; act presses its buttons once it shows.
    bool run(const std::function<void(TranscriptSettingsDialog&)>& act)
    {
        TranscriptSettingsDialog dialog;
        dialog.setWindow(mHost, mHome.preferences());
        // Queued before exec because exec blocks; the timer fires once the dialog's own event loop
        // runs. The function must close the dialog, or exec never returns.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        dialog.exec();
        // Tells how the dialog was closed, not whether a value differs: OK without edits gives
        // true as well, Cancel and Escape give false.
        return dialog.settingsChanged();
    }

    // Declared before mHost so that the preferences are registered before the document is built
    // and remain so until it is destroyed.
    SettingsHome mHome;
    DocumentHost mHost;
};

TEST_F(TranscriptSettingsDialogTest, OKWithoutChangesLeavesTheDocumentClean)
{
    // Comparing the keys catches an OK that stores an unchanged setting as a new entry, even if
    // its value is the same.
    const QStringList keysBefore = mHost.document.keys();
    EXPECT_TRUE(run([](TranscriptSettingsDialog& d) { d.OKButton->click(); }));
    EXPECT_FALSE(mHost.document.isDirty());
    EXPECT_EQ(mHost.document.keys(), keysBefore);
}

TEST_F(TranscriptSettingsDialogTest, OKWritesTheChangedSettings)
{
    EXPECT_TRUE(run([](TranscriptSettingsDialog& d) {
        d.SettingsPane->MySizeBox->setEditText(QStringLiteral("16"));
        d.SettingsPane->MarginLeft->setText(QStringLiteral("2.5"));
        d.SettingsPane->FPSPopup->setRate(25);
        // Return goes to the dialog itself, not to a button, and has to work like OK.
        QTest::keyClick(&d, Qt::Key_Return);
    }));
    EXPECT_EQ(mHost.document.transcriptFontSize(), 16);
    // The left margin is the second value; the three that were not edited keep 1.
    EXPECT_EQ(mHost.document.printMargins(), PrintMargins::newPrintMargins(1, 2.5, 1, 1));
    EXPECT_EQ(mHost.document.timecodeFPS(), 25);
    EXPECT_TRUE(mHost.document.isDirty());
    EXPECT_TRUE(mHost.conversions.isEmpty()); // no timecodes in the transcript
    // The preferences are not touched by a document's dialog.
    EXPECT_EQ(mHome.preferences().transcriptFontSize(), 12);
}

TEST_F(TranscriptSettingsDialogTest, CancelAndEscapeWriteNothing)
{
    EXPECT_FALSE(run([](TranscriptSettingsDialog& d) {
        d.SettingsPane->MySizeBox->setEditText(QStringLiteral("30"));
        // Pressed before Cancel to show that loading the defaults changes the pane only and leaves
        // the document alone.
        d.UseDefaultsButton->click();
        d.CancelButton->click();
    }));
    EXPECT_FALSE(run([](TranscriptSettingsDialog& d) {
        d.SettingsPane->MySizeBox->setEditText(QStringLiteral("30"));
        QTest::keyClick(&d, Qt::Key_Escape);
    }));
    EXPECT_FALSE(mHost.document.isDirty());
    EXPECT_EQ(mHost.document.transcriptFontSize(), 12);
}

TEST_F(TranscriptSettingsDialogTest, UseDefaultsLoadsThePreferencesAndOKConverts)
{
    // The preferences get 25 while the document has 30 and three timecodes. That difference in
    // rate makes the conversion check box appear once the defaults are loaded.
    mHome.preferences().setTimecodeFPS(25);
    mHome.preferences().setTranscriptFontSize(14);
    mHost.document.setTimecodeFPS(30);
    mHost.document.setDirty(false, true);
    mHost.timeCodes = 3;
    EXPECT_TRUE(run([](TranscriptSettingsDialog& d) {
        // isVisibleTo asks whether the box would show along with its pane, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(d.SettingsPane->ConvertExistingCheck->isVisibleTo(d.SettingsPane));
        d.UseDefaultsButton->click();
        EXPECT_EQ(d.SettingsPane->getFontSize(), 14);
        EXPECT_EQ(d.SettingsPane->getFPS(), 25);
        EXPECT_TRUE(d.SettingsPane->ConvertExistingCheck->isVisibleTo(d.SettingsPane));
        EXPECT_TRUE(d.SettingsPane->ConvertExistingCheck->isChecked());
        d.OKButton->click();
    }));
    EXPECT_EQ(mHost.document.timecodeFPS(), 25);
    EXPECT_EQ(mHost.document.transcriptFontSize(), 14);
    ASSERT_EQ(mHost.conversions.size(), 1);
    // The document's old rate comes first, then the new one.
    EXPECT_EQ(mHost.conversions.at(0), qMakePair(qint64{30}, qint64{25}));
}

// Unusable entries are dropped as well: a margin that is not a number and a size of 0 leave the
// stored 1 and 12 in place, and the document stays clean.
TEST_F(TranscriptSettingsDialogTest, AFontThatIsNotInstalledIsKept)
{
    mHost.document.setTranscriptFont(QStringLiteral("No Such Font Family"));
    mHost.document.setDirty(false, true);
    EXPECT_TRUE(run([](TranscriptSettingsDialog& d) {
        d.SettingsPane->MarginTop->setText(QStringLiteral("not a number"));
        d.SettingsPane->MySizeBox->setEditText(QStringLiteral("0"));
        d.OKButton->click();
    }));
    EXPECT_EQ(mHost.document.transcriptFont(), QStringLiteral("No Such Font Family"));
    EXPECT_EQ(mHost.document.transcriptFontSize(), 12);
    EXPECT_EQ(mHost.document.printMargins(), PrintMargins::newPrintMargins(1, 1, 1, 1));
    EXPECT_FALSE(mHost.document.isDirty());
}

// The font box never stands blank: a font that is not installed here (the factory "Helvetica" on
// most Linux systems) is named in the box though no row is selected, and is kept; an installed one
// selects its row. The box's picture shows a text either way.
TEST_F(TranscriptSettingsDialogTest, TheFontBoxNamesTheTranscriptFontInstalledOrNot)
{
    // value(0) gives an empty string when no font is installed, which the next check turns into a
    // clear failure.
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    for (const QString& font :
         {QStringLiteral("No Such Font Family"), QStringLiteral("Helvetica"), installed}) {
        SCOPED_TRACE(font.toStdString());
        mHost.document.setTranscriptFont(font);
        mHost.document.setDirty(false, true);
        QString shown;
        int darkPixels = 0;
        run([&](TranscriptSettingsDialog& d) {
            cFontPopup* box = d.SettingsPane->MyFontPopup;
            // With no row selected, currentIndex is -1 and the font's name is carried by the
            // placeholder text instead.
            shown = box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
            // The name could be set correctly and still not be painted, so the box is rendered and
            // its dark pixels are counted. Leaving out the 30 columns on the right keeps the arrow
            // from passing for text.
            const QImage picture = box->grab().toImage();
            // The text, left of the arrow.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 4; x < picture.width() - 30; ++x)
                    darkPixels += qGray(picture.pixel(x, y)) < 170 ? 1 : 0;
            // Confirming must write back the same font, even one without a row, and not mark the
            // document as changed.
            d.OKButton->click();
        });
        EXPECT_EQ(shown, font);
        EXPECT_GT(darkPixels, 20);
        EXPECT_EQ(mHost.document.transcriptFont(), font);
        EXPECT_FALSE(mHost.document.isDirty());
    }
}

} // namespace
