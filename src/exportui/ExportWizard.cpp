/*
 * Lets the user choose an export format, its options and a target file, then runs the export. Each
 * format visited gets a working copy in mFormats; displayFormat loads it into the controls of its
 * page and updateCurrentFormat reads them back, which must happen before mCurrentFormat changes.
 * applyCurrentSettings hands the copies and the target to the document, so Cancel drops what was
 * not applied. The manage methods work in two directions, 1 from format to controls and 2 from
 * controls to format. The window's height follows the page shown, and the bottom controls move
 * with it.
 */
#include "exportui/ExportWizard.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ScrollingContent.h"
#include "core/IOException.h"
#include "document/TranscriptDocument.h"
#include "editing/ZanTextArea.h"
#include "editing/ZanTextField.h"
#include "exportui/ExportFileNames.h"
#include "exportui/FinalCutProTemplate.h"
#include "exportui/FormatRows.h"
#include "formats/BaseTextFormat.h"
#include "formats/FieldBasedFormat.h"
#include "formats/FinalCutProFormat.h"
#include "formats/PlainTextFormat.h"
#include "formats/STLFormat.h"
#include "formats/WebVTTFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>

using namespace DialogControls;

namespace {

// The option panel's top left corner in the window. onPage subtracts it and placeAnchoredControls
// puts the panel there, so both must use the same values.
constexpr int kPanelLeft = 13;
constexpr int kPanelTop = 58;
// The designed distance from the option panel's bottom edge to the window's bottom edge.
constexpr int kPanelToBottom = 154;

// Shared by all wizards for the program's run: a new wizard's check box starts from it, and
// applyCurrentSettings stores the box back.
bool sReplaceWithoutAsking = false;

// A page control's designed geometry is given in window coordinates.
QRect onPage(int left, int top, int width, int height)
{
    // For example, (132, 64) in the window is (132 - 13, 64 - 58) = (119, 6) on the page; the size
    // is unchanged.
    return QRect(left - kPanelLeft, top - kPanelTop, width, height);
}

// The manager of one kind of format as a page's manage function.
template <class Format, void (ExportWizard::*manage)(Format&, int)> auto managing(ExportWizard* wizard)
{
    // The lambda holds a bare pointer to the wizard, which is sound because the wizard itself
    // stores it in mOptionsPages. A format of another class yields false, and displayFormat then
    // stays on the blank page.
    return [wizard](ForeignDataFormat& format, int direction) {
        auto* typed = dynamic_cast<Format*>(&format);
        if (typed != nullptr)
            (wizard->*manage)(*typed, direction);
        return typed != nullptr;
    };
}

} // namespace

bool ExportWizard::replaceWithoutAsking()
{
    return sReplaceWithoutAsking;
}

void ExportWizard::setReplaceWithoutAsking(bool on)
{
    sReplaceWithoutAsking = on;
}

// Returns the control with its own type, so that creating, placing and assigning it to a member
// fit in one expression.
template <class Control>
Control* ExportWizard::place(Control* control, const QString& name, const QRect& geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

ExportWizard::ExportWizard(QWidget* parent) : ExportWizardInterface(parent)
{
    shapeWindow(this, QStringLiteral("Export Settings"), 640, kDesignedHeight, false);

    label(this, QStringLiteral("StaticText1"), QStringLiteral("Format:"), QRect(20, 14, 96, 20),
          Align::Right);
    mFormatPopup = place(new QComboBox(this), QStringLiteral("FormatPopup"), QRect(132, 16, 212, 20));
    fillFormatRows(mFormatPopup, ForeignDataFormat::exportMenuList());
    // Adding the first row selects it, so the selection is cleared: no format looks chosen until
    // displayFormat picks one.
    mFormatPopup->setCurrentIndex(-1);
    auto* separator1 = place(new QFrame(this), QStringLiteral("Separator1"), QRect(0, 46, 640, 6));
    separator1->setFrameShape(QFrame::HLine);

    mOptionsPanel = place(new QStackedWidget(this), QStringLiteral("OptionsPanel"),
                          QRect(kPanelLeft, kPanelTop, 621, 388));
    // The pages are created before they are filled, because widget() finds a page by its index.
    // The page constants must therefore run from 0 to EmptyPage without a gap.
    for (int page = 0; page <= EmptyPage; ++page)
        mOptionsPanel->addWidget(new QWidget(mOptionsPanel));
    buildPage0(mOptionsPanel->widget(PlainTextPage));
    buildPage1(mOptionsPanel->widget(FieldBasedPage));
    buildPage2(mOptionsPanel->widget(BlankPage));
    buildPage3(mOptionsPanel->widget(STLPage));
    buildPage4(mOptionsPanel->widget(FCPPage));
    using Options = ForeignDataFormat::ExportOptions;
    // Ties each kind of options to its page, to the control whose bottom edge decides the window's
    // height, and to the function that moves the values. A new kind needs an entry here; without
    // one displayFormat stays on the blank page.
    mOptionsPages = {
        {Options::PlainText,
         {PlainTextPage, mTextRemoveLabel,
          managing<PlainTextFormat, &ExportWizard::managePlainTextFormat>(this)}},
        {Options::Fields,
         {FieldBasedPage, mSpeakerDelimiterField,
          managing<FieldBasedFormat, &ExportWizard::manageFieldBasedFormat>(this)}},
        {Options::Note,
         {BlankPage, mBlankLabel,
          [this](ForeignDataFormat& format, int direction) {
              if (direction == 1)
                  mBlankLabel->setText(ForeignDataFormat::exportNote(format.id()));
              return true;
          }}},
        {Options::STL,
         {STLPage, mSTLVariableField, managing<STLFormat, &ExportWizard::manageSTLFormat>(this)}},
        {Options::FinalCutPro,
         {FCPPage, mFCPUseDefault, managing<FinalCutProFormat, &ExportWizard::manageFCPFormat>(this)}},
    };

    // Keeps the designed rectangle beside the control, so that placeAnchoredControls can always
    // start from it.
    auto bottom = [this](QWidget* control, const QRect& geometry) {
        control->setGeometry(geometry);
        mBottomControls.emplace_back(control, geometry);
    };
    bottom(label(this, QStringLiteral("StaticText3"), QStringLiteral("Target:"), QRect(), Align::Right),
           QRect(20, 466, 96, 20));
    mShortFileNameField = new ZanTextField(this);
    mShortFileNameField->setObjectName(QStringLiteral("ShortFileNameField"));
    bottom(mShortFileNameField, QRect(132, 465, 396, 22));
    mChooseFileButton =
        button(this, QStringLiteral("ChooseFileButton"), QStringLiteral("Choose..."), QRect());
    bottom(mChooseFileButton, QRect(540, 466, 80, 20));
    mReplaceWithoutAskingCheck = check(this, QStringLiteral("ReplaceWithoutAskingCheck"),
                                       QStringLiteral("Replace Existing File Without Asking"), QRect());
    mReplaceWithoutAskingCheck->setChecked(sReplaceWithoutAsking);
    bottom(mReplaceWithoutAskingCheck, QRect(132, 498, 304, 20));
    auto* separator2 = new QFrame(this);
    separator2->setObjectName(QStringLiteral("Separator2"));
    separator2->setFrameShape(QFrame::HLine);
    bottom(separator2, QRect(0, 542, 640, 6));
    mEditAdvancedOptions =
        button(this, QStringLiteral("EditAdvancedOptions"), QStringLiteral("Advanced..."), QRect());
    bottom(mEditAdvancedOptions, QRect(20, 560, 108, 20));
    mApplyButton = button(this, QStringLiteral("ApplyButton"), QStringLiteral("Apply"), QRect());
    mApplyButton->setToolTip(
        QStringLiteral("Applies your changes so they will be remembered the next time you open "
                       "this dialog, regardless of whether you actually export anything."));
    bottom(mApplyButton, QRect(356, 560, 80, 20));
    mCancelButton = button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect());
    bottom(mCancelButton, QRect(448, 560, 80, 20));
    mExportButton = button(this, QStringLiteral("ExportButton"), QStringLiteral("Export"), QRect());
    mExportButton->setDefault(true);
    bottom(mExportButton, QRect(540, 560, 80, 20));
    // Stays off until setTargetFile is given a file.
    mExportButton->setEnabled(false);

    // Connected only now, so filling the popup above did not display a format.
    connect(mFormatPopup, &QComboBox::currentIndexChanged, this, &ExportWizard::formatPopupChanged);
    connect(mShortFileNameField, &QLineEdit::textChanged, this, &ExportWizard::fileNameChanged);
    connect(mChooseFileButton, &QPushButton::clicked, this, &ExportWizard::chooseFile);
    connect(mEditAdvancedOptions, &QPushButton::clicked, this, &ExportWizard::editAdvancedOptions);
    connect(mApplyButton, &QPushButton::clicked, this, &ExportWizard::applyCurrentSettings);
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
    connect(mExportButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    // As tall as 600 for some formats: on a smaller screen the window is made lower and scrolls.
    mScrolling = ScrollingContent::fixedDesign(this);
}

ExportWizard::~ExportWizard() = default;

// When the content scrolls, the window may be smaller than the design, so the content's size is
// the one to calculate with.
QSize ExportWizard::designedSize() const
{
    return mScrolling ? mScrolling->content()->size() : size();
}

void ExportWizard::buildPage0(QWidget* page)
{
    label(page, QStringLiteral("TextHeader"), QStringLiteral("Options:"), onPage(20, 63, 96, 20),
          Align::Right);
    mTextRemoveCodesCheck = check(page, QStringLiteral("TextRemoveCodesCheck"),
                                  QStringLiteral("Remove Timecodes"), onPage(132, 64, 243, 20));
    mTextRemoveLabel =
        label(page, QStringLiteral("TextRemoveLabel"),
              QStringLiteral("If checked, timecodes will be stripped out. Only your annotations will "
                             "be exported."),
              onPage(132, 96, 488, 31), Align::Left, Font::Small);
}

void ExportWizard::buildPage1(QWidget* page)
{
    label(page, QStringLiteral("TabularOptionLabel"), QStringLiteral("Options:"), onPage(20, 63, 96, 20),
          Align::Right);
    // The text stays empty here; manageFieldBasedFormat fills in the name of the format shown.
    mFieldFormatWarning =
        label(page, QStringLiteral("FieldFormatWarning"), QString(), onPage(132, 63, 350, 20));
    mExportOutPointsCheck = check(page, QStringLiteral("ExportOutPointsCheck"),
                                  QStringLiteral("Export Out Points"), onPage(132, 95, 243, 20));
    label(page, QStringLiteral("TabularOutLabel"),
          QStringLiteral(
              "If checked, both IN and OUT points will be exported. Verbexa infers out points by checking "
              "for timecodes that followed only by white space (e.g. at the end of paragraphs)."),
          onPage(132, 126, 488, 42), Align::Left, Font::Small);
    mExportDurations = check(page, QStringLiteral("ExportDurations"), QStringLiteral("Export Durations"),
                             onPage(164, 165, 243, 20));
    label(page, QStringLiteral("TabularOutLabel2"),
          QStringLiteral("If checked, also export the duration of each IN/OUT pair."),
          onPage(164, 196, 452, 28), Align::Left, Font::Small);
    mExportSpeakerNamesCheck = check(page, QStringLiteral("ExportSpeakerNamesCheck"),
                                     QStringLiteral("Export Speaker Names"), onPage(132, 237, 243, 20));
    label(page, QStringLiteral("TabularOutLabel1"),
          QStringLiteral(
              "If checked, speaker names at the start of entries will be exported as a separate field. "
              "Speaker names are normally separated from the rest of the text with \":\", but this may be "
              "changed."),
          onPage(132, 268, 488, 59), Align::Left, Font::Small);
    label(page, QStringLiteral("StaticText10"), QStringLiteral("Speaker Name Delimiter:"),
          onPage(132, 323, 183, 20), Align::Right);
    mSpeakerDelimiterField =
        place(new ZanTextField(page), QStringLiteral("SpeakerDelimiterField"), onPage(327, 322, 80, 22));
    // Durations are pairs of IN and OUT points, so they follow the out points' check box.
    connect(mExportOutPointsCheck, &QCheckBox::toggled, mExportDurations, &QWidget::setEnabled);
    // The connection acts only on a change, so the starting state is set by hand.
    mExportDurations->setEnabled(mExportOutPointsCheck->isChecked());
}

void ExportWizard::buildPage2(QWidget* page)
{
    // The Note entry of mOptionsPages sets the text for the format shown.
    mBlankLabel = label(page, QStringLiteral("BlankLabel"), QString(), onPage(132, 63, 488, 22));
}

void ExportWizard::buildPage3(QWidget* page)
{
    label(page, QStringLiteral("TextHeader1"), QStringLiteral("Commands:"), onPage(20, 63, 96, 20),
          Align::Right);
    mSTLVariableField =
        place(new ZanTextArea(page), QStringLiteral("STLVariableField"), onPage(132, 62, 304, 133));
    mSTLVariableField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label(page, QStringLiteral("TextHeader11"),
          QStringLiteral(
              "Use this field to define STL formatting commands, e.g. \"$FontName = Arial\", that should "
              "appear at the start of the exported file."),
          onPage(448, 64, 172, 131), Align::Left, Font::Small);
}

void ExportWizard::buildPage4(QWidget* page)
{
    label(page, QStringLiteral("TextHeader12"), QStringLiteral("XML Template:"), onPage(20, 64, 96, 20),
          Align::Right);
    mFCPTemplateField =
        place(new ZanTextArea(page), QStringLiteral("FCPTemplateField"), onPage(132, 64, 304, 180));
    mFCPTemplateField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont small = mFCPTemplateField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    mFCPTemplateField->setFont(small);
    label(page, QStringLiteral("TextHeader111"),
          QStringLiteral(
              "Verbexa needs an XML document that can serve as a template for the exported subtitles. You "
              "can use the default template or load your own template file that you export from Final Cut "
              "Pro 7.\n\nIn general, you'll want to load your own template. See the Verbexa User Guide to "
              "learn more about how to create a template in Final Cut Pro 7."),
          onPage(448, 66, 172, 200), Align::Left, Font::Small);
    mFCPUseDefault = button(page, QStringLiteral("FCPUseDefault"), QStringLiteral("Use Default"),
                            onPage(132, 256, 120, 20));
    mFCPUseDefault->setToolTip(QStringLiteral("Use Verbexa's default Final Cut Pro 7 template"));
    mFCPLoadXMLFile = button(page, QStringLiteral("FCPLoadXMLFile"), QStringLiteral("Load from File..."),
                             onPage(264, 256, 120, 20));
    mFCPLoadXMLFile->setToolTip(QStringLiteral("Use a custom Final Cut Pro 7 template of your choosing"));
    // Both buttons only replace the text in the field; the format receives it when
    // updateCurrentFormat reads the page.
    connect(mFCPUseDefault, &QPushButton::clicked, this, &ExportWizard::useDefaultTemplate);
    connect(mFCPLoadXMLFile, &QPushButton::clicked, this, &ExportWizard::loadTemplateFile);
}

int ExportWizard::currentPage() const
{
    return mOptionsPanel->currentIndex();
}

// displayFormat selects the popup's row itself and sets fBlockEvents meanwhile; without this check
// that selection would call displayFormat again from within. A negative row means that nothing is
// selected.
void ExportWizard::formatPopupChanged(int row)
{
    if (fBlockEvents || row < 0)
        return;
    displayFormat(mFormatPopup->itemData(row).toString());
}

// Typing only refreshes the tool tip. mTarget keeps its value until updateCurrentFormat reads the
// field.
void ExportWizard::fileNameChanged()
{
    mShortFileNameField->setToolTip(getFileNameHelpTag());
}

// Takes the document whose kept formats and export file the wizard starts from. getFormat consults
// it on the first use of a format and remembers the result, so the document must be set before
// displayFormat; otherwise the copies start out as newly created formats. The end time is only
// passed on to the export.
void ExportWizard::setDocument(TranscriptDocument* document, const TimeCode& endTime)
{
    mDocument = document;
    mEndTime = endTime;
    if (document != nullptr)
        setTargetFile(document->exportFile());
}

void ExportWizard::preflight()
{
    updateTargetFile();
    if (mTarget) {
        // The whole name is selected so that typing replaces it. Without a target the field is
        // disabled and is left alone.
        mShortFileNameField->setFocus();
        mShortFileNameField->selectAll();
    }
}

// Looks in turn at the copies already made, the format kept by the document, and a new one. A
// second visit returns the same copy, so options changed before switching away are still there.
// The document's format is cloned, which keeps edits out of it until the settings are applied. The
// result is null when no format can be made for the id, and nothing is remembered then.
std::shared_ptr<ForeignDataFormat> ExportWizard::getFormat(const QString& id)
{
    const auto found = mFormats.find(id);
    if (found != mFormats.end())
        return found->second;
    std::shared_ptr<ForeignDataFormat> copy;
    if (mDocument != nullptr) {
        const std::shared_ptr<DocumentDataFormat> kept = mDocument->getDataFormat(id);
        if (const auto* format = dynamic_cast<const ForeignDataFormat*>(kept.get()))
            copy = format->cloneFormat();
    }
    if (!copy)
        copy = ForeignDataFormat::create(id);
    if (copy)
        mFormats[id] = copy;
    return copy;
}

// Sets the target, its folder, the name field and the Export button together, since they must
// agree. updateCurrentFormat reads the field only while mTargetFolder is set, which keeps the hint
// from being taken for a file name.
void ExportWizard::setTargetFile(const FileUtilities::OptionalItem& file)
{
    mTarget = file;
    if (file) {
        mTargetFolder = file->absolutePath();
        mShortFileNameField->setText(file->fileName());
        mShortFileNameField->setEnabled(true);
    } else {
        // The field then holds a hint, no name to read.
        mTargetFolder.reset();
        mShortFileNameField->setText(QStringLiteral("(click the Choose button to define a file)"));
        mShortFileNameField->setEnabled(false);
    }
    // setText signals only a changed text, so the tool tip is set here as well: the same name in
    // another folder needs a new one.
    mShortFileNameField->setToolTip(getFileNameHelpTag());
    mExportButton->setEnabled(mTarget.has_value());
}

QString ExportWizard::getFileNameHelpTag() const
{
    if (!mTargetFolder)
        return QStringLiteral("Choose a file to export to.");
    return QStringLiteral("Export to '") + mShortFileNameField->text() + QStringLiteral("' in ") +
           QDir::toNativeSeparators(*mTargetFolder);
}

void ExportWizard::updateTargetFile()
{
    if (!mTarget || !mCurrentFormat)
        return;
    // mid(1) drops the leading dot, so ".srt" becomes "srt". An extension that is empty or holds a
    // further dot leaves the target's name as it is.
    const QString extension = mCurrentFormat->getPreferredExtension().mid(1);
    if (extension.isEmpty() || extension.contains(QLatin1Char('.')))
        return;
    setTargetFile(FileUtilities::changeExtension(*mTarget, extension));
}

// Switches the wizard to another format. The controls still show the old one, so
// updateCurrentFormat must store them first; only then may mCurrentFormat be replaced. Events stay
// blocked throughout, because selecting the row signals a change of the popup.
void ExportWizard::displayFormat(const QString& formatID)
{
    fBlockEvents = true;
    updateCurrentFormat();
    mCurrentFormat = getFormat(formatID);
    for (int row = 0; row < mFormatPopup->count(); ++row) {
        if (mFormatPopup->itemData(row).toString().compare(formatID, Qt::CaseInsensitive) == 0) {
            mFormatPopup->setCurrentIndex(row);
            break;
        }
    }
    // Where the panel stays for a format that has no options entry or whose manage function
    // refuses it. The proper page is brought up only after its controls are filled and the window
    // is resized.
    mOptionsPanel->setCurrentIndex(BlankPage);
    ForeignDataFormat* format = mCurrentFormat.get();
    if (const OptionsPage* options = format ? optionsPageOf(*format) : nullptr) {
        if (options->manage(*format, 1)) {
            resizeToFit(options->fit);
            mOptionsPanel->setCurrentIndex(options->page);
        }
    }
    // updateCurrentFormat has already read the field, so a typed name is kept and only its
    // extension follows the format: "talk.txt" becomes "talk.srt" when the new format prefers
    // ".srt".
    updateTargetFile();
    // The advanced dialog can edit only a BaseTextFormat. WebVTT is left out: its files are UTF-8
    // by definition, so there is no encoding to choose.
    mEditAdvancedOptions->setEnabled(dynamic_cast<BaseTextFormat*>(format) != nullptr &&
                                     dynamic_cast<WebVTTFormat*>(format) == nullptr);
    fBlockEvents = false;
}

// Reads the page's controls into the current format and the name field into mTarget. Before the
// first format is displayed there is nothing to read, and it returns at once.
void ExportWizard::updateCurrentFormat()
{
    if (!mCurrentFormat)
        return;
    if (const OptionsPage* options = optionsPageOf(*mCurrentFormat))
        options->manage(*mCurrentFormat, 2);
    // The field shows the name in the target's folder, but the user may type a path as well: it
    // names the file to export to. Text that names no file (nothing, "..") clears the target, and
    // the export asks for one; the field is read again every time, always in the folder it was
    // filled for, so the next name typed is the target and a typed path is never read twice over.
    if (mTargetFolder)
        mTarget = ExportFileNames::typedFile(QDir(*mTargetFolder), mShortFileNameField->text());
}

// The pointer leads into mOptionsPages, which is filled once in the constructor, so it stays valid
// as long as the wizard. Null means that the format's kind of options has no entry.
const ExportWizard::OptionsPage* ExportWizard::optionsPageOf(const ForeignDataFormat& format) const
{
    const auto found = mOptionsPages.find(ForeignDataFormat::exportOptions(format.id()));
    return found == mOptionsPages.end() ? nullptr : &found->second;
}

// A direction other than 1 or 2 changes nothing, here and in the other manage methods.
void ExportWizard::managePlainTextFormat(PlainTextFormat& format, int direction)
{
    if (direction == 1)
        mTextRemoveCodesCheck->setChecked(format.getStripTimeCodes());
    else if (direction == 2)
        format.setStripTimeCodes(mTextRemoveCodesCheck->isChecked());
}

void ExportWizard::manageFieldBasedFormat(FieldBasedFormat& format, int direction)
{
    if (direction == 1) {
        mFieldFormatWarning->setText(QStringLiteral("These settings are specific to ") +
                                     ForeignDataFormat::displayName(format.id()));
        mExportOutPointsCheck->setChecked(format.getOutField());
        // setChecked signals only a change, so the durations box is set explicitly for the case
        // that the out points box already had the right state.
        mExportDurations->setEnabled(mExportOutPointsCheck->isChecked());
        mExportSpeakerNamesCheck->setChecked(format.getSpeakerField());
        mSpeakerDelimiterField->setText(format.getSpeakerDelimiter());
        mExportDurations->setChecked(format.getDurationField());
    } else if (direction == 2) {
        format.setOutField(mExportOutPointsCheck->isChecked());
        format.setSpeakerField(mExportSpeakerNamesCheck->isChecked());
        format.setSpeakerDelimiter(mSpeakerDelimiterField->text());
        // A disabled box keeps its tick, so the choice of durations is stored even while out
        // points are off.
        format.setDurationField(mExportDurations->isChecked());
    }
}

// The commands pass both ways as plain text; none of them is checked here.
void ExportWizard::manageSTLFormat(STLFormat& format, int direction)
{
    if (direction == 1)
        mSTLVariableField->setPlainText(format.getVariables());
    else if (direction == 2)
        format.setVariables(mSTLVariableField->toPlainText());
}

void ExportWizard::manageFCPFormat(FinalCutProFormat& format, int direction)
{
    if (direction == 1)
        mFCPTemplateField->setPlainText(format.getTemplate());
    else if (direction == 2)
        format.setTemplate(mFCPTemplateField->toPlainText());
}

// Makes the panel end 32 below the given control and changes the window's height by the same
// amount. Take a window 600 high whose panel runs from 58 to 446, and a control whose bottom edge
// is at 276: the panel should end at 308, so the height becomes 600 + 308 - 446 = 462. A second
// call then computes 462 + 308 - 308 and changes nothing.
void ExportWizard::resizeToFit(const QWidget* control)
{
    // mapTo needs an ancestor of the control. The panel's parent is one, and the panel's geometry
    // is given in its coordinates, so the two rectangles can be compared.
    const QRect controlRect(control->mapTo(mOptionsPanel->parentWidget(), QPoint(0, 0)), control->size());
    const QRect panel = mOptionsPanel->geometry();
    const QSize designed = designedSize();
    const int newHeight =
        designed.height() + (controlRect.top() + controlRect.height() + 32) - (panel.top() + panel.height());
    if (mScrolling)
        mScrolling->setDesignedSize(QSize(designed.width(), newHeight));
    else
        setFixedSize(designed.width(), newHeight);
    // Must follow the new size, from which the positions are computed.
    placeAnchoredControls();
}

// The panel takes the height left between its top and the bottom strip: 600 - 58 - 154 = 388. The
// bottom controls are shifted from their designed rectangles and not from their current ones, so
// repeated calls do not add up. In a window 138 lower than the design, the Export button goes from
// 560 to 422.
void ExportWizard::placeAnchoredControls()
{
    const int height = designedSize().height();
    const int shift = height - kDesignedHeight;
    mOptionsPanel->setGeometry(kPanelLeft, kPanelTop, 621, height - kPanelTop - kPanelToBottom);
    for (const auto& [control, designed] : mBottomControls)
        control->setGeometry(designed.translated(0, shift));
}

// Hands over every copy in mFormats and not only the one shown, so options changed on formats
// visited earlier are kept too. updateCurrentFormat must come first, or the latest edits on the
// page would be missing. Without a target the document's export file is not changed.
void ExportWizard::applyCurrentSettings()
{
    updateCurrentFormat();
    if (mDocument != nullptr) {
        for (const auto& [id, copy] : mFormats)
            mDocument->setDataFormat(*copy);
        if (mTarget)
            mDocument->setExportFile(*mTarget);
    }
    sReplaceWithoutAsking = mReplaceWithoutAskingCheck->isChecked();
}

// Export applies the settings before it writes, so they are kept even when the export fails or the
// user declines to overwrite; the window then stays open for another try. Cancel closes without
// reading the controls.
void ExportWizard::dismiss(bool exportNow)
{
    if (!exportNow) {
        hide();
        done(Rejected);
        return;
    }
    applyCurrentSettings();
    if (doExport()) {
        hide();
        done(Accepted);
    }
}

bool ExportWizard::doExport()
{
    // The target can be missing although the Export button was enabled, because
    // updateCurrentFormat clears it when the typed text names no file.
    if (!mTarget || !mCurrentFormat || mDocument == nullptr) {
        DialogUtilities::dlgDisplayMessage(QStringLiteral("Please select a target file to export to."),
                                           QString(), QStringLiteral("Select a File"));
        return false;
    }
    // isSymLink() covers a link whose file is missing, for which exists() is false.
    if (mTarget->exists() || mTarget->isSymLink()) {
        if (!mReplaceWithoutAskingCheck->isChecked() && !DialogUtilities::dlgConfirmOverwrite(*mTarget))
            return false;
    }
    // The existing file is not deleted first: the format writes the new file beside it and puts it
    // in its place only when it is complete, so a failed export leaves the old file as it was.
    mCurrentFormat->setExportFIle(*mTarget);
    mCurrentFormat->exportDocument(*mDocument, mEndTime);
    // The outcome is read from the format's own error state, which also supplies the message and
    // the explanation.
    if (!mCurrentFormat->isError())
        return true;
    DialogUtilities::dlgDisplayMessage(QStringLiteral("Export Error: ") + mCurrentFormat->getErrorMessage(),
                                       mCurrentFormat->getErrorExplanation(), QStringLiteral("Export Error"));
    return false;
}

// Asks for the target, starting in the first folder known: the target's, the document's, then that
// of the last saved document. With no target the suggested name is "export" plus the format's
// extension, such as "export.srt". Without a format, or for one that has no file type, the dialog
// filters for text files. A dismissed dialog leaves the target as it was.
void ExportWizard::chooseFile()
{
    const FormatFileType* type = mCurrentFormat ? mCurrentFormat->getFileType() : nullptr;
    if (type == nullptr)
        type = &FormatFileType::TextFile();
    QString suggested = QStringLiteral("export") +
                        (mCurrentFormat ? mCurrentFormat->getPreferredExtension() : QStringLiteral(".txt"));
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::SaveFile);
    request.title = QStringLiteral("Select an Export Destination");
    request.action.caption = QStringLiteral("Export");
    request.filters = QStringList{type->dialogFilter()};
    if (mTarget) {
        suggested = mTarget->fileName();
        request.initialFolder = mTarget->absolutePath();
    } else if (mDocument != nullptr && mDocument->file()) {
        request.initialFolder = mDocument->file()->absolutePath();
    } else if (DialogUtilities::mLastSavedDocFile) {
        request.initialFolder = DialogUtilities::mLastSavedDocFile->absolutePath();
    }
    request.suggestedName = suggested;
    const DialogAnswer answer = DialogUtilities::responder()->respond(request);
    if (answer.file)
        setTargetFile(FileUtilities::Item(*answer.file));
}

// The dialog edits the wizard's working copy, so its OK reaches the document only when the
// settings are applied. The cast gives null for other formats and when there is no format, and
// nothing opens then.
void ExportWizard::editAdvancedOptions()
{
    if (auto* text = dynamic_cast<BaseTextFormat*>(mCurrentFormat.get()))
        DialogUtilities::dlgExportAdvancedEncoding(text);
}

void ExportWizard::useDefaultTemplate()
{
    mFCPTemplateField->setPlainText(FinalCutProTemplate::defaultTemplate());
}

void ExportWizard::loadTemplateFile()
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::OpenFile);
    request.filters = QStringList{FormatFileType::XMLFile().dialogFilter()};
    const DialogAnswer answer = DialogUtilities::responder()->respond(request);
    if (!answer.file)
        return;
    // The size is looked up first, so that a file that is too large is refused before its content
    // is read.
    const QFileInfo file(*answer.file);
    // A template is a small XML document; a wrong pick of a huge file must not fill the memory.
    if (file.size() > MaximumTemplateSize) {
        DialogUtilities::dlgDisplayMessage(
            QStringLiteral("The file \"") + file.fileName() +
                QStringLiteral("\" is too large to be a template."),
            QStringLiteral("A Final Cut Pro 7 template may hold at most 4 MB."),
            QStringLiteral("Template Too Large"));
        return;
    }
    try {
        // The limit is passed again because the file may have grown since its size was looked up.
        const QByteArray bytes = FileUtilities::readFileBytes(file.absoluteFilePath(), MaximumTemplateSize);
        // Bytes that are not valid UTF-8 become replacement characters and do not raise an error.
        mFCPTemplateField->setPlainText(QString::fromUtf8(bytes));
    } catch (const IOException&) {
        // A file that cannot be read leaves the template as it was.
    }
}
