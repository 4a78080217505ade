/*
 * Holds what is known of a media asset and turns the engine's description of it into tracks,
 * characteristics and one group of legible options. Sidecar text tracks must be added before the
 * first description, which builds the group and fixes it; later descriptions change the duration
 * alone. That keeps option and group objects the same, which selection relies on, since it
 * compares them by address.
 */
#include "Platform/media/player/MediaAsset.hpp"

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"

namespace platform {

namespace {

std::shared_ptr<const MediaSelectionOption> optionFrom(const MediaLegibleOptionDescription& d) {
    auto option = std::make_shared<MediaSelectionOption>();
    option->displayName = d.displayName;
    option->localeIdentifier = d.localeIdentifier;
    option->extendedLanguageTag = d.extendedLanguageTag;
    option->mediaType = d.mediaType;
    // Set only when there is a title, so the metadata stays empty otherwise and hasCommonMetadata
    // tells the two apart.
    if (d.title) option->commonMetadata.set(CommonMetadataTitleKey, *d.title);
    option->characteristics.push_back(MediaCharacteristic::Legible);
    if (d.forced) option->characteristics.push_back(MediaCharacteristic::ContainsOnlyForcedSubtitles);
    if (d.transcribesSpokenDialog)
        option->characteristics.push_back(MediaCharacteristic::TranscribesSpokenDialogForAccessibility);
    if (d.describesMusicAndSound)
        option->characteristics.push_back(MediaCharacteristic::DescribesMusicAndSoundForAccessibility);
    option->engineKey = d.key;
    return option;
}

}  // namespace

std::shared_ptr<MediaAsset> MediaAsset::make(URL url) { return std::shared_ptr<MediaAsset>(new MediaAsset(std::move(url))); }

// Each asset gets a loader of its own, whatever its scheme, so an app can set the delegate before
// anything is loaded.
MediaAsset::MediaAsset(URL url) : url_(std::move(url)), resourceLoader_(AssetResourceLoader::make()) {}

std::vector<AssetTrack> MediaAsset::tracksWithMediaType(const std::string& mediaType) const {
    std::vector<AssetTrack> out;
    for (const auto& track : tracks_)
        if (track.mediaType == mediaType) out.push_back(track);
    return out;
}

std::vector<std::string> MediaAsset::mediaCharacteristicsWithMediaSelectionOptions() const {
    std::vector<std::string> out;
    if (hasVideo_) out.emplace_back(MediaCharacteristic::Visual);
    if (hasAudio_) out.emplace_back(MediaCharacteristic::Audible);
    if (legibleGroup_) out.emplace_back(MediaCharacteristic::Legible);
    return out;
}

std::shared_ptr<const MediaSelectionGroup> MediaAsset::mediaSelectionGroup(const std::string& characteristic) const {
    // Visual and Audible may be listed as characteristics of the asset, yet they have no group and
    // give null here.
    if (characteristic != MediaCharacteristic::Legible) return nullptr;
    return legibleGroup_;
}

bool MediaAsset::addSidecarTextTracks(std::vector<SidecarTextTrack> tracks) {
    media_detail::requireMainThread("MediaAsset::addSidecarTextTracks");
    // The group is already built by then and would not show the new options.
    if (described_) return false;
    for (auto& track : tracks) {
        // The number is the track's place in the whole list, so it runs on over several calls: two
        // tracks and then one get "sidecar:0", "sidecar:1" and "sidecar:2". A key set by the
        // caller is overwritten.
        track.option.key = "sidecar:" + std::to_string(sidecarTracks_.size());
        // A sidecar track is never the group's default; that comes from the media's own options.
        track.option.isDefault = false;
        sidecarTracks_.push_back(std::move(track));
    }
    return true;
}

void MediaAsset::applyDescription(const MediaDescription& description) {
    media_detail::requireMainThread("MediaAsset::applyDescription");
    // Ahead of the early return, because the duration is taken from every description. An invalid
    // one is stored as indefinite.
    duration_ = description.duration.isValid() ? description.duration : MediaTime::indefinite();
    if (described_) return;
    described_ = true;
    hasVideo_ = description.hasVideo;
    hasAudio_ = description.hasAudio;
    commonMetadata_ = description.commonMetadata;
    tracks_.clear();
    for (const auto& t : description.tracks)
        tracks_.push_back({t.trackID, t.mediaType, t.languageCode, t.extendedLanguageTag, t.enabled});
    // With no option at all the group stays null, and Legible is left out of the asset's
    // characteristics.
    if (description.legibleOptions.empty() && sidecarTracks_.empty()) return;
    std::vector<std::shared_ptr<const MediaSelectionOption>> options;
    std::shared_ptr<const MediaSelectionOption> defaultOption;
    for (const auto& d : description.legibleOptions) {
        options.push_back(optionFrom(d));
        // If several options are marked as default, the first one wins.
        if (d.isDefault && !defaultOption) defaultOption = options.back();
    }
    for (const auto& track : sidecarTracks_) options.push_back(optionFrom(track.option));
    legibleGroup_ = std::make_shared<MediaSelectionGroup>(std::move(options), true, defaultOption);
}

}  // namespace platform
