#pragma once
// One media sample: its times, its bytes (owned) and the description of its format. A reader's
// output hands these out; a writer's input takes them. A plain value.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/media/samples/FormatDescription.hpp"
#include "Platform/media/time/MediaTime.hpp"

namespace platform {

struct SampleBuffer {
    MediaTime presentationTime;
    MediaTime duration;
    // Invalid when the sample decodes at its presentation time (no reordering).
    MediaTime decodeTime;
    // A sample a decoder can start at (a key frame; every text sample).
    bool isSync = true;
    std::vector<std::uint8_t> data;
    std::shared_ptr<const FormatDescription> formatDescription;

    MediaTime decodeTimeOrPresentation() const { return decodeTime.isValid() ? decodeTime : presentationTime; }
};

}  // namespace platform
