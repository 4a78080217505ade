#pragma once
// The AR view's gallery pages: "gallery.arview", the demo room (its camera 2.5 m further back
// and tilted 15° down, so the floor shows under the wall) 6.5 s into tracking, with a box on the
// floor and a flat badge on the wall; "gallery.arview.coaching", the same room a fifth of a
// second in, its coaching overlay waiting for any plane. On the manual clock (the snapshot
// command) the session is moved on to that time; on the system clock it runs live.

namespace platform {
class ScreenCatalogue;
}  // namespace platform

namespace platform::ar {

void registerARViewGallery(ScreenCatalogue& catalogue);

}  // namespace platform::ar
