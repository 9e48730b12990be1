/*
 * Draws and runs a frameless window that serves as both start-up splash and about box, with
 * mSplashMode telling the two apart. getWindow keeps track of one window through a guarded
 * pointer, openAbout brings it to the front, and showSplash puts it in splash mode, which nothing
 * here switches off again. Presses on the two link widgets are caught by eventFilter and open web
 * pages. Other presses and keys come to the window's own handlers, which close it unless it is the
 * splash.
 */
#include "infowin/AboutWindow.h"

#include "commands/KeyCodeTable.h"
#include "controls/DialogControls.h"
#include "core/Logger.h"
#include "settings/AppVersion.h"
#include "settings/ZanWeb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

// The window deletes itself on close, and QPointer then turns null by itself, so the next
// getWindow makes a new window instead of returning a dangling pointer.
QPointer<AboutWindow>& openWindow()
{
    static QPointer<AboutWindow> window;
    return window;
}

QLabel* greyLabel(const QString& text, const QRect& place, const QFont& font, QWidget* parent)
{
    QLabel* label =
        DialogControls::textLabel(parent, text, place, {.alignment = Qt::AlignRight | Qt::AlignVCenter});
    label->setFont(font);
    // Only the text colour of the label's own palette is changed, so its other colours stay as
    // they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x66, 0x66, 0x66));
    label->setPalette(palette);
    return label;
}

} // namespace

AboutWindow* AboutWindow::getWindow()
{
    if (openWindow().isNull())
        openWindow() = new AboutWindow;
    return openWindow().data();
}

void AboutWindow::openAbout()
{
    AboutWindow* window = getWindow();
    window->show();
    // show does nothing for a window that is already visible, so an about box hidden behind others
    // also needs raise and activateWindow.
    window->raise();
    window->activateWindow();
}

const QPixmap& AboutWindow::backdrop()
{
    // Painted on the first call and shared afterwards. A QPixmap needs the running GUI
    // application, so the first call must not come before that exists.
    static const QPixmap picture = [] {
        QPixmap pixmap(500, 400);
        QPainter painter(&pixmap);
        QLinearGradient sky(0, 0, 0, 400);
        sky.setColorAt(0, QColor(0xFD, 0xFD, 0xF7));
        sky.setColorAt(1, QColor(0xE4, 0xEE, 0xD2));
        // A new pixmap starts with undefined content; this fill covers all of it before anything
        // else is drawn.
        painter.fillRect(pixmap.rect(), sky);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC4, 0xF7, 0x45));
        painter.drawEllipse(QRect(36, 60, 140, 140));
        painter.setBrush(QColor(0x32, 0x27, 0x00));
        painter.drawRoundedRect(QRect(78, 100, 56, 60), 10, 10);
        QFont title(QStringLiteral("Sans Serif"), 40, QFont::Bold);
        painter.setFont(title);
        painter.setPen(QColor(0x32, 0x27, 0x00));
        painter.drawText(QRect(196, 100, 290, 80), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Verbexa"));
        QFont maker(QStringLiteral("Sans Serif"), 13, QFont::DemiBold);
        painter.setFont(maker);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        // This rectangle is the same as the geometry of mZanLink in the constructor, which makes
        // the painted name clickable. Move both together.
        painter.drawText(QRect(12, 348, 124, 43), Qt::AlignCenter, QStringLiteral("Zandrel"));
        return pixmap;
    }();
    return picture;
}

AboutWindow::AboutWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Verbexa"));
    setFixedSize(500, 400);
    // A box without a title bar that the window manager would put wherever there is room, in a
    // corner as often as not: it opens in the middle of the main screen, as a splash does.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Relies on the fixed size set above. On a screen with 1920 by 1080 available at the
        // origin, the centre is (959, 539) and the window's top left corner lands at (710, 340).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setFocusPolicy(Qt::StrongFocus);

    // A plain widget without content of its own, laid over the name painted in the backdrop. It
    // takes no focus, so keys keep going to the window.
    mZanLink = new QWidget(this);
    mZanLink->setGeometry(12, 348, 124, 43);
    mZanLink->setToolTip(QStringLiteral("Go To Zandrel Web Site"));
    mZanLink->setFocusPolicy(Qt::NoFocus);
    mZanLink->setCursor(Qt::PointingHandCursor);
    mZanLink->installEventFilter(this);

    QFont system = QApplication::font();
    system.setPointSize(11);
    mVersionField = greyLabel(QString(), QRect(150, 352, 330, 20), system, this);
    QFont arial(QStringLiteral("Arial"), 11);
    arial.setUnderline(true);
    // Right-aligned texts keep their right edge; the desktop's fonts may need more width than the
    // box was drawn for, so they may grow to the left.
    mHomePageText = greyLabel(HomePageAddress, QRect(280, 64, 200, 18), arial, this);
    mHomePageText->setToolTip(QStringLiteral("Go To Verbexa Web Site"));
    mHomePageText->setCursor(Qt::PointingHandCursor);
    mHomePageText->installEventFilter(this);
    mCopyrightNotice = greyLabel(QString(), QRect(150, 371, 330, 20), system, this);

    mVersionField->setText(
        (AppVersion::isBeta() ? QStringLiteral("Development version ") : QStringLiteral("Version ")) +
        AppVersion::getDottedVersion());
    mCopyrightNotice->setText(CopyrightLine);
}

void AboutWindow::showSplash()
{
    // Set before show, so the first activation is already logged and an early click or key cannot
    // close the splash.
    mSplashMode = true;
    show();
}

void AboutWindow::closeSplash()
{
    Logger::timeLog(QStringLiteral("startup"), QStringLiteral("Splash closing"));
    // Closing also deletes the window because of WA_DeleteOnClose, so the caller must not use its
    // pointer afterwards.
    close();
}

bool AboutWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && mSplashMode)
        Logger::timeLog(QStringLiteral("startup"), QStringLiteral("Splash activated"));
    return QWidget::event(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the press here; otherwise it could travel on to mousePressEvent and
    // close the box. The mode is not looked at, so the links also work on the splash.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == mZanLink) {
            ZanWeb::openLinkURL(QStringLiteral("zandrel"));
            return true;
        }
        if (watched == mHomePageText) {
            ZanWeb::openLinkURL(QStringLiteral("home"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    // A modifier pressed alone begins a key such as Ctrl+Q, which the menus must still receive
    // from here; the key itself closes the box.
    if (KeyCodeTable::isModifierQtKey(event->key()))
        return;
    if (!mSplashMode)
        close();
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
    if (!mSplashMode)
        close();
}

void AboutWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture has the window's fixed size, so drawing it at the origin covers the whole
    // background.
    painter.drawPixmap(0, 0, backdrop());
}
