/*
 * Builds the import settings window and moves values between its controls and a
 * TranscriptImporter. setImporter stores the importer and copies its settings into the controls;
 * later edits stay in the window until dismiss(true) copies them back and asks the importer to
 * run. The format popup drives part of the window: a change of row refreshes the description and
 * shows or hides the options meant for field-based formats. The chosen file is held in mTarget
 * rather than in a control, and setTarget keeps the path label and the Import button in step with
 * it.
 */
#include "exportui/ImportWizard.h"

#include "commands/ModifierState.h"
#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/FileDialogFilters.h"
#include "controls/ZDK_Controls.h"
#include "document/TranscriptDocument.h"
#include "editing/ZanTextField.h"
#include "exportui/EncodingsPopup.h"
#include "exportui/FormatRows.h"
#include "formats/FieldBasedFormat.h"
#include "formats/ForeignDataFormat.h"
#include "formats/TranscriptImporter.h"
#include "timecode/ui/TimeCodeRatePopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>

using namespace DialogControls;

ImportWizard::ImportWizard(QWidget* parent) : ImportWizardInterface(parent)
{
    shapeWindow(this, QStringLiteral("Import Settings"), 579, 449, true);
    mChooseFileButton = button(this, QStringLiteral("ChooseFileButton"), QStringLiteral("Choose File..."),
                               QRect(132, 323, 120, 20));
    mChooseFileButton->setToolTip(
        QStringLiteral("Select the file to import. Hold down the Alt key to select files of any type."));
    mFormatPopup = new QComboBox(this);
    mFormatPopup->setObjectName(QStringLiteral("FormatPopup"));
    mFormatPopup->setGeometry(132, 16, 180, 20);
    fillFormatRows(mFormatPopup, ForeignDataFormat::importMenuList());
    mEncodingPop = new EncodingsPopup(this);
    mEncodingPop->setObjectName(QStringLiteral("EncodingPop"));
    mEncodingPop->setGeometry(315, 148, 244, 20);
    mEncodingPop->setToolTip(
        QStringLiteral("The encoding of the imported file. If you're not sure, use UTF-8."));
    mEncodingPop->loadTextEncodings();
    mReplaceModePopup = new QComboBox(this);
    mReplaceModePopup->setObjectName(QStringLiteral("ReplaceModePopup"));
    mReplaceModePopup->setGeometry(315, 208, 164, 20);
    // The order of these rows matters: setReplaceMode and windowToImporter address them by
    // position, with Everything at 0 and Selection Only at 1.
    mReplaceModePopup->addItems({QStringLiteral("Everything"), QStringLiteral("Selection Only")});
    mTCRatePopup = new TimeCodeRatePopup(this);
    mTCRatePopup->setObjectName(QStringLiteral("TCRatePopup"));
    mTCRatePopup->setGeometry(315, 178, 244, 20);
    mTCRatePopup->setToolTip(
        QStringLiteral("Imported timecodes are interpreted using the given timecode frame rate, "
                       "which may differ from your document's frame rate."));
    mTimeCodesOnSeparateLinesCheck =
        check(this, QStringLiteral("TimeCodesOnSeparateLinesCheck"),
              QStringLiteral("Place Timecodes on Separate Lines"), QRect(132, 266, 295, 23));
    mTimeCodesOnSeparateLinesCheck->setToolTip(QStringLiteral(
        "If checked, IN and OUT times will appear on their own lines above and below the text. "
        "Otherwise, those times appear at the start and end of the text."));
    label(this, QStringLiteral("StaticText1"), QStringLiteral("Format:"), QRect(20, 14, 96, 20),
          Align::Right);
    mFormatLabel = label(this, QStringLiteral("FormatLabel"), QString(), QRect(132, 66, 427, 68), Align::Left,
                         Font::Small);
    label(this, QStringLiteral("StaticText3"), QStringLiteral("Options:"), QRect(20, 146, 96, 20),
          Align::Right);
    label(this, QStringLiteral("StaticText4"), QStringLiteral("Import File:"), QRect(20, 323, 96, 20),
          Align::Right);
    mFileLabel = label(this, QStringLiteral("FileLabel"), QString(), QRect(132, 355, 427, 42), Align::Left,
                       Font::Small);
    mCancelButton =
        button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(411, 409, 68, 20));
    mImportButton =
        button(this, QStringLiteral("ImportButton"), QStringLiteral("Import"), QRect(491, 409, 68, 20));
    mImportButton->setDefault(true);
    label(this, QStringLiteral("StaticText2"), QStringLiteral("Imported Text Replaces:"),
          QRect(132, 206, 156, 20));
    label(this, QStringLiteral("StaticText6"), QStringLiteral("Imported Text Encoding:"),
          QRect(132, 146, 171, 20));
    label(this, QStringLiteral("StaticText7"), QStringLiteral("Imported Frame Rate:"),
          QRect(132, 176, 156, 20));
    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setGeometry(0, 46, 579, 8);
    mSpeakerDelimiterLabel = label(this, QStringLiteral("SpeakerDelimiterLabel"),
                                   QStringLiteral("Speaker Delimiter:"), QRect(132, 236, 156, 20));
    mSpeakerDelimiterField = new ZanTextField(this);
    mSpeakerDelimiterField->setObjectName(QStringLiteral("SpeakerDelimiterField"));
    mSpeakerDelimiterField->setGeometry(315, 235, 164, 22);
    // A starting value for a window without an importer; importerToWindow replaces it, and the
    // rate of 30 set below, with the importer's own settings.
    mSpeakerDelimiterField->setText(QStringLiteral(": "));
    mSpeakerDelimiterField->setToolTip(
        QStringLiteral("When importing data with a separate speaker field, use this value to separate the "
                       "speaker from the text."));

    // Connected only now that all controls exist. Filling the format popup above can change its
    // current row, and an earlier connection would have run updateDataFormat while the labels and
    // fields it uses were still null.
    connect(mFormatPopup, &QComboBox::currentIndexChanged, this, [this] { updateDataFormat(); });
    // The bit with value 2 is the Alt key named in the button's tooltip; it is read at the moment
    // of the click.
    connect(mChooseFileButton, &QPushButton::clicked, this,
            [this] { chooseFile((ModifierState::current() & 2) != 0); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(mImportButton, &QPushButton::clicked, this, [this] { dismiss(true); });

    mTCRatePopup->setRate(30);
    // Starts without a file, which puts the prompt in the file label and disables Import.
    setTarget(std::nullopt);
}

// The pointer is stored before the controls are filled, because setting the format leads to
// getFormatObject, which asks the importer for the format when there is one. The window does not
// delete the importer, so it must outlive its use here. Null is accepted and leaves the controls
// as they were.
void ImportWizard::setImporter(TranscriptImporter* importer)
{
    mImporter = importer;
    importerToWindow();
}

// Selects the row whose id matches without regard to case, or row 0 when none does, so an unknown
// id silently becomes the first format in the menu.
void ImportWizard::setFormatID(const QString& formatID)
{
    int chosen = 0;
    for (int row = 0; row < mFormatPopup->count(); ++row) {
        if (mFormatPopup->itemData(row).toString().compare(formatID, Qt::CaseInsensitive) == 0) {
            chosen = row;
            break;
        }
    }
    // The popup signals only a real change of row. When the row is already current, as row 0
    // usually is in a new window, the description and option visibility have to be refreshed by
    // hand.
    if (mFormatPopup->currentIndex() == chosen)
        updateDataFormat();
    else
        mFormatPopup->setCurrentIndex(chosen);
}

QString ImportWizard::getFormatID() const
{
    return mFormatPopup->currentData().toString();
}

// With an importer, the format object comes from it rather than being created here, so the window
// describes the object the importer hands out for that id. Callers check the result for null.
std::shared_ptr<ForeignDataFormat> ImportWizard::getFormatObject() const
{
    if (mImporter != nullptr)
        return mImporter->retrieveDataFormat(getFormatID());
    return ForeignDataFormat::create(getFormatID());
}

// The one place that changes mTarget; going through it keeps Import enabled exactly while a file
// is set. Passing no value clears the choice.
void ImportWizard::setTarget(const FileUtilities::OptionalItem& file)
{
    mTarget = file;
    ZDK_Controls::setText(mFileLabel, file ? QDir::toNativeSeparators(file->absoluteFilePath())
                                           : QStringLiteral("Select an import file."));
    mImportButton->setEnabled(mTarget.has_value());
}

// A mode other than these two leaves the current selection alone.
void ImportWizard::setReplaceMode(qint64 mode)
{
    if (mode == TranscriptImporter::ReplaceModeEverything)
        mReplaceModePopup->setCurrentIndex(0);
    else if (mode == TranscriptImporter::ReplaceModeSelectionOnly)
        mReplaceModePopup->setCurrentIndex(1);
}

void ImportWizard::importerToWindow()
{
    if (mImporter == nullptr)
        return;
    setTarget(mImporter->getFile());
    // Also refreshes the description and the visibility of the field options, through
    // updateDataFormat.
    setFormatID(mImporter->getFormatID());
    mEncodingPop->setEncoding(mImporter->getEncoding());
    mTimeCodesOnSeparateLinesCheck->setChecked(mImporter->getTimeCodesOnSeparateLines());
    mTCRatePopup->setRate(mImporter->getImportedFrameRate());
    mSpeakerDelimiterField->setText(mImporter->getSpeakerDelimiter());
    setReplaceMode(mImporter->getReplaceMode());
}

// Runs whenever the chosen format changes. The cast serves as the test for field-based formats and
// yields null for a missing format too, so in that case the description is emptied and the field
// options are hidden.
void ImportWizard::updateDataFormat()
{
    const std::shared_ptr<ForeignDataFormat> format = getFormatObject();
    ZDK_Controls::setText(mFormatLabel, format ? format->getImportDescription() : QString());
    const bool fields = dynamic_cast<FieldBasedFormat*>(format.get()) != nullptr;
    mTimeCodesOnSeparateLinesCheck->setVisible(fields);
    mSpeakerDelimiterLabel->setVisible(fields);
    mSpeakerDelimiterField->setVisible(fields);
}

// The reverse of importerToWindow; a setting added to one needs its counterpart in the other.
// Field options are copied even while hidden, so their values carry over when the format does not
// use them.
void ImportWizard::windowToImporter()
{
    if (mImporter == nullptr)
        return;
    mImporter->setFile(mTarget);
    mImporter->setFormatID(getFormatID());
    // The importer takes a pointer, so the encoding is looked up by its internet name and the
    // address of that entry is passed on.
    mImporter->setEncoding(&TextEncoding::byInternetName(mEncodingPop->getEncoding().internetName()));
    mImporter->setReplaceMode(mReplaceModePopup->currentIndex() == 0
                                  ? TranscriptImporter::ReplaceModeEverything
                                  : TranscriptImporter::ReplaceModeSelectionOnly);
    mImporter->setImportedFrameRate(mTCRatePopup->getRate());
    mImporter->setTimeCodesOnSeparateLines(mTimeCodesOnSeparateLinesCheck->isChecked());
    mImporter->setSpeakerDelimiter(mSpeakerDelimiterField->text());
}

// Both buttons and reject() end here. Cancel closes the window without touching the importer.
// Import closes it only when doImport succeeds; after a failure the window stays open for another
// try, though the importer already holds the new settings.
void ImportWizard::dismiss(bool ok)
{
    if (!ok) {
        hide();
        // Finishes with done() because reject() is overridden to call this method and would
        // recurse.
        done(Rejected);
        return;
    }
    // Import is disabled without a file, but dismiss is public and can be called directly, so the
    // target is checked again.
    if (!mTarget)
        return;
    windowToImporter();
    if (mImporter != nullptr && mImporter->doImport()) {
        hide();
        done(Accepted);
    }
}

// Offers files of the current format's type, or text files when there is no format or it names no
// type. The local shared pointer keeps the format alive while its type is in use.
void ImportWizard::chooseFile(bool withAnyFile)
{
    const std::shared_ptr<ForeignDataFormat> format = getFormatObject();
    const FormatFileType* type = format ? format->getFileType() : nullptr;
    if (type == nullptr)
        type = &FormatFileType::TextFile();
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::OpenFile);
    request.title = QStringLiteral("Import a File");
    request.action.caption = QStringLiteral("Import");
    request.filters = QStringList{type->dialogFilter()};
    if (withAnyFile)
        request.filters += FileDialogFilters::anyFile();
    TranscriptDocument* document = mImporter != nullptr ? mImporter->getDocument() : nullptr;
    // The dialog opens in the folder of the file already chosen, else that of the importer's
    // document, else that of the last opened document. With none of these, no initial folder is
    // set.
    if (mTarget)
        request.initialFolder = mTarget->absolutePath();
    else if (document != nullptr && document->file())
        request.initialFolder = document->file()->absolutePath();
    else if (DialogUtilities::mLastOpenedDocFile)
        request.initialFolder = DialogUtilities::mLastOpenedDocFile->absolutePath();
    const DialogAnswer answer = DialogUtilities::responder()->respond(request);
    // No file in the answer means the user backed out, and the earlier choice stands.
    if (answer.file)
        setTarget(FileUtilities::Item(*answer.file));
}
