/*
 * Saves still frames of a window's video as JPEG files. The choices live in one static record that
 * the controls write to as the user changes them, so they are kept even after Cancel. Saving runs
 * from dismiss(true) to exportImages, which gets the times from getFrameTimes, checks the file
 * names, asks about very long or overwriting runs, and only then fetches and writes pictures. The
 * names depend on mTimeFormatter, which updateExampleName sets up, so that method must run after a
 * change of the mode, the interval unit or the window.
 */
#include "exportui/ExportTimeSeriesDialog.h"

#include "controls/CP_PushButton.h"
#include "controls/DialogControls.h"
#include "controls/DialogUtilities.h"
#include "controls/ZDK_Controls.h"
#include "editing/ZanTextField.h"
#include "exportui/ExportFileNames.h"
#include "exportui/StillFrameWriter.h"
#include "exportui/TimeSeries.h"
#include "exportui/TimeSeriesWindow.h"
#include "media/MediaProvider.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

#include <limits>

using namespace DialogControls;

// The record is created on first use and lives until the program ends; callers get a reference and
// change it in place.
ExportTimeSeriesDialog::Remembered& ExportTimeSeriesDialog::remembered()
{
    static Remembered values;
    return values;
}

ExportTimeSeriesDialog::ExportTimeSeriesDialog(QWidget* parent) : QDialog(parent)
{
    shapeWindow(this, QStringLiteral("Save Time Series as Images"), 488, 259, false);
    label(this, QStringLiteral("StaticText1"), QStringLiteral("Save an image:"), QRect(20, 20, 100, 20),
          Align::Right);
    mRadioEveryTimeCode = new QRadioButton(QStringLiteral("Of every timecode in the transcript"), this);
    mRadioEveryTimeCode->setObjectName(QStringLiteral("RadioEveryTimeCode"));
    mRadioEveryTimeCode->setGeometry(132, 20, 336, 20);
    mRadioEveryTimeCode->setChecked(true);
    mRadioInterval = new QRadioButton(QStringLiteral("Every"), this);
    mRadioInterval->setObjectName(QStringLiteral("RadioInterval"));
    mRadioInterval->setGeometry(132, 48, 70, 20);
    mIntervalField = new ZanTextField(this);
    mIntervalField->setObjectName(QStringLiteral("IntervalField"));
    mIntervalField->setGeometry(204, 47, 40, 22);
    mIntervalField->setText(QStringLiteral("30"));
    mIntervalPopup = new QComboBox(this);
    mIntervalPopup->setObjectName(QStringLiteral("IntervalPopup"));
    mIntervalPopup->setGeometry(252, 48, 120, 20);
    mIntervalPopup->addItems(
        {QStringLiteral("Frames"), QStringLiteral("Seconds"), QStringLiteral("Minutes")});
    mIntervalPopup->setCurrentIndex(1);
    label(this, QStringLiteral("StaticText2"), QStringLiteral("To:"), QRect(20, 84, 100, 20), Align::Right);
    mChooseFolderButton = button(this, QStringLiteral("ChooseFolderButton"), QStringLiteral("Choose Folder"),
                                 QRect(132, 84, 120, 20));
    mFolderLabel = label(this, QStringLiteral("FolderLabel"), QStringLiteral("Untitled"),
                         QRect(132, 110, 336, 30), Align::Left, Font::Small);
    mFolderLabel->setStyleSheet(QStringLiteral("color: #808080"));
    label(this, QStringLiteral("StaticText3"), QStringLiteral("With prefix:"), QRect(20, 152, 100, 20),
          Align::Right);
    mPrefixField = new ZanTextField(this);
    mPrefixField->setObjectName(QStringLiteral("PrefixField"));
    mPrefixField->setGeometry(132, 151, 200, 22);
    mPrefixField->setText(QStringLiteral("image_"));
    mExampleName =
        label(this, QStringLiteral("ExampleName"), QStringLiteral("Example file name: prefix_HHMMSSFF.jpg"),
              QRect(132, 178, 336, 20), Align::Left, Font::Small);
    mExampleName->setStyleSheet(QStringLiteral("color: #505050"));
    mCancelButton =
        button(this, QStringLiteral("CancelButton"), QStringLiteral("Cancel"), QRect(296, 219, 80, 20));
    mSaveButton = button(this, QStringLiteral("SaveButton"), QStringLiteral("Save"), QRect(388, 219, 80, 20));
    mSaveButton->setDefault(true);

    // Opening: the remembered choices come back without counting as new choices.
    ZDK_Controls::swap(mCancelButton, mSaveButton);
    // This happens before the signals are connected below, so filling the fields runs none of the
    // handlers that write to the record.
    Remembered& values = remembered();
    mRestoring = true;
    // Besides storing the folder back unchanged, this fills the label and enables Save only when
    // there is a folder.
    setTargetFolder(values.targetFolder);
    (values.useTranscriptTimeCodes ? mRadioEveryTimeCode : mRadioInterval)->setChecked(true);
    // The row is kept within the popup's three: 0 for frames, 1 for seconds, 2 for minutes. A
    // stored 5 would select minutes.
    mIntervalPopup->setCurrentIndex(static_cast<int>(std::clamp<qint64>(values.intervalIndex, 0, 2)));
    mIntervalField->setText(QString::number(values.intervalValue));
    mPrefixField->setText(values.prefix);
    mRestoring = false;

    connect(mRadioEveryTimeCode, &QRadioButton::clicked, this, [this] {
        remembered().useTranscriptTimeCodes = true;
        updateExampleName();
    });
    connect(mRadioInterval, &QRadioButton::clicked, this, [this] {
        remembered().useTranscriptTimeCodes = false;
        updateExampleName();
    });
    connect(mIntervalField, &QLineEdit::textChanged, this,
            [](const QString& text) { remembered().intervalValue = TimeSeries::wholeNumber(text); });
    // Picking a unit also selects the interval mode. setChecked does not emit clicked, so the
    // radio button's own handler does not run and the mode has to be recorded here as well.
    // activated comes from the user's choice and not from setCurrentIndex.
    connect(mIntervalPopup, &QComboBox::activated, this, [this](int row) {
        mRadioInterval->setChecked(true);
        remembered().useTranscriptTimeCodes = false;
        remembered().intervalIndex = row;
        updateExampleName();
    });
    connect(mChooseFolderButton, &QPushButton::clicked, this, &ExportTimeSeriesDialog::chooseFolder);
    connect(mPrefixField, &QLineEdit::textChanged, this, [this](const QString& text) {
        remembered().prefix = text;
        updateExampleName();
    });
    connect(mSaveButton, &QPushButton::clicked, this, [this] { dismiss(true); });
    connect(mCancelButton, &QPushButton::clicked, this, [this] { dismiss(false); });
}

void ExportTimeSeriesDialog::showDialog(TimeSeriesWindow& window)
{
    auto dialog = std::make_unique<ExportTimeSeriesDialog>();
    dialog->setWindow(&window);
    dialog->setWindowModality(Qt::ApplicationModal);
    // exec() returns once dismiss has called done(). The dialog has no parent, so the unique_ptr
    // is what deletes it.
    dialog->exec();
    dialog->close();
}

// The window is not owned and must outlive its use here. It supplies the frame rate and the
// omit-frames setting, so the formatter and the sample name are refreshed at once.
void ExportTimeSeriesDialog::setWindow(TimeSeriesWindow* window)
{
    mWindow = window;
    updateExampleName();
}

void ExportTimeSeriesDialog::setTargetFolder(const FileUtilities::OptionalItem& folder)
{
    remembered().targetFolder = folder;
    ZDK_Controls::setText(mFolderLabel, folder ? QDir::toNativeSeparators(folder->absoluteFilePath())
                                               : QStringLiteral("Select a target folder for the images."));
    mSaveButton->setEnabled(folder.has_value());
}

void ExportTimeSeriesDialog::chooseFolder()
{
    DialogRequest request = DialogRequest::fileDialog(DialogRequest::Kind::ChooseFolder);
    if (remembered().targetFolder)
        request.initialFolder = remembered().targetFolder->absoluteFilePath();
    const DialogAnswer answer = DialogUtilities::responder()->respond(request);
    // Without an answer the earlier folder stays.
    if (answer.file)
        setTargetFolder(FileUtilities::Item(*answer.file));
}

// The finest field follows the unit: steps of frames need the frame number, steps of seconds end
// at the seconds and steps of minutes at the minutes. For transcript timecodes the frames are
// dropped when the window omits them. Each case has its counterpart in getNamePattern, and the two
// must change together.
QString ExportTimeSeriesDialog::getNameTemplate() const
{
    if (mRadioEveryTimeCode->isChecked())
        return mWindow != nullptr && mWindow->getOmitFrames() ? QStringLiteral("%2h%2m%2s")
                                                              : QStringLiteral("%2h%2m%2s%f");
    switch (mIntervalPopup->currentIndex()) {
    case 0:
        return QStringLiteral("%2h%m%s%f");
    case 2:
        return QStringLiteral("%2h%m");
    default:
        return QStringLiteral("%2h%m%s");
    }
}

// The readable form of getNameTemplate for the sample label, chosen by the same conditions; it
// does not affect the files written. With the prefix "image_" and the unit seconds, the label
// reads "Sample file name: image_HHMMSS.jpg".
QString ExportTimeSeriesDialog::getNamePattern() const
{
    if (mRadioEveryTimeCode->isChecked())
        return mWindow != nullptr && mWindow->getOmitFrames() ? QStringLiteral("HHMMSS")
                                                              : QStringLiteral("HHMMSSFF");
    switch (mIntervalPopup->currentIndex()) {
    case 0:
        return QStringLiteral("HHMMSSFF");
    case 2:
        return QStringLiteral("HHMM");
    default:
        return QStringLiteral("HHMMSS");
    }
}

// Does more than refresh the label: it loads the rate, the omit-frames setting and the template
// into mTimeFormatter, which getImageFileName reads. Leaving it out after a change of mode would
// save the files under names in the earlier mode's form. Without a window there is no rate to
// read, so nothing changes.
void ExportTimeSeriesDialog::updateExampleName()
{
    if (mWindow == nullptr)
        return;
    mTimeFormatter.setRate(mWindow->getFPS());
    mTimeFormatter.setOmitFrames(mWindow->getOmitFrames());
    mTimeFormatter.setTemplate(getNameTemplate());
    ZDK_Controls::setText(mExampleName, QStringLiteral("Sample file name: ") + remembered().prefix +
                                            getNamePattern() + QStringLiteral(".jpg"));
}

QString ExportTimeSeriesDialog::getImageFileName(const TimeCode& time) const
{
    return remembered().prefix + mTimeFormatter.format(time) + QStringLiteral(".jpg");
}

// A caller that passes truncated gets a list limited by kConfirmAbove and learns whether it was
// cut; one that passes null gets the full run. The transcript's own timecodes are not limited, so
// for them truncated stays false. Without a window the list is empty.
std::vector<TimeCode> ExportTimeSeriesDialog::getFrameTimes(bool* truncated) const
{
    if (truncated != nullptr)
        *truncated = false;
    if (mWindow == nullptr)
        return {};
    if (mRadioEveryTimeCode->isChecked())
        return mWindow->getTranscriptTimeCodes();
    const qint64 count = TimeSeries::wholeNumber(mIntervalField->text());
    // A step of zero could not move the run on from its start, so such a count gives no times.
    if (count <= 0)
        return {};
    const TimeCode step = TimeSeries::interval(mWindow->getFPS(), count, mIntervalPopup->currentIndex());
    MediaProvider& provider = mWindow->getCurrentProvider();
    const qsizetype limit =
        truncated != nullptr ? TimeSeries::kConfirmAbove : std::numeric_limits<qsizetype>::max();
    return TimeSeries::run(provider.adjustedStartTime(), provider.adjustedEndTime(), step, limit, truncated);
}

// A save that is declined or fails leaves the dialog open, so the user can change the choices and
// try again. Cancel skips the export and closes at once.
void ExportTimeSeriesDialog::dismiss(bool save)
{
    if (save && !exportImages())
        return;
    hide();
    done(save ? Accepted : Rejected);
}

// Works in two passes. The first computes every path and can still stop with nothing written; the
// second fetches and writes the pictures. A question answered with no returns false, and dismiss
// then keeps the dialog open.
bool ExportTimeSeriesDialog::exportImages()
{
    mOutcome = Outcome();
    const FileUtilities::OptionalItem folder = remembered().targetFolder;
    if (!folder || mWindow == nullptr)
        return false;
    bool truncated = false;
    std::vector<TimeCode> times = getFrameTimes(&truncated);
    if (truncated) {
        if (!DialogUtilities::dlgConfirmAction(QStringLiteral("Save"),
                                               QStringLiteral("This saves more than ") +
                                                   QString::number(TimeSeries::kConfirmAbove) +
                                                   QStringLiteral(" images."),
                                               QStringLiteral("Do you want to save all of them?")))
            return false;
        // The first list was cut at the limit, so the run is computed again in full now that the
        // user has agreed to it.
        times = getFrameTimes(nullptr);
    }
    const QDir directory(folder->absoluteFilePath());
    // Every name must be a plain file name of the chosen folder; a prefix holding a path is refused
    // before anything is written.
    std::vector<QString> paths;
    paths.reserve(times.size());
    int existing = 0;
    for (const TimeCode& time : times) {
        const FileUtilities::OptionalItem file =
            ExportFileNames::childFile(directory, getImageFileName(time));
        if (!file) {
            DialogUtilities::dlgDisplayMessage(
                QStringLiteral("The prefix \"") + remembered().prefix +
                    QStringLiteral("\" cannot be used in a file name."),
                QStringLiteral(
                    "The prefix must not contain \"/\"; the images are saved in the chosen folder."),
                QStringLiteral("Save Time Series as Images"));
            return false;
        }
        // exists() follows a link, so a link whose file is missing is noticed only through
        // isSymLink().
        if (file->exists() || file->isSymLink())
            ++existing;
        // paths[i] belongs to times[i]; the writing loop below relies on that.
        paths.push_back(file->absoluteFilePath());
    }
    if (existing > 0 && !DialogUtilities::dlgConfirmAction(
                            QStringLiteral("Replace"),
                            QString::number(existing) +
                                (existing == 1 ? QStringLiteral(" file already exists")
                                               : QStringLiteral(" files already exist")) +
                                QStringLiteral(" in this folder. Replace them?"),
                            QStringLiteral("Images of the same name are replaced by the new ones.")))
        return false;
    MediaProvider& provider = mWindow->getCurrentProvider();
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The times are adjusted ones, while getFrame is given raw time, hence the conversion.
        const QImage picture = provider.getFrame(provider.adjustedToRawTime(times[i]));
        if (picture.isNull()) {
            // A time without a picture is not a failure: it is counted apart and does not change
            // the result.
            ++mOutcome.skipped;
            continue;
        }
        QString error;
        if (StillFrameWriter::writeJpeg(picture, paths[i], &error)) {
            ++mOutcome.written;
        } else {
            if (mOutcome.failed == 0)
                mOutcome.firstFailure = QDir::toNativeSeparators(paths[i]) + QStringLiteral(": ") + error;
            ++mOutcome.failed;
        }
    }
    // Skipped times are not part of the total: 2 failed, 8 written and 3 skipped reads "2 of 10".
    // Files already written stay in the folder, so another Save finds them as existing and asks
    // before replacing them.
    if (mOutcome.failed > 0) {
        DialogUtilities::dlgDisplayMessage(QString::number(mOutcome.failed) + QStringLiteral(" of ") +
                                               QString::number(mOutcome.failed + mOutcome.written) +
                                               QStringLiteral(" images could not be saved."),
                                           QStringLiteral("The first one that failed: ") +
                                               mOutcome.firstFailure,
                                           QStringLiteral("Save Time Series as Images"));
        return false;
    }
    return true;
}
