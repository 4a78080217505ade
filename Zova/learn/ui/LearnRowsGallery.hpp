#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "learn.rows": favourites, recently viewed, what's new and the collections row in a small host
// screen, over fixture records of their own.
void registerLearnRowsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
