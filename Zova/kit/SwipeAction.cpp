#include "Zova/kit/SwipeAction.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::optional<SwipeAction> swipeActionFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= int(AllSwipeActions.size())) return std::nullopt;
    return AllSwipeActions[std::size_t(rawValue)];
}

const char* localizationKey(SwipeAction action) {
    switch (action) {
        case SwipeAction::Unsave: return "VST.UNSAVE.TITLE";
        case SwipeAction::Save: return "VST.SAVE.TITLE";
        case SwipeAction::Share: return "VST.SHARE.TITLE";
        case SwipeAction::ReportIssue: return "VST.REPORT.TITLE";
        case SwipeAction::Like: return "VST.LIKE.TITLE";
        case SwipeAction::Liked: return "VST.LIKED.TITLE";
        case SwipeAction::Dislike: return "VST.DISLIKE.TITLE";
        case SwipeAction::Disliked: return "VST.DISLIKED.TITLE";
    }
    return "VST.REPORT.TITLE";
}

std::string title(SwipeAction action) { return NUVLocalization::sharedLocalizer().localizedValueForKey(localizationKey(action)); }

}  // namespace zova
