/*
 * Builds the header's view tree and constraints in code and turns them into a live cell.
 * registerLayout stores a builder under the reuse identifier; each run creates a header, its
 * subviews and its constraints, then hands them to the header under the outlet names its
 * constructor declared. awakeFromNib relies on those outlets being filled: it takes strong hold of
 * five constraints and applies the colours and the hairline's thickness. Sizes set here are
 * starting values that can be changed later through the constraints' constants.
 */
#include "Zova/learn/ui/NUVGuidedLearningTavixHeaderCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

namespace {

// Used as the bar's left inset and the level text's right inset; the description's starting width
// of 341 also equals 375 less two of these (375 - 34).
constexpr double HeaderCellSideMargin = 17;

}  // namespace

// Only names the slots; they stay empty until the layout builder fills them. Each string must
// match one passed to build.outlet in registerLayout letter for letter, including odd spellings
// such as "Constaint" and "descriptionlabelWidth".
NUVGuidedLearningTavixHeaderCell::NUVGuidedLearningTavixHeaderCell() : ReusableView(platform::Rect{0, 0, 375, 300}) {
    declareOutlet("imageView", imageView_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("completionProgressView", completionProgressView_);
    declareOutlet("completionLevelLabel", completionLevelLabel_);
    declareOutlet("completionView", completionView_);
    declareOutlet("bottomHairlineView", bottomHairlineView_);
    declareOutlet("bottomHairlineSizeConstaint", bottomHairlineSizeConstaint_);
    declareOutlet("hairlineLeftSpaceConstraint", hairlineLeftSpaceConstraint_);
    declareOutlet("rightPaddingConstraint", rightPaddingConstraint_);
    declareOutlet("leftPaddingConstraint", leftPaddingConstraint_);
    // From here on the outlets fill separate weak slots, which awakeFromNib later turns into the
    // strong members that the public getters return.
    declareOutlet("widthConstraint", widthOutlet_);
    declareOutlet("heightConstraint", heightOutlet_);
    declareOutlet("descriptionlabelWidth", descriptionWidthOutlet_);
    declareOutlet("descriptionLabelTopSpace", descriptionTopOutlet_);
    declareOutlet("descriptionLabelBottomSpace", descriptionBottomOutlet_);
}

// The lambda captures nothing and makes a fresh tree on each run, so headers never share views or
// constraints.
void NUVGuidedLearningTavixHeaderCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<NUVGuidedLearningTavixHeaderCell>();
        auto image = build.make<platform::ImageView>(nullptr);
        // Turned off for each subview here, as constraints derived from its autoresizing mask
        // would otherwise conflict with the explicit ones below.
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        // Aspect fill scales the picture until it covers the whole view, so parts of it can reach
        // past the edges; clipping cuts them off.
        image->setClipsToBounds(true);
        header->addSubview(image);
        auto label = build.make<platform::Label>();
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Zero means no line limit, so the description's height follows from its text, its font
        // and the width constraint.
        label->setNumberOfLines(0);
        label->setFont(descriptionFont());
        header->addSubview(label);

        // The bar, level text and hairline live in this one container, so removing it takes the
        // whole progress strip away at once.
        auto completion = build.make<platform::View>();
        completion->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(completion);
        auto bar = build.make<platform::ProgressView>(platform::ProgressView::Style::Default);
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        completion->addSubview(bar);
        auto level = build.make<platform::Label>();
        level->setTranslatesAutoresizingMaskIntoConstraints(false);
        level->setFont(platform::Font::systemFont(13));
        completion->addSubview(level);
        auto hairline = build.make<platform::View>();
        hairline->setTranslatesAutoresizingMaskIntoConstraints(false);
        completion->addSubview(hairline);

        // Picture, gaps and strip stack to 188 + 18 + label height + 18 + 44, or 268 plus the
        // label. No constraint reaches the header's bottom edge, so the content does not set the
        // header's height; whoever sizes the header has to do this sum.
        auto width = image->widthAnchor().constraintEqualToConstant(375);
        auto height = image->heightAnchor().constraintEqualToConstant(188);
        // The image's foot is the label's top less this constant (negative: the label sits below).
        auto top = image->bottomAnchor().constraintEqualTo(label->topAnchor(), -18);
        auto labelWidth = label->widthAnchor().constraintEqualToConstant(341);
        // Here a positive constant widens the gap, since the completion view is measured from the
        // label's foot; the top constraint above runs the other way and needs a negative one.
        auto bottom = completion->topAnchor().constraintEqualTo(label->bottomAnchor(), 18);
        auto left = bar->leadingAnchor().constraintEqualTo(completion->leadingAnchor(), HeaderCellSideMargin);
        // Written from the container to the label, so that a larger positive constant moves the
        // text further in from the right edge, just as a larger left constant moves the bar in.
        auto right = completion->trailingAnchor().constraintEqualTo(level->trailingAnchor(), HeaderCellSideMargin);
        // At 0 the hairline spans the full width; raising the constant indents its left end only,
        // as the trailing edge is pinned.
        auto hairlineLeft = hairline->leadingAnchor().constraintEqualTo(completion->leadingAnchor(), 0);
        auto hairlineSize = hairline->heightAnchor().constraintEqualToConstant(1);
        platform::LayoutConstraint::activate(
            {width, height, top, labelWidth, bottom, left, right, hairlineLeft, hairlineSize,
             image->topAnchor().constraintEqualTo(header->topAnchor()),
             image->centerXAnchor().constraintEqualTo(header->centerXAnchor()),
             label->centerXAnchor().constraintEqualTo(header->centerXAnchor()),
             completion->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
             completion->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
             completion->heightAnchor().constraintEqualToConstant(CompletionHeight),
             bar->centerYAnchor().constraintEqualTo(completion->centerYAnchor()),
             level->leadingAnchor().constraintEqualTo(bar->trailingAnchor(), 12),
             level->centerYAnchor().constraintEqualTo(completion->centerYAnchor()),
             hairline->bottomAnchor().constraintEqualTo(completion->bottomAnchor()),
             hairline->trailingAnchor().constraintEqualTo(completion->trailingAnchor())});
        // The level text keeps its natural width and the bar takes what remains. In a 375 wide
        // strip with 120 of text, the bar gets 375 - 17 - 12 - 120 - 17 = 209.
        level->setContentHuggingPriority(751, platform::LayoutAxis::Horizontal);
        level->setContentCompressionResistancePriority(751, platform::LayoutAxis::Horizontal);

        build.outlet(header, "imageView", image);
        build.outlet(header, "descriptionLabel", label);
        build.outlet(header, "completionProgressView", bar);
        build.outlet(header, "completionLevelLabel", level);
        build.outlet(header, "completionView", completion);
        build.outlet(header, "bottomHairlineView", hairline);
        build.outlet(header, "bottomHairlineSizeConstaint", hairlineSize);
        build.outlet(header, "hairlineLeftSpaceConstraint", hairlineLeft);
        build.outlet(header, "rightPaddingConstraint", right);
        build.outlet(header, "leftPaddingConstraint", left);
        build.outlet(header, "widthConstraint", width);
        build.outlet(header, "heightConstraint", height);
        build.outlet(header, "descriptionlabelWidth", labelWidth);
        build.outlet(header, "descriptionLabelTopSpace", top);
        build.outlet(header, "descriptionLabelBottomSpace", bottom);
    });
}

// Shared with the layout above, so a caller that measures the description with it gets the height
// the label will need.
platform::Font NUVGuidedLearningTavixHeaderCell::descriptionFont() { return platform::Font::systemFont(15); }

// Expects the outlets to be connected already. Of the five constraints locked here, only the
// bottom space involves the completion view, so that is the one its removal would drop.
void NUVGuidedLearningTavixHeaderCell::awakeFromNib() {
    ReusableView::awakeFromNib();
    // The constraints outlive the completion view's removal (which drops those it takes part in).
    widthConstraint_ = widthOutlet_.lock();
    heightConstraint_ = heightOutlet_.lock();
    descriptionlabelWidth_ = descriptionWidthOutlet_.lock();
    descriptionLabelTopSpace_ = descriptionTopOutlet_.lock();
    descriptionLabelBottomSpace_ = descriptionBottomOutlet_.lock();
    setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    // Each outlet is checked before use, so a layout that leaves one unconnected just goes without
    // that styling.
    if (auto label = descriptionLabel()) label->setTextColor(platform::SystemColor::label());
    if (auto level = completionLevelLabel()) level->setTextColor(platform::SystemColor::secondaryLabel());
    if (auto hairline = bottomHairlineView()) hairline->setBackgroundColor(NUVColorAdditions::cellLineColor());
    if (auto bar = completionProgressView()) bar->setProgressTintColor(NUVColorAdditions::globalTintColor());
    if (auto size = bottomHairlineSizeConstaint()) {
        auto app = platform::Application::shared();
        // One physical pixel: at a screen scale of 3 the height is about 0.33 points. With no
        // application object a scale of 2 is assumed, which gives 0.5.
        size->setConstant(1.0 / (app ? app->screenScale() : 2.0));
    }
}

}  // namespace zova
