#pragma once

#include <QString>

// Which widget shows the video of the media pane. OpenGL draws in the graphics card and costs the
// GUI thread little, but Qt's OpenGL widget works only on a windowing system that gives it real
// contexts (X11, Wayland): on the offscreen platform it crashes when shown, even where a context
// can be created. Everything else, and every machine without working OpenGL, gets the software
// picture, which works everywhere.
class VideoSurfaceChooser
{
public:
    enum class Surface { Software, OpenGL };
    enum class Request {
        Automatic, // OpenGL where it works, else software
        Software,
        OpenGL, // OpenGL if it works at all, else software all the same
    };

    // Whether the Qt platform plugin of that name can show an OpenGL widget.
    static bool platformSupportsOpenGL(const QString& platformName);
    // Whether an OpenGL context can be created and made current here; asked of the running
    // application once and remembered. Asks nothing of a platform that cannot show OpenGL.
    static bool openGLWorks();
    // What the pane uses for a request. VERBEXA_VIDEO=software in the environment makes Automatic
    // choose the software picture (a broken graphics driver).
    static Surface choose(Request request);

    // Makes the application's shared OpenGL context group, once, when the first OpenGL video
    // surface is about to be made: the OpenGL widgets of all windows then share one group, so that
    // a video surface keeps its context when its pane moves to another window, and can be made
    // ready before its window first shows. Made on demand rather than at start, because bringing
    // up the group's first context costs a noticeable part of the program's start on a software
    // renderer, and most windows never show video. False when no context could be made.
    static bool shareContexts();
};
