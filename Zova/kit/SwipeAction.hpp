#pragma once
// The actions a content row offers, each state its own case (Save or Unsave, Like or Liked,
// Dislike or Disliked). Their titles are what assistive technologies offer for the row.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {
class Image;
}

namespace zova {

enum class SwipeAction { Unsave = 0, Save = 1, Share = 2, ReportIssue = 3, Like = 4, Liked = 5, Dislike = 6, Disliked = 7 };

inline constexpr std::array<SwipeAction, 8> AllSwipeActions{SwipeAction::Unsave, SwipeAction::Save,    SwipeAction::Share,
                                                            SwipeAction::ReportIssue, SwipeAction::Like, SwipeAction::Liked,
                                                            SwipeAction::Dislike, SwipeAction::Disliked};

// None for any other raw value.
std::optional<SwipeAction> swipeActionFromRawValue(int rawValue);
const char* localizationKey(SwipeAction action);
// Asked of the shared localizer on every read, so new downloaded texts show at once; the key
// itself when no table has it.
std::string title(SwipeAction action);
// The system symbol of the action's image.
const char* imageName(SwipeAction action);
// The colour of the circle behind the symbol: the system grey for the saved pair, else the app's
// named colour (the system grey when the resources lack it).
platform::Color backgroundColor(SwipeAction action);
// The swipe button's picture: the white symbol (title-3 size) centred on a filled circle of the
// action's colour, 73 points across at accessibility text sizes and 58 otherwise; none when the
// symbol or the circle cannot be made.
inline constexpr double SwipeImageDiameter = 58;
inline constexpr double AccessibilitySwipeImageDiameter = 73;
std::shared_ptr<platform::Image> swipeImage(SwipeAction action,
                                            platform::ContentSizeCategory category = platform::TraitCollection::current().preferredContentSizeCategory);

}  // namespace zova
