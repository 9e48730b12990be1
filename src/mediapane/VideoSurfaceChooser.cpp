#include "mediapane/VideoSurfaceChooser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <optional>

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
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return Surface::Software;
    return openGLWorks() ? Surface::OpenGL : Surface::Software;
}

void VideoSurfaceChooser::prepareApplication()
{
    // With the attribute the application makes the group's first context at once: not on the
    // platforms that never show OpenGL.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
