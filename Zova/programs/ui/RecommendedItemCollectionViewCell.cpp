/*
 * Builds a card with two labels beside a picture and rearranges it for the text size and width in
 * force. The layout is registered once under a name; loading it fills the outlets, and
 * awakeFromNib then does the one-time setup and the first arrangement. From then on each trait
 * change runs updateLayoutForContentSize again, while prepareForReuse clears what the previous
 * item left behind. Every outlet is checked before use, so a card made without its layout stays
 * usable but empty.
 */
#include "Zova/programs/ui/RecommendedItemCollectionViewCell.hpp"

#include <cmath>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"

namespace zova {

namespace {

// A card being measured is in no window: it takes the key window's traits then.
platform::TraitCollection recommendedCardTraits(const platform::View& view) {
    const auto& own = view.traitCollection();
    // Both traits must be unset for the fallback to apply. A card with just one of them set is
    // taken at its own word.
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified &&
        own.horizontalSizeClass == platform::SizeClass::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

// Used both when the layout is built and when the title is measured, so the reserved height always
// belongs to the font style that is drawn.
platform::Font recommendedCardTitleFont(platform::ContentSizeCategory category) {
    return FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category);
}

}  // namespace

// Delegates so that the outlets are declared whichever constructor is used.
RecommendedItemCollectionViewCell::RecommendedItemCollectionViewCell() : RecommendedItemCollectionViewCell(platform::Rect{}) {}

RecommendedItemCollectionViewCell::RecommendedItemCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    // These names are the keys under which registerLayout connects its objects; a name changed on
    // one side only leaves that outlet unconnected.
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("headerTitleLabel", headerTitleLabel_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("collectionImageView", collectionImageView_);
    declareOutlet("titleHeightConstraint", titleHeightConstraint_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("separatorTrailingConstraint", separatorTrailingConstraint_);
    declareOutlet("collectionImageViewHeightConstraint", collectionImageViewHeightConstraint_);
    declareOutlet("collectionImageViewWidthConstraint", collectionImageViewWidthConstraint_);
}

void RecommendedItemCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The frame is only a starting size; the constraints below decide the real one.
        auto cell = build.makeTopLevel<RecommendedItemCollectionViewCell>(platform::Rect{0, 0, 343, 112});
        cell->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        auto content = cell->contentView();

        auto header = build.make<platform::Label>();
        // Zero means no line limit, so a long header makes the card taller instead of being cut.
        header->setNumberOfLines(0);
        header->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption1, platform::FontWeight::Semibold, true,
                                                      platform::ContentSizeCategory::Large));
        header->setAdjustsFontForContentSizeCategory(true);
        header->setTextColor(platform::SystemColor::secondaryLabel());
        auto title = build.make<platform::Label>();
        title->setFont(recommendedCardTitleFont(platform::ContentSizeCategory::Large));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{header, title});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(4);
        // Both priorities lie a little under the usual 250 and 750, so the labels are the part
        // that stretches or gives way while the picture keeps its width.
        labels->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        labels->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto picture = build.make<CollectionImageView>(platform::Rect{0, 0, PictureSide, PictureSide});
        auto root = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{labels, picture});
        root->setAxis(platform::LayoutAxis::Horizontal);
        root->setAlignment(platform::StackView::Alignment::Center);
        root->setSpacing(12);
        root->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(root);

        auto separator = build.make<platform::View>(platform::Rect{});
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        // The 60 is a placeholder that updateLayoutForContentSize replaces with a height worked
        // out from the font.
        auto titleHeight = title->heightAnchor().constraintEqualToConstant(60);
        auto pictureWidth = picture->widthAnchor().constraintEqualToConstant(PictureSide);
        auto pictureHeight = picture->heightAnchor().constraintEqualToConstant(PictureSide);
        // The content edge is the first item, so a positive constant moves the separator's end
        // inwards from the trailing edge.
        auto separatorTrailing = content->trailingAnchor().constraintEqualTo(separator->trailingAnchor());
        // A card held shorter than its stacked labels overflows rather than squeezing the picture.
        auto bottom = separator->topAnchor().constraintEqualTo(root->bottomAnchor(), 12);
        // Just below required, which makes this the link that yields when the height is too small.
        bottom->setPriority(999);
        // Read from top to bottom these form one unbroken chain, which is what gives the card a
        // height of its own: a stack 80 tall gives 12 + 80 + 12 + 0.5 = 104.5.
        platform::LayoutConstraint::activate({
            root->topAnchor().constraintEqualTo(content->topAnchor(), 12),
            root->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(root->trailingAnchor(), 16),
            bottom,
            separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            separatorTrailing,
            separator->heightAnchor().constraintEqualToConstant(0.5),
            content->bottomAnchor().constraintEqualTo(separator->bottomAnchor()),
            titleHeight,
            pictureWidth,
            pictureHeight,
        });

        build.outlet(cell, "rootStackView", root);
        build.outlet(cell, "headerTitleLabel", header);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "collectionImageView", picture);
        build.outlet(cell, "titleHeightConstraint", titleHeight);
        build.outlet(cell, "separatorView", separator);
        build.outlet(cell, "separatorTrailingConstraint", separatorTrailing);
        build.outlet(cell, "collectionImageViewHeightConstraint", pictureHeight);
        build.outlet(cell, "collectionImageViewWidthConstraint", pictureWidth);
    });
}

std::shared_ptr<RecommendedItemCollectionViewCell> RecommendedItemCollectionViewCell::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    // Returns null if registerLayout has not run, if nothing was loaded, or if the last object
    // loaded is not a card.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<RecommendedItemCollectionViewCell>(objects.back());
}

// Runs with the outlets connected, which the constructor cannot count on; that is why the setup is
// here.
void RecommendedItemCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    if (auto title = titleLabel()) title->setNumberOfLines(2);
    if (recommendedCardTraits(*this).horizontalSizeClass == platform::SizeClass::Regular) {
        // Only at regular width do the cards stand apart as blocks. Clipping keeps the contents
        // inside the rounded corners.
        layer()->setCornerRadius(RegularCornerRadius);
        setClipsToBounds(true);
    }
    // The whole card is one element that acts as a button, so its spoken text comes from
    // accessibilityLabel below and not from the separate labels.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    if (auto picture = collectionImageView()) {
        // Keeps the photograph in its real colours when the user inverts the screen.
        picture->setAccessibilityIgnoresInvertColors(true);
        picture->setCollectionImageType(CollectionImageType::Common);
        picture->setupImageView();
        picture->setupProgressBar();
    }
    updateLayoutForContentSize();
}

// Safe to repeat, since each value is set outright for either case and nothing builds up. The
// order matters near the end: the title's line count and font must be set before its height is
// computed from them.
void RecommendedItemCollectionViewCell::updateLayoutForContentSize() {
    const auto traits = recommendedCardTraits(*this);
    const bool accessible = platform::isAccessibilityCategory(traits.preferredContentSizeCategory);
    auto title = titleLabel();
    auto picture = collectionImageView();
    if (auto root = rootStackView()) {
        root->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        root->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
        if (picture) {
            // Taking the picture out first lets it be placed anew: above the labels at
            // accessibility sizes, after them otherwise. It also keeps repeated calls from
            // arranging it twice.
            root->removeArrangedSubview(picture);
            if (accessible)
                root->insertArrangedSubview(picture, 0);
            else
                root->addArrangedSubview(picture);
        }
    }
    if (title) title->setNumberOfLines(accessible ? 4 : 3);
    const double side = accessible ? AccessibilityPictureSide : PictureSide;
    // Width and height get the same value, so the picture stays square.
    if (auto width = collectionImageViewWidthConstraint()) width->setConstant(side);
    if (auto height = collectionImageViewHeightConstraint()) height->setConstant(side);
    auto titleHeight = titleHeightConstraint();
    // At ordinary sizes the height is binding, so even a one-line title reserves room for three
    // lines and cards keep an even height. At accessibility sizes the low priority lets the
    // label's own height win, and a short title leaves no large gap.
    if (titleHeight) titleHeight->setPriority(accessible ? platform::LayoutPriority::DefaultLow : platform::LayoutPriority::Required);

    if (auto trailing = separatorTrailingConstraint())
        trailing->setConstant(traits.horizontalSizeClass == platform::SizeClass::Regular ? RegularSeparatorInset : 0);
    // With a line height of 18.1 and three lines the product is 54.3: rounding to the nearest
    // point would give 54, while rounding up gives 55.
    if (titleHeight && title) {
        // The label takes its scaled font in its own trait pass, after this one: measure the font
        // for the text size the card has now.
        title->setFont(recommendedCardTitleFont(traits.preferredContentSizeCategory));
        // Rounded up: the nearest whole point may be a fraction short of the last line, which the
        // label then drops.
        titleHeight->setConstant(std::ceil(title->font().lineHeight() * title->numberOfLines()));
    }
}

// Speaks the title first although the header is drawn above it, as in "Handling returns,
// CONTINUE". Missing or blank texts are left out without a stray comma, and if both are missing
// the result is an empty string, not nullopt.
std::optional<std::string> RecommendedItemCollectionViewCell::accessibilityLabel() const {
    auto title = titleLabel();
    auto header = headerTitleLabel();
    auto parts = StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, header ? header->text() : std::nullopt});
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Voice commands match the title alone, so the user need not say the header. The list has one
// entry in every case, an empty one if there is no title.
std::vector<std::string> RecommendedItemCollectionViewCell::accessibilityUserInputLabels() const {
    auto title = titleLabel();
    return {title ? title->text().value_or("") : std::string()};
}

// Returns the picture, its marks, the progress bar, the separator and the ID to their blank state.
// The two labels keep their old text, so whoever fills the card must set both.
void RecommendedItemCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto separator = separatorView()) separator->setHidden(false);
    if (auto picture = collectionImageView()) {
        picture->setImage(nullptr);
        picture->setupImageView();
        picture->setupProgressBar();
        picture->setSaved(false);
        picture->savedImageView()->setHidden(true);
        picture->setCompleted(false);
        picture->completedImageView()->setHidden(true);
        picture->setShouldShowProgress(false);
        picture->setupProgressBar();
        // A plain grey ground stands in until the next picture is set.
        picture->setBackgroundColor(platform::SystemColor::systemGray5());
    }
    // Zero stands for no collection, and describeInto leaves it out.
    collectionID = 0;
}

// The previous traits are not compared: any change triggers a full update, which is harmless
// because the update can be repeated.
void RecommendedItemCollectionViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayoutForContentSize();
}

// Measures the content view, since that is where the layout's constraints are attached.
platform::Size RecommendedItemCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                          float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Adds a word only for what the card actually has, so a blank or reset picture contributes
// nothing.
void RecommendedItemCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto header = headerTitleLabel(); header && header->text()) node.addWord("header: " + *header->text());
    if (auto title = titleLabel(); title && title->text()) node.addWord("title: " + *title->text());
    if (collectionID) node.addWord("collection: " + std::to_string(collectionID));
    if (auto picture = collectionImageView()) {
        if (picture->image()) node.addWord("picture");
        if (picture->saved()) node.addWord("saved");
        if (picture->completed()) node.addWord("completed");
        // Adding 0.5 before the cut to int rounds to the nearest percent: 0.4 gives 40 and 0.666
        // gives 67.
        if (picture->shouldShowProgress()) node.addWord("progress: " + std::to_string(int(picture->progress() * 100 + 0.5)) + "%");
    }
}

}  // namespace zova
