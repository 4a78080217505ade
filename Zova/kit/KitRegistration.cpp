#include "Zova/kit/KitRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

void registerKitLayouts() {}

void registerKitScreens(platform::ScreenCatalogue&) {}

}  // namespace zova
