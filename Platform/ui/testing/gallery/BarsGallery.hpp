#pragma once
// The bars' gallery page (gallery.bars): a tab bar controller whose first tab is a navigation
// controller with a large title and its bottom toolbar, the tabs with badges. Registered with the
// toolkit's gallery.

namespace platform {

class ScreenCatalogue;

void registerBarsGallery(ScreenCatalogue& catalogue);

}  // namespace platform
