#pragma once
// A movie box ('moov') to read tracks from and to edit in place: what libavformat cannot write
// (alternate groups and enabled flags, track references, extended language tags, user data) and
// the chunk offsets that move when the media data moves. Every read is bounded by the box's own
// bytes; a track without a readable header is left out of tracks(). A plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/iso/IsoBox.hpp"
#include "Platform/media/iso/IsoTrack.hpp"
#include "Platform/media/samples/MetadataItem.hpp"

namespace platform {

class IsoMovie {
public:
    static constexpr std::size_t MaximumSampleEntries = 64;
    // samples() reads no more: a table of one fixed sample size names its count in four bytes.
    static constexpr std::size_t MaximumSamples = 1000000;

    explicit IsoMovie(IsoBox moov) : moov_(std::move(moov)) {}
    // The movie box among `bytes` (a whole moov box, header included).
    static std::optional<IsoMovie> parse(const std::uint8_t* bytes, std::size_t size, std::string* error = nullptr);

    const IsoBox& box() const { return moov_; }
    std::vector<IsoTrack> tracks() const;
    std::vector<MetadataItem> userData() const;

    // Each edit is false when no track has the ID (or the value cannot be written).
    bool setTrackEnabled(std::uint32_t trackID, bool enabled);
    bool setAlternateGroup(std::uint32_t trackID, std::int16_t group);
    bool setExtendedLanguageTag(std::uint32_t trackID, const std::string& tag);
    bool addTrackReference(std::uint32_t trackID, const std::string& type, std::uint32_t referencedTrackID);
    // Items of the user-data key space with a four-character key ("©" counts as one); a track ID of
    // 0 is the movie's own user data.
    bool addUserData(std::uint32_t trackID, const MetadataItem& item, std::string* error = nullptr);
    bool removeTrack(std::uint32_t trackID);
    // Adds `delta` to every chunk offset; a 32-bit table whose offsets no longer fit becomes a
    // 64-bit one. False (and the box as it was) when a table is damaged or an offset would leave
    // the file.
    bool shiftChunkOffsets(std::int64_t delta, std::string* error = nullptr);

    struct Sample {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t duration = 0;  // in the track's timescale
        std::uint32_t descriptionIndex = 1;
        std::uint32_t chunk = 0;  // index into the chunk offsets
    };
    // The track's samples from its sample table; nothing when the table is damaged or names more
    // than MaximumSamples.
    std::optional<std::vector<Sample>> samples(std::uint32_t trackID) const;
    // Keeps the samples `keep` marks (one flag per sample), rebuilding the tables; a chunk whose
    // samples no longer follow each other is split. False (nothing changed) for a table with
    // composition offsets or sync samples, which the flags do not cover, or a damaged one.
    bool keepSamples(std::uint32_t trackID, const std::vector<bool>& keep);

    // "©nam" <-> the box type with 0xA9 first; nothing when the key does not make four bytes.
    static std::optional<std::string> boxTypeForKey(const std::string& key);
    static std::string keyForBoxType(const std::string& type);

private:
    IsoBox* trak(std::uint32_t trackID);
    const IsoBox* trak(std::uint32_t trackID) const;
    IsoBox moov_;
};

}  // namespace platform
