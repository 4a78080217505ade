/*
 * Builds filters from two flags, one for images and one for videos, and tests or describes them.
 */
#include "Platform/pickers/PhotoPickerFilter.hpp"

namespace platform {

PhotoPickerFilter PhotoPickerFilter::images() { return {true, false}; }

PhotoPickerFilter PhotoPickerFilter::videos() { return {false, true}; }

PhotoPickerFilter PhotoPickerFilter::anyOf(const std::vector<PhotoPickerFilter>& filters) {
    // Both flags start false, because the loop can only switch them on.
    PhotoPickerFilter any{false, false};
    for (const auto& filter : filters) {
        any.images_ = any.images_ || filter.images_;
        any.videos_ = any.videos_ || filter.videos_;
    }
    return any;
}

bool PhotoPickerFilter::matches(PhotoAsset::MediaType type) const {
    // Every media type other than Image is judged by the videos flag.
    return type == PhotoAsset::MediaType::Image ? images_ : videos_;
}

std::string PhotoPickerFilter::description() const {
    if (images_ && videos_) return "images|videos";
    if (images_) return "images";
    return videos_ ? "videos" : "none";
}

}  // namespace platform
