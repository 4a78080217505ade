/*
 * Gives a list cell's text label a semibold Title 3 font that follows the text size, applying one
 * shared styling step at construction, after layout loading and on each trait change.
 */
#include "Zova/programs/ui/journeys/SectionHeaderCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

void registerSectionHeaderCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Every constructed cell comes through here, so the lookup keeps a second cell from
    // registering the name again.
    if (!registry.contains("SectionHeaderCell")) registry.registerClass("SectionHeaderCell", "ListCell");
}

}  // namespace

SectionHeaderCell::SectionHeaderCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    registerSectionHeaderCellClass();
    applySectionHeaderStyle();
}

void SectionHeaderCell::awakeFromNib() {
    ListCell::awakeFromNib();
    applySectionHeaderStyle();
}

void SectionHeaderCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    // The font is computed from this cell's own size category, so it has to be worked out again
    // when traits change.
    applySectionHeaderStyle();
}

void SectionHeaderCell::applySectionHeaderStyle() {
    // The toolkit's layout margins never take in the safe area, so the content's margins are its own.
    auto label = textLabel();
    label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Semibold, true,
                                                 ViewHelpers::contentSizeCategory(*this)));
    label->setAdjustsFontForContentSizeCategory(true);
    // Zero lifts the line limit, so long titles wrap at large text sizes.
    label->setNumberOfLines(0);
}

}  // namespace zova
