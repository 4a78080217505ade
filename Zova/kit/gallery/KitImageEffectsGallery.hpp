#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.image-effects": one picture as it is, grey, black and white and blurred, and the text
// colour chosen over a light and a dark picture.
void registerKitImageEffectsScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
