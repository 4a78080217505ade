/*
 * Turns a sheet kind into its size in points by looking up a base width and height and scaling
 * both with the title-1 text style.
 */
#include "Zova/discover/ui/Modal.hpp"

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/FontMetrics.hpp"

namespace zova::modal {

// The enumerator's value is the index into both tables, so a kind added or moved needs the same
// change here; Options is 4 and gives 375 by 350.
const std::array<double, KindCount> BaseWidths = {375, 375, 375, 540, 375, 375, 600, 540, 540, 540, 540, 540, 540, 400};
const std::array<double, KindCount> BaseHeights = {718, 544, 674, 750, 350, 350, 645, 750, 620, 620, 620, 620, 620, 560};

platform::Size scaledSheetSize(Modal kind, platform::ContentSizeCategory category) {
    const auto position = static_cast<std::size_t>(kind);
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    return {metrics.scaledValue(BaseWidths.at(position), category), metrics.scaledValue(BaseHeights.at(position), category)};
}

platform::Size scaledSheetSize(Modal kind) {
    const auto position = static_cast<std::size_t>(kind);
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    return {metrics.scaledValue(BaseWidths.at(position)), metrics.scaledValue(BaseHeights.at(position))};
}

}  // namespace zova::modal
