#pragma once
// A media asset from a URL (a file, http(s), or a scheme of the app's own that its resource
// loader answers). Its facts are known once an item of it has loaded it: duration ("not a number"
// until then), tracks, whether it has video, its characteristics, the legible group and the common
// metadata. Facts are read and written on the main thread; the resource loader on any.

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/engine/MediaDescription.hpp"
#include "Platform/media/player/SidecarTextTrack.hpp"
#include "Platform/media/time/MediaTime.hpp"

namespace platform {

class AssetResourceLoader;
class MediaSelectionGroup;

struct AssetTrack {
    int trackID = 0;
    std::string mediaType;  // "vide", "soun", "sbtl", "text"
    std::optional<std::string> languageCode;
    std::optional<std::string> extendedLanguageTag;
    bool enabled = true;
};

class MediaAsset : public std::enable_shared_from_this<MediaAsset> {
public:
    [[nodiscard]] static std::shared_ptr<MediaAsset> make(URL url);
    std::string className() const { return "MediaAsset"; }

    const URL& url() const { return url_; }
    const std::shared_ptr<AssetResourceLoader>& resourceLoader() const { return resourceLoader_; }

    bool isDescribed() const { return described_; }
    // Indefinite (seconds not a number) until known.
    MediaTime duration() const { return duration_; }
    const std::vector<AssetTrack>& tracks() const { return tracks_; }
    std::vector<AssetTrack> tracksWithMediaType(const std::string& mediaType) const;
    bool hasVideo() const { return hasVideo_; }
    // Visual, audible, legible: those the asset has.
    std::vector<std::string> mediaCharacteristicsWithMediaSelectionOptions() const;
    // The group of a characteristic (only Legible has one); none until known or when it has no option.
    std::shared_ptr<const MediaSelectionGroup> mediaSelectionGroup(const std::string& characteristic) const;
    const Dictionary& commonMetadata() const { return commonMetadata_; }

    // Text tracks beside the media, before an item loads the asset: their options follow the
    // media's own in the legible group, keyed "sidecar:<n>" in the order given. False (nothing
    // added) once the asset is described.
    bool addSidecarTextTracks(std::vector<SidecarTextTrack> tracks);
    const std::vector<SidecarTextTrack>& sidecarTextTracks() const { return sidecarTracks_; }

    // The item's side: the first description makes the group; later ones update the duration and
    // keep the options (their objects stay the same).
    void applyDescription(const MediaDescription& description);

private:
    explicit MediaAsset(URL url);
    URL url_;
    std::shared_ptr<AssetResourceLoader> resourceLoader_;
    bool described_ = false;
    MediaTime duration_ = MediaTime::indefinite();
    std::vector<AssetTrack> tracks_;
    bool hasVideo_ = false;
    bool hasAudio_ = false;
    std::shared_ptr<const MediaSelectionGroup> legibleGroup_;
    Dictionary commonMetadata_;
    std::vector<SidecarTextTrack> sidecarTracks_;
};

}  // namespace platform
