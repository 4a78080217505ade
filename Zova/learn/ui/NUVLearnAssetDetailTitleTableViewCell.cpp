/*
 * Builds the table row that shows an asset's title above a due date, and measures how tall a
 * title's text will be. The registered builder makes the cell and hands its two labels over
 * through the outlets that the constructor declares. Filling the cell sets the title and leaves
 * the due date label untouched. Measuring and drawing take their font from the same function, so a
 * measured height matches the face on screen.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailTitleTableViewCell.hpp"

#include <cmath>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

namespace titlecell {

platform::Font titleFont() {
    return platform::Font::named("HelveticaNeue-Bold", NUVLearnAssetDetailTitleTableViewCell::TitleFontSize)
        .value_or(platform::Font::boldSystemFont(NUVLearnAssetDetailTitleTableViewCell::TitleFontSize));
}

}  // namespace titlecell

NUVLearnAssetDetailTitleTableViewCell::NUVLearnAssetDetailTitleTableViewCell()
    : ListCell(Style::Default, ReuseIdentifier) {
    // These names must match the ones given to build.outlet in registerLayout. The members are
    // weak, so the cell's view tree keeps the labels alive.
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("dueDateLabel", dueDateLabel_);
}

void NUVLearnAssetDetailTitleTableViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        constexpr double side = 20;
        auto cell = build.makeTopLevel<NUVLearnAssetDetailTitleTableViewCell>();
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setFont(titlecell::titleFont());
        title->setTextColor(platform::Color::white());
        title->setNumberOfLines(0);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto due = build.make<platform::Label>();
        due->setFont(platform::Font::systemFont(15, platform::FontWeight::Medium));
        due->setTextColor(platform::Color::white());
        due->setNumberOfLines(1);
        due->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        // Nothing ties the title to the content's top, so spare height gathers above the texts: in
        // a row 600 high the due date ends at 576, and the title ends 6 above the due date's top.
        content->addSubview(due);
        // The texts sit at the row's foot, over the darkened bottom of the picture.
        platform::LayoutConstraint::activate({
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), side),
            content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), side),
            due->leadingAnchor().constraintEqualTo(content->leadingAnchor(), side),
            content->trailingAnchor().constraintEqualTo(due->trailingAnchor(), side),
            due->topAnchor().constraintEqualTo(title->bottomAnchor(), 6),
            content->bottomAnchor().constraintEqualTo(due->bottomAnchor(), 24),
        });
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "dueDateLabel", due);
    });
}

double NUVLearnAssetDetailTitleTableViewCell::heightForTitle(const std::string& title) {
    auto rect = platform::boundingRect(title, titlecell::titleFont(), platform::Size{TitleBoxWidth, TitleBoxHeight});
    // Narrowing to float first drops tiny rounding noise, so 54.0000001 gives 54 and not 55, while
    // 27.2 still gives 28.
    return std::ceil(static_cast<float>(rect.height()));
}

void NUVLearnAssetDetailTitleTableViewCell::initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto meta = asset ? asset->metaData() : nullptr;
    // Without an asset or metadata this stays empty and is still set on the label, so a reused row
    // doesn't keep the previous title.
    std::optional<std::string> title;
    if (meta) title = meta->title();
    if (auto label = titleLabel()) {
        label->setText(title);
        label->sizeToFit();
    }
    setNeedsLayout();
    layoutIfNeeded();
}

platform::Size NUVLearnAssetDetailTitleTableViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                             float verticalPriority) {
    // The constraints live in the content view, so the size is worked out there.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
