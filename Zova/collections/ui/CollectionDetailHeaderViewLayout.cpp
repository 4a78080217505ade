/*
 * Builds the collection header's view tree in code and registers that builder as a named layout;
 * the load operation registers it on first need and returns the header. The tree is one vertical
 * stack of picture and texts inside a margin, with a covering strip beneath it that closes the
 * chain to the header's bottom edge. Views are created and nested first, then the constraints are
 * activated together, and last the outlets hand the adjustable parts to the header.
 */
#include <memory>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/MMMAttributedLabel.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/GradientProgressView.hpp"

namespace zova {

namespace {

using HeaderLayoutConstraints = std::vector<std::shared_ptr<platform::LayoutConstraint>>;

std::shared_ptr<platform::StackView> headerLayoutStack(platform::LayoutBuilder& build,
                                                       std::vector<std::shared_ptr<platform::View>> arranged,
                                                       platform::LayoutAxis axis, double spacing) {
    auto stack = build.make<platform::StackView>(arranged);
    stack->setAxis(axis);
    stack->setSpacing(spacing);
    return stack;
}

}  // namespace

void CollectionDetailHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The picture's width; pinned to its column's edges where the arrangement asks for it.
        constexpr double width = 375, margin = 20, picture = 240, pictureRatio = 1.25;
        auto header = build.makeTopLevel<CollectionDetailHeaderView>(platform::Rect{0, 0, width, 480});
        header->setBackgroundColor(platform::SystemColor::systemBackground());

        // The cover and its shadow, in a column of their own.
        auto imageColumn = build.make<platform::View>(platform::Rect{});
        auto shadow = build.make<platform::View>(platform::Rect{});
        shadow->setBackgroundColor(platform::SystemColor::systemBackground());
        // Views placed with addSubview and pinned by hand turn this off, or the mask's own
        // constraints would conflict with the pins. The arranged views are left to their stacks.
        shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto image = build.make<CollectionImageView>();
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Subviews draw in the order they are added, so the shadow goes in first to lie behind the
        // image.
        imageColumn->addSubview(shadow);
        imageColumn->addSubview(image);
        auto imageLeading = image->leadingAnchor().constraintEqualTo(imageColumn->leadingAnchor());
        // Written from the column to the image, the reverse of the leading pin, so a positive
        // constant insets the image on both sides.
        auto imageTrailing = imageColumn->trailingAnchor().constraintEqualTo(image->trailingAnchor());
        // At 250 both edge pins lose to the image width's 800, so the picture stays 240 wide and
        // centred. Raised above 800 they win, and the picture spans its column.
        imageLeading->setPriority(250);
        imageTrailing->setPriority(250);
        // The picture's own size never counts: a large download would stretch the header.
        for (auto axis : {platform::LayoutAxis::Horizontal, platform::LayoutAxis::Vertical}) {
            // 200 lies below the 250 of the edge pins, the weakest of the constraints on the
            // picture's width, so a loaded image never decides its own size.
            image->setContentHuggingPriority(200, axis);
            image->setContentCompressionResistancePriority(200, axis);
        }
        // The height follows through the ratio: 240 wide gives 240 * 1.25 = 300 high. In a column
        // 375 - 2 * 20 = 335 wide, (335 - 240) / 2 = 47.5 stays free on each side.
        auto imageWidth = image->widthAnchor().constraintEqualToConstant(picture);
        imageWidth->setPriority(800);
        auto columnWidth = imageColumn->widthAnchor().constraintEqualToConstant(picture);
        // Just above the edge pins and far below the image width: the column keeps to 240 where
        // its stack leaves it free, and gives way where the stack stretches it.
        columnWidth->setPriority(260);

        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setTextColor(platform::SystemColor::label());
        auto description = build.make<MMMAttributedLabel>();
        description->setTextColor(platform::SystemColor::systemGray());

        // The task's pill and due date between two spacers.
        auto levelSpacer = build.make<platform::View>(platform::Rect{});
        auto levelButton = build.make<platform::Button>(platform::Button::Type::Custom);
        // 760 against the date's 750: if one of the two has to grow, it is the date and not the
        // pill.
        levelButton->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        auto date = build.make<platform::Label>();
        date->setTextColor(platform::SystemColor::systemGray());
        auto levelTrailingSpacer = build.make<platform::View>(platform::Rect{});
        auto level = headerLayoutStack(build, {levelSpacer, levelButton, date, levelTrailingSpacer}, platform::LayoutAxis::Horizontal, 8);
        // The spacers take what the pill and the date leave, equally while both show.
        for (const auto& spacer : {levelSpacer, levelTrailingSpacer}) {
            // At 1 the spacers are the first to grow and the first to shrink, before the pill or
            // the date is touched.
            spacer->setContentHuggingPriority(1, platform::LayoutAxis::Horizontal);
            spacer->setContentCompressionResistancePriority(1, platform::LayoutAxis::Horizontal);
        }
        // Required, so in a row that is too narrow the date is shortened and the pill keeps its
        // full width.
        levelButton->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
        date->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
        auto spacersEqual = levelSpacer->widthAnchor().constraintEqualTo(levelTrailingSpacer->widthAnchor());
        // Outranks the spacers' own 1 but can still break: with one spacer hidden, the other need
        // not collapse with it and can push the content to the far edge.
        spacersEqual->setPriority(500);

        // The hairline over the counts; its insets reach the screen's edges in compact width.
        auto separatorRow = build.make<platform::View>(platform::Rect{});
        auto separator = build.make<platform::View>(platform::Rect{});
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        separatorRow->addSubview(separator);
        // Both pins run from the hairline to its row, so outward is a negative constant at the
        // leading edge and a positive one at the trailing edge. With the row 20 inside the header,
        // -20 and 20 reach the header's edges.
        auto separatorLeading = separator->leadingAnchor().constraintEqualTo(separatorRow->leadingAnchor());
        auto separatorTrailing = separator->trailingAnchor().constraintEqualTo(separatorRow->trailingAnchor());

        auto required = build.make<platform::Label>();
        required->setNumberOfLines(0);
        auto completed = build.make<platform::Label>();
        completed->setNumberOfLines(0);
        auto requiredStack = headerLayoutStack(build, {required}, platform::LayoutAxis::Horizontal, 0);
        auto completedStack = headerLayoutStack(build, {completed}, platform::LayoutAxis::Horizontal, 0);
        auto counts = headerLayoutStack(build, {requiredStack, completedStack}, platform::LayoutAxis::Horizontal, 16);
        // In a horizontal stack leading alignment means the top: if one count wraps to three lines
        // and the other fits on one, both still start at the same height.
        counts->setAlignment(platform::StackView::Alignment::Leading);
        auto progressStack = headerLayoutStack(build, {separatorRow, counts}, platform::LayoutAxis::Vertical, 12);

        auto bar = build.make<GradientProgressView>();
        auto barHeight = bar->heightAnchor().constraintEqualToConstant(10);

        auto texts = headerLayoutStack(build, {title, description, level, progressStack, bar}, platform::LayoutAxis::Vertical, 10);
        auto main = headerLayoutStack(build, {imageColumn, texts}, platform::LayoutAxis::Vertical, 10);
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(main);

        // Covers the blank first section header where the screen asks for it.
        auto hiding = build.make<platform::View>(platform::Rect{});
        hiding->setBackgroundColor(platform::SystemColor::systemBackground());
        hiding->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(hiding);
        // Counts towards the header's height: a main stack 400 high gives 20 + 400 + 20 + 0 = 440,
        // and a constant of 30 here makes it 470.
        auto hidingHeight = hiding->heightAnchor().constraintEqualToConstant(0);

        auto levelWidth = level->widthAnchor().constraintEqualTo(texts->widthAnchor());
        // A lower bound and not a fixed distance, so the stack's spacing of 10 satisfies it
        // without a conflict.
        auto topToDescription = description->topAnchor().constraintGreaterThanOrEqualTo(title->bottomAnchor());

        HeaderLayoutConstraints constraints{
            shadow->topAnchor().constraintEqualTo(image->topAnchor()), shadow->leadingAnchor().constraintEqualTo(image->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
            shadow->bottomAnchor().constraintEqualTo(image->bottomAnchor()),
            image->topAnchor().constraintEqualTo(imageColumn->topAnchor()),
            imageColumn->bottomAnchor().constraintEqualTo(image->bottomAnchor()),
            image->centerXAnchor().constraintEqualTo(imageColumn->centerXAnchor()),
            imageColumn->widthAnchor().constraintGreaterThanOrEqualTo(image->widthAnchor()),
            image->heightAnchor().constraintEqualTo(image->widthAnchor(), pictureRatio, 0), imageLeading, imageTrailing, imageWidth,
            columnWidth, separator->topAnchor().constraintEqualTo(separatorRow->topAnchor()),
            separatorRow->bottomAnchor().constraintEqualTo(separator->bottomAnchor()),
            separator->heightAnchor().constraintEqualToConstant(0.5), separatorLeading, separatorTrailing, barHeight,
            main->topAnchor().constraintEqualTo(header->topAnchor(), margin),
            main->leadingAnchor().constraintEqualTo(header->leadingAnchor(), margin),
            header->trailingAnchor().constraintEqualTo(main->trailingAnchor(), margin),
            hiding->topAnchor().constraintEqualTo(main->bottomAnchor(), margin),
            hiding->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
            header->trailingAnchor().constraintEqualTo(hiding->trailingAnchor()),
            header->bottomAnchor().constraintEqualTo(hiding->bottomAnchor()), hidingHeight, levelWidth, topToDescription, spacersEqual};
        // Needs every view in the tree already, since the two views of a constraint must share an
        // ancestor. The priorities are set before this too, so the competing widths are never in
        // force as required.
        platform::LayoutConstraint::activate(constraints);

        // The constraints with an outlet can be adjusted later through the header. The image
        // width, the column width and the equal spacers have none, so their values are decided
        // here.
        build.outlet(header, "mainStackView", main);
        build.outlet(header, "collectionImageView", image);
        build.outlet(header, "collectionImageShadowView", shadow);
        build.outlet(header, "collectionImageViewLeadingConstraint", imageLeading);
        build.outlet(header, "collectionImageViewTrailingConstraint", imageTrailing);
        build.outlet(header, "collectionTitleLabel", title);
        build.outlet(header, "collectionDescription", description);
        build.outlet(header, "blankSectionHeaderHidingViewHeightConstraint", hidingHeight);
        build.outlet(header, "blankSectionHeaderHidingView", hiding);
        build.outlet(header, "levelStackView", level);
        build.outlet(header, "levelButton", levelButton);
        build.outlet(header, "dateLabel", date);
        build.outlet(header, "levelStackSpacerView", levelSpacer);
        build.outlet(header, "levelStackTrailingSpacerView", levelTrailingSpacer);
        build.outlet(header, "levelStackViewWidthConstraint", levelWidth);
        build.outlet(header, "viewTopConstraintToDescriptionLabel", topToDescription);
        build.outlet(header, "collectionProgressStackView", progressStack);
        build.outlet(header, "requiredLabel", required);
        build.outlet(header, "completedLabel", completed);
        build.outlet(header, "separatorTrailingConstraint", separatorTrailing);
        build.outlet(header, "separatorLeadingConstraint", separatorLeading);
        build.outlet(header, "sectionBarStackView", counts);
        build.outlet(header, "requiredStackView", requiredStack);
        build.outlet(header, "completedStackView", completedStack);
        build.outlet(header, "gradientProgressView", bar);
        build.outlet(header, "gradientProgressViewHeightConstraint", barHeight);
    });
}

std::shared_ptr<CollectionDetailHeaderView> CollectionDetailHeaderView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The header is taken from the last top-level object. An empty list and a last object of
    // another type both give null, which the caller has to handle.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CollectionDetailHeaderView>(objects.back());
}

}  // namespace zova
