#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// learn.rating (rated, unavailable with its message, training) and learn.descriptionRow.
void registerRatingGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
