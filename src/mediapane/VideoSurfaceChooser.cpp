#include "mediapane/VideoSurfaceChooser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <cstdio>
#include <memory>
#include <optional>

// Qt's setter of the application-wide shared context: exported by Qt's GUI library but kept out of
// its public headers. The attribute alone makes Qt create that context only while the application
// object is built, which is what the program no longer pays for at its start.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QtMessageHandler gHandlerBefore = nullptr;

// Qt warns that the attribute belongs before the application object; set later on purpose, it
// still does all that is asked of it here (shareContexts() makes the context Qt would have made).
void withoutLateAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    if (gHandlerBefore)
        gHandlerBefore(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

bool VideoSurfaceChooser::platformSupportsOpenGL(const QString& platformName)
{
    return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"));
}

bool VideoSurfaceChooser::openGLWorks()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        !platformSupportsOpenGL(QGuiApplication::platformName()))
        return false;
    static std::optional<bool> works;
    if (!works) {
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        bool ok = context.create() && surface.isValid() && context.makeCurrent(&surface);
        if (ok) {
            // A context that cannot say what it is gives mpv nothing to work with.
            ok = context.functions()->glGetString(GL_VERSION) != nullptr;
            context.doneCurrent();
        }
        works = ok;
    }
    return *works;
}

VideoSurfaceChooser::Surface VideoSurfaceChooser::choose(Request request)
{
    if (request == Request::Software)
        return Surface::Software;
    if (request == Request::Automatic && qgetenv("VERBEXA_VIDEO") == "software")
        return Surface::Software;
    // Shared contexts are what lets the surface get ready before its window shows.
    return openGLWorks() && shareContexts() ? Surface::OpenGL : Surface::Software;
}

bool VideoSurfaceChooser::shareContexts()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    if (!openGLWorks())
        return false;
    // What the application would make at its start with the attribute set: a context of the default
    // format that every window's compositing context, and through it every OpenGL widget's, shares
    // with. It must exist before the first window composes with OpenGL, which only windows holding
    // an OpenGL widget do, so making it before the first such widget is early enough.
    static std::unique_ptr<QOpenGLContext> shared;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        return false;
    shared = std::move(context);
    qt_gl_set_global_share_context(shared.get());
    // The widgets read the attribute as they move between windows: with it they keep their
    // contexts (and the video its render context) instead of making new ones.
    gHandlerBefore = qInstallMessageHandler(&withoutLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(gHandlerBefore);
    // The context goes before the windowing system's connection does, as the application's own
    // would.
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        shared.reset();
    });
    return true;
}
