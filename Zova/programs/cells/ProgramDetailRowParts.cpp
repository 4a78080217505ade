/*
 * Makes the chevron and the spoken label for the rows. The chevron's height is tied to its width,
 * so a row resizes the whole symbol by changing one constant.
 */
#include "Zova/programs/cells/ProgramDetailRowParts.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/programs/cells/ProgramChevronWidth.hpp"

namespace zova {

ProgramRowChevron makeProgramRowChevron(platform::LayoutBuilder& build) {
    auto chevron = build.make<platform::ImageView>(
        platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Footnote)));
    chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    // High enough that neighbours with lower priorities stretch or shrink before the chevron does.
    chevron->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
    chevron->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
    auto width = chevron->widthAnchor().constraintEqualToConstant(programChevronWidth(platform::ContentSizeCategory::Large));
    // The Large category gives a width of 7, so the chevron starts 7 wide and 11.9 high.
    auto height = chevron->heightAnchor().constraintEqualTo(chevron->widthAnchor(), 1.7, 0);
    return {chevron, width, height};
}

std::string programRowSpokenLabel(const std::vector<std::optional<std::string>>& texts) {
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings(texts)) {
        // No part is blank, so an empty string here means the first part, which gets no separator.
        // With no parts the result stays empty.
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

}  // namespace zova
