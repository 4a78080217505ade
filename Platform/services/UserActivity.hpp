#pragma once
// What the learner is doing in the app (an asset opened, say), offered to the device's search and
// suggestions. A value with identity, filled by the screen that shows the content; nothing here
// sends it anywhere yet. Handed back to the app (Application::continueActivity) it is one of
// three kinds: one the app published (its own type), a web page of the app's site that opens it
// (BrowsingWebType, with webpageURL), or a search result of the on-device index
// (SearchableItemActionType, the item's identifier under SearchableItemIdentifierKey).

#include <optional>
#include <set>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/SearchableItemAttributeSet.hpp"

namespace platform {

class UserActivity {
public:
    static constexpr const char* BrowsingWebType = "platform.activity.browsingWeb";
    static constexpr const char* SearchableItemActionType = "platform.activity.searchableItemAction";
    static constexpr const char* SearchableItemIdentifierKey = "platform.activity.searchableItemIdentifier";

    explicit UserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

    const std::string& activityType() const { return activityType_; }

    std::optional<std::string> title;
    std::optional<SearchableItemAttributeSet> contentAttributeSet;
    std::set<std::string> keywords;
    bool eligibleForSearch = false;
    bool eligibleForPublicIndexing = false;
    bool eligibleForHandoff = true;
    Dictionary userInfo;
    // The absolute address of the page, for a web-browsing activity.
    std::optional<std::string> webpageURL;

private:
    std::string activityType_;
};

}  // namespace platform
