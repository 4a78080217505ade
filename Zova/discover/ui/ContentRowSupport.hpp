#pragma once
// What the collection and resource rows share: the marker line, the spoken label, the image
// kinds and the stack's layout at each text size.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct AccessibilityCustomAction;
class Label;
class LayoutBuilder;
class LayoutConstraint;
class StackView;
class View;
struct TraitCollection;
}  // namespace platform

namespace zova {

enum class SwipeAction;

namespace ContentRowSupport {

inline constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
inline constexpr const char* RequiredKey = "VST.REQUIRED.TITLE";
inline constexpr const char* DurationKey = "VST.ASSET.DURATION.TITLE";
inline constexpr const char* RankPointsKey = "VST.LB.RANK.POINTS.TITLE";
inline constexpr const char* RankMinutesPointsKey = "VST.LB.RANK.MIN.POINTS.TITLE";
inline constexpr const char* SavedKey = "VST.SAVED.TITLE";
inline constexpr const char* CollectionKey = "NUV.LEARN.COLLECTION.TITLE";
inline constexpr double CompactThumbnailSide = 80;
inline constexpr double LargeThumbnailSide = 120;
inline constexpr double MinimumRowHeight = 120;
// The root stack's margins in the row.
inline constexpr double SideMargin = 16;
inline constexpr double VerticalMargin = 12;

std::string localized(const char* key);
// The key's text with each "%@" (or "%n$@") filled by the numbers in decimal.
std::string localizedWithNumbers(const char* key, const std::vector<long long>& numbers);

// Joins with " • "; the spoken form reads each " •" as ",".
void setMarkerLine(platform::Label& label, const std::vector<std::string>& texts);

// The non-blank texts joined with ", "; none when nothing is left.
std::optional<std::string> joinedLabel(const std::vector<std::optional<std::string>>& texts);

bool isDark(const platform::TraitCollection& traits);

// One accessibility action per row action, titled as its swipe button; each hands its kind to
// perform (which holds the row weakly).
std::vector<platform::AccessibilityCustomAction> accessibilityActions(const std::vector<SwipeAction>& kinds,
                                                                      const std::function<bool(SwipeAction)>& perform);

// The root stack's height at that width: the thumbnail and the label column side by side, or
// the thumbnail above the column.
double stackedHeight(platform::StackView& root, const std::shared_ptr<platform::View>& thumbnail, double side, double width,
                     float horizontalPriority, float verticalPriority);
bool isAccessibilitySize(const platform::TraitCollection& traits);

// Accessibility sizes: vertical, the thumbnail first at 120 and the baseline tie off; otherwise
// horizontal, the thumbnail last at 80 and the tie on.
void adaptLayout(platform::StackView& root, const std::shared_ptr<platform::View>& thumbnail, platform::LayoutConstraint* width,
                 platform::LayoutConstraint* height, platform::LayoutConstraint* baseline, bool accessibilitySize);

// The row's layout file: a root stack of a label column (type, title, marker line) and the
// thumbnail, its size constraints and the marker baseline's tie to the thumbnail, all as outlets
// of the owner under the given names.
struct RowOutletNames {
    const char* title;
    const char* marker;
    const char* thumbnail;
    const char* width;
    const char* height;
    const char* baseline;
};
void buildRowLayout(platform::LayoutBuilder& build, const std::shared_ptr<platform::View>& thumbnail, const RowOutletNames& names);

}  // namespace ContentRowSupport

}  // namespace zova
