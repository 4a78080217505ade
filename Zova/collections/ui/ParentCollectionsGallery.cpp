#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerParentCollectionsGallery(platform::ScreenCatalogue&) {}
void installParentCollectionsHook() {}

}  // namespace zova
