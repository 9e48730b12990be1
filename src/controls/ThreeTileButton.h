#pragma once

#include "controls/PBCanvas.h"

#include <QImage>
#include <QMap>
#include <QString>

// A picture button whose looks are cut from one strip of three rows: normal, hover, pressed
// (columns hold variants side by side, of which one is used). The strip is given as the canvas
// backdrop before the control opens, or with setBackdrop; named alternative strips let a button
// switch looks, for instance between the light and the dark appearance.
class ThreeTileButton : public PBCanvas
{
    Q_OBJECT
public:
    explicit ThreeTileButton(QWidget* parent = nullptr);

    // Cuts the picture into the rows of this control's strip, using the given column (from 1) of
    // columns, and configures the button. A null picture throws NilObjectException and leaves the
    // button as it was. The up or down state, enabled state and visibility stay.
    virtual void setBackdrop(const QImage& picture, qint64 column, qint64 columns);
    virtual void setBackdrop(const QImage& picture);
    // Takes the canvas backdrop as the strip and clears it, so the whole strip is no longer
    // painted behind the button.
    void setDefaultBackdrop();

    QMap<QString, QImage>& getBackdropList() { return mBackdrops; }
    void addAlternativeBackdrop(const QString& name, const QImage& picture);
    // Applies the strip registered under the name; an unknown name throws KeyNotFoundException
    // and leaves the button as it was.
    void setAlternativeBackdrop(const QString& name);

Q_SIGNALS:
    // Raised when the control opens, after the canvas backdrop was taken over.
    void opening();

protected:
    void openEvent() override;
    static void requirePicture(const QImage& picture);

private:
    QMap<QString, QImage> mBackdrops;
};
