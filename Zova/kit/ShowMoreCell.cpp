/*
 * Styles a list cell's own label as a link. Construction and waking from a layout both end in
 * applyShowMoreStyle; the constructor also makes the class name known to the shared registry.
 */
#include "Zova/kit/ShowMoreCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

namespace {

void registerShowMoreCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Runs for every cell constructed, so the check keeps the name from being registered twice.
    if (!registry.contains("ShowMoreCell")) registry.registerClass("ShowMoreCell", "ListCell");
}

}  // namespace

ShowMoreCell::ShowMoreCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    registerShowMoreCellClass();
    applyShowMoreStyle();
}

void ShowMoreCell::awakeFromNib() {
    ListCell::awakeFromNib();
    // Styled again here, in case loading changed the label after construction.
    applyShowMoreStyle();
}

void ShowMoreCell::applyShowMoreStyle() {
    auto label = textLabel();
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(NUVColorAdditions::globalTintColor());
}

}  // namespace zova
