#include "platform/MpvSoftwareRenderer.h"

#include "core/Logger.h"
#include "platform/MpvPlayer.h"

#include <QElapsedTimer>

#include <mpv/client.h>
#include <mpv/render.h>

MpvSoftwareRenderer::MpvSoftwareRenderer(MpvPlayer* player, QObject* parent)
    : VideoFrameSource(parent), mPlayer(player)
{
    if (!player || !player->handle() || player->options().video != MpvPlayer::Options::Video::Render) {
        Logger::error(QStringLiteral("media"),
                      QStringLiteral("software renderer needs a player made for rendering"));
        return;
    }
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int rc = mpv_render_context_create(&mContext, player->handle(), params);
    if (rc < 0) {
        Logger::error(QStringLiteral("media"), QStringLiteral("mpv software render context refused: ") +
                                                   QString::fromUtf8(mpv_error_string(rc)));
        mContext = nullptr;
        return;
    }
    connect(player, &MpvPlayer::handleAboutToBeDestroyed, this, &MpvSoftwareRenderer::release,
            Qt::DirectConnection);
    // A frame announced before its size was known is drawn once it is.
    connect(player, &MpvPlayer::displaySizeChanged, this, [this] {
        if (mContext && mTargetSize.isEmpty())
            render();
    });
    mpv_render_context_set_update_callback(
        mContext,
        [](void* context) {
            auto* self = static_cast<MpvSoftwareRenderer*>(context);
            if (!self->mUpdateQueued.exchange(true))
                QMetaObject::invokeMethod(self, &MpvSoftwareRenderer::update, Qt::QueuedConnection);
        },
        this);
}

MpvSoftwareRenderer::~MpvSoftwareRenderer()
{
    release();
}

void MpvSoftwareRenderer::release()
{
    if (!mContext)
        return;
    mpv_render_context_set_update_callback(mContext, nullptr, nullptr);
    mpv_render_context_free(mContext);
    mContext = nullptr;
}

void MpvSoftwareRenderer::update()
{
    mUpdateQueued.store(false);
    if (!mContext)
        return;
    // Every announcement renders, also one that reports no new frame: mpv waits only about
    // 200 ms for a queued frame to be rendered, and when this thread is later than that it keeps
    // the frame as its current one without reporting it as new again (a paused medium's first
    // frame would never be drawn). The render draws the current frame, new or not.
    (void)mpv_render_context_update(mContext);
    render();
}

void MpvSoftwareRenderer::render()
{
    // The size as the engine reported it, not asked of it here: while the engine's picture thread
    // waits for this very frame to be drawn, a question to the engine can wait on that thread in
    // turn, until its time-out of some 200 ms (every seek during playback would take that long).
    QSize size = mTargetSize;
    if (size.isEmpty() && mPlayer)
        size = mPlayer->displaySize();
    if (size.isEmpty() || size.width() > 16384 || size.height() > 16384)
        return;
    QElapsedTimer clock;
    clock.start();
    // "rgb0" is R, G, B, pad in memory, which is what RGBX8888 means on every byte order.
    QImage image(size, QImage::Format_RGBX8888);
    int swSize[2] = {size.width(), size.height()};
    char format[] = "rgb0";
    size_t stride = size_t(image.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, swSize},    {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int rc = mpv_render_context_render(mContext, params);
    if (rc < 0) {
        Logger::warning(QStringLiteral("media"),
                        QStringLiteral("software render failed: ") + QString::fromUtf8(mpv_error_string(rc)));
        return;
    }
    mLastRenderMs = double(clock.nsecsElapsed()) / 1e6;
    mLatest = image;
    ++mFrameCount;
    Q_EMIT frameChanged();
}
