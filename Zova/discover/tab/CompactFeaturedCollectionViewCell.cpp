/*
 * Builds a row cell in code and adapts it to text size, width class and reading direction.
 * registerLayout() makes the view tree and names its parts; the constructor declares the same
 * names for weak members, which are null until connected, so the methods test them before use.
 * configure() fills in the texts and the picture for one spotlight, while updateLayout() turns
 * traits into constants, axis and constraint switches without looking at the spotlight;
 * configure() does not run it. A relevant trait change renews the layout at once and the picture
 * on a later turn of the main queue.
 */
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/SpotlightCellTexts.hpp"
#include "Zova/kit/ImageViewHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

using platform::ContentSizeCategory;
using platform::SizeClass;

// Used for the texts' leading margin, the chevron's trailing margin and, at larger text sizes, the
// gap around the picture, so these stay in line when it changes.
constexpr double CompactCellInset = 14;
constexpr double CompactChevronPointSize = 15;

// The title allows more lines as the text grows.
int compactTitleLines(ContentSizeCategory category) {
    // The narrow tests come first: ExtraExtraExtraLarge is also above Large, so with the tests
    // reversed it would get 3 lines instead of 4. ExtraLarge gets 3, Large and smaller get 2.
    if (platform::isAccessibilityCategory(category)) return 5;
    if (category == ContentSizeCategory::ExtraExtraExtraLarge) return 4;
    if (category > ContentSizeCategory::Large) return 3;
    return 2;
}

// The label that hugs its text and keeps its width.
std::shared_ptr<platform::Label> compactLabel(platform::LayoutBuilder& build, const platform::Font& font, platform::Color colour) {
    auto label = build.make<platform::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    // The fonts passed in are scaled by FontMetrics, so with this on the labels follow the text
    // size themselves, and updateLayout() has no font to set.
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

CompactFeaturedCollectionViewCell::CompactFeaturedCollectionViewCell() : CompactFeaturedCollectionViewCell(platform::Rect{}) {}

CompactFeaturedCollectionViewCell::CompactFeaturedCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    // Each name here must equal the one given to build.outlet() in registerLayout(). The link is
    // by string, so the compiler does not notice when one side is renamed.
    declareOutlet("contentStackView", contentStackView_);
    declareOutlet("eyebrowLabel", eyebrowLabel_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("imageView", imageView_);
    declareOutlet("imageTrailingBorderView", imageTrailingBorderView_);
    declareOutlet("labelsStackView", labelsStackView_);
    declareOutlet("imageContainerView", imageContainerView_);
    declareOutlet("labelsContainerView", labelsContainerView_);
    declareOutlet("imageSizeConstraint", imageSizeConstraint_);
    declareOutlet("imageTopConstraint", imageTopConstraint_);
    declareOutlet("imageLeadingConstraint", imageLeadingConstraint_);
    declareOutlet("imageBottomConstraint", imageBottomConstraint_);
    declareOutlet("disclosureIndicatorView", disclosureIndicatorView_);
}

// The row: [picture | eyebrow over title] then the chevron. The size constraint is the picture's
// width; it stays square unless the texts make the row taller.
void CompactFeaturedCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The starting height of 87 equals the picture's starting width below; the real size comes
        // from the list and from the constraints.
        auto cell = build.makeTopLevel<CompactFeaturedCollectionViewCell>(platform::Rect{0, 0, 343, 87});
        cell->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setBackgroundColor(platform::SystemColor::systemGray5());
        image->setClipsToBounds(true);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto border = build.make<platform::View>();
        border->setBackgroundColor(platform::SystemColor::separator());
        border->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto imageContainer = build.make<platform::View>();
        imageContainer->addSubview(image);
        imageContainer->addSubview(border);

        // The base size is taken at Large because FontMetrics scales up or down from there.
        // Starting from the size for the current category would apply the scaling twice.
        auto eyebrow = compactLabel(build,
                                    platform::FontMetrics(platform::TextStyle::Caption1)
                                        .scaledFont(platform::Font::systemFont(
                                            platform::textSize(platform::TextStyle::Caption1, ContentSizeCategory::Large),
                                            platform::FontWeight::Semibold)),
                                    platform::SystemColor::secondaryLabel());
        auto title = compactLabel(build,
                                  platform::FontMetrics(platform::TextStyle::Headline)
                                      .scaledFont(platform::Font::systemFont(
                                          platform::textSize(platform::TextStyle::Headline, ContentSizeCategory::Large),
                                          platform::FontWeight::Bold)),
                                  platform::SystemColor::label());
        // The value compactTitleLines() gives at Large; updateLayout() replaces it for other text
        // sizes.
        title->setNumberOfLines(2);
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{eyebrow, title});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(2);
        labels->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto labelsContainer = build.make<platform::View>();
        labelsContainer->addSubview(labels);

        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{imageContainer, labelsContainer});
        stack->setAxis(platform::LayoutAxis::Horizontal);
        // Centring alone lets each container keep its own height. What makes the picture as tall
        // as the texts is the equal-heights constraint that updateLayout() adds.
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);

        auto chevron = build.make<platform::ImageView>();
        chevron->setTintColor(platform::SystemColor::tertiaryLabel());
        chevron->setContentMode(platform::ContentMode::Center);
        chevron->setTranslatesAutoresizingMaskIntoConstraints(false);
        // At priority 1000 the chevron neither stretches nor shrinks sideways, so the stack, whose
        // trailing edge is tied to it, takes up whatever width is left.
        chevron->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
        chevron->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
        content->addSubview(chevron);

        auto size = image->widthAnchor().constraintEqualToConstant(87);
        auto square = image->heightAnchor().constraintEqualTo(image->widthAnchor());
        // Just below required, so it can give way. If the texts need 86 points plus the two
        // margins of 12, both containers become 110 high and the picture is 87 wide by 110 high; a
        // required square would conflict with that.
        square->setPriority(999);
        auto top = image->topAnchor().constraintEqualTo(imageContainer->topAnchor());
        auto leading = image->leadingAnchor().constraintEqualTo(imageContainer->leadingAnchor());
        // Written from the container to the picture, the other way round from top and leading, so
        // that one positive constant means an inset on all three sides. The trailing side has no
        // inset, as the texts bring their own margin.
        auto bottom = imageContainer->bottomAnchor().constraintEqualTo(image->bottomAnchor());
        // The texts are centred with at least 12 points above and below: short ones float in the
        // middle beside the picture, long ones push their container, and with it the row, taller.
        // The stack is pinned to the content view's top and bottom, which is what gives the row
        // its height.
        platform::LayoutConstraint::activate({
            size, square, top, leading, bottom,
            imageContainer->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
            border->topAnchor().constraintEqualTo(image->topAnchor()),
            border->bottomAnchor().constraintEqualTo(image->bottomAnchor()),
            border->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
            border->widthAnchor().constraintEqualToConstant(0.5),
            labels->leadingAnchor().constraintEqualTo(labelsContainer->leadingAnchor(), CompactCellInset),
            labelsContainer->trailingAnchor().constraintEqualTo(labels->trailingAnchor(), 8),
            labels->topAnchor().constraintGreaterThanOrEqualTo(labelsContainer->topAnchor(), 12),
            labelsContainer->bottomAnchor().constraintGreaterThanOrEqualTo(labels->bottomAnchor(), 12),
            labels->centerYAnchor().constraintEqualTo(labelsContainer->centerYAnchor()),
            stack->topAnchor().constraintEqualTo(content->topAnchor()),
            content->bottomAnchor().constraintEqualTo(stack->bottomAnchor()),
            stack->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            chevron->leadingAnchor().constraintEqualTo(stack->trailingAnchor(), 4),
            content->trailingAnchor().constraintEqualTo(chevron->trailingAnchor(), CompactCellInset),
            chevron->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        });

        build.outlet(cell, "contentStackView", stack);
        build.outlet(cell, "eyebrowLabel", eyebrow);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "imageView", image);
        build.outlet(cell, "imageTrailingBorderView", border);
        build.outlet(cell, "labelsStackView", labels);
        build.outlet(cell, "imageContainerView", imageContainer);
        build.outlet(cell, "labelsContainerView", labelsContainer);
        // These four constraints are outlets because updateLayout() changes their constants later;
        // the others stay as they are set here.
        build.outlet(cell, "imageSizeConstraint", size);
        build.outlet(cell, "imageTopConstraint", top);
        build.outlet(cell, "imageLeadingConstraint", leading);
        build.outlet(cell, "imageBottomConstraint", bottom);
        build.outlet(cell, "disclosureIndicatorView", chevron);
    });
}

void CompactFeaturedCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // The cell is one element for assistive technology, so its labels are not visited one by one;
    // accessibilityLabel() supplies their joined text. The Button trait is added to the inherited
    // ones, not put in their place.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    layer()->setCornerRadius(kCornerRadius);
    // At normal text sizes the picture reaches the cell's edges and has no rounding of its own, so
    // this mask is what rounds its outer corners.
    layer()->setMasksToBounds(true);
    if (auto image = imageView()) {
        // A scrolling list draws the scaled-down picture from a cached bitmap.
        image->layer()->setMinificationFilter("trilinear");
        image->layer()->setShouldRasterize(true);
        // The cached bitmap has to be made at the screen's scale; at a scale of 1 it would look
        // blurred on a denser screen.
        image->layer()->setRasterizationScale(platform::Device::current().mainScreenScale());
        // Keeps the picture from turning into a negative when the user has the system invert
        // colours.
        image->setAccessibilityIgnoresInvertColors(true);
        image->layer()->setBorderWidth(0);
        image->layer()->setBorderColor(platform::SystemColor::separator());
    }
}

void CompactFeaturedCollectionViewCell::configure(const std::shared_ptr<NUVSpotlight>& spotlight, bool) {
    spotlight_ = spotlight;
    auto title = titleLabel();
    auto eyebrow = eyebrowLabel();
    // A null spotlight clears both texts and starts no load; taking away an earlier picture is
    // left to prepareForReuse().
    if (title) title->setText(spotlight ? SpotlightCellTexts::title(*spotlight) : std::nullopt);
    if (eyebrow) eyebrow->setText(spotlight ? SpotlightCellTexts::eyebrow(*spotlight) : std::nullopt);
    loadImage();
}

void CompactFeaturedCollectionViewCell::loadImage() {
    // Reads the stored spotlight instead of taking one, so that the delayed call after a trait
    // change loads the picture for whatever the cell holds by then.
    if (spotlight_) ImageViewHelpers::setSpotlightImage(imageView(), *spotlight_, false);
}

void CompactFeaturedCollectionViewCell::updateLayout(const std::optional<platform::TraitCollection>& traits) {
    // Traits passed in win over the cell's own, so a caller can lay the cell out for traits it
    // does not have yet. Everything below reads t for that reason.
    const platform::TraitCollection t = traits.value_or(traitCollection());
    const ContentSizeCategory category = t.preferredContentSizeCategory;
    const bool regular = t.horizontalSizeClass == SizeClass::Regular;
    auto image = imageView();
    auto size = imageSizeConstraint();
    auto top = imageTopConstraint();
    auto leading = imageLeadingConstraint();
    auto bottom = imageBottomConstraint();
    auto border = imageTrailingBorderView();
    auto title = titleLabel();
    if (image) image->layer()->setBorderColor(platform::SystemColor::separator());

    // True for the accessibility categories as well, so they pass through these settings first and
    // then change two of them below.
    const bool larger = category > ContentSizeCategory::Large;
    const double inset = larger ? CompactCellInset : 0;
    // In compact width at Large the picture is 87 wide with no inset. One step up it is 70 with
    // insets of 14, so its container is 14 + 70 = 84 wide and, while square, 14 + 70 + 14 = 98
    // high.
    if (size) size->setConstant(larger ? (regular ? 100 : 70) : (regular ? 120 : 87));
    for (const auto& c : {top, leading, bottom})
        if (c) c->setConstant(inset);
    if (image) {
        // Inset, the picture no longer meets the cell's rounded corners, so it needs its own
        // radius and outline. Flush, it has neither, and the thin border view marks its trailing
        // edge instead; the two kinds of border are not shown together.
        image->layer()->setCornerRadius(larger ? kCornerRadius : 0);
        image->layer()->setBorderWidth(larger ? 0.5 : 0);
    }
    if (border) border->setHidden(larger);
    if (title) title->setNumberOfLines(compactTitleLines(category));

    auto stack = contentStackView();
    if (platform::isAccessibilityCategory(category)) {
        if (stack) {
            stack->setAxis(platform::LayoutAxis::Vertical);
            stack->setAlignment(platform::StackView::Alignment::Leading);
        }
        // Has to come after the general settings, which it overrides: 120 in either width class,
        // and no bottom inset, since the texts below already keep at least 12 points of margin
        // above them.
        if (size) size->setConstant(120);
        if (bottom) bottom->setConstant(0);
        // Stacked, each container needs its own height: the picture's is 14 + 120 + 0 = 134, while
        // the texts take what they need. Equal heights would stretch the smaller of the two.
        if (equalHeights_) equalHeights_->setActive(false);
    } else {
        if (stack) {
            stack->setAxis(platform::LayoutAxis::Horizontal);
            stack->setAlignment(platform::StackView::Alignment::Center);
        }
        auto imageContainer = imageContainerView();
        auto labelsContainer = labelsContainerView();
        // In a row this ties the picture's height to that of the texts. It is made once, when both
        // containers exist, and afterwards switched on and off; making one on each call would pile
        // up duplicates.
        if (!equalHeights_ && imageContainer && labelsContainer) {
            equalHeights_ = imageContainer->heightAnchor().constraintEqualTo(labelsContainer->heightAnchor(), 1, 0);
            contentContainersEqualHeightsConstraint_ = equalHeights_;
        }
        if (equalHeights_) equalHeights_->setActive(true);
    }
    // Stacked, the texts take the row's whole width.
    if (auto labelsContainer = labelsContainerView(); labelsContainer && stack) {
        // Leading alignment leaves each stacked view at its own width, so this is what gives the
        // title a width to wrap at. Side by side it would claim the whole stack and leave no room
        // for the picture, hence the switch by category.
        if (!labelsFullWidth_) labelsFullWidth_ = labelsContainer->widthAnchor().constraintEqualTo(stack->widthAnchor());
        labelsFullWidth_->setActive(platform::isAccessibilityCategory(category));
    }

    if (auto chevron = disclosureIndicatorView()) {
        // Scaled for the category in t, so that the symbol fits the layout being made even when t
        // was passed in. At Large, the base of the metrics, 15 stays 15.
        const double points = platform::FontMetrics(platform::TextStyle::Subheadline).scaledValue(CompactChevronPointSize, category);
        chevron->setImage(platform::systemImageNamed(
            "chevron.forward", platform::SymbolConfiguration::withPointSize(points, platform::FontWeight::Semibold),
            platform::Device::current().mainScreenScale()));
        // Forward points the way the text reads.
        chevron->setTransform(t.layoutDirection == platform::TraitLayoutDirection::RightToLeft
                                  ? platform::AffineTransform::makeScale(-1, 1)
                                  : platform::AffineTransform::identity());
    }
}

void CompactFeaturedCollectionViewCell::setHighlighted(bool highlighted) {
    // The helper gets the cell but not the flag, so the base class has to take in the new state
    // first.
    GridCell::setHighlighted(highlighted);
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

void CompactFeaturedCollectionViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    // Only what the layout and the picture depend on.
    if (now.userInterfaceStyle == previous.userInterfaceStyle &&
        now.preferredContentSizeCategory == previous.preferredContentSizeCategory &&
        now.horizontalSizeClass == previous.horizontalSizeClass)
        return;
    // Done even for a cell without a spotlight, as the layout does not depend on one; the picture
    // does, hence the test after it.
    updateLayout();
    if (!spotlight_) return;
    // The picture's appearance is read from the image view, whose traits follow after this call.
    std::weak_ptr<CompactFeaturedCollectionViewCell> weak =
        std::static_pointer_cast<CompactFeaturedCollectionViewCell>(shared_from_this());
    // Captured weakly, so that a waiting block does not keep a discarded cell alive; if the cell
    // is gone by then, nothing is loaded.
    platform::DispatchQueue::main()->async([weak] {
        if (auto cell = weak.lock()) cell->loadImage();
    });
}

void CompactFeaturedCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // Without this a reused cell could show the former spotlight's picture until the new one is
    // set. The texts can stay, since configure() overwrites both in any case.
    if (auto image = imageView()) image->setImage(nullptr);
}

platform::Size CompactFeaturedCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                          float verticalPriority) {
    // The constraints that decide the height lie between the content view and its subviews, so the
    // content view is the one to measure.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

std::optional<std::string> CompactFeaturedCollectionViewCell::accessibilityLabel() const {
    // Read from the labels and not from spotlight_, so that what is spoken matches what is shown.
    // The title is passed first although the eyebrow stands above it.
    auto title = titleLabel();
    auto eyebrow = eyebrowLabel();
    return SpotlightCellTexts::accessibilityLabel(title ? title->text() : std::nullopt, eyebrow ? eyebrow->text() : std::nullopt);
}

std::vector<std::string> CompactFeaturedCollectionViewCell::accessibilityUserInputLabels() const {
    // These are the names a user can speak to pick the row. The eyebrow is left out because
    // several rows may share one, which would not tell them apart.
    auto title = titleLabel();
    return SpotlightCellTexts::inputLabels(title ? title->text() : std::nullopt);
}

}  // namespace zova
