#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.fireworks": a like button on a dark video frame, with a celebration burst 0.15 s into its
// flight, from a fixed seed.
void registerKitFireworksScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
