#pragma once

#include <QImage>
#include <QString>

#include <memory>

// The area over the video of a media pane where a provider shows a message and an icon instead
// of pictures. The media pane's canvas control implements it and hands it to the providers it
// builds; a provider never owns it and checks that it still lives before each use.
class MovieMessageCanvas
{
public:
    MovieMessageCanvas() = default;
    MovieMessageCanvas(const MovieMessageCanvas&) : MovieMessageCanvas() {}
    MovieMessageCanvas& operator=(const MovieMessageCanvas&) { return *this; }
    virtual ~MovieMessageCanvas() = default;

    // Stores the message drawn centred on the canvas, and redraws.
    virtual void setMessage(const QString& message) = 0;
    // Stores the icon drawn with the message, and redraws.
    virtual void setIcon(const QImage& icon) = 0;
    virtual void setCanvasVisible(bool visible) = 0;
    virtual bool isCanvasVisible() const = 0;

    std::weak_ptr<const void> lifeToken() const { return mLifeToken; }

private:
    std::shared_ptr<const void> mLifeToken = std::make_shared<char>(0);
};

// A canvas held without ownership: null once the canvas is gone.
class MovieMessageCanvasRef
{
public:
    MovieMessageCanvasRef() = default;
    explicit MovieMessageCanvasRef(MovieMessageCanvas* canvas)
        : mCanvas(canvas), mToken(canvas != nullptr ? canvas->lifeToken() : std::weak_ptr<const void>())
    {
    }
    MovieMessageCanvas* get() const { return mToken.expired() ? nullptr : mCanvas; }

private:
    MovieMessageCanvas* mCanvas = nullptr;
    std::weak_ptr<const void> mToken;
};
