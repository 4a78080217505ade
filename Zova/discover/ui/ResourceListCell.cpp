/*
 * A list row for one learning resource, showing its title, a line of markers and a thumbnail with
 * completed and saved states. It is filled either from a learner's resource or from a leaderboard
 * entry, and both ways end in the same thumbnail loader, which uses a cached file if there is one
 * and otherwise fetches. The current asset ID ties the steps together: it picks the picture and
 * decides whether a late fetch still belongs to the row. A change of text size or of light and
 * dark mode lays the row out again and reloads the picture.
 */
#include "Zova/discover/ui/ResourceListCell.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

namespace rows = ContentRowSupport;

// Outlets are declared by name so that loading the layout can connect them. A name used here must
// stay the same as the one given in registerLayout, or that outlet is left unconnected.
ResourceListCell::ResourceListCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("typeLabel", typeLabel_);
    declareOutlet("resourceTitle", resourceTitle_);
    declareOutlet("readTimeLabel", readTimeLabel_);
    declareOutlet("resourceImageView", resourceImageView_);
    declareOutlet("resourceImageViewWidthConstraint", widthOutlet_);
    declareOutlet("resourceImageViewHeightConstraint", heightOutlet_);
    declareOutlet("readTimeLabelBaselineToImageConstraint", baselineOutlet_);
}

ResourceListCell::~ResourceListCell() = default;

// Setup is a separate step after construction because it calls shared_from_this, which works only
// once a shared_ptr owns the cell. Create cells through here, as registerIn does, rather than with
// the constructor alone.
std::shared_ptr<ResourceListCell> ResourceListCell::make() {
    auto cell = std::make_shared<ResourceListCell>();
    cell->setupView();
    return cell;
}

void ResourceListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto thumbnail = build.make<ResourceImageView>(platform::Rect{0, 0, rows::CompactThumbnailSide, rows::CompactThumbnailSide});
        rows::buildRowLayout(build, thumbnail,
                             {"resourceTitle", "readTimeLabel", "resourceImageView", "resourceImageViewWidthConstraint",
                              "resourceImageViewHeightConstraint", "readTimeLabelBaselineToImageConstraint"});
    });
}

void ResourceListCell::registerIn(platform::ListView& list) { list.registerCell(ReuseIdentifier, [] { return make(); }); }

void ResourceListCell::setupView() {
    setIsAccessibilityElement(true);
    // The layout is loaded at most once per cell, since a second call finds layoutContent_ set. If
    // no layout is registered under the name, the cell gets no content from it, which is why later
    // methods test each view before using it.
    if (!layoutContent_ && platform::LayoutResource::exists(LayoutName)) {
        auto self = std::static_pointer_cast<ResourceListCell>(shared_from_this());
        auto objects = platform::LayoutResource::load(LayoutName, self);
        if (!objects.empty())
            if (auto view = std::dynamic_pointer_cast<platform::View>(objects.front())) {
                layoutContent_ = view;
                ViewHelpers::addSubviewPinned(view, contentView());
            }
        // The outlets are weak, so the constraints are locked here into owning pointers that
        // adaptLayoutToContentSize and the height measurement use later. They can be null.
        widthConstraint_ = widthOutlet_.lock();
        heightConstraint_ = heightOutlet_.lock();
        baselineConstraint_ = baselineOutlet_.lock();
    }
    if (auto type = typeLabel()) type->setHidden(true);
    // Adds the button trait to those already set instead of replacing them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    adaptLayoutToContentSize();
}

// The ID has to be stored before the image is loaded, because the cache lookup and the check on
// late fetches both use it. isRequired is read while the marker line is built, so set it before
// calling this. A null resource clears the title, sets the ID to 0 and loads no picture.
void ResourceListCell::configure(const std::shared_ptr<NUVLearnAssetUserData>& resource) {
    resource_ = resource;
    shownMeta_.reset();
    auto meta = resource ? resource->metaData() : nullptr;
    shownMeta_ = meta;
    if (auto title = resourceTitle()) title->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    assetID_ = resource ? resource->assetID().value_or(0) : 0;
    updateMarkerLine();
    loadImageAndState();
}

void ResourceListCell::configureForLeaderboard(const ImproveMyRankAsset& asset) {
    improveMyRankAsset_ = asset;
    if (auto title = resourceTitle()) title->setText(asset.title);
    assetID_ = asset.assetID;
    if (auto label = readTimeLabel()) {
        // Minutes are mentioned from 1 upwards. An entry with 12 minutes and 50 points passes {12,
        // 50} to the longer text; with 0 minutes and 50 points it passes {50} to the shorter one.
        const bool minutes = asset.timeOnTask >= 1;
        rows::setMarkerLine(*label, {minutes ? rows::localizedWithNumbers(rows::RankMinutesPointsKey, {asset.timeOnTask, asset.points})
                                             : rows::localizedWithNumbers(rows::RankPointsKey, {asset.points})});
    }
    loadLeaderboardImageAndState();
}

// Collects the markers in a fixed order: duration, completed, required. A required resource of 5
// minutes that isn't completed gives two texts, the duration and the required mark. Missing or
// zero minutes add nothing, and an empty list is still passed on so the line doesn't keep earlier
// markers.
void ResourceListCell::updateMarkerLine() {
    auto label = readTimeLabel();
    if (!label) return;
    std::vector<std::string> texts;
    auto meta = resource_ ? resource_->metaData() : nullptr;
    if (const auto minutes = meta ? meta->timeOnTask().value_or(0) : 0; minutes >= 1)
        texts.push_back(rows::localizedWithNumbers(rows::DurationKey, {minutes}));
    if (resource_ && resource_->isCompleted().value_or(false)) texts.push_back(rows::localized(rows::CompletedKey));
    if (isRequired.value_or(false)) texts.push_back(rows::localized(rows::RequiredKey));
    rows::setMarkerLine(*label, texts);
}

void ResourceListCell::loadImageAndState() {
    if (!resource_) return;
    auto meta = resource_->metaData();
    shownMeta_ = meta;
    auto asset = Asset::keyForm(AssetType::Resource, assetID_, meta ? meta->principalAssetID().value_or(0) : 0,
                                meta ? meta->partNumber().value_or("") : std::string());
    isSaved_ = DiscoverPersistentService::assetWithUserState(asset);
    const auto darkURL = meta ? std::optional<std::string>(meta->darkImageURL()) : std::nullopt;
    // The dark picture is used only when the row is in dark mode and a dark address exists. That
    // choice also sets the image kind, 8 for dark and 7 otherwise, so the cache lookup and the
    // fetch ask for the same variant.
    const bool useDark = rows::isDark(traitCollection()) && darkURL.has_value();
    std::optional<std::string> url;
    if (meta) url = useDark ? darkURL : std::optional<std::string>(meta->assetImageURL());
    loadThumbnail(useDark ? 8 : 7, url, resource_->isCompleted().value_or(false), resource_, false);
}

// Does the same for a leaderboard entry, which has no resource behind it: completion is passed as
// false, and the flag keeps it false when a fetched picture arrives.
void ResourceListCell::loadLeaderboardImageAndState() {
    if (!improveMyRankAsset_) return;
    const auto& entry = *improveMyRankAsset_;
    isSaved_ = DiscoverPersistentService::assetWithUserState(Asset::keyForm(AssetType::Resource, entry.assetID, entry.principalAssetID, ""));
    const bool useDark = rows::isDark(traitCollection()) && entry.darkImageURL.has_value();
    loadThumbnail(useDark ? 8 : 7, useDark ? entry.darkImageURL : std::optional(entry.imageURL), false, nullptr, true);
}

void ResourceListCell::loadThumbnail(std::int64_t kind, const std::optional<std::string>& url, bool completed,
                                     std::shared_ptr<NUVLearnAssetUserData> captured, bool leaderboard) {
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(kind, assetID_).value_or("");
    // A cached file is shown at once, in the same call, and no fetch is started.
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, ImageCache)) {
        auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, ImageCache);
        styleImageView(completed, isSaved_);
        if (auto thumbnail = resourceImageView()) thumbnail->setImage(image ? std::make_shared<platform::Image>(*image) : nullptr);
        return;
    }
    if (!url) return;
    // The fetch may outlast the row, so its callback holds the cell weakly and moves to the main
    // queue before touching any view. If the cell was showing asset 41 and now shows 57, the
    // result for 41 fails the ID comparison and is dropped.
    std::weak_ptr<ResourceListCell> weakCell = std::static_pointer_cast<ResourceListCell>(shared_from_this());
    fetcher.fetchImageURL(url, kind, assetID_,
                          [weakCell, captured, leaderboard](const std::optional<std::int64_t>& fetchedID, const std::shared_ptr<platform::Image>& image) {
                              platform::DispatchQueue::main()->async([weakCell, captured, leaderboard, fetched = fetchedID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  // Reused for other content meanwhile: its own picture stays.
                                  if (!cell || fetched != cell->assetID_) return;
                                  // Completion is read again from the captured resource when the
                                  // picture arrives, so a change made during the fetch is shown.
                                  // The completed argument serves just the cached path.
                                  const bool done = !leaderboard && captured && captured->isCompleted().value_or(false);
                                  cell->styleImageView(done, cell->isSaved_);
                                  if (auto view = cell->resourceImageView()) view->setImage(image);
                              });
                          });
}

// Applies the look of a loaded picture; prepareForReuse takes the border, the states and the clear
// background away again.
void ResourceListCell::styleImageView(bool completed, bool saved) {
    auto thumbnail = resourceImageView();
    if (!thumbnail) return;
    if (auto inner = thumbnail->resourceImageView()) inner->setBackgroundColor(platform::Color::clear());
    thumbnail->layer()->setBorderWidth(0.5);
    auto border = platform::Color::named("imageBorder");
    // The layer is given a colour already resolved for the current traits, so it won't follow a
    // switch to dark mode by itself. The reload in traitCollectionDidChange comes back here and
    // resolves it anew.
    thumbnail->layer()->setBorderColor(border ? std::optional(border->resolved(traitCollection())) : std::nullopt);
    thumbnail->layer()->setCornerRadius(6);
    thumbnail->setClipsToBounds(true);
    thumbnail->setAccessibilityIgnoresInvertColors(true);
    thumbnail->setCompleted(completed);
    thumbnail->setIsSaved(saved);
}

void ResourceListCell::adaptLayoutToContentSize() {
    if (auto root = rootStackView())
        rows::adaptLayout(*root, resourceImageView(), widthConstraint_.get(), heightConstraint_.get(), baselineConstraint_.get(),
                          rows::isAccessibilitySize(traitCollection()));
    // Both loaders are called because the cell may hold either kind of content; each returns at
    // once if its own is absent, as both do during the first setup.
    loadImageAndState();
    loadLeaderboardImageAndState();
}

void ResourceListCell::setActionsController(std::shared_ptr<AssetActionsController> controller) {
    actionsController_ = std::move(controller);
    updateAccessibilityActions();
}

void ResourceListCell::updateAccessibilityActions() {
    if (!actionsController_) return;
    // The cell stores these actions itself, so a strong capture would make it own itself and never
    // be freed. Once the cell is gone the handler returns false.
    std::weak_ptr<ResourceListCell> weakCell = std::static_pointer_cast<ResourceListCell>(shared_from_this());
    setAccessibilityCustomActions(rows::accessibilityActions(actionsController_->accessibilityActions(), [weakCell](SwipeAction kind) {
        auto cell = weakCell.lock();
        return cell && cell->performAccessibilityAction(kind);
    }));
}

bool ResourceListCell::performAccessibilityAction(SwipeAction action) {
    // The controller may go while it runs (the row is reconfigured): keep it for the step.
    auto controller = actionsController_;
    if (controller) controller->performAction(action);
    // The saved state is looked up after the action has run, so the badge shows its outcome. The
    // actions are then rebuilt, since the ones on offer may have changed with it.
    if (controller && (action == SwipeAction::Unsave || action == SwipeAction::Save))
        if (auto thumbnail = resourceImageView()) thumbnail->setIsSaved(DiscoverPersistentService::assetWithUserState(controller->swipeAsset));
    updateAccessibilityActions();
    return true;
}

std::optional<std::string> ResourceListCell::accessibilityLabel() const {
    auto thumbnail = resourceImageView();
    auto title = resourceTitle();
    auto type = typeLabel();
    auto marker = readTimeLabel();
    // Spoken order is title, type, markers, saved. The marker line gives its accessibility label
    // here, not its visible text, and the type label is read although setupView hides it.
    return rows::joinedLabel({title ? title->text() : std::nullopt, type ? type->text() : std::nullopt,
                              marker ? marker->accessibilityLabel() : std::nullopt,
                              thumbnail && thumbnail->isSaved() ? std::optional(rows::localized(rows::SavedKey)) : std::nullopt});
}

// Gives voice input the title alone, so nobody has to speak the markers and saved state that are
// part of the full label.
std::vector<std::string> ResourceListCell::accessibilityUserInputLabels() const {
    auto title = resourceTitle();
    return {title ? title->text().value_or("") : std::string()};
}

void ResourceListCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto thumbnail = resourceImageView()) {
        thumbnail->setImage(nullptr);
        if (auto inner = thumbnail->resourceImageView()) {
            inner->setImage(nullptr);
            // The placeholder colour fills the picture's place until styleImageView clears it. A
            // system grey stands in if the named colour can't be found.
            inner->setBackgroundColor(platform::Color::named("ImagePlaceholderBg").value_or(platform::SystemColor::systemGray5()));
        }
        thumbnail->setCompleted(false);
        thumbnail->setIsSaved(false);
        thumbnail->layer()->setBorderWidth(0);
        thumbnail->layer()->setBorderColor(platform::Color::clear());
    }
    if (auto marker = readTimeLabel()) {
        marker->setText(std::nullopt);
        // The spoken label is cleared along with the text because accessibilityLabel reads it
        // separately and would otherwise announce the previous row's markers.
        marker->setAccessibilityLabel(std::nullopt);
    }
    if (auto type = typeLabel()) type->setText(std::nullopt);
    // With the ID back at 0, a picture still on its way for asset 41 no longer matches and can't
    // appear in the waiting cell.
    assetID_ = 0;
    shownMeta_.reset();
}

void ResourceListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    // Other trait changes are ignored, so they don't cause a new layout and image lookup.
    if (now.preferredContentSizeCategory != previous.preferredContentSizeCategory || now.userInterfaceStyle != previous.userInterfaceStyle)
        adaptLayoutToContentSize();
}

platform::Size ResourceListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // The root stack measured at the width it gets, with the layout file's margins around it.
    auto root = rootStackView();
    if (!root) return ListCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    // A target width of 0 or less means none was given, so the current bounds are used: target 0
    // with bounds 375 measures at 375. The side margin is taken off twice before measuring and the
    // vertical margin added twice afterwards; were the side margin 16, a width of 320 would leave
    // 288 for the stack.
    const double width = target.width > 0 ? target.width : bounds().width();
    const double inner = width - 2 * ContentRowSupport::SideMargin;
    const auto stacked = ContentRowSupport::stackedHeight(*root, resourceImageView(), heightConstraint_ ? heightConstraint_->constant() : 0, inner,
                                                         horizontalPriority, verticalPriority);
    platform::Size size{width, stacked + 2 * ContentRowSupport::VerticalMargin};
    // The height never falls below the minimum row height, however little the stack needs.
    return {target.width > 0 ? target.width : size.width, std::max(size.height, rows::MinimumRowHeight)};
}

// Adds words only for what the row currently shows, so an empty marker line or a missing picture
// leaves no trace in the description.
void ResourceListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = resourceTitle(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto marker = readTimeLabel(); marker && marker->text() && !marker->text()->empty()) node.addWord("markers: " + *marker->text());
    if (auto thumbnail = resourceImageView()) {
        if (thumbnail->isSaved()) node.addWord("saved");
        if (thumbnail->completed()) node.addWord("completed");
        if (thumbnail->image()) node.addWord("image");
    }
}

}  // namespace zova
