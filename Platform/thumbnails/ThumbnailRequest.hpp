#pragma once
// What a file thumbnail is asked for: the file, the size in points it must fit in, the scale
// (pixels per point) and the kinds of picture wanted (only thumbnails are made). A plain value.

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

struct ThumbnailRequest {
    enum RepresentationType : unsigned { Thumbnail = 1 };

    URL fileURL;
    Size size;
    double scale = 1;
    unsigned representationTypes = Thumbnail;
};

}  // namespace platform
