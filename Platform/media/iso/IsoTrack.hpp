#pragma once
// What one track of a movie box says about itself, as our reader and writer use it: identity,
// handler, the header's flags and alternate group, languages, references to other tracks, user
// data and the sample entries. A plain value read by IsoMovie.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/media/samples/MetadataItem.hpp"

namespace platform {

struct IsoTrack {
    enum HeaderFlag : std::uint32_t { Enabled = 1, InMovie = 2, InPreview = 4 };

    struct SampleEntry {
        std::string type;                // "tx3g", "mp4v", "mp4a" ...
        std::vector<std::uint8_t> body;  // after the reserved bytes and the data reference index
    };

    std::uint32_t trackID = 0;
    std::string handlerType;  // "vide", "soun", "sbtl", "text" ...
    std::uint32_t headerFlags = 0;
    std::int16_t alternateGroup = 0;
    std::uint32_t timescale = 0;  // of the media header: the unit of the sample table's times
    std::string language;  // ISO 639-2/T from the media header; empty when it holds no letters
    std::optional<std::string> extendedLanguageTag;  // BCP 47, from 'elng'
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> references;  // by type, from 'tref'
    std::vector<MetadataItem> userData;
    std::vector<SampleEntry> sampleEntries;

    bool enabled() const { return (headerFlags & Enabled) != 0; }
};

}  // namespace platform
