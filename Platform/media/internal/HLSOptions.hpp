#pragma once
// The legible options both engines read from a master playlist: the subtitle renditions of the
// first variant's group (all of them when it names none), keys "hls:<index among the renditions>",
// title = NAME, locale = LANGUAGE, the accessibility characteristics of CHARACTERISTICS.

#include <vector>

#include "Platform/media/engine/MediaDescription.hpp"
#include "Platform/media/hls/HLSMasterPlaylist.hpp"

namespace platform::media_detail {

struct HLSLegibleOption {
    MediaLegibleOptionDescription option;
    const HLSRendition* rendition = nullptr;
};

std::vector<HLSLegibleOption> legibleOptionsOfMaster(const HLSMasterPlaylist& master);

}  // namespace platform::media_detail
