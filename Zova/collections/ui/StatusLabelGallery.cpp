#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void registerStatusLabelGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
