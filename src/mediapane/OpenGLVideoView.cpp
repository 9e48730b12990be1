#include "mediapane/OpenGLVideoView.h"

#include "mediapane/VideoSurfaceChooser.h"
#include "platform/MpvOpenGLRenderer.h"
#include "platform/MpvPlayer.h"

#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

// The shared context group must exist before the widget joins a window: that window's compositing
// context is made to share with it.
QWidget* afterSharingContexts(QWidget* parent)
{
    (void)VideoSurfaceChooser::shareContexts();
    return parent;
}

} // namespace

OpenGLVideoView::OpenGLVideoView(MpvPlayer* player, QWidget* parent)
    : QOpenGLWidget(afterSharingContexts(parent)), mPlayer(player),
      mRenderer(std::make_unique<MpvOpenGLRenderer>(player))
{
    connect(mRenderer.get(), &MpvOpenGLRenderer::frameReady, this, qOverload<>(&QWidget::update));
}

OpenGLVideoView::~OpenGLVideoView()
{
    // The render context goes while its OpenGL context still exists and the player's handle too;
    // the base class's teardown of the context must not call back into this half-destroyed view.
    releaseRenderer();
    if (QOpenGLContext* gl = context())
        disconnect(gl, nullptr, this, nullptr);
}

void OpenGLVideoView::releaseRenderer()
{
    if (mRenderer)
        mRenderer->release();
}

bool OpenGLVideoView::prepare()
{
    if (!isReady() && !mInitializeFailed) {
        // The picture reaches the screen only when the widget's OpenGL set-up finds its window's
        // native window in place: set up before it (a window whose media loads before it first
        // shows), the widget draws each frame into its framebuffer but the window shows black
        // until the widget is set up again. Making the native window does not show the window.
        if (QWidget* top = window(); top && !top->windowHandle())
            (void)top->winId();
        // Reading the framebuffer back initialises a widget that has not been shown yet.
        (void)grabFramebuffer();
    }
    return isReady();
}

bool OpenGLVideoView::isReady() const
{
    return mRenderer && mRenderer->isValid();
}

void OpenGLVideoView::initializeGL()
{
    QOpenGLContext* gl = context();
    if (!gl || mRenderer->isValid()) {
        mInitializeFailed = !gl;
        return;
    }
    // Should the context ever be torn down (the widget loses its window), the render context goes
    // first, while the OpenGL objects it made can still be deleted.
    connect(gl, &QOpenGLContext::aboutToBeDestroyed, this, &OpenGLVideoView::releaseRenderer,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::DirectConnection));
    const bool made = mRenderer->initialize(
        gl,
        [this] {
            if (!context())
                return false;
            makeCurrent();
            return QOpenGLContext::currentContext() == context();
        },
        [this] { doneCurrent(); });
    mInitializeFailed = !made;
    if (made)
        setKeepAspect(mKeepAspect);
}

void OpenGLVideoView::setKeepAspect(bool keep)
{
    mKeepAspect = keep;
    if (mPlayer)
        mPlayer->setStringProperty("keepaspect", keep ? "yes" : "no");
    update();
}

void OpenGLVideoView::paintGL()
{
    QElapsedTimer clock;
    clock.start();
    const qreal scale = devicePixelRatioF();
    const QSize pixels(int(width() * scale), int(height() * scale));
    // Qt shows the widget's framebuffer with its first row at the widget's top; mpv draws an
    // offscreen framebuffer the other way up unless told to flip.
    if (!mRenderer->render(defaultFramebufferObject(), pixels, true)) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
    ++mPaintedFrames;
    mLastPaintMs = double(clock.nsecsElapsed()) / 1e6;
}

void OpenGLVideoView::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    // Shown in another window (its pane moved), the widget's picture reaches the new window only
    // with its next paint; a paused medium sends no new frame that would ask for one.
    update();
}

QImage OpenGLVideoView::shownPicture()
{
    return grabFramebuffer();
}
