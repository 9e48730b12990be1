/*
 * Drives the import wizard without a user and checks what it does to a transcript. The fixture
 * ties one importer to a document, its window and a text field with known text; tests open wizards
 * on that importer, find child controls by object name, set them, and finish with dismiss or the
 * Import button. The outcome is then read back from the dialog result, the recorded messages, the
 * field's text and undo state, and the importer's own settings. File choices and message boxes are
 * answered by the responder, which must be primed before a wizard asks for a file.
 */
#include "FormatsTestSupport.h"

#include "controls/CP_PushButton.h"
#include "editing/TranscriptField.h"
#include "editing/ZanTextField.h"
#include "exportui/EncodingsPopup.h"
#include "exportui/ImportWizard.h"
#include "formats/TextEncoding.h"
#include "timecode/ui/TimeCodeRatePopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTextCursor>

using namespace verbexa::test;

namespace {

class ImportWizardTest : public FormatsTest
{
protected:
    // The base set-up runs first, then the document, then the window that is built on it, and only
    // then is the importer given its pointers. Tests rely on the field holding exactly these three
    // sentences, which let them tell a full replacement from one of the middle sentence alone.
    void SetUp() override
    {
        FormatsTest::SetUp();
        document = makeDocument(QString());
        window = std::make_unique<DocumentWindow>(*document);
        importer.setWindow(window.get());
        importer.setField(&field);
        importer.setDocument(document.get());
        // In Qt, setPlainText also resets the undo history, so each test starts with nothing to
        // undo. The later isUndoAvailable checks depend on this.
        field.setPlainText(QStringLiteral("Keep this. Replace me. Keep that."));
    }

    // Looks a child up by both type and object name, so renaming a control in the wizard breaks
    // the tests here. EXPECT_NE is used because ASSERT macros need a void function; a missing
    // control is reported by name and null is returned.
    template <class Control> static Control* control(QWidget& window, const char* name)
    {
        auto* found = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The importer is attached before the format is set, and the wizard stays hidden. Because
    // wizards opened in one test get the same importer, a second one can show what an earlier one
    // left behind.
    std::unique_ptr<ImportWizard> open(const QString& id)
    {
        auto wizard = std::make_unique<ImportWizard>();
        wizard->setImporter(&importer);
        wizard->setFormatID(id);
        return wizard;
    }

    // Members are destroyed in reverse order, so the importer goes before the field, window and
    // document it was pointed at, and the window before its document. Keep this order when adding
    // members.
    std::unique_ptr<TranscriptDocument> document;
    std::unique_ptr<DocumentWindow> window;
    TranscriptField field;
    TranscriptImporter importer;
};

TEST_F(ImportWizardTest, NewContextOpensWithTheDefaults)
{
    auto wizard = open(QStringLiteral("tabbed"));
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Import Settings"));
    EXPECT_EQ(wizard->size(), QSize(579, 449));
    EXPECT_EQ(control<QLabel>(*wizard, "FileLabel")->text(), QStringLiteral("Select an import file."));
    // No file has been chosen yet, so there is nothing to import and the button must be disabled.
    EXPECT_FALSE(control<CP_PushButton>(*wizard, "ImportButton")->isEnabled());
    EXPECT_EQ(control<QComboBox>(*wizard, "FormatPopup")->currentText(),
              QStringLiteral("Tab-delimited Text"));
    EXPECT_EQ(control<EncodingsPopup>(*wizard, "EncodingPop")->currentIndex(), 0);
    EXPECT_EQ(control<TimeCodeRatePopup>(*wizard, "TCRatePopup")->getRate(), 30);
    EXPECT_EQ(control<QComboBox>(*wizard, "ReplaceModePopup")->currentText(), QStringLiteral("Everything"));
    EXPECT_FALSE(control<QCheckBox>(*wizard, "TimeCodesOnSeparateLinesCheck")->isChecked());
    EXPECT_EQ(control<ZanTextField>(*wizard, "SpeakerDelimiterField")->text(), QStringLiteral(": "));
}

TEST_F(ImportWizardTest, FieldBasedControlsFollowTheFormat)
{
    auto wizard = open(QStringLiteral("text"));
    // The last two pairs cover an ID in the wrong case and an unknown one; for both, the
    // field-based controls must be hidden, as they are for "text". One wizard is reused, so
    // controls must also disappear again after "xml" showed them.
    for (const auto& [id, shown] :
         {std::pair{"text", false}, std::pair{"tabbed", true}, std::pair{"xml", true},
          std::pair{"TEXT", false}, std::pair{"nonsense", false}}) {
        wizard->setFormatID(QString::fromLatin1(id));
        // isHidden is asked rather than isVisible, since the wizard itself is never shown and
        // isVisible would be false for every child.
        EXPECT_EQ(!control<QCheckBox>(*wizard, "TimeCodesOnSeparateLinesCheck")->isHidden(), shown) << id;
        EXPECT_EQ(!control<ZanTextField>(*wizard, "SpeakerDelimiterField")->isHidden(), shown) << id;
        // The expected text is built from the ID the wizard reports, not from the one passed in,
        // so it also holds if the wizard settled on another format.
        EXPECT_EQ(control<QLabel>(*wizard, "FormatLabel")->text(),
                  ForeignDataFormat::create(wizard->getFormatID())->getImportDescription());
    }
}

TEST_F(ImportWizardTest, EverythingReplacesTheTranscriptAndOneUndoRestoresIt)
{
    const QString file = tmp.file(QStringLiteral("import & more.txt"));
    ASSERT_TRUE(writeBytes(file, "[00:00:02.00] Imported words."));
    auto wizard = open(QStringLiteral("text"));
    // The answer is queued first, because chooseFile asks for the file and uses the reply during
    // the call.
    mResponder->choose(file);
    wizard->chooseFile(false);
    EXPECT_EQ(mResponder->last().title, QStringLiteral("Import a File"));
    EXPECT_EQ(mResponder->last().filters.size(), 1);
    EXPECT_EQ(control<QLabel>(*wizard, "FileLabel")->text(), file);
    // Goes through the button itself, where other tests call dismiss(true), so the link between
    // the button and the import is covered too.
    control<CP_PushButton>(*wizard, "ImportButton")->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("[00:00:02.00] Imported words."));
    EXPECT_EQ(importer.getReplaceMode(), TranscriptImporter::ReplaceModeEverything);
    field.undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. Replace me. Keep that."));
}

TEST_F(ImportWizardTest, SelectionOnlyReplacesTheSelection)
{
    const QString file = tmp.file(QStringLiteral("part.txt"));
    ASSERT_TRUE(writeBytes(file, "New part."));
    QTextCursor cursor = field.textCursor();
    // "Keep this. " takes positions 0 to 10, so 11 to 22 selects the eleven characters of "Replace
    // me." and leaves the spaces on both sides in place.
    cursor.setPosition(11);
    cursor.setPosition(22, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
    auto wizard = open(QStringLiteral("text"));
    wizard->setTarget(FileUtilities::Item(file));
    // Chosen by position: index 0 is the default "Everything", index 1 replaces the selection
    // only. Reordering the popup would change what this test does.
    control<QComboBox>(*wizard, "ReplaceModePopup")->setCurrentIndex(1);
    wizard->dismiss(true);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. New part. Keep that."));
    field.undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. Replace me. Keep that."));
}

TEST_F(ImportWizardTest, TabbedFileConvertsTimecodesFromTheChosenRate)
{
    const QString file = tmp.file(QStringLiteral("table.txt"));
    ASSERT_TRUE(writeBytes(file, "00:00:01:12\tAnna: Hello\n"));
    auto wizard = open(QStringLiteral("tabbed"));
    wizard->setTarget(FileUtilities::Item(file));
    // 25 differs from the default of 30, so the importer reporting 25 afterwards proves that the
    // choice in the popup reached it.
    control<TimeCodeRatePopup>(*wizard, "TCRatePopup")->setRate(25);
    control<ZanTextField>(*wizard, "SpeakerDelimiterField")->setText(QStringLiteral(": "));
    wizard->dismiss(true);
    EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
    EXPECT_TRUE(field.toPlainText().contains(QStringLiteral("Hello"))) << field.toPlainText().toStdString();
    EXPECT_EQ(importer.getImportedFrameRate(), 25);
    EXPECT_EQ(importer.getFormatID(), QStringLiteral("tabbed"));
}

TEST_F(ImportWizardTest, FailedImportStaysOpenAndKeepsTheAttempt)
{
    auto wizard = open(QStringLiteral("xml"));
    // The path is only named and nothing is written there, so the import fails on a missing file.
    wizard->setTarget(FileUtilities::Item(tmp.file(QStringLiteral("missing.xml"))));
    control<TimeCodeRatePopup>(*wizard, "TCRatePopup")->setRate(25);
    wizard->dismiss(true);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Import Error: The import file does not exist.")});
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. Replace me. Keep that."));
    wizard->dismiss(false);
    // The next opening shows the settings of the failed attempt; Cancel writes nothing.
    auto next = open(QStringLiteral("text"));
    // This wizard is new and was opened for "text", yet it must start with the rate and file of
    // the failed "xml" attempt. The rate of 50 set below is then cancelled, so the importer must
    // still hold 25.
    EXPECT_EQ(control<TimeCodeRatePopup>(*next, "TCRatePopup")->getRate(), 25);
    EXPECT_EQ(next->target()->fileName(), QStringLiteral("missing.xml"));
    control<TimeCodeRatePopup>(*next, "TCRatePopup")->setRate(50);
    next->dismiss(false);
    EXPECT_EQ(importer.getImportedFrameRate(), 25);
}

// A file that holds nothing the chosen format reads (timed-text captions chosen as XML) keeps the
// wizard open and the transcript as it was, and says what was not found.
TEST_F(ImportWizardTest, AFileWithoutRecordsReplacesNothing)
{
    const QString file = tmp.file(QStringLiteral("captions.ttml"));
    ASSERT_TRUE(writeBytes(
        file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tt xmlns=\"http://www.w3.org/ns/ttml\">"
              "<body><div><p begin=\"00:00:01.000\" end=\"00:00:02.000\">Hi</p></div></body></tt>\n"));
    auto wizard = open(QStringLiteral("xml"));
    wizard->setTarget(FileUtilities::Item(file));
    wizard->dismiss(true);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Import Error: The XML file holds no \"scene\" elements.")});
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. Replace me. Keep that."));
    // Comparing text alone would miss an import that changed the field and then put it back; an
    // empty undo history shows it was never edited.
    EXPECT_FALSE(field.document()->isUndoAvailable());
}

// What the importer refuses is told by the wizard, which stays open with the transcript as it was:
// a Windows Latin 1 file read as ISO Latin 1, and time columns the rows do not tell apart.
TEST_F(ImportWizardTest, ARefusedFileIsToldAndReplacesNothing)
{
    const struct
    {
        // In the first row, bytes such as 0x93 and 0x80 are printable in Windows Latin 1 but
        // control codes in ISO Latin 1. Its literal is split before the 5 because a hex escape
        // takes every hex digit that follows, so \x805 would be one oversized value. In the second
        // row each time appears twice, as 00:00:01.500 and as 1500 milliseconds.
        QByteArray bytes;
        const char* encoding;
        const char* message;
    } rows[] = {
        {"00:00:01.00\t\x93Quoted\x94 \x96 \x80"
         "5\x85\n",
         "ISO-8859-1", "Import Error: The import file is not Western (ISO Latin 1) text."},
        {"Maria\t00:00:01.500\t1500\t00:00:03.200\t3200\tHello\n", "UTF-8",
         "Import Error: The columns of the tab-delimited file could not be told apart."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // One responder serves both rows, so it is emptied for each; the message list is compared
        // as a whole and must hold this row's message only.
        mResponder->clear();
        const QString file = tmp.file(QStringLiteral("table.txt"));
        ASSERT_TRUE(writeBytes(file, row.bytes));
        auto wizard = open(QStringLiteral("tabbed"));
        wizard->setTarget(FileUtilities::Item(file));
        control<EncodingsPopup>(*wizard, "EncodingPop")
            ->setEncoding(&TextEncoding::byInternetName(QString::fromLatin1(row.encoding)));
        wizard->dismiss(true);
        EXPECT_NE(wizard->result(), QDialog::Accepted);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(row.message)});
        EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. Replace me. Keep that."));
        EXPECT_FALSE(field.document()->isUndoAvailable());
        wizard->dismiss(false);
    }
}

// An import that went in with times that may not be what the file meant closes the wizard and
// tells them under "Import Warning": here a spreadsheet's hundredths and a time with a blank in it.
TEST_F(ImportWizardTest, AnImportWithDoubtfulTimesGoesInAndIsTold)
{
    const QString file = tmp.file(QStringLiteral("sheet.txt"));
    ASSERT_TRUE(writeBytes(file, "00:00:06.50\t00:00:07.20\tHello\r\n00:00 :08.00\t00:00:09.00\tThere\r\n"));
    auto wizard = open(QStringLiteral("tabbed"));
    wizard->setTarget(FileUtilities::Item(file));
    wizard->dismiss(true);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    // At the default rate of 30, .50 cannot be a frame, so every two-digit ending is read as
    // hundredths: .50 becomes frame 15 and .20 becomes frame 6. The start time with the blank in
    // it comes in as zero, while its row and end time are kept.
    EXPECT_EQ(field.toPlainText(),
              QStringLiteral("[00:00:06.15] Hello [00:00:07.06]\n\n[00:00:00.00] There [00:00:09.00]\n\n"));
    EXPECT_EQ(
        messages(),
        QStringList{QStringLiteral(
            "Import Warning: One time in the import file could not be read; it came in as zero. Two digits "
            "after the seconds were read as hundredths of a second throughout the import file, as some of "
            "them cannot be frame numbers at the imported frame rate (frames 0 to 29).")});
    // ASSERT stops the test here if no request was recorded, before last() is read.
    ASSERT_EQ(mResponder->requests().size(), 1);
    EXPECT_TRUE(mResponder->last().explanation.startsWith(QStringLiteral(
        "The first time not read is \u201c00:00 :08.00\u201d on line 2. The first time that is no "
        "frame number is \u201c00:00:06.50\u201d on line 1.")))
        << mResponder->last().explanation.toStdString();
    // One undo takes the whole import back.
    field.undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("Keep this. Replace me. Keep that."));
}

TEST_F(ImportWizardTest, OptionClickOffersEveryFile)
{
    auto wizard = open(QStringLiteral("xml"));
    // The file request is answered with a cancel, as only the filters offered matter. The format's
    // own filter must come first, with a second one added that a plain click does not offer.
    mResponder->cancelFile();
    wizard->chooseFile(true);
    EXPECT_EQ(mResponder->last().filters.size(), 2);
    EXPECT_TRUE(mResponder->last().filters.first().contains(QStringLiteral("*.xml")));
}

// Paths and names come from outside the program: every label shows them as plain text.
TEST_F(ImportWizardTest, LabelsShowOutsideTextPlainly)
{
    // The file is never created, so the name may hold characters that some file systems refuse.
    const QString file = tmp.file(QStringLiteral("<b>bold</b> & <img src=x>.txt"));
    auto wizard = open(QStringLiteral("text"));
    wizard->setTarget(FileUtilities::Item(file));
    EXPECT_EQ(control<QLabel>(*wizard, "FileLabel")->text(), file);
    // QLabel's default format guesses whether text is rich, so a path with tags could be rendered
    // as markup. Checking every label in the dialog also covers ones added later.
    for (const QLabel* label : wizard->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

TEST_F(ImportWizardTest, Screenshot)
{
    // The folder must exist before the save, as writing an image does not create it. The macro has
    // to be a string literal, since it is joined to the file name at compile time.
    QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR));
    auto wizard = open(QStringLiteral("tabbed"));
    wizard->setTarget(FileUtilities::Item(tmp.file(QStringLiteral("interview.txt"))));
    wizard->show();
    EXPECT_TRUE(wizard->grab().save(QStringLiteral(VERBEXA_SCREENSHOT_DIR "/import-wizard.png")));
    wizard->hide();
}

} // namespace
