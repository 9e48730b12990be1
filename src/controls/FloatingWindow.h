#pragma once

#include "controls/MenuHandlerTable.h"

#include <QWidget>

// A window beside the documents (a palette, the status, backups or preferences window) that
// lasts the whole run: its close box only puts it away, keeping its state, and it closes for good
// once the application quits. A window made anew each time it opens (the release notes, a media
// inspector) closes for good at once (quitting()). While the window is in front, File > Close does
// what its close box does; a kind of window adds the items it answers besides to its menu table.
class FloatingWindow : public QWidget, public MenuHandlerTable
{
    Q_OBJECT

public:
    FloatingWindow(QWidget* parent, Qt::WindowFlags flags);

    // Closes the window for good: the application is quitting.
    void closeForQuit();
    // While set, the close box closes the window for good.
    void setQuitting(bool quitting) { mQuitting = quitting; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Whether a close now ends the window; a window whose kind is told of the quit as a whole
    // answers from that.
    virtual bool quitting() const { return mQuitting; }

private:
    bool mQuitting = false;
};
