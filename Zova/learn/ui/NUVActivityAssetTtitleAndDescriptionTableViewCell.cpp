/*
 * Registers the layouts of two activity cells in code: one with a bold title over a description,
 * and one that uses a plain ListCell's own text label. Both are stored under a reuse identifier
 * with a callback that builds the cell. The first cell's labels reach its members through named
 * outlets, and its constraints run unbroken from top to bottom, so its height follows its text. No
 * text is set here.
 */
#include "Zova/learn/ui/NUVActivityAssetTtitleAndDescriptionTableViewCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRowKind.hpp"

namespace zova {

NUVActivityAssetTtitleAndDescriptionTableViewCell::NUVActivityAssetTtitleAndDescriptionTableViewCell()
    : ListCell(Style::Default, ReuseIdentifier) {
    // These names must match the ones given to build.outlet in registerLayout, since the string is
    // what ties a label to its member.
    declareOutlet("assetTitle", assetTitle_);
    declareOutlet("assetDescription", assetDescription_);
}

void NUVActivityAssetTtitleAndDescriptionTableViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        constexpr double side = 20;
        auto cell = build.makeTopLevel<NUVActivityAssetTtitleAndDescriptionTableViewCell>();
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::boldSystemFont(17));
        title->setTextColor(platform::Color::white());
        // Zero means no limit on lines, so a long title wraps and makes the cell taller.
        title->setNumberOfLines(0);
        // Otherwise the label's frame would be turned into constraints that clash with those
        // below.
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto description = build.make<platform::Label>();
        description->setFont(platform::Font::systemFont(17));
        description->setTextColor(platform::Color::white());
        description->setNumberOfLines(0);
        description->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        content->addSubview(description);
        // The vertical chain is 15, title, 8, description, 15: labels 20 and 60 high make a
        // content height of 118. Trailing and bottom constraints start from the content view so
        // that their insets are positive numbers.
        platform::LayoutConstraint::activate({
            title->topAnchor().constraintEqualTo(content->topAnchor(), 15),
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), side),
            content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), side),
            description->topAnchor().constraintEqualTo(title->bottomAnchor(), 8),
            description->leadingAnchor().constraintEqualTo(content->leadingAnchor(), side),
            content->trailingAnchor().constraintEqualTo(description->trailingAnchor(), side),
            content->bottomAnchor().constraintEqualTo(description->bottomAnchor(), 15),
        });
        build.outlet(cell, "assetTitle", title);
        build.outlet(cell, "assetDescription", description);
    });
}

// Measures the content view, which is where the constraints are, and returns its size as the
// cell's.
platform::Size NUVActivityAssetTtitleAndDescriptionTableViewCell::systemLayoutSizeFitting(platform::Size target,
                                                                                         float horizontalPriority,
                                                                                         float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void registerActivityDescriptionCellLayout() {
    const char* identifier = reuseIdentifierForRowKind(NUVLearnAssetDetailRowKind::ActivityDescription);
    // The callback copies the pointer, not the characters, so the identifier's text must live as
    // long as the registration.
    platform::LayoutResource::registerLayout(identifier, [identifier](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<platform::ListCell>(platform::ListCell::Style::Default, identifier);
        cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        auto text = cell->textLabel();
        text->setFont(platform::Font::systemFont(17));
        text->setTextColor(platform::Color::white());
        text->setNumberOfLines(0);
    });
}

}  // namespace zova
