#pragma once
// A view (or a window) drawn to pixels: its layer tree as it presents at the clock's now, laid out
// first. The view is drawn in its own bounds; a window is the screen. Main thread only.

#include <cstdint>
#include <memory>

namespace platform {

class Image;
class View;

// At `scale` pixels per point (0: the view's display scale, else the screen's); an opaque snapshot
// starts black and has no transparency.
std::shared_ptr<Image> snapshot(View& view, double scale = 0, bool opaque = false);
// Into a caller's 32-bit premultiplied blue-green-red-alpha buffer of that many pixels, cleared
// first; false when the buffer cannot hold it.
bool drawView(View& view, std::uint8_t* pixels, int pixelWidth, int pixelHeight, int bytesPerRow, double scale);

}  // namespace platform
