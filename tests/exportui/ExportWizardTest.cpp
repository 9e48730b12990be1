/*
 * Runs the export wizard on a small transcript document and checks what reaches the document, the
 * disk and the user. A test opens the wizard on a format, sets widgets that it finds by object
 * name, and closes it with the Export button or dismiss(true), or cancels it with dismiss(false).
 * Choices made on a page stay in the wizard until they are applied, and a finished export also
 * stores its target in the document. The responder stands in for the user and records what was
 * shown, so an answer has to be given to it before the step that asks. Some exported files are
 * read back with ffmpeg and xmllint instead of being compared as text.
 */
#include "FormatsTestSupport.h"
#include "PrivateHome.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogUtilities.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"
#include "exportui/ExportWindows.h"
#include "exportui/ExportWizard.h"
#include "exportui/FinalCutProTemplate.h"
#include "formats/FieldBasedFormat.h"
#include "formats/FinalCutProFormat.h"
#include "formats/PlainTextFormat.h"
#include "formats/STLFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace verbexa::test;

namespace {

// Two spoken parts and a closing timecode without text. The last one gives Ben's part its end at 5
// s and makes no part of its own, so exports hold two entries.
const QString kTranscript =
    QStringLiteral("[00:00:01.00] Anna: Hello there.\n\n[00:00:03.00] Ben: Good morning.\n\n"
                   "[00:00:05.00] ");

// Holds the document that the wizards work on. A wizard gets only a plain pointer to it, so a test
// that replaces the document does so before it opens the next wizard.
class ExportWizardTest : public FormatsTest
{
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        // This setting outlives a wizard. Left on by an earlier test, it would suppress the
        // question that other tests wait for.
        ExportWizard::setReplaceWithoutAsking(false);
        document = makeDocument(kTranscript);
        // Gives the wizard its first folder and base name. The extension follows the format, so a
        // wizard opened on SubRip starts with talk.srt.
        document->setExportFile(FileUtilities::Item(tmp.file(QStringLiteral("talk.xml"))));
    }

    // A wizard opened as the export launcher opens it, on the format.
    std::unique_ptr<ExportWizard> open(const QString& id)
    {
        auto wizard = std::make_unique<ExportWizard>();
        wizard->setDocument(document.get(), TimeCode::fromSeconds(8));
        wizard->displayFormat(id);
        wizard->preflight();
        return wizard;
    }

    // The lookup goes by object name and type, so renaming a widget in the wizard breaks these
    // tests when they run and not when they compile. The message names the widget that was not
    // found.
    template <class Control> static Control* control(QWidget& window, const char* name)
    {
        auto* found = window.findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<TranscriptDocument> document;
};

TEST_F(ExportWizardTest, EachFormatShowsItsPageAtItsHeight)
{
    // What the wizard must show for one format: its page, the window's height, whether the
    // advanced options can be opened, and the extension of the target.
    struct Case
    {
        const char* id;
        int page;
        int height;
        bool advanced;
        const char* extension;
    };
    // SubRip and WebVTT share the blank page and its height, but WebVTT has no advanced options.
    // The three field based formats share a page too.
    const Case cases[] = {
        {"html", ExportWizard::FieldBasedPage, 530, true, "html"},
        {"text", ExportWizard::PlainTextPage, 313, true, "txt"},
        {"tabbed", ExportWizard::FieldBasedPage, 530, true, "txt"},
        {"xml", ExportWizard::FieldBasedPage, 530, true, "xml"},
        {"fcp", ExportWizard::FCPPage, 462, true, "xml"},
        {"stl", ExportWizard::STLPage, 381, true, "stl"},
        {"subrip", ExportWizard::BlankPage, 271, true, "srt"},
        {"vtt", ExportWizard::BlankPage, 271, false, "vtt"},
    };
    auto wizard = open(QStringLiteral("html"));
    // Switching back and forth lands on the same heights every time.
    for (int round = 0; round < 2; ++round) {
        // One wizard goes through all formats twice, so a height that grew or shrank a little with
        // each switch would show in the second round.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            auto* popup = control<QComboBox>(*wizard, "FormatPopup");
            // Looks the row up by the format's id, because the rows also hold a separator and the
            // labels differ from the ids.
            popup->setCurrentIndex(popup->findData(QString::fromLatin1(c.id)));
            EXPECT_EQ(wizard->currentPage(), c.page);
            // The height also decides where the Export button must end below: QRect::bottom() is
            // top + height - 1, so with a gap of 20 pixels a window of 271 gives 250.
            EXPECT_EQ(wizard->height(), c.height);
            EXPECT_EQ(control<CP_PushButton>(*wizard, "EditAdvancedOptions")->isEnabled(), c.advanced);
            EXPECT_EQ(wizard->target()->suffix(), QString::fromLatin1(c.extension));
            // The controls under the panel keep their distance to the bottom edge.
            EXPECT_EQ(control<CP_PushButton>(*wizard, "ExportButton")->geometry().bottom(),
                      c.height - 20 - 1);
        }
    }
}

TEST_F(ExportWizardTest, NeverSavedDocumentStartsWithATargetNamedAfterIt)
{
    // Replaces the fixture's document with one that has no export file, so the wizard has to make
    // up the target itself.
    document = makeDocument(kTranscript);
    auto wizard = open(QStringLiteral("subrip"));
    ASSERT_TRUE(wizard->target().has_value());
    EXPECT_EQ(wizard->target()->fileName(), document->title() + QStringLiteral(".srt"));
    // The whole name is selected, so the user's first key replaces it.
    EXPECT_EQ(control<ZanTextField>(*wizard, "ShortFileNameField")->selectedText(),
              wizard->target()->fileName());
    // Switching formats keeps a typed name and changes its extension.
    control<ZanTextField>(*wizard, "ShortFileNameField")->setText(QStringLiteral("minutes.srt"));
    wizard->displayFormat(QStringLiteral("text"));
    EXPECT_EQ(wizard->target()->fileName(), QStringLiteral("minutes.txt"));
}

TEST_F(ExportWizardTest, PopupRowsFollowTheExportList)
{
    auto wizard = open(QStringLiteral("subrip"));
    auto* popup = control<QComboBox>(*wizard, "FormatPopup");
    QStringList rows;
    for (int row = 0; row < popup->count(); ++row)
        rows << popup->itemText(row);
    // The row with the empty text is the separator, which the export list writes as "-".
    EXPECT_EQ(rows, (QStringList{"HTML", "Plain Text", "Tab-delimited Text", "XML", "", "Final Cut Pro 7 XML",
                                 "Spruce STL", "SubRip", "WebVTT"}));
    EXPECT_EQ(popup->currentText(), QStringLiteral("SubRip"));
    EXPECT_EQ(control<QLabel>(*wizard, "BlankLabel")->text(), QStringLiteral("Export to SubRip format."));
}

// The wizard keeps a separate copy of the settings for each format. The test edits five of them in
// one wizard, moves between the pages, and checks that nothing mixes, that the document sees
// nothing before Apply, and that a single Apply then stores them all.
TEST_F(ExportWizardTest, PageChoicesBecomeFormatOptionsOnApply)
{
    auto wizard = open(QStringLiteral("tabbed"));
    control<QCheckBox>(*wizard, "ExportOutPointsCheck")->setChecked(false);
    // A duration needs an out point, so clearing the one disables the other.
    EXPECT_FALSE(control<QCheckBox>(*wizard, "ExportDurations")->isEnabled());
    control<QCheckBox>(*wizard, "ExportSpeakerNamesCheck")->setChecked(true);
    control<ZanTextField>(*wizard, "SpeakerDelimiterField")->setText(QStringLiteral(" - "));
    // XML has its own copy: its page shows its own settings, and switching back shows tabbed's.
    wizard->displayFormat(QStringLiteral("xml"));
    // The out points were switched off for the tabbed format alone; the XML page still shows its
    // own.
    EXPECT_TRUE(control<QCheckBox>(*wizard, "ExportOutPointsCheck")->isChecked());
    EXPECT_EQ(control<QLabel>(*wizard, "FieldFormatWarning")->text(),
              QStringLiteral("These settings are specific to XML"));
    control<QCheckBox>(*wizard, "ExportDurations")->setChecked(true);
    wizard->displayFormat(QStringLiteral("tabbed"));
    EXPECT_FALSE(control<QCheckBox>(*wizard, "ExportOutPointsCheck")->isChecked());
    wizard->displayFormat(QStringLiteral("text"));
    control<QCheckBox>(*wizard, "TextRemoveCodesCheck")->setChecked(true);
    wizard->displayFormat(QStringLiteral("stl"));
    control<ZanTextArea>(*wizard, "STLVariableField")->setPlainText(QStringLiteral("$FontName = Arial"));
    wizard->displayFormat(QStringLiteral("fcp"));
    control<CP_PushButton>(*wizard, "FCPUseDefault")->click();
    // Nothing reaches the document before Apply.
    EXPECT_FALSE(
        std::dynamic_pointer_cast<FieldBasedFormat>(document->getDataFormat("tabbed"))->getSpeakerField());
    control<QCheckBox>(*wizard, "ReplaceWithoutAskingCheck")->setChecked(true);
    // The page on screen is the Final Cut Pro one, yet the edits of the pages left earlier are
    // stored as well.
    control<CP_PushButton>(*wizard, "ApplyButton")->click();

    const auto tabbed = std::dynamic_pointer_cast<FieldBasedFormat>(document->getDataFormat("tabbed"));
    EXPECT_FALSE(tabbed->getOutField());
    EXPECT_TRUE(tabbed->getSpeakerField());
    EXPECT_EQ(tabbed->getSpeakerDelimiter(), QStringLiteral(" - "));
    const auto xml = std::dynamic_pointer_cast<FieldBasedFormat>(document->getDataFormat("xml"));
    EXPECT_TRUE(xml->getDurationField());
    EXPECT_TRUE(
        std::dynamic_pointer_cast<PlainTextFormat>(document->getDataFormat("text"))->getStripTimeCodes());
    EXPECT_EQ(std::dynamic_pointer_cast<STLFormat>(document->getDataFormat("stl"))->getVariables(),
              QStringLiteral("$FontName = Arial"));
    // The built-in template ends its lines with CR, while the text field gives them back as LF, so
    // the expected text is converted first.
    EXPECT_EQ(std::dynamic_pointer_cast<FinalCutProFormat>(document->getDataFormat("fcp"))->getTemplate(),
              FinalCutProTemplate::defaultTemplate().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Apply stores the settings but not the target: the document keeps the export file it had.
    EXPECT_EQ(document->exportFile().fileName(), QStringLiteral("talk.xml"));
    EXPECT_TRUE(ExportWizard::replaceWithoutAsking());

    // Edits after Apply and then Cancel are lost; the next wizard starts from what was applied.
    wizard->displayFormat(QStringLiteral("tabbed"));
    // The tabbed page was applied with this box off. Turning it on without a second Apply makes
    // the loss visible in the next wizard.
    control<QCheckBox>(*wizard, "ExportOutPointsCheck")->setChecked(true);
    wizard->dismiss(false);
    auto next = open(QStringLiteral("tabbed"));
    EXPECT_FALSE(control<QCheckBox>(*next, "ExportOutPointsCheck")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(*next, "ReplaceWithoutAskingCheck")->isChecked());
}

TEST_F(ExportWizardTest, SubRipWrittenThroughTheWizardIsReadByFfmpeg)
{
    // Opened on another format first, so the export runs with the format chosen last and not with
    // the one the wizard started on.
    auto wizard = open(QStringLiteral("text"));
    wizard->displayFormat(QStringLiteral("subrip"));
    control<ZanTextField>(*wizard, "ShortFileNameField")->setText(QStringLiteral("captions.srt"));
    control<CP_PushButton>(*wizard, "ExportButton")->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    const ToolResult read = ffmpegToSubrip(tmp.file(QStringLiteral("captions.srt")));
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // Anna's part lasts until the next timecode, 3 s, and ends one millisecond before it, at
    // 2,999. Ben's part has no follower and keeps its full end, 5,000.
    EXPECT_TRUE(read.out.contains(QStringLiteral("00:00:01,000 --> 00:00:02,999\nAnna: Hello there.")))
        << read.out.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral("00:00:03,000 --> 00:00:05,000\nBen: Good morning.")))
        << read.out.toStdString();
    // A finished export makes its target the document's export file, unlike Apply.
    EXPECT_EQ(document->exportFile().fileName(), QStringLiteral("captions.srt"));
}

TEST_F(ExportWizardTest, XMLWrittenThroughTheWizardIsReadByXmllint)
{
    auto wizard = open(QStringLiteral("xml"));
    control<QCheckBox>(*wizard, "ExportSpeakerNamesCheck")->setChecked(true);
    // The accepted close does the same as a click on Export.
    wizard->dismiss(true);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    const QString file = tmp.file(QStringLiteral("talk.xml"));
    EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}).exitCode, 0);
    // The transcript has three timecodes, but the last has no text and so makes no scene.
    EXPECT_EQ(xmllintXPath(file, QStringLiteral("count(//scene)")), QStringLiteral("2"));
    EXPECT_TRUE(
        xmllintXPath(file, QStringLiteral("string(//scene[2])")).contains(QStringLiteral("Good morning.")));
}

TEST_F(ExportWizardTest, EveryFormatPageExportsAFile)
{
    for (const QString& id : ForeignDataFormat::exportMenuList()) {
        // The separator of the popup is an entry of this list too and names no format.
        if (id == QLatin1String("-"))
            continue;
        SCOPED_TRACE(id.toStdString());
        auto wizard = open(id);
        // The name has no extension, and none is added: the file is read back below under exactly
        // this name.
        control<ZanTextField>(*wizard, "ShortFileNameField")->setText(QStringLiteral("every-") + id);
        // This page needs a template before it can export. The test of a failed export leaves this
        // step out and gets an error.
        if (id == QLatin1String("fcp"))
            control<CP_PushButton>(*wizard, "FCPUseDefault")->click();
        wizard->dismiss(true);
        EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
        EXPECT_FALSE(readBytes(tmp.file(QStringLiteral("every-") + id)).isEmpty());
        // These three formats are also parsed by xmllint, HTML with its HTML parser, since it need
        // not be well-formed XML.
        if (id == QLatin1String("fcp") || id == QLatin1String("xml") || id == QLatin1String("html")) {
            const QStringList options =
                id == QLatin1String("html") ? QStringList{QStringLiteral("--html")} : QStringList{};
            EXPECT_EQ(runTool(QStringLiteral("xmllint"),
                              options + QStringList{QStringLiteral("--noout"),
                                                    tmp.file(QStringLiteral("every-") + id)})
                          .exitCode,
                      0);
        }
    }
}

TEST_F(ExportWizardTest, DefaultTemplateIsTheDesignedDocument)
{
    const QString text = FinalCutProTemplate::defaultTemplate();
    // The line count and the length pin the exact template, so any change to its text has to
    // change these numbers as well. Each line ends with a CR, the last one included.
    EXPECT_EQ(text.count(QLatin1Char('\r')), 285);
    EXPECT_EQ(text.size(), 7027);
    EXPECT_TRUE(text.endsWith(QStringLiteral("</xmeml>\r")));
    const QString file = tmp.file(QStringLiteral("template.xml"));
    ASSERT_TRUE(writeBytes(file, text.toUtf8()));
    EXPECT_EQ(xmllintXPath(file, QStringLiteral("count(//parameter)")), QStringLiteral("12"));
    EXPECT_EQ(xmllintXPath(file, QStringLiteral("string(//codectypecode)")), QStringLiteral("dvc"));
}

// A failed export keeps the file that was there: the old content is only replaced by a complete
// new file, and the failure is shown as an export error with the window left open.
TEST_F(ExportWizardTest, FailedExportKeepsTheExistingTargetAndSaysWhy)
{
    const QString file = tmp.file(QStringLiteral("talk.xml"));
    ASSERT_TRUE(writeBytes(file, "precious"));
    auto wizard = open(QStringLiteral("fcp"));
    // Without this the wizard would first ask about the existing file. With it, the single message
    // expected below must be the export error.
    control<QCheckBox>(*wizard, "ReplaceWithoutAskingCheck")->setChecked(true);
    wizard->dismiss(true);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    // The target holds its old bytes, so a failed export neither emptied it nor wrote part of a
    // new file.
    EXPECT_EQ(readBytes(file), QByteArray("precious"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Export Error: Export Error: ")))
        << messages().first().toStdString();
}

// Timecodes out of order would give a caption that no player shows: the wizard says which one and
// stays open, and no file is written.
TEST_F(ExportWizardTest, ACaptionEndingBeforeItStartsIsAnExportError)
{
    // The captions run from each timecode to the next, so the first goes from 5 s to 1 s. The
    // message names that caption and its start.
    document = makeDocument(QStringLiteral("[00:00:05.00] second [00:00:01.00] first [00:00:06.00]"));
    document->setExportFile(FileUtilities::Item(tmp.file(QStringLiteral("talk.srt"))));
    auto wizard = open(QStringLiteral("subrip"));
    wizard->dismiss(true);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral(
                  "Export Error: Export Error: Caption 1 ends at or before its start (00:00:05,000).")});
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("talk.srt"))));
}

TEST_F(ExportWizardTest, WriteFailureIsAnExportError)
{
    const QString folder = tmp.file(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    document->setExportFile(FileUtilities::Item(folder + QStringLiteral("/talk.srt")));
    auto wizard = open(QStringLiteral("subrip"));
    // The folder exists while the wizard opens and is gone when it writes, so the target was valid
    // and only the write can fail.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    wizard->dismiss(true);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Export Error: Export Error: ")))
        << messages().first().toStdString();
}

TEST_F(ExportWizardTest, ExistingTargetIsReplacedOnlyWhenTheUserAgrees)
{
    const QString file = tmp.file(QStringLiteral("talk.srt"));
    ASSERT_TRUE(writeBytes(file, "old"));
    auto wizard = open(QStringLiteral("subrip"));
    // The first attempt is declined: the old file stays, and the wizard remains usable for the
    // second attempt below.
    mResponder->press(DialogAnswer::Button::Cancel);
    wizard->dismiss(true);
    EXPECT_EQ(mResponder->last().title, QStringLiteral("Replace This File?"));
    EXPECT_EQ(readBytes(file), QByteArray("old"));
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    // In this question the alternate button is the one that agrees to replace the file.
    mResponder->press(DialogAnswer::Button::Alternate);
    wizard->dismiss(true);
    EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
    EXPECT_TRUE(readBytes(file).contains("Hello there."));
}

// What is typed into the target field names the file: a name in the target's folder, or a path,
// absolute, from the home folder or relative to the target's folder. Text that names no file
// clears the target and asks for a file instead of writing anything.
TEST_F(ExportWizardTest, TypedNameOrPathIsTheTarget)
{
    // Stands in for the user's home folder, so that the case with "~/" writes into a private
    // folder.
    PrivateHome home;
    const QString inner = tmp.file(QStringLiteral("inner"));
    const QString elsewhere = tmp.file(QStringLiteral("elsewhere"));
    for (const QString& folder : QStringList{inner, elsewhere, inner + QStringLiteral("/sub")})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The typed text and the file it must produce; an empty second part means that the text is
    // refused. For example "../parent.srt", typed while the target is in inner, gives a file
    // beside inner. Texts that end in "/", "/." or ".." name a folder and not a file.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("named.srt"), inner + QStringLiteral("/named.srt")},
        {elsewhere + QStringLiteral("/typed.srt"), elsewhere + QStringLiteral("/typed.srt")},
        {QStringLiteral("~/home.srt"), home.file(QStringLiteral("home.srt"))},
        {QStringLiteral("sub/relative.srt"), inner + QStringLiteral("/sub/relative.srt")},
        {QStringLiteral("../parent.srt"), tmp.file(QStringLiteral("parent.srt"))},
        {QString(), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("sub/"), QString()},
        {QStringLiteral("sub/.."), QString()},
        {elsewhere + QStringLiteral("/."), QString()},
    };
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Drops the messages of the case before, since a refused case compares the whole list.
        mResponder->clear();
        // Each export remembers its target: every case starts from the same one.
        document->setExportFile(FileUtilities::Item(inner + QStringLiteral("/talk.srt")));
        auto wizard = open(QStringLiteral("subrip"));
        control<ZanTextField>(*wizard, "ShortFileNameField")->setText(typed);
        wizard->dismiss(true);
        if (written.isEmpty()) {
            EXPECT_NE(wizard->result(), QDialog::Accepted);
            EXPECT_EQ(messages(), QStringList{QStringLiteral(
                                      "Select a File: Please select a target file to export to.")});
            continue;
        }
        EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
        EXPECT_TRUE(readBytes(written).contains("Hello there.")) << written.toStdString();
    }
    // Of all cases only the plain name belongs directly in this folder. The refused ones wrote
    // nothing, and the starting target talk.srt was never used.
    EXPECT_EQ(QDir(inner).entryList(QDir::Files), QStringList{QStringLiteral("named.srt")});
}

// After text that names no file the wizard asks for a file, and then reads the field again at
// every Export and every change of format, in the folder the field showed, however often the user
// tries.
TEST_F(ExportWizardTest, ANameTypedAfterAnEmptyTargetIsTheTarget)
{
    const QString inner = tmp.file(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkpath(inner + QStringLiteral("/sub")));
    // An existing file, needed for the question about replacing it further down.
    ASSERT_TRUE(writeBytes(inner + QStringLiteral("/sub/second.srt"), "old"));
    const QString refused = QStringLiteral("Select a File: Please select a target file to export to.");
    std::unique_ptr<ExportWizard> wizard;
    ZanTextField* field = nullptr;
    // The document's export file decides the folder in which typed names are read. Assigning the
    // new wizard destroys the old one with its widgets, so the field has to be looked up again
    // each time.
    const auto reopen = [&](const QString& target) {
        document->setExportFile(FileUtilities::Item(target));
        wizard = open(QStringLiteral("subrip"));
        wizard->show();
        field = control<ZanTextField>(*wizard, "ShortFileNameField");
    };
    // Types as a user does: everything selected, deleted, the new text typed, then Export.
    const auto exportTyped = [&](const QString& typed) {
        mResponder->clear();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        EXPECT_EQ(field->text(), typed);
        // The button stays enabled even when the field is empty, so the refusal comes from the
        // click. It is different once the target is cleared with setTargetFile(), as the end of
        // this test shows.
        EXPECT_TRUE(control<CP_PushButton>(*wizard, "ExportButton")->isEnabled());
        control<CP_PushButton>(*wizard, "ExportButton")->click();
    };

    reopen(inner + QStringLiteral("/talk.srt"));
    // Three refusals in a row in one wizard: the folder has to survive all of them, because the
    // name typed next must still land in inner.
    for (const QString& typed : {QStringLiteral(".."), QString(), QStringLiteral("sub/")}) {
        SCOPED_TRACE(typed.toStdString());
        exportTyped(typed);
        EXPECT_EQ(messages(), QStringList{refused});
        EXPECT_TRUE(wizard->isVisible());
    }
    exportTyped(QStringLiteral("first.srt"));
    EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
    EXPECT_TRUE(readBytes(inner + QStringLiteral("/first.srt")).contains("Hello there."));

    // A path typed after a refusal, declined once over an existing file and then confirmed, is
    // still read from the folder the field showed.
    reopen(inner + QStringLiteral("/first.srt"));
    exportTyped(QStringLiteral(".."));
    EXPECT_EQ(messages(), QStringList{refused});
    mResponder->press(DialogAnswer::Button::Cancel);
    // Read from inner, this is the existing file made above. The refused ".." before it must not
    // have moved the folder.
    exportTyped(QStringLiteral("sub/second.srt"));
    EXPECT_EQ(mResponder->last().title, QStringLiteral("Replace This File?"));
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    mResponder->clear();
    mResponder->press(DialogAnswer::Button::Alternate);
    // Exports again without typing. The field is read a second time and must give the same file,
    // not one a further sub folder down.
    control<CP_PushButton>(*wizard, "ExportButton")->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
    EXPECT_TRUE(readBytes(inner + QStringLiteral("/sub/second.srt")).contains("Hello there."));

    // A name typed after a refusal takes the extension of the format chosen next.
    reopen(inner + QStringLiteral("/sub/second.srt"));
    exportTyped(QStringLiteral(".."));
    EXPECT_EQ(messages(), QStringList{refused});
    field->setText(QStringLiteral("third.srt"));
    // A change of format reads the field as Export does: third.srt becomes third.vtt, in the
    // folder that the wizard was opened on this time, inner/sub.
    wizard->displayFormat(QStringLiteral("vtt"));
    ASSERT_TRUE(wizard->target().has_value());
    EXPECT_EQ(wizard->target()->absoluteFilePath(), inner + QStringLiteral("/sub/third.vtt"));
    EXPECT_EQ(field->text(), QStringLiteral("third.vtt"));
    // Without a file the field holds a hint, which names nothing to write.
    wizard->setTargetFile(std::nullopt);
    // With no target and only a hint in the field the button is off. dismiss(true) goes past the
    // button and must refuse by itself.
    EXPECT_FALSE(control<CP_PushButton>(*wizard, "ExportButton")->isEnabled());
    mResponder->clear();
    wizard->dismiss(true);
    EXPECT_EQ(messages(), QStringList{refused});
    wizard->dismiss(false);
    // Refused names left no files, and neither did the exports that were declined or cancelled:
    // third.vtt was only ever a target.
    EXPECT_EQ(QDir(inner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("first.srt"), QStringLiteral("sub")}));
    EXPECT_EQ(QDir(inner + QStringLiteral("/sub")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("second.srt")});
}

// A fresh home has no Desktop folder, often no Downloads folder either: the first export of a
// document never saved goes to the first of them that exists, else to the home folder.
TEST_F(ExportWizardTest, FirstExportOnAFreshHomeGoesToAFolderThatExists)
{
    PrivateHome home;
    // The folders made in earlier steps stay, so the steps build on each other: first neither
    // exists, then Downloads alone, then both, where Desktop wins.
    const std::pair<const char*, const char*> steps[] = {
        {nullptr, ""}, {"Downloads", "Downloads"}, {"Desktop", "Desktop"}};
    for (const auto& [made, expected] : steps) {
        SCOPED_TRACE(made != nullptr ? made : "fresh home");
        if (made != nullptr) {
            ASSERT_TRUE(QDir().mkpath(home.file(QString::fromLatin1(made))));
        }
        // For the bare home folder the second part is empty. cleanPath() removes a slash left at
        // the end, which absolutePath() would not have.
        const QString folder = QDir::cleanPath(home.file(QString::fromLatin1(expected)));
        mResponder->clear();
        // A document that was exported remembers its target, so each step needs one that was never
        // saved.
        document = makeDocument(kTranscript);
        auto wizard = open(QStringLiteral("subrip"));
        ASSERT_TRUE(wizard->target().has_value());
        EXPECT_EQ(wizard->target()->absolutePath(), folder);
        wizard->dismiss(true);
        EXPECT_EQ(wizard->result(), QDialog::Accepted) << messages().join('\n').toStdString();
        EXPECT_TRUE(
            readBytes(folder + u'/' + document->title() + QStringLiteral(".srt")).contains("Hello there."));
    }
}

TEST_F(ExportWizardTest, ChooseOffersTheFormatsFileType)
{
    auto wizard = open(QStringLiteral("subrip"));
    // The choice is given before the click, because the click asks for the file and continues with
    // the answer.
    mResponder->choose(tmp.file(QStringLiteral("chosen.srt")));
    control<CP_PushButton>(*wizard, "ChooseFileButton")->click();
    const DialogRequest request = mResponder->last();
    EXPECT_EQ(request.title, QStringLiteral("Select an Export Destination"));
    EXPECT_EQ(request.action.caption, QStringLiteral("Export"));
    // The document's export file is talk.xml; the suggested name already has the extension of the
    // chosen format.
    EXPECT_EQ(request.suggestedName, QStringLiteral("talk.srt"));
    EXPECT_EQ(request.initialFolder, tmp.path());
    EXPECT_EQ(control<ZanTextField>(*wizard, "ShortFileNameField")->text(), QStringLiteral("chosen.srt"));
    EXPECT_TRUE(control<ZanTextField>(*wizard, "ShortFileNameField")
                    ->toolTip()
                    .startsWith(QStringLiteral("Export to 'chosen.srt' in ")));
}

TEST_F(ExportWizardTest, TemplateFileOverFourMegabytesIsRefused)
{
    const QString big = tmp.file(QStringLiteral("big.xml"));
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(writeBytes(big, QByteArray(ExportWizard::MaximumTemplateSize + 1, 'x')));
    const QString small = tmp.file(QStringLiteral("small.xml"));
    // The two escaped bytes are an e with an acute accent in UTF-8, so the text compared below
    // also shows how the file is decoded.
    ASSERT_TRUE(writeBytes(small, "<xmeml>caf\xc3\xa9</xmeml>"));
    auto wizard = open(QStringLiteral("fcp"));
    auto* field = control<ZanTextArea>(*wizard, "FCPTemplateField");
    mResponder->choose(small);
    control<CP_PushButton>(*wizard, "FCPLoadXMLFile")->click();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("<xmeml>café</xmeml>"));
    mResponder->choose(big);
    control<CP_PushButton>(*wizard, "FCPLoadXMLFile")->click();
    // The refused file leaves the template loaded before it in place, and the field is neither
    // emptied nor filled in part.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("<xmeml>café</xmeml>"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Template Too Large: ")))
        << messages().first().toStdString();
}

TEST_F(ExportWizardTest, LauncherOpensTheRegisteredWizard)
{
    ExportWindows::registerWindows();
    // Queued before the launcher is called, so that it runs in the event loop while the wizard is
    // open. It closes the wizard, which lets the call below come back.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* wizard = qobject_cast<ExportWizard*>(window);
                wizard != nullptr && wizard->isVisible()) {
                EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Export Settings"));
                // This is the height of the blank page, which shows that the launcher passed the
                // format on to the wizard.
                EXPECT_EQ(wizard->height(), 271);
                wizard->dismiss(false);
            }
        }
    });
    DialogUtilities::dlgExport(document.get(), TimeCode::fromSeconds(8), QStringLiteral("vtt"));
}

TEST_F(ExportWizardTest, ScreenshotsOfEveryPage)
{
    // The build defines the folder as a string literal, which is why it can be joined to the file
    // name below at compile time.
    QDir().mkpath(QStringLiteral(VERBEXA_SCREENSHOT_DIR));
    // One format for each of the five pages; the formats left out share a page with one of these.
    for (const char* id : {"html", "text", "subrip", "stl", "fcp"}) {
        auto wizard = open(QString::fromLatin1(id));
        // Fills the template field, so that the picture shows the page with text in it.
        if (QLatin1String(id) == QLatin1String("fcp"))
            control<CP_PushButton>(*wizard, "FCPUseDefault")->click();
        wizard->show();
        const QString path = QStringLiteral(VERBEXA_SCREENSHOT_DIR "/export-wizard-") +
                             QString::fromLatin1(id) + QStringLiteral(".png");
        // Checks that the picture could be written; what it shows is left to the person who looks
        // at it.
        EXPECT_TRUE(wizard->grab().save(path));
        wizard->hide();
    }
}

} // namespace
