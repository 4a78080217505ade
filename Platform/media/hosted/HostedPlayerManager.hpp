#pragma once
// Makes the hosted-video playback controllers of the app: made with an options map, which each
// controller it makes starts with, and the URL session settings their text tracks are fetched
// with. Main thread.

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"

namespace platform {

class HostedPlaybackController;

class HostedPlayerManager {
public:
    [[nodiscard]] static std::shared_ptr<HostedPlayerManager> make(Dictionary options = {},
                                                                   URLSessionConfiguration configuration = {});
    std::string className() const { return "HostedPlayerManager"; }
    const Dictionary& options() const { return options_; }

    // A controller that offers each video's sidecar subtitles and draws nothing of its own (no
    // view strategy): the app shows the session's player.
    [[nodiscard]] std::shared_ptr<HostedPlaybackController> makeSidecarSubtitlesPlaybackController() const;

private:
    HostedPlayerManager(Dictionary options, URLSessionConfiguration configuration)
        : options_(std::move(options)), configuration_(std::move(configuration)) {}
    Dictionary options_;
    URLSessionConfiguration configuration_;
};

}  // namespace platform
