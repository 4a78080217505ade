#include "Zova/media/ui/PlayerTransitionGallery.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

void registerPlayerTransitionGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
