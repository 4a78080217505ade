#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerWrapperLayouts() {}
void registerWrapperGallery(platform::ScreenCatalogue&) {}
void installWrapperScreenHooks() {}

}  // namespace zova
