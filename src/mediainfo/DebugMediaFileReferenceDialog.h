#pragma once

#include "core/FileUtilities.h"

#include <QDialog>
#include <QString>

class LoggingTextarea;
class QPushButton;

// A diagnostic window of the Debug menu: how the media file reference stored in a transcript
// document resolves on this computer. It reads the document's "file.data" element and lists each
// stored part of the reference and the outcome of the three ways of finding the media file again
// (by its path, by the path relative to the transcript, by the stored save information). The
// document is only read.
class DebugMediaFileReferenceDialog : public QDialog
{
    Q_OBJECT

public:
    using OptionalItem = FileUtilities::OptionalItem;

    explicit DebugMediaFileReferenceDialog(QWidget* parent = nullptr);
    ~DebugMediaFileReferenceDialog() override;

    // Asks for a document file and shows the report on it in a new dialog, modally; nothing when
    // the file dialog is cancelled.
    static void inspectFile(QWidget* parent = nullptr);

    // Writes the report on the transcript file into the log field.
    void openFile(const OptionalItem& file);
    // One line on the outcome of one lookup.
    void reportOnFile(const OptionalItem& file, const QString& label);

    LoggingTextarea* logField() const { return mLogField; }
    QPushButton* doneButton() const { return mDoneButton; }

private:
    LoggingTextarea* mLogField = nullptr;
    QPushButton* mDoneButton = nullptr;
};
