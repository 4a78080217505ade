#pragma once
// A text track that comes beside the media rather than in it (a hosted video's WebVTT file): the
// legible option it offers and all of its cues. The engines report the cues by the option's key
// when it is selected. A plain value.

#include <vector>

#include "Platform/media/engine/MediaDescription.hpp"
#include "Platform/media/text/MediaCue.hpp"

namespace platform {

struct SidecarTextTrack {
    // Its key is the asset's own ("sidecar:<n>"), unlike any an engine gives.
    MediaLegibleOptionDescription option;
    std::vector<MediaCue> cues;
};

}  // namespace platform
