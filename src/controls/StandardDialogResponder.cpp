#include "controls/StandardDialogResponder.h"

#include "controls/DialogUtilities.h"
#include "controls/ModalRun.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QWidget* parentWindow(const DialogRequest& request)
{
    auto* widget = qobject_cast<QWidget*>(request.parent.data());
    return widget != nullptr ? widget->window() : nullptr;
}

QMessageBox::Icon boxIcon(DialogRequest::Icon icon)
{
    switch (icon) {
    case DialogRequest::Icon::Note:
        return QMessageBox::Information;
    case DialogRequest::Icon::Caution:
        return QMessageBox::Warning;
    case DialogRequest::Icon::Stop:
        return QMessageBox::Critical;
    case DialogRequest::Icon::Default:
        break;
    }
    return QMessageBox::NoIcon;
}

// Puts the request's message in a line of its own above everything else in the dialog, where the
// desktop's save panels show theirs. The dialog's own grid moves down by one row to make room.
void addMessageLine(QFileDialog& dialog, const QString& message)
{
    auto* label = new QLabel(&dialog);
    label->setObjectName(StandardDialogResponder::FileDialogMessageName);
    // File names and other outside texts can reach it: shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(message);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        auto* column = qobject_cast<QBoxLayout*>(dialog.layout());
        if (column != nullptr)
            column->insertWidget(0, label);
        return;
    }
    struct Placed
    {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    for (int i = grid->count() - 1; i >= 0; --i) {
        Placed p{nullptr, 0, 0, 1, 1};
        grid->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(i);
        placed.push_back(p);
    }
    for (const Placed& p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan, p.item->alignment());
    grid->addWidget(label, 0, 0, 1, std::max(1, grid->columnCount()));
}

} // namespace

DialogAnswer StandardDialogResponder::respond(const DialogRequest& request)
{
    if (request.kind == DialogRequest::Kind::Message)
        return showMessage(request);
    if (request.kind == DialogRequest::Kind::SaveFile && request.documentFile)
        return DialogUtilities::answerDocumentSave(request);
    return showFileDialog(request);
}

DialogAnswer StandardDialogResponder::showMessage(const DialogRequest& request)
{
    QWidget* parent = parentWindow(request);
    // On the heap: its parent window may be destroyed while it is up, and deletes it then.
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(boxIcon(request.icon));
    box->setWindowTitle(request.title);
    box->setTextFormat(Qt::PlainText);
    box->setText(request.message);
    box->setInformativeText(request.explanation);
    // The texts come from anywhere (file names, exception messages) and are shown as written. The
    // box's text format covers its main text only, and the explanation's label would otherwise
    // guess whether its text is markup.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);

    const QString actionCaption =
        request.action.caption.isEmpty() ? QMessageBox::tr("OK") : request.action.caption;
    QPushButton* action = box->addButton(actionCaption, QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* alternate = nullptr;
    if (request.alternate.visible)
        alternate = box->addButton(request.alternate.caption, QMessageBox::DestructiveRole);
    if (request.cancel.visible)
        cancel = box->addButton(request.cancel.caption, QMessageBox::RejectRole);
    box->setDefaultButton(action);
    // Escape and the window's close box must never pick the alternate (destructive) choice.
    box->setEscapeButton(cancel != nullptr ? cancel : action);

    const bool sheet = request.modality == DialogRequest::Modality::Sheet && parent != nullptr;
    box->setWindowModality(sheet ? Qt::WindowModal : Qt::ApplicationModal);
    // Gone with its window: nothing was chosen, which counts as Cancel.
    if (!ModalRun::execSurvivingParent(box))
        return DialogAnswer::closed();

    QAbstractButton* clicked = box->clickedButton();
    if (clicked == nullptr)
        return DialogAnswer::closed();
    if (clicked == action)
        return DialogAnswer::pressed(DialogAnswer::Button::Action);
    if (cancel != nullptr && clicked == cancel)
        return DialogAnswer::pressed(DialogAnswer::Button::Cancel);
    if (alternate != nullptr && clicked == alternate)
        return DialogAnswer::pressed(DialogAnswer::Button::Alternate);
    return DialogAnswer::closed();
}

DialogAnswer StandardDialogResponder::showFileDialog(const DialogRequest& request)
{
    // On the heap, as a message box: a parent window destroyed while it is up deletes it.
    auto dialog = std::make_unique<QFileDialog>(parentWindow(request), request.title);
    // A message ("Exported Image Name") needs the toolkit's own dialog: the desktop's file
    // choosers have no place for one.
    if (!request.message.isEmpty()) {
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        addMessageLine(*dialog, request.message);
    }
    const bool save = request.kind == DialogRequest::Kind::SaveFile;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.kind == DialogRequest::Kind::ChooseFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    if (!request.action.caption.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.action.caption);
    if (!request.filters.isEmpty())
        dialog->setNameFilters(request.filters);
    if (!request.initialFolder.isEmpty())
        dialog->setDirectory(request.initialFolder);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    // Added before the dialog asks about replacing a file, so the question names the real file.
    if (!request.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (ModalRun::execSurvivingParent(dialog) != QDialog::Accepted)
        return DialogAnswer::closed();
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return DialogAnswer::closed();
    return DialogAnswer::chose(QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath()));
}
