#pragma once

#include "platform/VideoFrameSource.h"

#include <QPointer>
#include <QSize>

#include <atomic>

class MpvPlayer;
struct mpv_render_context;

// Draws the frames of an MpvPlayer with mpv's software render API into a QImage (no GPU needed,
// works on the offscreen platform). The player must be made with Options::Video::Render and the
// renderer attached before anything is loaded.
//
// mpv announces new frames on its own threads; the announcement only queues a call on the main
// thread, which renders, asking the engine nothing meanwhile (its picture thread waits for the
// render, and the engine's answer could wait for that thread). The render context is freed before the
// player's handle is destroyed, whichever of the two objects goes first.
//
// Where OpenGL works, MpvOpenGLRenderer draws into an OpenGL widget's framebuffer instead; a
// player has one renderer or the other, never both (mpv takes one render context per handle).
class MpvSoftwareRenderer : public VideoFrameSource
{
    Q_OBJECT
public:
    explicit MpvSoftwareRenderer(MpvPlayer* player, QObject* parent = nullptr);
    ~MpvSoftwareRenderer() override;

    // False when the player cannot be rendered (no render video output, or mpv refused).
    bool isValid() const { return mContext != nullptr; }

    QImage latestFrame() const override { return mLatest; }
    qint64 renderedFrameCount() const override { return mFrameCount; }

    // The size frames are drawn at; empty (the default) draws at the video's display size.
    void setTargetSize(const QSize& size) { mTargetSize = size; }

    // Milliseconds the last render call took (the GUI thread's cost per frame).
    double lastRenderMilliseconds() const { return mLastRenderMs; }

private:
    void release();
    void update();
    void render();

    QPointer<MpvPlayer> mPlayer;
    mpv_render_context* mContext = nullptr;
    std::atomic<bool> mUpdateQueued{false};
    QImage mLatest;
    QSize mTargetSize;
    qint64 mFrameCount = 0;
    double mLastRenderMs = 0.0;
};
