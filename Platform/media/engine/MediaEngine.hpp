#pragma once
// An engine plays assets behind the MediaPlayback contract. One is chosen per process: the
// scripted engine in unit tests (on the manual clock), GStreamer in the app; ZOVA_MEDIA_ENGINE
// ("scripted" or "gstreamer") chooses for a run of the program when no engine was set.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/text/MediaCue.hpp"

namespace platform {

class AssetResourceLoader;
class MediaPlayback;
class MediaPlaybackListener;

struct MediaPlaybackSetup {
    URL url;
    // The asset's loader: every resource whose scheme the engine cannot load goes through it.
    std::shared_ptr<AssetResourceLoader> resourceLoader;
    // Held weakly.
    std::weak_ptr<MediaPlaybackListener> listener;
    // The cues of legible options the engine does not read itself (sidecar text tracks), by
    // option key: selecting one turns the media's own text off and reports these cues.
    std::map<std::string, std::vector<MediaCue>> sidecarCues = {};
};

class MediaEngine {
public:
    static constexpr const char* EngineSetting = "ZOVA_MEDIA_ENGINE";

    virtual ~MediaEngine() = default;
    virtual std::string name() const = 0;
    [[nodiscard]] virtual std::shared_ptr<MediaPlayback> makePlayback(MediaPlaybackSetup setup) = 0;

    // The engine of this process: the one set, else the setting's, else GStreamer's.
    static std::shared_ptr<MediaEngine> current();
    // None: back to the setting's choice.
    static void setDefault(std::shared_ptr<MediaEngine> engine);
    // The engine of this process as far as it is known without starting GStreamer: the one set or
    // made already, else the scripted one when the setting says so, else none.
    static std::shared_ptr<MediaEngine> chosen();

    // Whether an engine loads this scheme itself (file, http, https); any other goes through the
    // asset's resource loader.
    static bool loadsSchemeItself(const std::string& scheme);
};

}  // namespace platform
