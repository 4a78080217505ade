#pragma once
// The declarative layer's gallery page for the snapshot command: a progress screen made of nodes
// (a ring, a title, a message and a capsule button), "gallery.presentations.declarative".

namespace platform {
class ScreenCatalogue;
}

namespace platform::declarative {

void registerDeclarativeGallery(ScreenCatalogue& catalogue);

}  // namespace platform::declarative
