#include "controls/FloatingWindow.h"

#include <QCloseEvent>

FloatingWindow::FloatingWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void FloatingWindow::closeForQuit()
{
    mQuitting = true;
    close();
}

void FloatingWindow::closeEvent(QCloseEvent* event)
{
    if (quitting()) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
}
