/*
 * Lists the subtitle renditions of a master playlist as selectable options, limited to the group
 * the first variant names.
 */
#include "Platform/media/internal/HLSOptions.hpp"

namespace platform::media_detail {

std::vector<HLSLegibleOption> legibleOptionsOfMaster(const HLSMasterPlaylist& master) {
    std::vector<HLSLegibleOption> out;
    const HLSVariant* variant = master.firstVariant();
    // With no variant, or a variant that names no group, subtitles of every group are listed.
    std::optional<std::string> group = variant ? variant->subtitlesGroup : std::nullopt;
    for (std::size_t i = 0; i < master.renditions.size(); ++i) {
        const auto& r = master.renditions[i];
        if (r.type != "SUBTITLES" || (group && r.groupID != *group)) continue;
        MediaLegibleOptionDescription option;
        // The index counts all renditions, not just subtitles: an audio rendition followed by a
        // subtitle one gives "hls:1".
        option.key = "hls:" + std::to_string(i);
        option.displayName = r.name;
        option.localeIdentifier = r.language;
        option.extendedLanguageTag = r.language;
        option.title = r.name;
        option.isDefault = r.isDefault;
        option.autoselect = r.autoselect;
        option.forced = r.forced;
        for (const auto& c : r.characteristics) {
            if (c == "public.accessibility.transcribes-spoken-dialog") option.transcribesSpokenDialog = true;
            if (c == "public.accessibility.describes-music-and-sound") option.describesMusicAndSound = true;
        }
        // The pointer refers into master.renditions, so master must outlive the options and its
        // list must stay unchanged.
        out.push_back({option, &r});
    }
    return out;
}

}  // namespace platform::media_detail
