#pragma once

#include <QWidget>

// A window that lasts the whole run beside the documents (a palette, the status, backups or
// preferences window): its close box only puts it away, keeping its state, and it closes for
// good once the application quits.
class FloatingWindow : public QWidget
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
