/*
 * Lays out a small table of counts and fills it from a worker thread. setText starts the thread
 * and a repeating timer, whose ticks check whether the thread has finished; its counts are then
 * copied into the table and it is deleted here. letGo is the other way out: it abandons the
 * thread, which then deletes itself. So mCounter is set only while the dialog still owns a thread.
 */
#include "editing/WordCountDialog.h"

#include "controls/DialogUtilities.h"
#include "core/Logger.h"
#include "editing/WordCountThread.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

WordCountDialog::WordCountDialog(QWidget* parent) : WordCountDialogInterface(parent)
{
    setWindowTitle(QStringLiteral("Word Count"));
    setFixedSize(356, 160);
    mCountList = new QTableWidget(3, 3, this);
    mCountList->setGeometry(0, 0, 356, 100);
    mCountList->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Selection"), QStringLiteral("Transcript")});
    mCountList->verticalHeader()->hide();
    // The three rows share the list's height: at this platform's row height they would need a
    // scroll bar in the dialog's fixed size. A row is never lower than its text.
    mCountList->verticalHeader()->setMinimumSectionSize(mCountList->fontMetrics().height() + 2);
    mCountList->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mCountList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mCountList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order must match the rows of the counts array in processThreadResults.
    const QString names[] = {QStringLiteral("Characters"), QStringLiteral("Words"), QStringLiteral("Lines")};
    for (int row = 0; row < 3; ++row) {
        mCountList->setItem(row, 0, new QTableWidgetItem(names[row]));
        for (int column = 1; column < 3; ++column) {
            auto* item = new QTableWidgetItem(QStringLiteral("-"));
            item->setTextAlignment(Qt::AlignCenter);
            mCountList->setItem(row, column, item);
        }
    }
    mOKButton = new QPushButton(QStringLiteral("Close"), this);
    mOKButton->setGeometry(256, 120, 80, 20);
    mOKButton->setDefault(true);
    mProgress = new QProgressBar(this);
    mProgress->setGeometry(20, 123, 16, 16);
    // An empty range makes the bar a busy indicator, as the thread reports no progress.
    mProgress->setRange(0, 0);
    mProgress->setTextVisible(false);
    mProgress->hide();
    mCountingLabel = new QLabel(QStringLiteral("Counting..."), this);
    mCountingLabel->setGeometry(44, 120, 100, 20);
    mCountingLabel->hide();
    mWatcher.setInterval(100);
    connect(&mWatcher, &QTimer::timeout, this, &WordCountDialog::poll);
    connect(mOKButton, &QPushButton::clicked, this, &WordCountDialog::dismiss);
}

WordCountDialog::~WordCountDialog()
{
    // The thread has no parent, so destroying the dialog would not end it.
    letGo();
}

void WordCountDialog::registerWindow()
{
    DialogFactory<WordCountDialogInterface>::make.install(
        [](QWidget* parent) -> std::unique_ptr<WordCountDialogInterface> {
            return std::make_unique<WordCountDialog>(parent);
        });
}

QString WordCountDialog::cell(int row, int column) const
{
    const QTableWidgetItem* item = mCountList->item(row, column);
    return item ? item->text() : QString();
}

void WordCountDialog::setText(const QString& selectedText, const QString& wholeText)
{
    // An earlier count must be abandoned before mCounter is overwritten, or nobody would stop or
    // delete its thread.
    letGo();
    mProgress->show();
    mCountingLabel->show();
    mCounter = new WordCountThread(selectedText, wholeText);
    mCounter->start();
    mWatcher.start();
}

void WordCountDialog::poll()
{
    if (mCounter && mCounter->isFinished())
        processThreadResults();
}

void WordCountDialog::processThreadResults()
{
    mProgress->hide();
    mCountingLabel->hide();
    mWatcher.stop();
    if (!mCounter)
        return;
    const QLocale locale;
    // Array column 0 is the selection and goes to table column 1, because table column 0 holds the
    // row names.
    const qint64 counts[3][2] = {{mCounter->selectionChars(), mCounter->totalChars()},
                                 {mCounter->selectionWords(), mCounter->totalWords()},
                                 {mCounter->selectionLines(), mCounter->totalLines()}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            mCountList->item(row, column + 1)->setText(locale.toString(counts[row][column]));
    }
    const QString error = mCounter->error();
    // Deleting is allowed because poll gets here only once the thread has finished; Qt ends the
    // program when a running QThread is destroyed. The error text is copied out first.
    delete mCounter;
    mCounter = nullptr;
    if (!error.isEmpty()) {
        Logger::error(QStringLiteral("editing"), QStringLiteral("The word count failed: ") + error);
        DialogUtilities::dlgDisplayMessage(QStringLiteral("The word count could not be completed."), error,
                                           QStringLiteral("Word Count"));
    }
}

void WordCountDialog::letGo()
{
    mWatcher.stop();
    if (mCounter)
        mCounter->abandon();
    // The abandoned thread deletes itself, so a kept pointer would dangle; null also makes a
    // second call skip it.
    mCounter = nullptr;
}

void WordCountDialog::dismiss()
{
    letGo();
    hide();
}

void WordCountDialog::closeEvent(QCloseEvent* event)
{
    // The title bar's close stops the count as Close does.
    if (mCounter && !mCounter->isFinished())
        letGo();
    // A count that has already finished is left alone: the timer still runs, and its next tick
    // fills the table and deletes the thread.
    WordCountDialogInterface::closeEvent(event);
}
