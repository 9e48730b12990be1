#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

// Fits a window around its controls with fixed margins (14 pixels at the top, 20 at the left,
// right and bottom) and shows it; spaces rows and columns of controls. The dialog-unit measures of
// the toolkit are not computed here (the ratios stay 0), so the operations that would use them do
// nothing or answer 0.
class NativeLayoutManager
{
public:
    explicit NativeLayoutManager(QWidget* window);

    void setWindowFont(const QString& name, qint64 size);
    // Sizes the window to its controls (nested ones included) plus the margins and moves the
    // controls that sit directly on the window so the margins come out exactly; lock flags are off
    // meanwhile and restored afterwards. A window without controls keeps its size. Then shows it.
    void adjustWindow();

    // Direction 1 left of, 2 above, 3 right of, 4 below the control before; other values move
    // nothing. The first control stays.
    void spaceRelatedControls(qint64 direction, const QList<QWidget*>& controls);
    void spaceUnrelatedControls(qint64 direction, const QList<QWidget*>& controls);

    void placeRelativeTo(QWidget* control, QWidget* reference, qint64 dx, qint64 dy);
    void placeRelativeToWithSize(QWidget* control, QWidget* reference, qint64 dx, qint64 dy, qint64 width,
                                 qint64 height);
    void setControlDLU(QWidget* control, qint64 left, qint64 top, qint64 width, qint64 height);
    // Pixels in dialog units; 0 while the ratios are unknown.
    double XtoDLU(qint64 x) const;
    double YtoDLU(qint64 y) const;
    void adjustControlsDEPRECATED() {}
    void commandButtonOrder(const QList<QWidget*>& /*buttons*/) {}
    bool handleKeyDown(const QString& /*key*/) { return false; }

    QWidget* window() const { return mWindow; }
    const QString& dialogFont() const { return mDialogFont; }
    qint64 dialogFontSize() const { return mDialogFontSize; }

protected:
    void calculateDLU_Ratio() {}
    void spaceControls(qint64 direction, qint64 spacing, const QList<QWidget*>& controls);
    void fixEditFieldSizes();
    void fixEditFieldSize(QWidget* /*field*/) {}
    qint64 getDPI();
    void getControlDLU(QWidget* control, qint64& left, qint64& top, qint64& width, qint64& height);
    // Grows or shrinks the control about its middle to a height in dialog units; nothing while
    // the ratios are unknown.
    void resizeControlHeight(QWidget* control, qint64 heightDLU);
    void adjustControl(QWidget* /*control*/) {}

    double hDLU = 0;
    QString mDialogFont;
    qint64 mDialogFontSize = 0;
    qint64 mDPI = 0;
    QPointer<QWidget> mWindow;
    double vDLU = 0;
};
