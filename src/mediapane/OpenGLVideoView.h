#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QPointer>

#include <memory>

class MpvOpenGLRenderer;
class MpvPlayer;

// The video picture of the media pane drawn by mpv with OpenGL straight into the widget's
// framebuffer: the GUI thread only issues the draw, the graphics card does the work. Used where
// OpenGL works (VideoSurfaceChooser); the software picture serves everywhere else.
//
// The render context must exist before the player opens a medium, which is usually before the
// window shows: prepare() brings the widget's OpenGL context up at once (the application shares
// its contexts from the first such widget on, so this context stays the widget's for its whole
// life) and creates the render context in it. It gives the top-level window its native window
// first (without showing it), as a widget set up before that never shows its picture on the
// screen.
class OpenGLVideoView : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit OpenGLVideoView(MpvPlayer* player, QWidget* parent = nullptr);
    ~OpenGLVideoView() override;

    // Makes the OpenGL context and mpv's render context; false when either failed (the caller
    // then shows the software picture instead).
    bool prepare();
    bool isReady() const;

    // Keep the picture's proportions inside the widget, or stretch it to fill the widget.
    void setKeepAspect(bool keep);
    bool keepAspect() const { return mKeepAspect; }

    // The picture as the widget shows it now, read back from the graphics card.
    QImage shownPicture();
    qint64 paintedFrames() const { return mPaintedFrames; }
    // Milliseconds of GUI-thread time the last paint took.
    double lastPaintMilliseconds() const { return mLastPaintMs; }
    MpvOpenGLRenderer* renderer() const { return mRenderer.get(); }

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;

private:
    void releaseRenderer();

    QPointer<MpvPlayer> mPlayer;
    std::unique_ptr<MpvOpenGLRenderer> mRenderer;
    bool mKeepAspect = true;
    bool mInitializeFailed = false;
    qint64 mPaintedFrames = 0;
    double mLastPaintMs = 0.0;
};
