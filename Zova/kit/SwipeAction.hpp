#pragma once
// The actions a content row offers, each state its own case (Save or Unsave, Like or Liked,
// Dislike or Disliked). Their titles are what assistive technologies offer for the row.

#include <array>
#include <optional>
#include <string>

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

}  // namespace zova
