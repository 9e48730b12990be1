#pragma once

#include <QDialog>

class ForeignDataContext;

// The modal options window a plugin export shows before it writes: it ends with the user's
// answer, export or not, from its own buttons (Escape and closing the window cancel).
class PluginExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PluginExportDialog(QWidget* parent = nullptr);

    // Shows a new window of the kind for the context and waits for it; true when the user chose
    // to export.
    template <class Dialog> static bool display(ForeignDataContext& context)
    {
        Dialog dialog;
        dialog.setContext(context);
        dialog.exec();
        return dialog.exportRequested();
    }

    virtual void setContext(ForeignDataContext& context) { mContext = &context; }
    bool exportRequested() const { return mExportRequested; }

public Q_SLOTS:
    void reject() override;

protected:
    // Ends the window with the answer.
    virtual void dismiss(bool exportRequested);

    ForeignDataContext* mContext = nullptr;

private:
    bool mExportRequested = false;
};
