#pragma once

#include <QObject>
#include <QString>

class App;
class QWidget;

// Saves a picture of the first window a user meets to a PNG file, once: the first window on screen
// when the start-up is complete or, when a window that waits for the user comes up before that
// (the welcome assistant of a first start, a message), that window once it is drawn, since the
// start-up cannot complete until someone answers it.
class StartupScreenshot : public QObject
{
    Q_OBJECT

public:
    StartupScreenshot(const QString& path, App& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save(QWidget* window);

    QString mPath;
    bool mSaved = false;
};
