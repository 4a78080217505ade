#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.containers" (section decorations, a thumbnail in its four states, a wrapping button, a
// widened segmented control) and "kit.labels" (pill, top-aligned and round labels).
void registerKitLayoutScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
