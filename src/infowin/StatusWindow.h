#pragma once

#include "controls/FloatingWindow.h"
#include "core/ZDK_Listener.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeView;
class StatusLogModel;

// The diagnostics window: the newest log records on "Logs", seek statistics of the media engine on
// "Media Engine". The application makes the one instance, hidden, early in start-up and gives its
// log list to the Logger; closing it only hides it, and Show Status shows it again.
//
// Records and seek messages may come from any thread: they reach the widgets through the main
// event loop, in the order each thread sent them. Nothing here touches a widget off the main thread.
class StatusWindow : public FloatingWindow, public ZDK_Listener
{
    Q_OBJECT

public:
    explicit StatusWindow(QWidget* parent = nullptr);
    ~StatusWindow() override;

    // The list the Logger writes to (Logger::setLogWindow).
    StatusLogModel* logModel() const { return mLog; }

    // The Window menu's "Show Status": shows the window and brings it to the front.
    void showStatus();
    // The application is quitting: leaves the broadcaster and lets the window close.
    void closeForQuit();

    void log(const QDateTime& time, const QString& level, const QString& category, const QString& message);
    void handleMessage(const ZDK_MessagePtr& message) override;
    void resetSeekData();
    void updateSeekData();
    // The selected log rows on the clipboard, cells joined by tabs and rows by line feeds, as the
    // list's "Copy" (contextual menu or Ctrl+C) puts them there.
    void copySelectedRows();

    double lastSeekTime() const { return mLastSeekTime; }
    qint64 seekCount() const { return mSeekCount; }
    qint64 seekDrops() const { return mSeekDrops; }

    QTabWidget* tabPanel() const { return mTabPanel; }
    QTreeView* messageList() const { return mMessageList; }
    QLabel* lastLabel() const { return mLastLabel; }
    QLabel* averageLabel() const { return mAverageLabel; }
    QLabel* dropLabel() const { return mDropLabel; }
    QPushButton* resetButton() const { return mResetButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void seekTime(double seconds);
    void droppedSeek();

    double mLastSeekTime = 0;
    qint64 mSeekCount = 0;
    qint64 mSeekDrops = 0;
    double mTotalSeekTime = 0;

    StatusLogModel* mLog = nullptr;
    QTabWidget* mTabPanel = nullptr;
    QTreeView* mMessageList = nullptr;
    QLabel* mLastLabel = nullptr;
    QLabel* mAverageLabel = nullptr;
    QLabel* mDropLabel = nullptr;
    QPushButton* mResetButton = nullptr;
};
