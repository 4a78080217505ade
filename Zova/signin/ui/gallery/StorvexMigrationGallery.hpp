#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The store-migration screens with a store page and a product the demo store sells:
// "signin.storvexUpdate" (the enterprise edition's two steps), "signin.storvexUpdate.sheet" (its
// product sheet in front), "signin.storvexDelete.enterprise" and "signin.storvexDelete.store"
// (the delete screen in either build) and "signin.updateRequired" (any other build's update screen).
void registerStorvexMigrationGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
