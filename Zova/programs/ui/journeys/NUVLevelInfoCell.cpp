/*
 * Lays out and fills a table row with a title over a description, whose height follows the length
 * of both texts. registerLayout stores a builder that makes the cell and connects its labels under
 * the names the constructor declares. configure therefore has labels to write to only on a cell
 * made through that layout.
 */
#include "Zova/programs/ui/journeys/NUVLevelInfoCell.hpp"

#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/programs/data/ProgramInfo.hpp"

namespace zova {

NUVLevelInfoCell::NUVLevelInfoCell() : ListCell(Style::Default) {
    declareOutlet("levelTitle", levelTitle_);
    declareOutlet("levelDescription", levelDescription_);
}

void NUVLevelInfoCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVLevelInfoCell>();
        // The starting size; the table's automatic row height replaces it with the measured one.
        cell->setFrame({0, 0, 375, 72});
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::Color::black());
        title->setNumberOfLines(0);
        auto description = build.make<platform::Label>();
        description->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline, platform::FontWeight::Regular));
        description->setAdjustsFontForContentSizeCategory(true);
        description->setTextColor(platform::SystemColor::systemGray());
        description->setNumberOfLines(0);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, description});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(4);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        // Top and bottom are both tied to the content view, so the texts decide the height: a
        // title of 20 and a description of 40 give 12 + 20 + 4 + 40 + 12 = 88.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(content->topAnchor(), 12),
            content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 12),
            stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
        });
        build.outlet(cell, "levelTitle", title);
        build.outlet(cell, "levelDescription", description);
    });
}

// Both labels are written even when the level lacks a text, so a reused row does not keep the
// former level's words.
void NUVLevelInfoCell::configure(const Level& level) {
    if (auto title = levelTitle()) title->setText(level.levelTitle);
    if (auto description = levelDescription()) description->setText(level.levelDescription);
}

// The constraints hang on the content view, not on the cell, so the measuring is passed on to it.
platform::Size NUVLevelInfoCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
