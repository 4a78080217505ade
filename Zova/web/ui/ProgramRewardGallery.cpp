#include "Zova/web/ui/ProgramRewardGallery.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

void registerProgramRewardGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
