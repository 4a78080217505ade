#pragma once
// The kinds of sheet the app presents, each with its base size in points. A sheet's size follows
// the learner's text size through the title-1 text style, so larger text gets a larger sheet.

#include <array>
#include <cstddef>
#include <functional>

#include "Platform/ui/geometry/Size.hpp"

namespace platform {
enum class ContentSizeCategory;
}

namespace zova {

enum class Modal {
    BadgeDetail,
    BadgeDetailEarned,
    ContentLocked,
    Event,
    Options,
    Activity,
    TEResource,
    More,
    ProgramSummary,
    LearnMore,
    SearchTips,
    ReportIssue,
    ChangeStore,
    ZovaPlusFilter,
};

namespace modal {

inline constexpr std::size_t KindCount = 14;

// The base sizes at the default text size, by the kind's position.
extern const std::array<double, KindCount> BaseWidths;
extern const std::array<double, KindCount> BaseHeights;

// The sheet's size at the learner's preferred text size.
platform::Size scaledSheetSize(Modal kind);
// At the given text size.
platform::Size scaledSheetSize(Modal kind, platform::ContentSizeCategory category);

}  // namespace modal

}  // namespace zova

template <>
struct std::hash<zova::Modal> {
    std::size_t operator()(zova::Modal kind) const noexcept { return std::hash<std::size_t>{}(static_cast<std::size_t>(kind)); }
};
