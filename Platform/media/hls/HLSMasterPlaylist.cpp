/*
 * Builds the variant and rendition lists of a master playlist in one pass over its lines. A
 * rendition is complete in its own tag, while a variant needs two lines: readVariant fills it from
 * the tag, and it waits in pending until a URI line completes it. A tag without its required
 * attributes yields nothing and the pass goes on, so the lists may be empty even though parsing
 * succeeded.
 */
#include "Platform/media/hls/HLSMasterPlaylist.hpp"

#include "Platform/media/internal/HLSLines.hpp"
#include "Platform/media/internal/TextLines.hpp"

namespace platform {

namespace {

constexpr std::string_view StreamInfTag = "#EXT-X-STREAM-INF:";
constexpr std::string_view MediaTag = "#EXT-X-MEDIA:";

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }


std::vector<std::string> splitCharacteristics(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Empty pieces are dropped: "a,,b," gives a and b. After a trailing comma start equals the
    // size, which substr still accepts.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty()) out.push_back(piece);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::optional<HLSRendition> readRendition(std::string_view attributes) {
    auto list = hls::attributeList(attributes);
    auto type = hls::attribute(list, "TYPE");
    auto group = hls::attribute(list, "GROUP-ID");
    auto name = hls::attribute(list, "NAME");
    // These three are required; a missing one discards the whole rendition, while the attributes
    // below are optional.
    if (!type || !group || !name) return std::nullopt;
    HLSRendition r;
    r.type = *type;
    r.groupID = *group;
    r.name = *name;
    r.language = hls::attribute(list, "LANGUAGE");
    r.associatedLanguage = hls::attribute(list, "ASSOC-LANGUAGE");
    r.uri = hls::attribute(list, "URI");
    // Only the exact text YES counts; an absent attribute or "yes" leaves the flag false.
    r.isDefault = hls::attribute(list, "DEFAULT") == "YES";
    r.autoselect = hls::attribute(list, "AUTOSELECT") == "YES";
    r.forced = hls::attribute(list, "FORCED") == "YES";
    if (auto characteristics = hls::attribute(list, "CHARACTERISTICS"))
        r.characteristics = splitCharacteristics(*characteristics);
    r.instreamID = hls::attribute(list, "INSTREAM-ID");
    return r;
}

std::optional<HLSVariant> readVariant(std::string_view attributes) {
    auto list = hls::attributeList(attributes);
    auto bandwidth = hls::attribute(list, "BANDWIDTH");
    if (!bandwidth) return std::nullopt;
    auto bits = hls::decimalInteger(*bandwidth);
    if (!bits) return std::nullopt;
    HLSVariant v;
    v.bandwidth = *bits;
    // Unlike BANDWIDTH, a malformed optional number does not reject the variant; its field just
    // stays as it was.
    if (auto average = hls::attribute(list, "AVERAGE-BANDWIDTH"))
        if (auto n = hls::decimalInteger(*average)) v.averageBandwidth = *n;
    v.codecs = hls::attribute(list, "CODECS");
    v.resolution = hls::attribute(list, "RESOLUTION");
    if (auto rate = hls::attribute(list, "FRAME-RATE"))
        if (auto f = hls::decimalFloat(*rate)) v.frameRate = *f;
    v.audioGroup = hls::attribute(list, "AUDIO");
    v.videoGroup = hls::attribute(list, "VIDEO");
    v.subtitlesGroup = hls::attribute(list, "SUBTITLES");
    v.closedCaptionsGroup = hls::attribute(list, "CLOSED-CAPTIONS");
    return v;
}

}  // namespace

std::optional<HLSMasterPlaylist> HLSMasterPlaylist::parse(std::string_view text) {
    auto lines = hls::playlistLines(text);
    if (!lines) return std::nullopt;
    HLSMasterPlaylist playlist;
    std::optional<HLSVariant> pending;
    for (std::size_t i = 1; i < lines->size(); ++i) {
        std::string_view line = media_detail::trimBlanks((*lines)[i]);
        if (line.empty()) continue;
        if (startsWith(line, StreamInfTag)) {
            // Replaces any variant still waiting for its URI. A malformed tag clears pending too,
            // so the next URI is not attached to an earlier variant.
            pending = readVariant(line.substr(StreamInfTag.size()));
        } else if (startsWith(line, MediaTag)) {
            if (auto rendition = readRendition(line.substr(MediaTag.size())))
                playlist.renditions.push_back(std::move(*rendition));
        } else if (line.front() != '#') {
            // A URI line: the variant of the tag before it, if any.
            if (pending) {
                pending->uri = std::string(line);
                playlist.variants.push_back(std::move(*pending));
                // A moved-from optional still counts as set; without the reset, a second URI line
                // would add a hollow variant.
                pending.reset();
            }
        }
    }
    return playlist;
}

bool HLSMasterPlaylist::isMaster(std::string_view text) {
    auto lines = hls::playlistLines(text);
    if (!lines) return false;
    // Stops at the first variant tag without reading its attributes or looking for its URI.
    for (auto line : *lines)
        if (startsWith(media_detail::trimBlanks(line), StreamInfTag)) return true;
    return false;
}

std::vector<HLSRendition> HLSMasterPlaylist::subtitleRenditions(const std::optional<std::string>& groupID) const {
    std::vector<HLSRendition> out;
    // An unset group matches every group; the matches are returned as copies.
    for (const auto& r : renditions)
        if (r.type == "SUBTITLES" && (!groupID || r.groupID == *groupID)) out.push_back(r);
    return out;
}

}  // namespace platform
