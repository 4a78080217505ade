#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

namespace {

// The feed cell's memory cache of stills.
constexpr std::size_t ZovaPlusListCellImageCache = 6;

}  // namespace

ZovaPlusAssetListCell::ZovaPlusAssetListCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("zovaPlusAssetImageView", zovaPlusAssetImageView_);
    declareOutlet("titleLabel", titleLabel_);
}

std::shared_ptr<ZovaPlusAssetListCell> ZovaPlusAssetListCell::make() {
    auto cell = std::make_shared<ZovaPlusAssetListCell>();
    cell->setupView();
    return cell;
}

void ZovaPlusAssetListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<platform::View>();
        auto picture = build.make<ResourceImageView>(platform::Rect{0, 0, ImageWidth, ImageHeight});
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(picture);
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(3);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        platform::LayoutConstraint::activate(
            {picture->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
             picture->topAnchor().constraintEqualTo(content->topAnchor(), 12),
             content->bottomAnchor().constraintGreaterThanOrEqualTo(picture->bottomAnchor(), 12),
             picture->widthAnchor().constraintEqualToConstant(ImageWidth), picture->heightAnchor().constraintEqualToConstant(ImageHeight),
             title->leadingAnchor().constraintEqualTo(picture->trailingAnchor(), 12),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 16),
             title->topAnchor().constraintEqualTo(picture->topAnchor()),
             content->bottomAnchor().constraintGreaterThanOrEqualTo(title->bottomAnchor(), 12)});
        build.outlet("zovaPlusAssetImageView", picture);
        build.outlet("titleLabel", title);
    });
}

void ZovaPlusAssetListCell::registerIn(platform::ListView& list) { list.registerCell(ReuseIdentifier, [] { return make(); }); }

void ZovaPlusAssetListCell::setupView() {
    if (layoutContent_) return;
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto self = std::static_pointer_cast<ZovaPlusAssetListCell>(shared_from_this());
    auto objects = platform::LayoutResource::load(LayoutName, self);
    if (objects.empty()) return;
    if (auto view = std::dynamic_pointer_cast<platform::View>(objects.front())) {
        layoutContent_ = view;
        ViewHelpers::addSubviewPinned(view, contentView());
    }
}

void ZovaPlusAssetListCell::configure(const std::shared_ptr<NUVZovaPlusAsset>& asset) {
    asset_ = asset;
    assetID_ = asset ? asset->assetID().value_or(0) : 0;
    if (auto title = titleLabel()) title->setText(asset ? std::optional<std::string>(asset->title()) : std::nullopt);
    auto picture = zovaPlusAssetImageView();
    if (!picture) return;
    picture->setImage(nullptr);
    if (!asset) return;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(ImageType, assetID_);
    if (path && NUVImageAdditions::existsAtPath(*path, ZovaPlusListCellImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, ZovaPlusListCellImageCache)) {
            picture->setImage(std::make_shared<platform::Image>(*image));
            return;
        }
    }
    std::optional<std::string> url = asset->staticImageURL();
    if (!url) return;
    std::weak_ptr<ZovaPlusAssetListCell> weakCell = std::static_pointer_cast<ZovaPlusAssetListCell>(shared_from_this());
    fetcher.fetchImageURL(url, ImageType, assetID_,
                          [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  if (!cell || id != cell->assetID_ || !image) return;
                                  if (auto shown = cell->zovaPlusAssetImageView()) shown->setImage(image);
                              });
                          });
}

void ZovaPlusAssetListCell::configureAccessibility() {
    setIsAccessibilityElement(true);
    auto picture = zovaPlusAssetImageView();
    std::optional<std::string> saved;
    if (picture && picture->isSaved()) saved = NUVLocalization::sharedLocalizer().localizedValueForKey("VST.SAVED.TITLE");
    auto title = titleLabel();
    auto parts = StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, saved});
    std::string spoken;
    for (const auto& part : parts) spoken += (spoken.empty() ? "" : ", ") + part;
    setAccessibilityLabel(parts.empty() ? std::nullopt : std::optional<std::string>(spoken));
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

void ZovaPlusAssetListCell::prepareForReuse() {
    ListCell::prepareForReuse();
    asset_.reset();
    assetID_ = 0;
    actionsController_.reset();
    if (auto picture = zovaPlusAssetImageView()) {
        picture->setImage(nullptr);
        picture->setIsSaved(false);
    }
}

void ZovaPlusAssetListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    node.addWord("short video " + std::to_string(assetID_));
}

}  // namespace zova
