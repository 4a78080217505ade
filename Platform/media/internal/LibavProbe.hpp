#pragma once
// What libavformat finds in a local media file: the description (duration, tracks, the timed-text
// tracks as legible options) and the cues of each timed-text track, by option key.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/engine/MediaDescription.hpp"
#include "Platform/media/text/MediaCue.hpp"

namespace platform::media_detail {

struct ProbedFile {
    MediaDescription description;
    std::map<std::string, std::vector<MediaCue>> cuesByOption;
};

// The option keys are "track:<stream index>". An error (NotFound, Unsupported) when the file
// cannot be opened or read.
[[nodiscard]] std::optional<ProbedFile> probeMediaFile(const std::string& path, Error* error = nullptr);

}  // namespace platform::media_detail
