#include "platform/MpvOpenGLRenderer.h"

#include "core/Logger.h"
#include "platform/MpvPlayer.h"

#include <QElapsedTimer>
#include <QOpenGLContext>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace {

void* procAddress(void* context, const char* name)
{
    auto* gl = static_cast<QOpenGLContext*>(context);
    return gl ? reinterpret_cast<void*>(gl->getProcAddress(name)) : nullptr;
}

} // namespace

MpvOpenGLRenderer::MpvOpenGLRenderer(MpvPlayer* player, QObject* parent) : QObject(parent), mPlayer(player) {}

MpvOpenGLRenderer::~MpvOpenGLRenderer()
{
    release();
}

bool MpvOpenGLRenderer::initialize(QOpenGLContext* context, std::function<bool()> makeCurrent,
                                   std::function<void()> doneCurrent)
{
    if (mContext)
        return true;
    if (!context || !mPlayer || !mPlayer->handle() ||
        mPlayer->options().video != MpvPlayer::Options::Video::Render) {
        Logger::error(QStringLiteral("media"),
                      QStringLiteral("OpenGL renderer needs a player made for rendering and a context"));
        return false;
    }
    mpv_opengl_init_params glParams{&procAddress, context};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParams},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int rc = mpv_render_context_create(&mContext, mPlayer->handle(), params);
    if (rc < 0) {
        Logger::error(QStringLiteral("media"), QStringLiteral("mpv OpenGL render context refused: ") +
                                                   QString::fromUtf8(mpv_error_string(rc)));
        mContext = nullptr;
        return false;
    }
    mMakeCurrent = std::move(makeCurrent);
    mDoneCurrent = std::move(doneCurrent);
    // The player's destructor announces this before it destroys the handle.
    connect(mPlayer, &MpvPlayer::handleAboutToBeDestroyed, this, &MpvOpenGLRenderer::release,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::DirectConnection));
    mpv_render_context_set_update_callback(
        mContext,
        [](void* self) {
            auto* renderer = static_cast<MpvOpenGLRenderer*>(self);
            if (!renderer->mUpdateQueued.exchange(true))
                QMetaObject::invokeMethod(renderer, &MpvOpenGLRenderer::update, Qt::QueuedConnection);
        },
        this);
    return true;
}

void MpvOpenGLRenderer::release()
{
    if (!mContext)
        return;
    // Callbacks first, so that no announcement starts once the context is going.
    mpv_render_context_set_update_callback(mContext, nullptr, nullptr);
    const bool current = mMakeCurrent ? mMakeCurrent() : false;
    if (!current)
        Logger::warning(QStringLiteral("media"),
                        QStringLiteral("freeing the OpenGL render context without its context current"));
    mpv_render_context_free(mContext);
    mContext = nullptr;
    if (current && mDoneCurrent)
        mDoneCurrent();
    mMakeCurrent = nullptr;
    mDoneCurrent = nullptr;
}

void MpvOpenGLRenderer::update()
{
    mUpdateQueued.store(false);
    if (!mContext)
        return;
    // Every announcement asks for a paint, also one that reports no new frame: mpv waits only
    // about 200 ms for a queued frame to be rendered, and when this thread is later than that (a
    // window manager mapping the window, a busy start) it keeps the frame as its current one
    // without reporting it as new again (a paused medium's first frame would never be drawn). The
    // render at the paint draws the current frame, new or not.
    (void)mpv_render_context_update(mContext);
    Q_EMIT frameReady();
}

bool MpvOpenGLRenderer::render(unsigned int framebuffer, const QSize& pixelSize, bool flipY)
{
    if (!mContext || pixelSize.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    mpv_opengl_fbo target{int(framebuffer), pixelSize.width(), pixelSize.height(), 0};
    int flip = flipY ? 1 : 0;
    // Draw the frame that is due and return: waiting for its display time here would stall the
    // GUI thread for most of a frame period.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int rc = mpv_render_context_render(mContext, params);
    if (rc < 0) {
        Logger::warning(QStringLiteral("media"),
                        QStringLiteral("OpenGL render failed: ") + QString::fromUtf8(mpv_error_string(rc)));
        return false;
    }
    mLastRenderMs = double(clock.nsecsElapsed()) / 1e6;
    ++mFrameCount;
    return true;
}
