/*
 * Shows one boost resource as a row with title, reading time, completed mark and picture.
 * configure stores the resource and its metadata, fills the texts and calls loadImage, which takes
 * the picture from the image cache or fetches it. A trait change goes through adaptLayout, which
 * rearranges the row and loads the picture again from the stored resource, because light and dark
 * appearance can use different pictures. The asset ID ties the steps together: it selects the
 * cached file and decides whether a late fetch still belongs to this row.
 */
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostResourceListCell.hpp"

#include <algorithm>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

namespace rows = ContentRowSupport;

namespace {

// The kind goes into both the cache path and the fetch request, so the light and dark pictures of
// one asset are asked for separately.
constexpr std::int64_t LightImageKind = 7;
constexpr std::int64_t DarkImageKind = 8;

void registerResourceRowClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("KnowledgeBoostResourceListCell")) registry.registerClass("KnowledgeBoostResourceListCell", "GridCell");
}

}  // namespace

KnowledgeBoostResourceListCell::KnowledgeBoostResourceListCell() : KnowledgeBoostResourceListCell(platform::Rect{}) {}

// Construction only declares the outlets. The constraints are taken over in awakeFromNib, once the
// layout has connected them.
KnowledgeBoostResourceListCell::KnowledgeBoostResourceListCell(platform::Rect frame) : GridCell(frame) {
    registerResourceRowClass();
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("resourceTitle", resourceTitle_);
    declareOutlet("readTimeLabel", readTimeLabel_);
    declareOutlet("resourceImageView", resourceImageView_);
    declareOutlet("typeLabel", typeLabel_);
    declareOutlet("resourceImageViewWidthConstraint", widthOutlet_);
    declareOutlet("resourceImageViewHeightConstraint", heightOutlet_);
    declareOutlet("readTimeLabelBaselineToImageConstraint", baselineOutlet_);
}

KnowledgeBoostResourceListCell::~KnowledgeBoostResourceListCell() = default;

void KnowledgeBoostResourceListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<KnowledgeBoostResourceListCell>(platform::Rect{0, 0, 343, rows::MinimumRowHeight});
        // The row's contents are the resource rows' own layout, its outlets on this cell; they are
        // connected and woken before the cell wakes.
        platform::LayoutBuilder row(LayoutName, cell);
        auto thumbnail = row.make<ResourceImageView>(platform::Rect{0, 0, rows::CompactThumbnailSide, rows::CompactThumbnailSide});
        rows::buildRowLayout(row, thumbnail,
                             {"resourceTitle", "readTimeLabel", "resourceImageView", "resourceImageViewWidthConstraint",
                              "resourceImageViewHeightConstraint", "readTimeLabelBaselineToImageConstraint"});
        // Finishing the inner builder yields the row's content view, which is then pinned into the
        // cell's content view. If it yields no view, the cell stays without row content.
        auto objects = row.finish();
        if (auto content = objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::View>(objects.front()))
            ViewHelpers::addSubviewPinned(content, cell->contentView());
    });
}

// The result is null if the layout is not registered, loads nothing, or ends with an object of
// another type.
std::shared_ptr<KnowledgeBoostResourceListCell> KnowledgeBoostResourceListCell::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<KnowledgeBoostResourceListCell>(objects.back());
}

void KnowledgeBoostResourceListCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // Takes the three constraints from their outlets into members of the cell. This has to come
    // before adaptLayout, which passes them on; one that is not connected stays null and is passed
    // as null.
    widthConstraint_ = widthOutlet_.lock();
    heightConstraint_ = heightOutlet_.lock();
    baselineConstraint_ = baselineOutlet_.lock();
    if (auto type = typeLabel()) type->setHidden(true);
    setIsAccessibilityElement(true);
    // Adds the button trait to those already set instead of replacing them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    // This also reaches loadImage, which returns at once because no resource has been configured
    // yet.
    adaptLayout();
}

// A null resource clears the title, sets the asset ID to 0 and gives the marker line no parts;
// loadImage then returns early and leaves the picture alone. The ID must be set before loadImage,
// which uses it for the cache path, the fetch and the check on the answer.
void KnowledgeBoostResourceListCell::configure(const std::shared_ptr<NUVLearnAssetUserData>& resource) {
    resource_ = resource;
    shownMeta_ = resource ? resource->metaData() : nullptr;
    if (auto title = resourceTitle()) title->setText(shownMeta_ ? std::optional<std::string>(shownMeta_->title()) : std::nullopt);
    assetID = resource ? resource->assetID().value_or(0) : 0;
    if (auto line = readTimeLabel()) {
        std::vector<std::string> parts;
        // A missing time or one below 1 adds no duration. A completed resource with 5 minutes
        // gives two parts, duration first; one with neither gives an empty list.
        if (const auto minutes = shownMeta_ ? shownMeta_->timeOnTask().value_or(0) : 0; minutes >= 1)
            parts.push_back(rows::localizedWithNumbers(rows::DurationKey, {minutes}));
        if (resource && resource->isCompleted().value_or(false)) parts.push_back(rows::localized(rows::CompletedKey));
        rows::setMarkerLine(*line, parts);
    }
    loadImage();
}

// Called for a new resource and again after each layout adaptation, so it works only from the
// stored resource and metadata.
void KnowledgeBoostResourceListCell::loadImage() {
    if (!resource_) return;
    const auto& meta = shownMeta_;
    // Read again on each load, before a picture can be shown, because showImage passes the flag to
    // the styling. Missing IDs enter the key as 0 and a missing part number as an empty string.
    isResourceSaved = DiscoverPersistentService::assetWithUserState(
        Asset::keyForm(AssetType::Resource, assetID, meta ? meta->principalAssetID().value_or(0) : 0,
                       meta ? meta->partNumber().value_or("") : std::string()));
    const std::optional<std::string> darkURL = meta ? std::optional<std::string>(meta->darkImageURL()) : std::nullopt;
    // The dark picture needs both a dark appearance and a dark URL. Kind and URL are chosen by the
    // same flag, so a light picture is not fetched or looked up under the dark kind, nor the other
    // way round.
    const bool dark = rows::isDark(traitCollection()) && darkURL.has_value();
    const std::int64_t kind = dark ? DarkImageKind : LightImageKind;
    std::optional<std::string> url = dark ? darkURL : (meta ? std::optional<std::string>(meta->assetImageURL()) : std::nullopt);
    const bool completed = resource_->isCompleted().value_or(false);

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(kind, assetID).value_or("");
    // A file already stored wins and no request is made. An empty path means there is no place to
    // look, so the code goes on to the URL.
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, ImageCache)) {
        auto stored = NUVImageAdditions::cachedImageOrContentsOfFile(path, ImageCache);
        showImage(stored ? std::make_shared<platform::Image>(*stored) : nullptr, completed);
        return;
    }
    // With neither a stored file nor a URL, showImage is not reached and the thumbnail keeps its
    // present look.
    if (!url) return;
    std::weak_ptr<KnowledgeBoostResourceListCell> weak = std::static_pointer_cast<KnowledgeBoostResourceListCell>(shared_from_this());
    // The completed flag is captured as it was when the fetch began, while the saved flag is read
    // from the cell when the picture is shown.
    fetcher.fetchImageURL(url, kind, assetID, [weak, completed](const std::optional<std::int64_t>& fetchedID, const std::shared_ptr<platform::Image>& image) {
        // Views may only be touched on the main thread, so the answer is moved there before the
        // cell is locked and checked. If the row asked for asset 41 and now shows 57, the answer
        // for 41 is dropped.
        platform::DispatchQueue::main()->async([weak, completed, fetched = fetchedID.value_or(0), image] {
            auto cell = weak.lock();
            // Reused for another resource meanwhile: its own picture stays.
            if (!cell || fetched != cell->assetID) return;
            cell->showImage(image, completed);
        });
    });
}

void KnowledgeBoostResourceListCell::showImage(const std::shared_ptr<platform::Image>& image, bool completed) {
    styleImage(completed, isResourceSaved);
    if (auto thumbnail = resourceImageView()) thumbnail->setImage(image);
}

// Gives the thumbnail its look for a real picture and undoes what prepareForReuse set: the inner
// view's placeholder colour goes and the border returns.
void KnowledgeBoostResourceListCell::styleImage(bool completed, bool saved) {
    auto thumbnail = resourceImageView();
    if (!thumbnail) return;
    if (auto inner = thumbnail->resourceImageView()) inner->setBackgroundColor(platform::Color::clear());
    auto layer = thumbnail->layer();
    layer->setBorderWidth(0.5);
    // The layer is given a colour resolved for the current traits and does not follow later
    // changes by itself. A new appearance takes effect when the reload after a trait change
    // reaches this method again.
    auto border = platform::Color::named("imageBorder");
    layer->setBorderColor(border ? std::optional(border->resolved(traitCollection())) : std::nullopt);
    layer->setCornerRadius(6);
    // Without clipping, the picture would be drawn over the rounded corners.
    thumbnail->setClipsToBounds(true);
    // Keeps the picture in its real colours when the system inverts the screen.
    thumbnail->setAccessibilityIgnoresInvertColors(true);
    thumbnail->setCompleted(completed);
    thumbnail->setIsSaved(saved);
}

// Run on waking and on each trait change. Whether the text size is an accessibility size decides
// both the row's arrangement and the title's line limit, where 0 means no limit.
void KnowledgeBoostResourceListCell::adaptLayout() {
    const bool accessibilitySize = rows::isAccessibilitySize(traitCollection());
    if (auto root = rootStackView())
        rows::adaptLayout(*root, resourceImageView(), widthConstraint_.get(), heightConstraint_.get(), baselineConstraint_.get(),
                          accessibilitySize);
    // Stacked under its picture the row grows as it needs: the whole title then.
    if (auto title = resourceTitle()) title->setNumberOfLines(accessibilitySize ? 0 : CompactTitleLines);
    // The change may have been between light and dark, which can call for another picture.
    loadImage();
}

std::optional<std::string> KnowledgeBoostResourceListCell::accessibilityLabel() const {
    auto title = resourceTitle();
    auto type = typeLabel();
    auto line = readTimeLabel();
    auto thumbnail = resourceImageView();
    // The marker line contributes its accessibility label and not its visible text. The saved
    // state has no label in the row, so it is added as a word of its own, and only while the
    // thumbnail is marked as saved.
    return rows::joinedLabel({title ? title->text() : std::nullopt, type ? type->text() : std::nullopt,
                              line ? line->accessibilityLabel() : std::nullopt,
                              thumbnail && thumbnail->isSaved() ? std::optional(rows::localized(rows::SavedKey)) : std::nullopt});
}

// Offers the title alone, so voice control users need not speak the longer accessibility label.
// Without a title the single entry is an empty string.
std::vector<std::string> KnowledgeBoostResourceListCell::accessibilityUserInputLabels() const {
    auto title = resourceTitle();
    return {title ? title->text().value_or("") : std::string()};
}

// Clears what the last resource left in the row, so that its picture, marks and texts do not show
// up under the next one before that is filled in.
void KnowledgeBoostResourceListCell::prepareForReuse() {
    GridCell::prepareForReuse();
    auto thumbnail = resourceImageView();
    auto inner = thumbnail ? thumbnail->resourceImageView() : nullptr;
    if (thumbnail) thumbnail->setImage(nullptr);
    if (inner) inner->setImage(nullptr);
    if (thumbnail) {
        thumbnail->setCompleted(false);
        thumbnail->setIsSaved(false);
    }
    if (auto line = readTimeLabel()) {
        line->setText(std::nullopt);
        // Cleared along with the text because accessibilityLabel reads this value; otherwise the
        // old duration or completed mark could still be spoken.
        line->setAccessibilityLabel(std::nullopt);
    }
    if (auto type = typeLabel()) type->setText(std::nullopt);
    // A fetch still under way for the old resource no longer matches this ID, so its picture is
    // not put into the cleared row.
    assetID = 0;
    if (thumbnail) {
        thumbnail->layer()->setBorderWidth(0);
        thumbnail->layer()->setBorderColor(platform::Color::clear());
    }
    // The placeholder colour shows until styleImage clears it; the system grey stands in if the
    // named colour cannot be found.
    if (inner) inner->setBackgroundColor(platform::Color::named("ImagePlaceholderBg").value_or(platform::SystemColor::systemGray5()));
}

void KnowledgeBoostResourceListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    adaptLayout();
}

// Measures the root stack directly instead of the whole cell; without a stack the base class
// measures.
platform::Size KnowledgeBoostResourceListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                       float verticalPriority) {
    auto root = rootStackView();
    if (!root) return GridCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    // The root stack measured at the width it gets, with the layout's margins around it.
    const double width = target.width > 0 ? target.width : bounds().width();
    // The live constraint is preferred because adaptLayout may have changed the picture's side;
    // the compact side serves until the constraint is there.
    const double side = heightConstraint_ ? heightConstraint_->constant() : rows::CompactThumbnailSide;
    const double stacked = rows::stackedHeight(*root, resourceImageView(), side, width - 2 * rows::SideMargin, horizontalPriority,
                                               verticalPriority);
    // The minimum row height wins for short content, so a one-line title does not make the row
    // lower than the others.
    return {width, std::max(stacked + 2 * rows::VerticalMargin, rows::MinimumRowHeight)};
}

// Adds words only for what the views hold at the moment, so a row whose picture has not arrived
// lacks the word "image".
void KnowledgeBoostResourceListCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = resourceTitle(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto line = readTimeLabel(); line && line->text() && !line->text()->empty()) node.addWord("readTime: " + *line->text());
    if (auto thumbnail = resourceImageView()) {
        if (thumbnail->isSaved()) node.addWord("saved");
        if (thumbnail->completed()) node.addWord("completed");
        if (thumbnail->image()) node.addWord("image");
    }
}

}  // namespace zova
