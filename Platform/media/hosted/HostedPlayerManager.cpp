/*
 * Holds the options and URL session settings, and hands them to each controller it makes.
 */
#include "Platform/media/hosted/HostedPlayerManager.hpp"

#include "Platform/media/hosted/HostedPlaybackController.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"

namespace platform {

std::shared_ptr<HostedPlayerManager> HostedPlayerManager::make(Dictionary options, URLSessionConfiguration configuration) {
    return std::shared_ptr<HostedPlayerManager>(new HostedPlayerManager(std::move(options), std::move(configuration)));
}

std::shared_ptr<HostedPlaybackController> HostedPlayerManager::makeSidecarSubtitlesPlaybackController() const {
    media_detail::requireMainThread("HostedPlayerManager::makeSidecarSubtitlesPlaybackController");
    // Both go by value, so a later setOptions on one controller leaves the manager and its other
    // controllers as they were.
    return HostedPlaybackController::make(options_, configuration_);
}

}  // namespace platform
