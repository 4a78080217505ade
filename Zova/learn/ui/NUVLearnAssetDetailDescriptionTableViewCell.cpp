/*
 * Builds the overview row from code and works out its height without building one. registerLayout
 * must run before make, which loads the registered layout and picks the cell out of it. The row's
 * height is reached in two ways, through the constraints and through heightForCellWithDescription,
 * so the font, side margins and vertical gaps in the layout have to agree with the constants that
 * the height functions use.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailDescriptionTableViewCell.hpp"

#include <cmath>
#include <limits>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace zova {

namespace descriptioncell {

// Half the inset on each side, 20 points, so the label is exactly as much narrower than the row as
// the measuring box is.
constexpr double Side = NUVLearnAssetDetailDescriptionTableViewCell::HorizontalInsets / 2;

// Gives 0 when there is no shared application; the text is then measured in a box of no width, not
// in a negative one.
double mainScreenWidth() {
    auto app = platform::Application::shared();
    return app ? app->screenBounds().width() : 0;
}

}  // namespace descriptioncell

NUVLearnAssetDetailDescriptionTableViewCell::NUVLearnAssetDetailDescriptionTableViewCell()
    : ListCell(Style::Default, ReuseIdentifier) {
    // These names must match the ones registerLayout passes to build.outlet. The members are weak
    // and keep none of the views alive.
    declareOutlet("overviewLabel", overviewLabel_);
    declareOutlet("assetDescriptionLabel", assetDescriptionLabel_);
    declareOutlet("separator", separator_);
    declareOutlet("separatorLayoutConstraintH", separatorLayoutConstraintH_);
}

void NUVLearnAssetDetailDescriptionTableViewCell::registerLayout() {
    using descriptioncell::Side;
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVLearnAssetDetailDescriptionTableViewCell>();
        cell->setSelectionStyle(SelectionStyle::None);
        cell->setBackgroundColor(platform::Color::clear());
        auto content = cell->contentView();
        auto heading = build.make<platform::Label>();
        heading->setFont(platform::Font::boldSystemFont(17));
        heading->setTextColor(platform::Color::white());
        auto description = build.make<platform::Label>();
        // Measured in this font by heightForDescription: keep them the same.
        description->setFont(platform::Font::systemFont(DescriptionFontSize));
        description->setTextColor(platform::Color::white());
        // Zero lifts the line limit, in keeping with the unbounded height of the box the text is
        // measured in.
        description->setNumberOfLines(0);
        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::Color::withWhite(1, 0.3));
        for (const std::shared_ptr<platform::View>& view :
             std::initializer_list<std::shared_ptr<platform::View>>{heading, description, separator}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(view);
        }
        // 15 above the heading (22 high), 8 between, 29 under the text: 74 around it.
        auto separatorHeight = separator->heightAnchor().constraintEqualToConstant(1);
        // The vertical constraints form an unbroken chain from the content's top to its bottom, so
        // the text's height decides the row's. A text 41 high gives 15 + 22 + 8 + 41 + 28 + 1 =
        // 115, the same as 41 + RowPadding. A change to a gap here needs the same change in
        // RowPadding.
        platform::LayoutConstraint::activate({
            heading->topAnchor().constraintEqualTo(content->topAnchor(), 15),
            heading->heightAnchor().constraintEqualToConstant(22),
            heading->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            content->trailingAnchor().constraintEqualTo(heading->trailingAnchor(), Side),
            description->topAnchor().constraintEqualTo(heading->bottomAnchor(), 8),
            description->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            content->trailingAnchor().constraintEqualTo(description->trailingAnchor(), Side),
            separator->topAnchor().constraintEqualTo(description->bottomAnchor(), 28),
            separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            content->trailingAnchor().constraintEqualTo(separator->trailingAnchor(), Side),
            separatorHeight,
            content->bottomAnchor().constraintEqualTo(separator->bottomAnchor()),
        });
        build.outlet(cell, "overviewLabel", heading);
        build.outlet(cell, "assetDescriptionLabel", description);
        build.outlet(cell, "separator", separator);
        build.outlet(cell, "separatorLayoutConstraintH", separatorHeight);
    });
}

std::shared_ptr<NUVLearnAssetDetailDescriptionTableViewCell> NUVLearnAssetDetailDescriptionTableViewCell::make() {
    // The load can answer several top-level objects; the first of this type is taken. Callers must
    // be ready for null when there is none.
    for (const auto& object : platform::LayoutResource::load(ReuseIdentifier, nullptr))
        if (auto cell = std::dynamic_pointer_cast<NUVLearnAssetDetailDescriptionTableViewCell>(object)) return cell;
    return nullptr;
}

double NUVLearnAssetDetailDescriptionTableViewCell::heightForDescription(const std::string& text) {
    return heightForDescription(text, descriptioncell::mainScreenWidth());
}

double NUVLearnAssetDetailDescriptionTableViewCell::heightForDescription(const std::string& text, double width) {
    // An empty text takes no height here, yet the row's height for it is still RowPadding, 74,
    // since the heading and margins remain.
    if (text.empty()) return 0;
    // Widths under 40 are held at 0 so the box never turns negative. The height is left unbounded
    // so that long texts are measured in full.
    const platform::Size box{std::max(0.0, width - HorizontalInsets), std::numeric_limits<double>::max()};
    auto rect = platform::boundingRect(text, platform::Font::systemFont(DescriptionFontSize), box);
    // The cast to single precision drops tiny excesses before rounding up: 41.00000001 becomes 41
    // and stays 41, while 40.6 becomes 41.
    return std::ceil(static_cast<float>(rect.height()));
}

double NUVLearnAssetDetailDescriptionTableViewCell::heightForCellWithDescription(const std::string& text) {
    return heightForDescription(text) + RowPadding;
}

double NUVLearnAssetDetailDescriptionTableViewCell::heightForCellWithDescription(const std::string& text, double width) {
    return heightForDescription(text, width) + RowPadding;
}

platform::Size NUVLearnAssetDetailDescriptionTableViewCell::systemLayoutSizeFitting(platform::Size target,
                                                                                   float horizontalPriority,
                                                                                   float verticalPriority) {
    // The row's constraints are tied to the content view, so the fitting size is asked of it and
    // not of the cell.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
