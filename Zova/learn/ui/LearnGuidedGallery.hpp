#pragma once
// The guided-learning screen's scene and its catalogue entries.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "SBIDLearnAssetGuidedLearningTavix" in the "Learn" scene, with the layout files the screen needs.
void registerLearnGuidedLayouts();
// "learn.guided" (sections with their headers; panels on a tablet) and "learn.guided.flat"
// (sections off: one grid of the first section's items), each in a navigation controller.
void registerLearnGuidedGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
