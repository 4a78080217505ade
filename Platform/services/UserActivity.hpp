#pragma once
// What the learner is doing in the app (an asset opened, say), offered to the device's search and
// suggestions. A value with identity, filled by the screen that shows the content; nothing here
// sends it anywhere yet.

#include <optional>
#include <set>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/SearchableItemAttributeSet.hpp"

namespace platform {

class UserActivity {
public:
    explicit UserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

    const std::string& activityType() const { return activityType_; }

    std::optional<std::string> title;
    std::optional<SearchableItemAttributeSet> contentAttributeSet;
    std::set<std::string> keywords;
    bool eligibleForSearch = false;
    bool eligibleForPublicIndexing = false;
    bool eligibleForHandoff = true;
    Dictionary userInfo;

private:
    std::string activityType_;
};

}  // namespace platform
