#pragma once

#include "ScriptedDialogResponder.h"
#include "controls/ControlKind.h"
#include "controls/SmartSplitter.h"
#include "core/DialogResponder.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <memory>

namespace splitter_test {

// A real top-level window, offscreen, with controls placed in window coordinates.
class Window
{
public:
    explicit Window(int width = 800, int height = 600)
    {
        mWindow = std::make_unique<QWidget>();
        mWindow->setObjectName(QStringLiteral("TestWindow"));
        mWindow->resize(width, height);
    }

    QWidget* widget() const { return mWindow.get(); }

    template <class T = QWidget>
    T* add(const QRect& r, const QString& name = QString(), QWidget* parent = nullptr)
    {
        auto* control = new T(parent != nullptr ? parent : mWindow.get());
        control->setObjectName(name);
        QPoint origin(0, 0);
        if (parent != nullptr && parent != mWindow.get())
            origin = parent->mapTo(mWindow.get(), QPoint(0, 0));
        control->setGeometry(r.translated(-origin));
        return control;
    }

    SmartSplitter* splitter(const QRect& r, const QString& name = QStringLiteral("Split"),
                            QWidget* parent = nullptr)
    {
        return add<SmartSplitter>(r, name, parent);
    }

    // Shows the window, which opens (initialises) every splitter in it.
    void show()
    {
        mWindow->show();
        QApplication::processEvents();
    }

    void resize(int width, int height)
    {
        mWindow->resize(width, height);
        QApplication::processEvents();
    }

    static QRect rect(const QWidget* control) { return ControlKinds::windowRect(control); }

private:
    std::unique_ptr<QWidget> mWindow;
};

// A window 800 x 600 with a control left of a vertical bar at 300 and one right of it, or one
// above a horizontal bar at 300 and one below it.
struct Panes
{
    Window window;
    SmartSplitter* bar = nullptr;
    QWidget* left = nullptr;
    QWidget* right = nullptr;

    explicit Panes(bool vertical = true)
    {
        if (vertical) {
            bar = window.splitter({300, 0, 10, 600});
            left = window.add<QWidget>({0, 0, 300, 600}, QStringLiteral("Left"));
            right = window.add<QWidget>({310, 0, 490, 600}, QStringLiteral("Right"));
        } else {
            bar = window.splitter({0, 300, 800, 10});
            left = window.add<QWidget>({0, 0, 800, 300}, QStringLiteral("Top"));
            right = window.add<QWidget>({0, 310, 800, 290}, QStringLiteral("Bottom"));
        }
    }
};

// Mouse on the bar as the window system delivers it: each event goes to the bar with the
// pointer's position relative to where the bar stands at that moment.
inline QPoint local(const SmartSplitter* bar, QPoint windowPoint)
{
    return windowPoint - ControlKinds::windowRect(bar).topLeft();
}

inline void press(SmartSplitter* bar, QPoint windowPoint)
{
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, local(bar, windowPoint));
}

inline void moveTo(SmartSplitter* bar, QPoint windowPoint)
{
    QTest::mouseMove(bar, local(bar, windowPoint));
}

inline void release(SmartSplitter* bar, QPoint windowPoint)
{
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, local(bar, windowPoint));
}

// A scripted dialog responder for the life of one test.
struct Dialogs
{
    std::shared_ptr<ScriptedDialogResponder> responder = std::make_shared<ScriptedDialogResponder>();
    DialogResponder::Scope scope{responder};
};

} // namespace splitter_test
