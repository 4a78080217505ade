#include "Zova/web/ui/ContentPlayersGallery.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

void registerContentPlayersGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
