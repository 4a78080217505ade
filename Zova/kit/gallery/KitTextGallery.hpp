#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.text" (an event description from HTML in the learner's text size, initials and document
// icons) and "kit.progress" (the gradient progress bars).
void registerKitTextScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
