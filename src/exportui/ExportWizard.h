#pragma once

#include "controls/DialogWindows.h"
#include "core/FileUtilities.h"
#include "formats/ForeignDataFormat.h"
#include "timecode/TimeCode.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CP_PushButton;
class FieldBasedFormat;
class FinalCutProFormat;
class PlainTextFormat;
class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;
class STLFormat;
class ScrollingContent;
class ZanTextArea;
class ZanTextField;

// "Export Settings": the user picks an export format, sets its options on the format's page and
// names the target file, then applies the settings to the document or exports. The wizard edits
// clones of the document's format objects and hands clones back only on Apply or Export; the
// chosen format object writes the file.
//
// The window keeps absolute, designed geometry. Its height follows the page shown: the option
// panel ends 32 pixels below the page's last control, and the controls under the panel keep their
// distance to the window's bottom edge.
class ExportWizard : public ExportWizardInterface
{
    Q_OBJECT
public:
    // The option pages, in the order of the panel.
    enum Page {
        PlainTextPage = 0,
        FieldBasedPage = 1,
        BlankPage = 2,
        STLPage = 3,
        FCPPage = 4,
        EmptyPage = 5
    };
    // Template files above this size are refused.
    static constexpr qint64 MaximumTemplateSize = 4 * 1024 * 1024;

    explicit ExportWizard(QWidget* parent = nullptr);
    ~ExportWizard() override;

    void setDocument(TranscriptDocument* document, const TimeCode& endTime) override;
    void displayFormat(const QString& formatID) override;
    void preflight() override;

    void applyCurrentSettings();
    // Cancel (false) hides the window; Export (true) applies, exports and hides it on success.
    void dismiss(bool exportNow);
    bool doExport();
    QString getFileNameHelpTag() const;
    std::shared_ptr<ForeignDataFormat> getFormat(const QString& id);
    void setTargetFile(const FileUtilities::OptionalItem& file);
    void updateCurrentFormat();
    void updateTargetFile();
    void resizeToFit(const QWidget* control);
    void chooseFile();
    void editAdvancedOptions();
    void useDefaultTemplate();
    void loadTemplateFile();

    void managePlainTextFormat(PlainTextFormat& format, int direction);
    void manageFieldBasedFormat(FieldBasedFormat& format, int direction);
    void manageSTLFormat(STLFormat& format, int direction);
    void manageFCPFormat(FinalCutProFormat& format, int direction);

    const FileUtilities::OptionalItem& target() const { return mTarget; }
    ForeignDataFormat* currentFormat() const { return mCurrentFormat.get(); }
    int currentPage() const;
    // The "Replace Existing File Without Asking" value last applied, for every wizard of this run.
    static bool replaceWithoutAsking();
    static void setReplaceWithoutAsking(bool on);

    void reject() override { dismiss(false); }

private:
    template <class Control> Control* place(Control* control, const QString& name, const QRect& geometry);
    void buildPage0(QWidget* page);
    void buildPage1(QWidget* page);
    void buildPage2(QWidget* page);
    void buildPage3(QWidget* page);
    void buildPage4(QWidget* page);
    // The page of one kind of options: the control the window's height fits when it shows, and
    // what moves a format's options to the controls (direction 1) or back (direction 2); false
    // when the format is not of the page's kind.
    struct OptionsPage
    {
        Page page;
        QWidget* fit;
        std::function<bool(ForeignDataFormat& format, int direction)> manage;
    };
    const OptionsPage* optionsPageOf(const ForeignDataFormat& format) const;
    void formatPopupChanged(int row);
    void fileNameChanged();
    // The window height at which the anchored controls stand where they were designed.
    static constexpr int kDesignedHeight = 600;
    void placeAnchoredControls();
    // The size the controls are laid out for, which the window may be smaller than.
    QSize designedSize() const;

    ScrollingContent* mScrolling = nullptr;
    bool fBlockEvents = false;
    std::shared_ptr<ForeignDataFormat> mCurrentFormat;
    TranscriptDocument* mDocument = nullptr;
    TimeCode mEndTime;
    std::map<QString, std::shared_ptr<ForeignDataFormat>> mFormats;
    std::map<ForeignDataFormat::ExportOptions, OptionsPage> mOptionsPages;
    FileUtilities::OptionalItem mTarget;
    // The folder of the last file the field was filled with, in which typed names are read; none
    // until the wizard had a file.
    std::optional<QString> mTargetFolder;

    // The controls below the option panel with their designed geometry.
    std::vector<std::pair<QWidget*, QRect>> mBottomControls;

    QComboBox* mFormatPopup = nullptr;
    QStackedWidget* mOptionsPanel = nullptr;
    ZanTextField* mShortFileNameField = nullptr;
    CP_PushButton* mChooseFileButton = nullptr;
    QCheckBox* mReplaceWithoutAskingCheck = nullptr;
    CP_PushButton* mEditAdvancedOptions = nullptr;
    CP_PushButton* mApplyButton = nullptr;
    CP_PushButton* mCancelButton = nullptr;
    CP_PushButton* mExportButton = nullptr;

    QCheckBox* mTextRemoveCodesCheck = nullptr;
    QLabel* mTextRemoveLabel = nullptr;
    QLabel* mFieldFormatWarning = nullptr;
    QCheckBox* mExportOutPointsCheck = nullptr;
    QCheckBox* mExportDurations = nullptr;
    QCheckBox* mExportSpeakerNamesCheck = nullptr;
    ZanTextField* mSpeakerDelimiterField = nullptr;
    QLabel* mBlankLabel = nullptr;
    ZanTextArea* mSTLVariableField = nullptr;
    ZanTextArea* mFCPTemplateField = nullptr;
    CP_PushButton* mFCPUseDefault = nullptr;
    CP_PushButton* mFCPLoadXMLFile = nullptr;
};
