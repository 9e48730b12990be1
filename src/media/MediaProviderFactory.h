#pragma once

#include <functional>
#include <memory>

class MediaProvider;
class MediaReference;
class MovieMessageCanvas;

// Picks the provider class for a media reference; the media pane builds its provider here:
// "offline" gives the clock, the stopwatch or the "none" provider by its method (any other method
// the undefined provider), "recording" no provider, "undefined" and unknown types the undefined
// provider, on a copy of the reference typed "undefined". Files and URLs need a player, which only
// the pane has: they go to the maker it passes, and without one there is no provider.
namespace MediaProviderFactory {

using FileProviderMaker = std::function<std::unique_ptr<MediaProvider>(std::shared_ptr<MediaReference>)>;

std::unique_ptr<MediaProvider> createProvider(std::shared_ptr<MediaReference> media,
                                              MovieMessageCanvas* canvas,
                                              const FileProviderMaker& makeFileProvider = {});

} // namespace MediaProviderFactory
