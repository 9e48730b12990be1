#pragma once

#include "controls/DialogWindows.h"

#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class WordCountThread;

// The "Word Count" dialog: characters, words and lines of the selection and of the whole
// transcript, counted on a thread while the dialog stays responsive. It polls the thread every
// 100 milliseconds and fills its table once the thread has finished. Closing it mid-count asks
// the thread to stop and lets go of it; the thread ends and deletes itself on its own.
class WordCountDialog : public WordCountDialogInterface
{
    Q_OBJECT

public:
    explicit WordCountDialog(QWidget* parent = nullptr);
    ~WordCountDialog() override;

    static void registerWindow();

    void setText(const QString& selectedText, const QString& wholeText) override;
    // Stops a count still running and hides the dialog.
    void dismiss();

    QTableWidget* countList() const { return mCountList; }
    bool counting() const { return mWatcher.isActive(); }
    // The cell of the table (row 0 characters, 1 words, 2 lines; column 1 selection, 2 transcript).
    QString cell(int row, int column) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void poll();
    void processThreadResults();
    void letGo();

    QTableWidget* mCountList;
    QPushButton* mOKButton;
    QProgressBar* mProgress;
    QLabel* mCountingLabel;
    QTimer mWatcher;
    WordCountThread* mCounter = nullptr;
};
