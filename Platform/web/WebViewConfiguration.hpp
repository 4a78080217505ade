#pragma once
// How a web view is made: media rules, the user agent, its user content controller and data store.
// A web view copies it; the copy shares the controller and the store (they are objects).

#include <memory>
#include <optional>
#include <string>

#include "Platform/web/UserContentController.hpp"
#include "Platform/web/WebDataStore.hpp"

namespace platform {

enum class MediaNeedingUserAction { None, Audio, Video, All };

struct WebViewConfiguration {
    bool inlineMediaPlayback = false;
    MediaNeedingUserAction mediaNeedingUserAction = MediaNeedingUserAction::All;
    // Kept as set: there is no second screen to play on here.
    bool wirelessMediaPlayback = true;
    // Appended after one space to the engine's user agent.
    std::optional<std::string> userAgentApplicationName;
    // Replaces the whole user agent.
    std::optional<std::string> userAgentOverride;
    std::shared_ptr<UserContentController> userContentController = UserContentController::make();
    std::shared_ptr<WebDataStore> websiteDataStore = WebDataStore::persistent();
};

}  // namespace platform
