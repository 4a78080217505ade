/*
 * Draws one badge tile: picture, count, title and earned date in a column. registerLayout installs
 * a builder under LayoutName, loadFromLayout runs it, the outlets tie the built views to the cell,
 * and awakeFromNib finishes the set-up; configure can fill the tile only after that. The cell
 * reaches the labels through weak references, while the view tree owns them. Sizes that depend on
 * the text size are set at waking and on trait changes, apart from configure, which sets content.
 * The accessibility and description methods read the labels back, so they follow what was last
 * written there.
 */
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"

#include <cmath>

#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

constexpr std::size_t BadgeTileImageCacheKind = 3;
constexpr const char* BadgeTilePlaceholderName = "badgeSmallPlaceholder";
constexpr const char* BadgeTileDateTemplate = "MMMdyyyy";

platform::Font badgeTileTitleFont(platform::ContentSizeCategory category) {
    return FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true, category);
}

// None for a missing path, a missing file or a picture that does not load, so configure can try
// its next source.
std::shared_ptr<platform::Image> badgeTileFileImage(const std::optional<std::string>& path) {
    if (!path || !NUVImageAdditions::existsAtPath(*path, BadgeTileImageCacheKind)) return nullptr;
    auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, BadgeTileImageCacheKind);
    return image ? std::make_shared<platform::Image>(*image) : nullptr;
}

}  // namespace

AchievementBadgesCell::AchievementBadgesCell() : AchievementBadgesCell(platform::Rect{}) {}

// The names are the contract with registerLayout, whose build.outlet calls use the same ten
// strings; renaming one means changing both places.
AchievementBadgesCell::AchievementBadgesCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("primaryStackView", primaryStackView_);
    declareOutlet("labelStackView", labelStackView_);
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("badgeTitle", badgeTitle_);
    declareOutlet("badgeEarnedDate", badgeEarnedDate_);
    declareOutlet("badgeCountLabel", badgeCountLabel_);
    declareOutlet("badgeImageView", badgeImageView_);
    declareOutlet("aspectRatioConstraint", aspectRatioConstraint_);
    declareOutlet("titleLabelStackViewHeightConstraint", titleLabelStackViewHeightConstraint_);
    declareOutlet("badgeImageViewWidthConstraint", badgeImageViewWidthConstraint_);
}

platform::Cache& AchievementBadgesCell::imageCache() {
    static auto* cache = new platform::Cache();  // lives for the process, as the cells' images do
    return *cache;
}

void AchievementBadgesCell::clearImageCache() { imageCache().removeAllObjects(); }

void AchievementBadgesCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double width = 118, height = 160;
        auto cell = build.makeTopLevel<AchievementBadgesCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        // The height follows the width, so this one constraint sizes the whole picture: 90 gives
        // 90 by 90, and updateLayoutForTextSize makes it 135 by 135 for accessibility sizes.
        auto imageWidth = image->widthAnchor().constraintEqualToConstant(90);
        auto imageSquare = image->heightAnchor().constraintEqualTo(image->widthAnchor());

        auto count = build.make<platform::Label>();
        count->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
        count->setTextAlignment(platform::TextAlignment::Center);
        count->setBackgroundColor(platform::SystemColor::systemGray5());
        // Hidden from the start, since a stack view gives a hidden arranged view no room;
        // configure shows it from a count of two.
        count->setHidden(true);
        auto countRatio = count->widthAnchor().constraintEqualTo(count->heightAnchor());

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setTextAlignment(platform::TextAlignment::Center);
        auto titleStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title});
        titleStack->setAlignment(platform::StackView::Alignment::Center);
        // A starting value only: awakeFromNib replaces it with a height worked out from the title
        // font.
        auto titleHeight = titleStack->heightAnchor().constraintEqualToConstant(36);

        auto date = build.make<platform::Label>();
        date->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
        date->setTextColor(platform::SystemColor::secondaryLabel());
        date->setTextAlignment(platform::TextAlignment::Center);

        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{titleStack, date});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setAlignment(platform::StackView::Alignment::Center);
        labels->setSpacing(2);

        auto primary = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{image, count, labels});
        primary->setAxis(platform::LayoutAxis::Vertical);
        primary->setAlignment(platform::StackView::Alignment::Center);
        primary->setSpacing(6);
        primary->setLayoutMarginsRelativeArrangement(true);
        primary->setLayoutMargins({8, 4, 8, 4});
        // Needed because the edges are pinned below; constraints made from the autoresizing mask
        // would conflict with them.
        primary->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(primary);

        // The -8 matches the side margins of 4 and 4: in a tile 118 wide the labels get 110.
        // Pinning all four edges to the content view lets the stack's contents decide the fitting
        // height.
        platform::LayoutConstraint::activate({imageWidth, imageSquare, countRatio, titleHeight,
                                              titleStack->widthAnchor().constraintEqualTo(labels->widthAnchor()),
                                              labels->widthAnchor().constraintEqualTo(primary->widthAnchor(), 1, -8),
                                              primary->topAnchor().constraintEqualTo(content->topAnchor()),
                                              primary->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
                                              content->trailingAnchor().constraintEqualTo(primary->trailingAnchor()),
                                              content->bottomAnchor().constraintEqualTo(primary->bottomAnchor())});

        build.outlet(cell, "primaryStackView", primary);
        build.outlet(cell, "labelStackView", labels);
        build.outlet(cell, "titleStackView", titleStack);
        build.outlet(cell, "badgeTitle", title);
        build.outlet(cell, "badgeEarnedDate", date);
        build.outlet(cell, "badgeCountLabel", count);
        build.outlet(cell, "badgeImageView", image);
        build.outlet(cell, "aspectRatioConstraint", countRatio);
        build.outlet(cell, "titleLabelStackViewHeightConstraint", titleHeight);
        build.outlet(cell, "badgeImageViewWidthConstraint", imageWidth);
    });
}

// None when the layout is not registered, when it yields no objects or when its last top-level
// object is of another class.
std::shared_ptr<AchievementBadgesCell> AchievementBadgesCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<AchievementBadgesCell>(objects.back());
}

// Needs the outlets connected, as it uses them without a check. The tile becomes a single
// accessibility element, so VoiceOver reads accessibilityLabel for the whole of it instead of
// stopping at each label.
void AchievementBadgesCell::awakeFromNib() {
    GridCell::awakeFromNib();
    layer()->setCornerRadius(8);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    badgeTitle()->setFont(badgeTileTitleFont(ViewHelpers::contentSizeCategory(*this)));
    badgeTitle()->setAdjustsFontForContentSizeCategory(true);
    badgeImageView()->setAccessibilityIgnoresInvertColors(true);
    badgeEarnedDate()->setText(std::string());
    badgeCountLabel()->setClipsToBounds(true);
    updateLayoutForTextSize();
}

// Example: a title line height of 15.5 gives round(31) + 1 = 32 for two lines and round(46.5) + 1
// = 48 for three. The height comes from a font made for the current category, so it does not
// depend on whether the label has already adjusted its own.
void AchievementBadgesCell::updateLayoutForTextSize() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    const bool accessibility = platform::isAccessibilityCategory(category);
    const int lines = accessibility ? 3 : 2;
    badgeTitle()->setNumberOfLines(lines);
    badgeImageViewWidthConstraint()->setConstant(accessibility ? 135 : 90);
    // The title area keeps room for all its lines, so tiles of one row line up.
    titleLabelStackViewHeightConstraint()->setConstant(std::round(badgeTileTitleFont(category).lineHeight() * lines) + 1);
}

// Sets the title, colour, count, picture and date on each call, so nothing of the last badge
// remains. Without a badge the tile has no title, asset ID 0, grey text, no count and a blank
// date.
void AchievementBadgesCell::configure(const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
    badge_ = badge;
    auto meta = badge ? badge->metaData() : nullptr;
    badgeTitle()->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    assetID_ = badge ? badge->badgeID().value_or(0) : 0;
    const bool earned = badge && badge->earnedBadge().value_or(false);
    badgeTitle()->setTextColor(earned ? platform::SystemColor::label() : platform::SystemColor::systemGray());

    const auto times = badge ? badge->totalTimesEarned().value_or(0) : 0;
    badgeCountLabel()->setText(times >= 2 ? std::optional<std::string>(std::to_string(times)) : std::nullopt);
    badgeCountLabel()->setHidden(times < 2);

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // An earned badge tries its colour file, then the placeholder. An unearned one tries its grey
    // file, then the colour file turned grey, then the placeholder.
    std::shared_ptr<platform::Image> image =
        badgeTileFileImage(fetcher.imagePathForType(earned ? NUVImageTypeAchievementBadge : NUVImageTypeAchievementBadgeGray, assetID_));
    // Only the colour picture on file: greyed here until the grey one is written.
    if (!image && !earned) image = ImageHelpers::grayscale(badgeTileFileImage(fetcher.imagePathForType(NUVImageTypeAchievementBadge, assetID_)));
    if (!image) image = platform::Image::named(BadgeTilePlaceholderName);
    badgeImageView()->setImage(image);

    // A date needs both the earned flag and a time stamp. Otherwise the text is a space, not
    // empty, so the label keeps the height of a line and tiles with and without a date line up.
    const auto timestamp = badge ? badge->timestamp() : std::nullopt;
    badgeEarnedDate()->setText(earned && timestamp
                                   ? NUVDateAdditions::stringFromTemplate(NUVDateAdditions::dateFromTimeStamp(double(*timestamp)), BadgeTileDateTemplate)
                                   : std::string(" "));
}

// The space that configure writes for no date is blank and drops out: an unearned tile reads as
// its title alone, an earned one as title, comma, date. With neither text the result is an empty
// string, not none.
std::optional<std::string> AchievementBadgesCell::accessibilityLabel() const {
    auto title = badgeTitle_.lock();
    auto date = badgeEarnedDate_.lock();
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, date ? date->text() : std::nullopt}))
        joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// The words Voice Control accepts for the tile: the title alone, so the user need not say the
// date. Without a title the list holds one empty string.
std::vector<std::string> AchievementBadgesCell::accessibilityUserInputLabels() const {
    auto title = badgeTitle_.lock();
    return {title && title->text() ? *title->text() : std::string()};
}

// Clears the picture and the date; the title, its colour, the count and the badge stay until the
// next configure, which must run before the tile is shown again.
void AchievementBadgesCell::prepareForReuse() {
    GridCell::prepareForReuse();
    badgeImageView()->setImage(nullptr);
    badgeEarnedDate()->setHidden(false);
    badgeEarnedDate()->setText(std::string());
    assetID_ = 0;
}

// Other trait changes arrive here too; the update works from the current category alone, so
// repeating it changes nothing.
void AchievementBadgesCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayoutForTextSize();
}

// Asks the content view, to which the primary stack is pinned, so the size comes from what the
// tile holds.
platform::Size AchievementBadgesCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// The empty text from awakeFromNib or prepareForReuse and the space from configure both mean no
// date, so neither is printed.
void AchievementBadgesCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = badgeTitle_.lock(); title && title->text()) node.addWord("badge: " + *title->text());
    if (auto date = badgeEarnedDate_.lock(); date && date->text() && *date->text() != " " && !date->text()->empty())
        node.addWord("earned " + *date->text());
}

}  // namespace zova
