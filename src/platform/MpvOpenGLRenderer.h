#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <functional>

class MpvPlayer;
class QOpenGLContext;
struct mpv_render_context;

// Draws the frames of an MpvPlayer with mpv's OpenGL render API into a framebuffer object of the
// caller's OpenGL context (a QOpenGLWidget's). The player must be made with
// Options::Video::Render, and the renderer initialised before the player opens anything: mpv
// gives a medium no video when no render context exists as its video starts.
//
// mpv announces new frames on its own threads; the announcement only queues a call on the main
// thread, which lets mpv take in what changed and emits frameReady(). The caller then renders
// when its widget paints. A render call never waits for a frame's display time (rendering on the GUI
// thread must not hold up typing).
//
// The render context may be touched only while the OpenGL context it was made in is current. The
// caller therefore hands over how to make it current; the renderer uses that to free the render
// context when the player's handle is about to go, before mpv destroys the handle.
class MpvOpenGLRenderer : public QObject
{
    Q_OBJECT
public:
    explicit MpvOpenGLRenderer(MpvPlayer* player, QObject* parent = nullptr);
    ~MpvOpenGLRenderer() override;

    // Creates the render context in the OpenGL context, which must be current. False when the
    // player cannot be rendered or mpv refused the context. makeCurrent makes the context current
    // (false when it no longer can), doneCurrent releases it again.
    bool initialize(QOpenGLContext* context, std::function<bool()> makeCurrent,
                    std::function<void()> doneCurrent);
    bool isValid() const { return mContext != nullptr; }

    // Draws the current frame into the framebuffer object, which is pixelSize large (device
    // pixels); flipY for a framebuffer whose rows run bottom-up. The OpenGL context must be
    // current. False when nothing could be drawn.
    bool render(unsigned int framebuffer, const QSize& pixelSize, bool flipY);

    // Frees the render context (mpv then shows no video until a new one is made). Makes the
    // OpenGL context current itself when it can.
    void release();

    qint64 renderedFrameCount() const { return mFrameCount; }
    // Milliseconds the last render call took on the GUI thread.
    double lastRenderMilliseconds() const { return mLastRenderMs; }

Q_SIGNALS:
    // mpv has a new frame, or may have one it no longer reports as new: render at the next paint.
    void frameReady();

private:
    void update();

    QPointer<MpvPlayer> mPlayer;
    mpv_render_context* mContext = nullptr;
    std::function<bool()> mMakeCurrent;
    std::function<void()> mDoneCurrent;
    std::atomic<bool> mUpdateQueued{false};
    qint64 mFrameCount = 0;
    double mLastRenderMs = 0.0;
};
