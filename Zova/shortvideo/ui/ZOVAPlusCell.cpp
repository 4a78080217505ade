#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"

#include <cstdio>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

namespace {

// The short-video stills' in-memory cache (the last of the numbered caches).
constexpr std::size_t ZovaPlusCellImageCache = 6;

// 999, 1.2K, 12K, 3.4M: the shelf's narrow thumbnails have room for a few characters.
std::string zovaPlusCompactCount(std::int64_t count) {
    if (count < 0) count = 0;
    if (count < 1000) return std::to_string(count);
    const bool millions = count >= 1'000'000;
    const double value = static_cast<double>(count) / (millions ? 1e6 : 1e3);
    char text[32];
    if (value < 10 && static_cast<std::int64_t>(value * 10) % 10 != 0)
        std::snprintf(text, sizeof text, "%.1f%s", static_cast<double>(static_cast<std::int64_t>(value * 10)) / 10, millions ? "M" : "K");
    else
        std::snprintf(text, sizeof text, "%lld%s", static_cast<long long>(value), millions ? "M" : "K");
    return text;
}

}  // namespace

ZOVAPlusCell::ZOVAPlusCell() : ZOVAPlusCell(platform::Rect{}) {}

ZOVAPlusCell::ZOVAPlusCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("staticImageView", staticImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("viewCountLabel", viewCountLabel_);
    declareOutlet("viewCountStackView", viewCountStackView_);
}

void ZOVAPlusCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double width = 120, height = 250;
        auto cell = build.makeTopLevel<ZOVAPlusCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();

        auto still = build.make<platform::ImageView>();
        still->setContentMode(platform::ContentMode::ScaleAspectFill);
        still->setClipsToBounds(true);
        still->setBackgroundColor(platform::SystemColor::systemGray5());
        still->layer()->setCornerRadius(10);
        still->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(still);

        // A shade under the views count keeps it readable on a light still.
        auto shade = build.make<GradientView>();
        shade->setFirstColor(platform::Color(0, 0, 0, 0));
        shade->setSecondColor(platform::Color(0, 0, 0, 0.55));
        shade->setTranslatesAutoresizingMaskIntoConstraints(false);
        still->addSubview(shade);

        auto play = build.make<platform::ImageView>();
        play->setImage(platform::systemImageNamed("play.fill", platform::SymbolConfiguration::withPointSize(10)));
        play->setTintColor(platform::Color::white());
        auto count = build.make<platform::Label>();
        count->setTextColor(platform::Color::white());
        auto counter = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{play, count});
        counter->setSpacing(3);
        counter->setAlignment(platform::StackView::Alignment::Center);
        counter->setTranslatesAutoresizingMaskIntoConstraints(false);
        still->addSubview(counter);

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(2);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // A portrait still, nine wide by sixteen high, and the title under it.
        platform::LayoutConstraint::activate(
            {still->topAnchor().constraintEqualTo(content->topAnchor()),
             still->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(still->trailingAnchor()),
             still->heightAnchor().constraintEqualTo(still->widthAnchor(), 16.0 / 9.0, 0),
             shade->leadingAnchor().constraintEqualTo(still->leadingAnchor()),
             still->trailingAnchor().constraintEqualTo(shade->trailingAnchor()),
             still->bottomAnchor().constraintEqualTo(shade->bottomAnchor()),
             shade->heightAnchor().constraintEqualToConstant(44),
             counter->leadingAnchor().constraintEqualTo(still->leadingAnchor(), 8),
             still->bottomAnchor().constraintEqualTo(counter->bottomAnchor(), 8),
             title->topAnchor().constraintEqualTo(still->bottomAnchor(), 6),
             title->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor()),
             content->bottomAnchor().constraintEqualTo(title->bottomAnchor())});

        build.outlet(cell, "staticImageView", still);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "viewCountLabel", count);
        build.outlet(cell, "viewCountStackView", counter);
    });
}

std::shared_ptr<ZOVAPlusCell> ZOVAPlusCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ZOVAPlusCell>(objects.back());
}

void ZOVAPlusCell::awakeFromNib() {
    GridCell::awakeFromNib();
    const auto category = ViewHelpers::contentSizeCategory(*this);
    viewCountLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
    viewCountLabel()->setAdjustsFontForContentSizeCategory(true);
    titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true, category));
    titleLabel()->setAdjustsFontForContentSizeCategory(true);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    staticImageView()->setAccessibilityIgnoresInvertColors(true);
}

void ZOVAPlusCell::configure(const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<NUVZovaPlusRatings>& rating,
                             const std::shared_ptr<NUVZovaPlusUserRatings>&) {
    viewCountLabel()->setText(zovaPlusCompactCount(rating ? rating->views().value_or(0) : 0));
    assetID_ = asset ? asset->assetID().value_or(0) : 0;
    assetTitle_ = asset ? std::optional<std::string>(asset->title()) : std::nullopt;
    titleLabel()->setText(assetTitle_);
    if (!asset) return;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(ImageType, assetID_);
    if (path && NUVImageAdditions::existsAtPath(*path, ZovaPlusCellImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, ZovaPlusCellImageCache))
            staticImageView()->setImage(std::make_shared<platform::Image>(*image));
        return;
    }
    std::optional<std::string> url = asset->staticImageURL();
    if (!url) return;
    std::weak_ptr<ZOVAPlusCell> weakCell = std::static_pointer_cast<ZOVAPlusCell>(shared_from_this());
    fetcher.fetchImageURL(url, ImageType, assetID_,
                          [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  // Reused for another video meanwhile: it keeps its own still.
                                  if (!cell || id != cell->assetID_ || !image) return;
                                  cell->staticImageView()->setImage(image);
                              });
                          });
}

std::optional<std::string> ZOVAPlusCell::accessibilityLabel() const {
    auto count = viewCountLabel_.lock();
    auto parts = StringListAdditions::nonBlankStrings({assetTitle_, count ? count->text() : std::nullopt});
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

void ZOVAPlusCell::setHighlighted(bool highlighted) {
    GridCell::setHighlighted(highlighted);
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

void ZOVAPlusCell::prepareForReuse() {
    GridCell::prepareForReuse();
    staticImageView()->setImage(nullptr);
    titleLabel()->setText(std::nullopt);
    viewCountLabel()->setText(std::nullopt);
    assetID_ = 0;
    assetTitle_.reset();
}

platform::Size ZOVAPlusCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ZOVAPlusCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (assetTitle_) node.addWord("title: " + *assetTitle_);
    if (auto count = viewCountLabel_.lock(); count && count->text()) node.addWord("views: " + *count->text());
    if (auto still = staticImageView_.lock(); still && still->image()) node.addWord("still");
}

}  // namespace zova
