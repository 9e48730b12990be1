// The yardstick for the program's start-up: the least a Qt Widgets program does to put a window on
// screen. It says on the standard error once its window has been exposed and drawn, as the program
// says of its splash, so that both are timed the same way from outside.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QWindow>

#include <cstdio>

namespace {

class ShownReporter : public QObject
{
public:
    explicit ShownReporter(QWidget& window, const QElapsedTimer& sinceEntry)
        : mWindow(window), mSinceEntry(sinceEntry)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || watched != mWindow.windowHandle() ||
            !mWindow.windowHandle()->isExposed())
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        watched->event(event);
        std::fprintf(stderr, "minimal: window shown after %lld ms\n",
                     static_cast<long long>(mSinceEntry.elapsed()));
        std::fflush(stderr);
        return true;
    }

private:
    QWidget& mWindow;
    QElapsedTimer mSinceEntry;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceEntry;
    sinceEntry.start();
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Starting"));
    window.resize(400, 300);
    ShownReporter reporter(window, sinceEntry);
    window.show();
    return QApplication::exec();
}
