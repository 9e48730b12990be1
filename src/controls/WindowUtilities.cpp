#include "controls/WindowUtilities.h"

#include "core/NilObjectException.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

bool contains(const QRect& r, qint64 x, qint64 y)
{
    const qint64 left = r.x();
    const qint64 top = r.y();
    return left <= x && x < left + qint64(r.width()) && top <= y && y < top + qint64(r.height());
}

const QWidget& required(const QWidget* window, const char* what)
{
    if (window == nullptr)
        throw NilObjectException(QString::fromLatin1(what) + QStringLiteral(": no window"));
    return *window;
}

} // namespace

namespace WindowUtilities {

namespace {

const QLatin1StringView kModifiedMark("[*]");

} // namespace

QString titleWithoutModifiedMark(const QString& windowTitle)
{
    QString shown;
    const QStringView title(windowTitle);
    qsizetype i = 0;
    while (i < title.size()) {
        if (!title.sliced(i).startsWith(kModifiedMark)) {
            shown.append(title.at(i));
            ++i;
            continue;
        }
        // A run of marks: each pair is one "[*]" of text, an odd one left over is the mark.
        qsizetype count = 0;
        while (title.sliced(i).startsWith(kModifiedMark)) {
            ++count;
            i += kModifiedMark.size();
        }
        for (qsizetype pair = 0; pair < count / 2; ++pair)
            shown.append(kModifiedMark);
    }
    return shown;
}

QString titleWithModifiedMark(const QString& text)
{
    QString title = text;
    title.replace(kModifiedMark, QStringLiteral("[*][*]"));
    return title + kModifiedMark;
}

qsizetype screenIndexContaining(const QList<QRect>& screens, qint64 x, qint64 y)
{
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (contains(screens.at(i), x, y))
            return i;
    }
    return -1;
}

QScreen* getScreenContaining(qint64 x, qint64 y)
{
    // The list is read again at every step: a screen may come or go while we look.
    for (qsizetype i = 0; i < QGuiApplication::screens().size(); ++i) {
        QScreen* screen = QGuiApplication::screens().at(i);
        if (screen != nullptr && contains(screen->geometry(), x, y))
            return screen;
    }
    return nullptr;
}

QString getWindowPosition(const QWidget* window)
{
    const QRect g = required(window, "getWindowPosition").geometry();
    return QString::number(g.x()) + QLatin1Char(',') + QString::number(g.y()) + QLatin1Char(',') +
           QString::number(g.width()) + QLatin1Char(',') + QString::number(g.height());
}

namespace {

// The frame margins of a top-level window as its native window has them now; none for a widget
// inside another or without a native window yet.
std::optional<QMargins> nativeFrameMargins(const QWidget& widget)
{
    const QWindow* handle = widget.isWindow() ? widget.windowHandle() : nullptr;
    if (handle == nullptr || handle->handle() == nullptr || widget.windowType() == Qt::Popup)
        return std::nullopt;
    return handle->frameMargins();
}

} // namespace

QRect outerFrame(const QWidget* window)
{
    const QWidget& widget = required(window, "outerFrame");
    const std::optional<QMargins> margins = nativeFrameMargins(widget);
    return margins ? widget.geometry().marginsAdded(*margins) : widget.frameGeometry();
}

QMargins frameMargins(const QWidget* window)
{
    const QRect frame = outerFrame(window);
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

bool isFramed(const QWidget* window)
{
    return outerFrame(window).size() != window->size();
}

void moveOuterFrame(QWidget* window, const QPoint& frameTopLeft)
{
    required(window, "moveOuterFrame");
    // A top-level widget moves by its frame as it last read the frame's margins: where it read
    // none before the window manager framed it, the move adds the margins the frame has now.
    QPoint difference;
    if (const std::optional<QMargins> margins = nativeFrameMargins(*window)) {
        if (window->frameGeometry().topLeft() == window->geometry().topLeft())
            difference = QPoint(margins->left(), margins->top());
    }
    window->move(frameTopLeft + difference);
}

void setOuterFrame(QWidget* window, const QPoint& frameTopLeft, const QSize& size)
{
    required(window, "setOuterFrame");
    const QMargins margins = nativeFrameMargins(*window).value_or(QMargins());
    window->setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), size));
}

void GetWindowRect(const QWidget* window, qint64& left, qint64& top, qint64& right, qint64& bottom)
{
    const QRect frame = outerFrame(&required(window, "GetWindowRect"));
    left = frame.x();
    top = frame.y();
    right = qint64(frame.x()) + frame.width();
    bottom = qint64(frame.y()) + frame.height();
}

qint64 StructureLeft(const QWidget* window)
{
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    GetWindowRect(window, left, top, right, bottom);
    return left;
}

qint64 StructureTop(const QWidget* window)
{
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    GetWindowRect(window, left, top, right, bottom);
    return top;
}

qint64 StructureBottom(const QWidget* window)
{
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    GetWindowRect(window, left, top, right, bottom);
    return bottom;
}

} // namespace WindowUtilities
