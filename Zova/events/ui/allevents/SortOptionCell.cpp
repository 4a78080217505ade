/*
 * Builds the sort sheet's row in code and looks after its three outlets. registerLayout ties the
 * layout name to buildSortOptionCell, which sets tick, name and arrow in a line and connects them
 * under the names the constructor declares. The list controller fills the row; prepareForReuse
 * empties the images between uses, and describeInto reports what the row holds at that moment.
 */
#include "Zova/events/ui/allevents/SortOptionCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

namespace {

// Side of the square given to both the tick and the arrow. Being fixed, it holds the tick's space
// open in rows without one, so the names line up.
constexpr double SortImageSide = 16;

void buildSortOptionCell(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<SortOptionCell>();
    cell->setFrame({0, 0, 250, 55});
    auto content = cell->contentView();
    // Tick and arrow are pinned to the guide made from these margins, so changing the 16 moves
    // both.
    content->setLayoutMargins({0, 16, 0, 16});
    auto check = build.make<platform::ImageView>();
    check->setContentMode(platform::ContentMode::ScaleAspectFit);
    check->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto title = build.make<platform::Label>();
    title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
    title->setAdjustsFontForContentSizeCategory(true);
    title->setTextColor(platform::SystemColor::label());
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto arrow = build.make<platform::ImageView>();
    arrow->setContentMode(platform::ContentMode::ScaleAspectFit);
    // This colour takes effect because the controller supplies the arrow as a template image. The
    // tick's tint is set there, together with its image.
    arrow->setTintColor(platform::SystemColor::label());
    arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{check, title, arrow}) content->addSubview(view);
    auto margins = content->layoutMarginsGuide();
    // The title starts 16 + 16 + 12 = 44 points in. It need only end 8 points or more before the
    // arrow, so a short name leaves the slack between them. In a content view 250 points wide the
    // arrow starts at 250 - 16 - 16 = 218, which leaves the title at most 210 - 44 = 166 points.
    platform::LayoutConstraint::activate({
        check->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        check->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        check->widthAnchor().constraintEqualToConstant(SortImageSide),
        check->heightAnchor().constraintEqualToConstant(SortImageSide),
        title->leadingAnchor().constraintEqualTo(check->trailingAnchor(), 12),
        title->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        arrow->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
        margins->trailingAnchor().constraintEqualTo(arrow->trailingAnchor()),
        arrow->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        arrow->widthAnchor().constraintEqualToConstant(SortImageSide),
        arrow->heightAnchor().constraintEqualToConstant(SortImageSide),
    });
    build.outlet(cell, "sortOptionTitle", title);
    build.outlet(cell, "checkMarkImage", check);
    build.outlet(cell, "sortTypeImage", arrow);
}

}  // namespace

SortOptionCell::SortOptionCell() {
    // The strings must match those used in buildSortOptionCell. The outlets are held weakly, which
    // is why the code reading them tests for null first.
    declareOutlet("sortOptionTitle", sortOptionTitle_);
    declareOutlet("checkMarkImage", checkMarkImage_);
    declareOutlet("sortTypeImage", sortTypeImage_);
}

void SortOptionCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildSortOptionCell); }

void SortOptionCell::prepareForReuse() {
    ListCell::prepareForReuse();
    // The controller sets images on the chosen row alone and doesn't clear them on the others, so
    // without this a recycled cell would carry its tick and arrow to the wrong row. The title can
    // stay, as it is set again for each row.
    if (auto check = checkMarkImage()) check->setImage(nullptr);
    if (auto arrow = sortTypeImage()) arrow->setImage(nullptr);
}

void SortOptionCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    // A word is added just for what is present: an unchosen row gives its option and neither of
    // the other two. The text is optional and has to be tested before it is dereferenced.
    if (auto title = sortOptionTitle(); title && title->text()) node.addWord("option=" + platform::DescribeNode::quoted(*title->text()));
    if (auto check = checkMarkImage(); check && check->image()) node.addWord("ticked");
    if (auto arrow = sortTypeImage(); arrow && arrow->image()) node.addWord("arrow=" + arrow->image()->name());
}

}  // namespace zova
