#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// The borderless about box, which is also the start-up splash: the version line, the maker's
// copyright line, a link area to the maker's page and the product's web address over a backdrop.
// As the splash it ignores clicks and keys, logs a start-up timing record whenever it is activated
// and goes only through closeSplash; as the about box the first key or click on its background
// closes it.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString HomePageAddress = QStringLiteral("www.verbexa.example");
    static inline const QString CopyrightLine = QStringLiteral("Copyright \u00a9 2026 Zandrel Software");

    // The open about window, else a new hidden one. Never shows it.
    static AboutWindow* getWindow();
    // The About menu item (AboutVerbexaMenu's opener): the open window, else a new one, shown in
    // front.
    static void openAbout();

    void showSplash();
    // Logs "Splash closing" and closes the window, whatever its mode.
    void closeSplash();
    bool splashMode() const { return mSplashMode; }

    QLabel* versionField() const { return mVersionField; }
    QLabel* copyrightNotice() const { return mCopyrightNotice; }
    QLabel* homePageText() const { return mHomePageText; }
    QWidget* zanLink() const { return mZanLink; }

    // The backdrop, made once and kept for the life of the process.
    static const QPixmap& backdrop();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AboutWindow();

    bool mSplashMode = false;
    QWidget* mZanLink = nullptr;
    QLabel* mVersionField = nullptr;
    QLabel* mHomePageText = nullptr;
    QLabel* mCopyrightNotice = nullptr;
};
