#pragma once
// Everything our ISO box code does with a file's bytes, run over any bytes: the top-level scan,
// the movie box and its tracks, the timed-text sample entries, the sample tables read and
// rebuilt, the offset shift and a serialise
// and re-parse. Shared by the fuzz target and the unit test over damaged files; it returns
// whether a movie box was read, and aborts when a re-parse of our own output fails.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/media/iso/IsoFile.hpp"
#include "Platform/media/iso/IsoMovie.hpp"
#include "Platform/media/samples/FormatDescription.hpp"

namespace zova::fuzz {

inline bool exerciseIsoBytes(const std::uint8_t* data, std::size_t size) {
    auto read = [data, size](std::uint64_t offset, std::uint8_t* into, std::size_t length) {
        if (offset > size || size - offset < length) return false;
        std::memcpy(into, data + offset, length);
        return true;
    };
    std::string error;
    platform::IsoFile::scan(read, size, &error);
    auto movie = platform::IsoFile::readMovie(read, size, &error);
    if (!movie) movie = platform::IsoMovie::parse(data, size, &error);
    if (!movie) return false;
    for (const auto& track : movie->tracks()) {
        for (const auto& entry : track.sampleEntries)
            platform::FormatDescription::fromTextSampleEntry(entry.body.data(), entry.body.size(), &error);
        movie->setAlternateGroup(track.trackID, 1);
        movie->setTrackEnabled(track.trackID, false);
        movie->setExtendedLanguageTag(track.trackID, "pt-BR");
        movie->addTrackReference(track.trackID, "folw", track.trackID + 1);
        movie->addUserData(track.trackID, platform::MetadataItem::taggedCharacteristic("x"), &error);
        if (auto samples = movie->samples(track.trackID)) {
            std::vector<bool> keep(samples->size());
            for (std::size_t i = 0; i < keep.size(); i += 2) keep[i] = true;
            movie->keepSamples(track.trackID, keep);
            movie->samples(track.trackID);
        }
    }
    movie->userData();
    movie->shiftChunkOffsets(0x7FFFFFF0, &error);
    movie->shiftChunkOffsets(-16, &error);
    auto bytes = movie->box().serialized();
    if (!platform::IsoMovie::parse(bytes.data(), bytes.size(), &error)) std::abort();  // our own output must read back
    if (!movie->tracks().empty()) movie->removeTrack(movie->tracks().front().trackID);
    return true;
}

}  // namespace zova::fuzz
