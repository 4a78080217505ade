#pragma once
// Which kinds of the library's assets a photo picker shows: images, videos, or any of several
// filters. A plain value.

#include <string>
#include <vector>

#include "Platform/services/PhotoAsset.hpp"

namespace platform {

class PhotoPickerFilter {
public:
    static PhotoPickerFilter images();
    static PhotoPickerFilter videos();
    // An asset any of the filters shows; none shows nothing.
    static PhotoPickerFilter anyOf(const std::vector<PhotoPickerFilter>& filters);

    bool matches(PhotoAsset::MediaType type) const;
    // "images", "videos", "images|videos", "none".
    std::string description() const;

    bool operator==(const PhotoPickerFilter&) const = default;

private:
    PhotoPickerFilter(bool images, bool videos) : images_(images), videos_(videos) {}
    bool images_;
    bool videos_;
};

}  // namespace platform
