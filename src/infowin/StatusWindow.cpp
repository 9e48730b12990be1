/*
 * Collects log records and seek results into one window and keeps running totals of the seeks.
 * Records enter through log(), seek messages through handleMessage(); either one posts itself to
 * the main thread when called from elsewhere, then changes the model or the counters. Each change
 * to the counters ends in updateSeekData(), which rewrites all three labels from them. The
 * constructor joins the broadcaster as its last step, and both closeForQuit() and the destructor
 * leave it.
 */
#include "infowin/StatusWindow.h"

#include "controls/CP_PushButton.h"
#include "controls/ControlUtilities.h"
#include "controls/DialogControls.h"
#include "core/Globals.h"
#include "core/MessageTypes.h"
#include "core/StatusLogModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The application object belongs to the thread that made it, so its thread stands for the main
// one. With no application object the answer is false, and the callers then queue their work
// instead of touching a widget.
bool onMainThread()
{
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

StatusWindow::StatusWindow(QWidget* parent) : FloatingWindow(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Verbexa Status"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(680, 480);
    setMinimumSize(240, 180);
    // The frame takes the size set just above and is centred in the area the desktop leaves free.
    // With 1920 by 1040 free at 0, 0, the 680 by 480 window lands at 620, 280. With no screen the
    // position is left to the platform.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    mLog = new StatusLogModel(this);
    mTabPanel = new QTabWidget(this);
    auto* logs = new QWidget;
    mMessageList = new QTreeView(logs);
    mMessageList->setModel(mLog);
    mMessageList->setRootIsDecorated(false);
    // Lets the view measure one row and reuse its height, which keeps a long log quick; rows of
    // differing heights would be drawn wrongly.
    mMessageList->setUniformRowHeights(true);
    mMessageList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mMessageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mMessageList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mMessageList->header()->resizeSection(0, 80);
    mMessageList->header()->resizeSection(1, 80);
    mMessageList->header()->setStretchLastSection(true);
    // With this policy the view builds its contextual menu from its own actions, so the order of
    // the addAction() calls below is the order in the menu.
    mMessageList->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(QStringLiteral("Copy"), mMessageList);
    auto* selectAll = new QAction(QStringLiteral("Select All"), mMessageList);
    mMessageList->installEventFilter(this);
    mMessageList->addAction(copy);
    mMessageList->addAction(selectAll);
    connect(copy, &QAction::triggered, this, &StatusWindow::copySelectedRows);
    connect(selectAll, &QAction::triggered, mMessageList, &QTreeView::selectAll);
    auto* logsLayout = new QVBoxLayout(logs);
    logsLayout->setContentsMargins(20, 8, 20, 20);
    logsLayout->addWidget(mMessageList);

    auto* engine = new QWidget;
    DialogControls::textLabel(engine, QStringLiteral("Last seek:"), QRect(20, 38, 100, 20));
    mLastLabel = DialogControls::textLabel(engine, QString(), QRect(132, 38, 100, 20));
    DialogControls::textLabel(engine, QStringLiteral("Average seek:"), QRect(20, 70, 100, 20));
    mAverageLabel = DialogControls::textLabel(engine, QString(), QRect(132, 70, 100, 20));
    DialogControls::textLabel(engine, QStringLiteral("Dropped seeks:"), QRect(20, 102, 100, 20));
    mDropLabel = DialogControls::textLabel(engine, QString(), QRect(132, 102, 100, 20));
    mResetButton = new CP_PushButton(QStringLiteral("Reset"), engine);
    mResetButton->setGeometry(20, 134, 80, 20);
    connect(mResetButton, &QPushButton::clicked, this, &StatusWindow::resetSeekData);

    mTabPanel->addTab(logs, QStringLiteral("Logs"));
    mTabPanel->addTab(engine, QStringLiteral("Media Engine"));
    ControlUtilities::FixTabFont(mTabPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mTabPanel);

    // Fills the labels for the first time. It has to follow their creation and come before the
    // listeners, since a seek message writes to all three.
    resetSeekData();
    AppBroadcaster& broadcaster = Globals::broadcaster();
    broadcaster.addTypeListener(this, ZDK_Sender(), MessageTypes::SeekCompleted);
    broadcaster.addTypeListener(this, ZDK_Sender(), MessageTypes::SeekDropped);
}

// Leaves the broadcaster here as well, because the window can be destroyed without closeForQuit()
// having run.
StatusWindow::~StatusWindow()
{
    Globals::broadcaster().removeListener(this);
}

void StatusWindow::showStatus()
{
    show();
    raise();
    activateWindow();
}

// Stops listening first, so that no new seek message is delivered to a window that is closing.
void StatusWindow::closeForQuit()
{
    Globals::broadcaster().removeListener(this);
    FloatingWindow::closeForQuit();
}

void StatusWindow::keyPressEvent(QKeyEvent* event)
{
    // The close shortcut hides the window and goes no further, so the log and the seek counters
    // are kept.
    if (event->matches(QKeySequence::Close)) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C copies the selected rows, not only the list's current cell.
    if (watched == mMessageList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void StatusWindow::copySelectedRows()
{
    // Holds one entry per fully selected row, in no promised order, hence the sort below. An empty
    // selection returns before the clipboard is touched, so its contents survive.
    QList<int> rows;
    for (const QModelIndex& index : mMessageList->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (const int row : rows) {
        const StatusLogModel::Row& entry = mLog->row(row);
        lines.append(entry.time + u'\t' + entry.level + u'\t' + entry.message);
    }
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void StatusWindow::log(const QDateTime& time, const QString& level, const QString& category,
                       const QString& message)
{
    // The queued call has this window as its context, so Qt discards it if the window is destroyed
    // before it runs. The arguments are captured by value because the caller's own may be gone by
    // then.
    if (!onMainThread()) {
        // Queued calls from one thread run in the order they were made.
        QMetaObject::invokeMethod(
            this, [this, time, level, category, message] { log(time, level, category, message); },
            Qt::QueuedConnection);
        return;
    }
    mLog->log(time, level, category, message);
}

void StatusWindow::handleMessage(const ZDK_MessagePtr& message)
{
    if (!onMainThread()) {
        QMetaObject::invokeMethod(
            this, [this, message] { handleMessage(message); }, Qt::QueuedConnection);
        return;
    }
    // Types are compared without regard to case, and a message of another type is ignored.
    // Parameter 1 of a completed seek is the time it took, in seconds.
    const QString type = message->getType();
    if (type.compare(MessageTypes::SeekCompleted, Qt::CaseInsensitive) == 0)
        seekTime(message->getParam(1).toDouble());
    else if (type.compare(MessageTypes::SeekDropped, Qt::CaseInsensitive) == 0)
        droppedSeek();
}

void StatusWindow::seekTime(double seconds)
{
    mLastSeekTime = seconds;
    ++mSeekCount;
    mTotalSeekTime += seconds;
    updateSeekData();
}

void StatusWindow::droppedSeek()
{
    ++mSeekDrops;
    updateSeekData();
}

void StatusWindow::resetSeekData()
{
    mLastSeekTime = 0;
    mSeekCount = 0;
    mSeekDrops = 0;
    mTotalSeekTime = 0;
    updateSeekData();
}

// Three completed seeks of 1.5 seconds in total and one dropped seek give an average of "0.500"
// and a drop label of "1/4", dropped out of all attempts. With nothing completed the average is
// "-", which also avoids a division by zero.
void StatusWindow::updateSeekData()
{
    mLastLabel->setText(QString::number(mLastSeekTime, 'f', 3));
    mAverageLabel->setText(mSeekCount >= 1
                               ? QString::number(mTotalSeekTime / static_cast<double>(mSeekCount), 'f', 3)
                               : QStringLiteral("-"));
    mDropLabel->setText(QString::number(mSeekDrops) + u'/' + QString::number(mSeekDrops + mSeekCount));
}
