/*
 * Turns a swipe action into what a row shows for it: a localized title, a symbol name, a colour
 * and the finished button picture. The lookups are plain switches that keep no state. The picture
 * function combines the symbol and colour lookups, so a changed symbol name or colour reaches the
 * button with no edit there.
 */
#include "Zova/kit/SwipeAction.hpp"

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

// The raw value is used as an index, so AllSwipeActions must stay in the order of the enum's
// numbers: 3 gives ReportIssue, while -1 and 8 give nullopt. The negative test has to come before
// the cast, which would turn -1 into a huge index.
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
    // Reached only by a value outside the enum, such as a cast integer; the switch has no default,
    // which lets a compiler warn when a new action lacks a case.
    return "VST.REPORT.TITLE";
}

std::string title(SwipeAction action) { return NUVLocalization::sharedLocalizer().localizedValueForKey(localizationKey(action)); }

const char* imageName(SwipeAction action) {
    switch (action) {
        case SwipeAction::Unsave: return "bookmark.fill";
        case SwipeAction::Save: return "bookmark";
        case SwipeAction::Share: return "square.and.arrow.up";
        case SwipeAction::ReportIssue: return "exclamationmark.bubble";
        case SwipeAction::Like: return "hand.thumbsup";
        case SwipeAction::Liked: return "hand.thumbsup.fill";
        case SwipeAction::Dislike: return "hand.thumbsdown";
        case SwipeAction::Disliked: return "hand.thumbsdown.fill";
    }
    return "bookmark";
}

platform::Color backgroundColor(SwipeAction action) {
    const char* name = nullptr;
    switch (action) {
        case SwipeAction::Unsave:
        case SwipeAction::Save: return platform::SystemColor::systemGray();
        case SwipeAction::Share: name = "Azul"; break;
        case SwipeAction::ReportIssue: name = "Lipstick"; break;
        case SwipeAction::Like:
        case SwipeAction::Liked: name = "LikeGreen"; break;
        case SwipeAction::Dislike:
        case SwipeAction::Disliked: name = "Dislike"; break;
    }
    auto named = platform::Color::named(name);
    // The named colour is resolved against the traits current at the call, so a value kept across
    // an appearance change still has the earlier variant.
    return named ? named->resolved(platform::TraitCollection::current()) : platform::SystemColor::systemGray();
}

std::shared_ptr<platform::Image> swipeImage(SwipeAction action, platform::ContentSizeCategory category) {
    auto symbol = platform::systemImageNamed(imageName(action), platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Title3),
                                             NUVImageAdditions::screenScale());
    if (!symbol) return nullptr;
    symbol = symbol->withTintColor(platform::Color::white());
    const double diameter = platform::isAccessibilityCategory(category) ? AccessibilitySwipeImageDiameter : SwipeImageDiameter;
    auto circle = NUVImageAdditions::circularImageWithColor(backgroundColor(action), {diameter, diameter});
    if (!circle) return nullptr;
    const auto size = symbol->size();
    // Half the leftover space goes on each side: a 24 by 20 symbol on the 58-point circle lands at
    // (17, 19).
    return NUVImageAdditions::mergeImageAtRect(*circle, *symbol,
                                               {(diameter - size.width) / 2, (diameter - size.height) / 2, size.width, size.height});
}

}  // namespace zova
