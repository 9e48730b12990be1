#include "MediaPaneSupport.h"

#include "TestSupport.h"

#include "document/MediaReference.h"
#include "media/MediaProvider.h"

#include <QFileInfo>

namespace verbexa::test {

ShownMediaPane::ShownMediaPane(const MediaReference& media, MediaContainer::Options options,
                               MediaPaneHost* host)
{
    options.player.audioOutput = false;
    document.setMedia(media);
    document.setDirty(false, true);
    window.resize(360, 800);
    pane = new MediaContainer(&document, media, &window, options);
    if (host != nullptr)
        pane->setHost(host);
    pane->resize(320, 700);
    window.show();
    pane->initializeAfterEmbed();
}

ShownMediaPane::~ShownMediaPane()
{
    pane->close();
}

MediaReference mediaFileReference(const QString& path)
{
    return MediaReference::newFileReference(QFileInfo(path), std::nullopt);
}

bool finishesLoading(MediaContainer& pane, int timeoutMs)
{
    return waitUntil([&] { return !pane.loading(); }, timeoutMs);
}

bool loadedAndReady(MediaContainer& pane)
{
    return finishesLoading(pane) && pane.getProvider()->loadState() == MediaProvider::LoadStateReady;
}

} // namespace verbexa::test
