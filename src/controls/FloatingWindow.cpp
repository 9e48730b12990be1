/*
 * Hides the window on a close unless quitting() holds; the File > Close row calls close(), so it
 * takes the same path through closeEvent.
 */
#include "controls/FloatingWindow.h"

#include "controls/MenuItemNames.h"

#include <QCloseEvent>

FloatingWindow::FloatingWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    addRows({{MenuItemNames::FileClose,
              [this] {
                  close();
                  return true;
              },
              [] { return true; },
              {}}});
}

void FloatingWindow::closeForQuit()
{
    // closeEvent runs inside close() and asks quitting(), so the flag has to be set first.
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
