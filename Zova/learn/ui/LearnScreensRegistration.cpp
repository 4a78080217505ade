#include "Zova/learn/ui/LearnScreensRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

void registerLearnLayouts() {}

void registerLearnScreens(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
