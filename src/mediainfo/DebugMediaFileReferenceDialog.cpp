/*
 * Reports in a log field what a transcript's stored media reference contains and whether the media
 * file can be found again from it. The static entry point asks for the document, creates the
 * dialog and fills the log before the modal run starts, so the report is complete when the window
 * appears. The report ends early when there is no file, the document does not open or it holds no
 * reference. Otherwise each lookup is made in turn and its outcome is worded by one shared helper.
 */
#include "mediainfo/DebugMediaFileReferenceDialog.h"

#include "controls/DialogUtilities.h"
#include "controls/ModalRun.h"
#include "core/ui/LoggingTextarea.h"
#include "document/SavedFileDescription.h"
#include "document/VXDocument.h"

#include <QDir>
#include <QGridLayout>
#include <QPushButton>

#include <memory>

namespace {

// Absolute path with the platform's separators: on Windows C:/media/a.mp3 is shown as
// C:\media\a.mp3.
QString nativePathOf(const FileUtilities::Item& file)
{
    return QDir::toNativeSeparators(file.absoluteFilePath());
}

} // namespace

DebugMediaFileReferenceDialog::DebugMediaFileReferenceDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
{
    setWindowTitle(QStringLiteral("Media File"));
    setModal(true);
    resize(600, 400);

    mLogField = new LoggingTextarea(this);
    mLogField->setReadOnly(false);
    // The field is editable, so Tab would otherwise be typed into the text and the keyboard could
    // not move on to the Done button.
    mLogField->setTabChangesFocus(true);
    mLogField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mLogField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mDoneButton = new QPushButton(QStringLiteral("Done"), this);
    mDoneButton->setDefault(true);
    mDoneButton->setFixedWidth(80);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(mLogField, 0, 0);
    layout->addWidget(mDoneButton, 1, 0, Qt::AlignRight);
    connect(mDoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

DebugMediaFileReferenceDialog::~DebugMediaFileReferenceDialog() = default;

void DebugMediaFileReferenceDialog::inspectFile(QWidget* parent)
{
    const OptionalItem file = DialogUtilities::dlgSelectDocFile(false);
    if (!file)
        return;
    // With a parent the dialog is also a Qt child, which the parent deletes with itself. ModalRun
    // is given the smart pointer rather than the bare dialog, and the dialog is not touched after
    // the run.
    auto dialog = std::make_unique<DebugMediaFileReferenceDialog>(parent);
    dialog->openFile(file);
    ModalRun::execSurvivingParent(dialog);
}

void DebugMediaFileReferenceDialog::openFile(const OptionalItem& file)
{
    const QString error = QStringLiteral("Error");
    // inspectFile() has already returned when no file was chosen; this covers other callers of
    // this public method.
    if (!file) {
        mLogField->log(QStringLiteral("nil file reference"), error);
        return;
    }
    VXDocument document;
    if (!document.open(*file, false)) {
        mLogField->log(QStringLiteral("could not open the transcript file"), error);
        return;
    }
    const QString data = document.getElement(QStringLiteral("file.data"));
    if (data.isEmpty()) {
        mLogField->log(QStringLiteral("this transcript does not have a media file reference"), error);
        return;
    }
    const SavedFileDescription description(data);
    mLogField->log(description.platform, QStringLiteral("Platform"));
    mLogField->log(description.nativePath, QStringLiteral("Native Path"));
    // The stored text is logged even when empty; only the lines derived from it are left out then.
    // The relative path below is treated the same way, while missing alias data gets a line of its
    // own.
    if (!description.nativePath.isEmpty()) {
        mLogField->log(description.convertedNativePath(), QStringLiteral("Native Path (converted)"));
        reportOnFile(description.getFileViaNativePath(), QStringLiteral("Native Path (find)"));
    }
    mLogField->log(description.relativePath, QStringLiteral("Relative Path"));
    if (!description.relativePath.isEmpty())
        reportOnFile(description.getFileViaRelativePath(file), QStringLiteral("Relative Path (find)"));
    if (description.encodedAlias.isEmpty())
        mLogField->log(QStringLiteral("No alias data"), QStringLiteral("SaveInfo"));
    else
        reportOnFile(description.getFileViaAlias(), QStringLiteral("SaveInfo (find)"));
}

// Tells three outcomes apart: the lookup gave no item, it gave an item that exists, or it gave an
// item whose path leads to nothing. The optional must be tested first, since exists() and the path
// need a value.
void DebugMediaFileReferenceDialog::reportOnFile(const OptionalItem& file, const QString& label)
{
    if (!file)
        mLogField->log(QStringLiteral("Could not get a folderitem"), label);
    else if (file->exists())
        mLogField->log(QStringLiteral("Found ") + nativePathOf(*file), label);
    else
        mLogField->log(QStringLiteral("Got ref to non-existent file ") + nativePathOf(*file), label);
}
