// A short-video page's related-content panel (the collection or learning resource the video
// links to), its initialisers, reuse and trait changes.

#include <functional>
#include <optional>
#include <string>

#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace relatedRows = ContentRowSupport;

namespace {

// Compared exactly with the link's "entityType"; a link of another type fetches no record.
constexpr const char* RelatedCollectionLinkType = "RECOMMENDATION";
constexpr const char* RelatedResourceLinkType = "ASSET";
constexpr const char* RelatedCollectionsKey = "VST.RELATEDCOLLECTIONS.TITLE";
constexpr const char* RelatedResourcesKey = "VST.RELATEDRESOURCES.TITLE";
// Kind and identifier together name a stored picture, so the light and the dark picture of one
// record need different kinds, or one would be found in place of the other.
constexpr std::int64_t RelatedCollectionImageKind = 3;
constexpr std::int64_t RelatedDarkCollectionImageKind = 4;
constexpr std::int64_t RelatedResourceImageKind = 7;
constexpr std::int64_t RelatedDarkResourceImageKind = 8;
constexpr std::size_t RelatedCollectionImageCache = 2;
constexpr std::size_t RelatedResourceImageCache = NUVImageAdditions::ContentImageCache;

using ApplyRelatedImage = std::function<void(const std::shared_ptr<platform::Image>&)>;

// The cached or stored picture, else the download; either reaches `apply` on the main queue.
void loadPanelImage(std::int64_t kind, std::int64_t identifier, const std::optional<std::string>& address, std::size_t cache,
                    ApplyRelatedImage apply) {
    // With no path for this kind and identifier the string is empty, which fails the next test and
    // leaves only the download.
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(kind, identifier).value_or("");
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, cache)) {
        auto stored = NUVImageAdditions::cachedImageOrContentsOfFile(path, cache);
        // A path that exists but gives no picture still ends in `apply`, with null, and starts no
        // download.
        auto image = stored ? std::make_shared<platform::Image>(*stored) : nullptr;
        // Queued even when the picture is at hand, so `apply` does not run inside this call and a
        // caller on the main queue finishes setting up the panel first, whichever source the
        // picture comes from.
        platform::DispatchQueue::main()->async([apply = std::move(apply), image] { apply(image); });
        return;
    }
    // Without an address `apply` is not called and the view keeps what it shows, so clearing an
    // old picture is left to prepareForReuse.
    if (!address) return;
    fetcher.fetchImageURL(address, kind, identifier,
                          [apply = std::move(apply)](const std::optional<std::int64_t>&, const std::shared_ptr<platform::Image>& image) {
                              platform::DispatchQueue::main()->async([apply, image] { apply(image); });
                          });
}

// A missing label and a label without text both give nullopt, so callers need not test the outlet.
std::optional<std::string> relatedLabelText(const std::shared_ptr<platform::Label>& label) { return label ? label->text() : std::nullopt; }

}  // namespace

// Delegates, so that a page made without a frame also declares its outlets and observes text-size
// changes.
ZOVAPlusScrollViewCell::ZOVAPlusScrollViewCell() : ZOVAPlusScrollViewCell(platform::Rect{}) {}

// Every stored field starts from its member initialiser; the frame form names the outlets a
// layout file fills.
ZOVAPlusScrollViewCell::ZOVAPlusScrollViewCell(platform::Rect frame) : GridCell(frame) {
    declareOutlets();
    // The observation ends with the page, so the page itself may be named here.
    contentSizeCategoryObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::ContentSizeCategoryDidChangeNotification, nullptr, nullptr,
        [this](const platform::Notification&) { applyTextSizeLayout(); });
}

// Reads the type and id of the video's link and starts the matching fetch; the record comes back
// through stillShowing to showRelatedCollection or showRelatedResource. A missing entry, asset,
// link, type or id returns early and leaves the panel as it was.
void ZOVAPlusScrollViewCell::loadRelatedContent() {
    if (!zovaPlusAssetsAndRating_ || !zovaPlusAssetsAndRating_->zovaPlusAsset) return;
    const auto asset = zovaPlusAssetsAndRating_->zovaPlusAsset;
    const auto& linked = asset->linkedEntity();
    if (!linked || !linked->dictionary()) return;
    const auto entityID = (*linked)["entityId"].wholeNumberValue();
    const auto* entityType = (*linked)["entityType"].text();
    if (!entityID || !entityType) return;

    // A page reused for another video before the record came keeps the other video's panel.
    auto weak = weakSelf();
    // Compares the asset held when the fetch began with the one the page shows now. If the page
    // asked for video A and has since been given B, A's record finds a different asset, gets
    // nullptr and is dropped. The weak pointer keeps a pending fetch from holding the page alive;
    // the returned strong one holds it while the panel is filled.
    auto stillShowing = [weak, asset]() -> std::shared_ptr<ZOVAPlusScrollViewCell> {
        auto cell = weak.lock();
        if (!cell || !cell->zovaPlusAssetsAndRating_ || cell->zovaPlusAssetsAndRating_->zovaPlusAsset != asset) return nullptr;
        return cell;
    };
    if (*entityType == RelatedCollectionLinkType) {
        // The collection is fetched inside the main context's own block, with that context passed
        // along. Without a main context nothing is fetched and the panel is left alone.
        if (auto main = NUVZovaPlusPersistentService::store().mainObjectContext()) {
            main->perform([main, id = *entityID, stillShowing] {
                NUVZovaPlusPersistentService::fetchGuidedLearningUserData(
                    id, main, [stillShowing](const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
                        if (auto cell = stillShowing()) cell->showRelatedCollection(collection);
                    });
            });
        }
    } else if (*entityType == RelatedResourceLinkType) {
        NUVZovaPlusPersistentService::fetchLearnAssetUserData(*entityID, [stillShowing](const std::shared_ptr<NUVLearnAssetUserData>& resource) {
            if (auto cell = stillShowing()) cell->showRelatedResource(resource);
        });
    }
    // The whole panel is one accessible element that acts as a button; its label follows in
    // updateRelatedAccessibility once a record is shown. Or-ing the trait in keeps those already
    // set and makes repeated calls harmless.
    if (auto panel = relatedResourceContainerView()) {
        panel->setIsAccessibilityElement(true);
        panel->setAccessibilityTraits(panel->accessibilityTraits() | platform::AccessibilityTrait::Button);
    }
}

namespace {

// The panel shows at once for a video already viewed; otherwise at the video's end.
bool relatedViewedBefore(const std::optional<ZovaPlusEntry>& entry) {
    // A missing entry, a missing user rating and an unset flag all count as not viewed.
    return entry && entry->zovaPlusUserRating && entry->zovaPlusUserRating->viewed().value_or(false);
}

}  // namespace

// Fills the panel from a collection. The checks come before any change, so a null or untitled
// record leaves both the stored record and the views untouched.
void ZOVAPlusScrollViewCell::showRelatedCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    if (!collection) return;
    auto meta = collection->guidedLearningMetaData();
    if (!meta || !meta->title()) return;
    // Must be set before loadRelatedCollectionImage runs: that method reads the collection from
    // this field, and its callback drops the picture if the field no longer holds the same one.
    relatedCollection_ = collection;
    if (auto panel = relatedResourceContainerView()) panel->setHidden(!relatedViewedBefore(zovaPlusAssetsAndRating_));
    auto image = relatedCollectionImageView();
    if (image) image->setHidden(false);
    // Both image views share the panel, so showing one means hiding the other.
    if (auto resourceImage = relatedResourceImageView()) resourceImage->setHidden(true);

    // An unset completion flag counts as not completed; the marker line then gets an empty list,
    // which leaves no old text behind.
    const bool completed = collection->isCompleted().value_or(false);
    if (auto header = relatedResourceHeaderLabel()) header->setText(relatedRows::localized(RelatedCollectionsKey));
    if (auto title = relatedResourceTitleLabel()) title->setText(std::optional<std::string>(meta->title()));
    if (auto time = relatedResourceTimeLabel())
        relatedRows::setMarkerLine(*time, completed ? std::vector<std::string>{relatedRows::localized(relatedRows::CompletedKey)} : std::vector<std::string>{});
    if (image) {
        image->setCompleted(completed);
        if (image->completedImageView()) image->completedImageView()->setHidden(!completed);
    }
    loadRelatedCollectionImage();
    // Comes after the label texts are set, because the accessibility label is built by reading
    // them back.
    updateRelatedAccessibility();
}

// The counterpart of showRelatedCollection for a learning resource, with the same checks first and
// the same order of steps; its marker line can also carry a duration.
void ZOVAPlusScrollViewCell::showRelatedResource(const std::shared_ptr<NUVLearnAssetUserData>& resource) {
    if (!resource) return;
    auto meta = resource->metaData();
    if (!meta || !meta->title()) return;
    relatedResource_ = resource;
    if (auto panel = relatedResourceContainerView()) panel->setHidden(!relatedViewedBefore(zovaPlusAssetsAndRating_));
    if (auto collectionImage = relatedCollectionImageView()) collectionImage->setHidden(true);
    auto image = relatedResourceImageView();
    if (image) image->setHidden(false);

    const bool completed = resource->isCompleted().value_or(false);
    if (auto header = relatedResourceHeaderLabel()) header->setText(relatedRows::localized(RelatedResourcesKey));
    if (auto title = relatedResourceTitleLabel()) title->setText(std::optional<std::string>(meta->title()));
    if (auto time = relatedResourceTimeLabel()) {
        std::vector<std::string> parts;
        // Durations below one minute, or missing, are left out. A completed resource of 12 minutes
        // gives two parts, the duration and then the completed text; one of 0 minutes that is not
        // completed gives an empty list.
        if (const auto minutes = meta->timeOnTask().value_or(0); minutes >= 1)
            parts.push_back(relatedRows::localizedWithNumbers(relatedRows::DurationKey, {minutes}));
        if (completed) parts.push_back(relatedRows::localized(relatedRows::CompletedKey));
        relatedRows::setMarkerLine(*time, parts);
    }
    if (image) {
        image->setCompleted(completed);
        if (auto tick = image->completionImageView()) tick->setHidden(!completed);
    }
    loadRelatedResourceImage();
    updateRelatedAccessibility();
}

// Works from the texts now in the labels, not from the records, so it serves both kinds of content
// and has to be called again whenever those texts change.
void ZOVAPlusScrollViewCell::updateRelatedAccessibility() {
    auto panel = relatedResourceContainerView();
    if (!panel) return;
    const auto title = relatedLabelText(relatedResourceTitleLabel());
    panel->setAccessibilityLabel(
        relatedRows::joinedLabel({relatedLabelText(relatedResourceHeaderLabel()), title, relatedLabelText(relatedResourceTimeLabel())}));
    // Only the title is offered for voice input, so the user need not speak the header or the
    // duration to name the panel.
    panel->setAccessibilityUserInputLabels(StringListAdditions::nonBlankStrings({title}));
}

// Called when a collection is shown and again on trait changes, so it works from the stored
// collection alone. Without a collection, its metadata or an id there is nothing to load.
void ZOVAPlusScrollViewCell::loadRelatedCollectionImage() {
    const auto collection = relatedCollection_;
    auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
    if (!meta || !meta->guidedLearningID()) return;
    const std::optional<std::string> dark = meta->darkImageURL();
    const std::optional<std::string> portrait = meta->portraitImageURL();
    const bool darkStyle = relatedRows::isDark(traitCollection());
    // Kind and address are picked by the same test, so a picture is stored under the kind it
    // belongs to. In dark style with a dark address that is kind 4 with the dark address; in dark
    // style without one it is kind 3 with the portrait address, as in light style.
    const std::int64_t kind = darkStyle && dark ? RelatedDarkCollectionImageKind : RelatedCollectionImageKind;
    const auto address = darkStyle && dark ? dark : portrait;
    auto weak = weakSelf();
    loadPanelImage(kind, *meta->guidedLearningID(), address, RelatedCollectionImageCache,
                   [weak, collection](const std::shared_ptr<platform::Image>& image) {
                       // The page is held weakly, so a slow download does not keep it alive.
                       auto cell = weak.lock();
                       // Reused meanwhile: the picture belongs to another page's collection.
                       if (!cell || cell->relatedCollection_ != collection) return;
                       auto view = cell->relatedCollectionImageView();
                       if (!view) return;
                       view->setImage(image);
                       // Both set-up calls follow each change of picture, here and when
                       // prepareForReuse clears it.
                       view->setupImageView();
                       view->setupProgressBar();
                   });
}

// Does for the stored resource what loadRelatedCollectionImage does for a collection, with the
// asset image as the light picture.
void ZOVAPlusScrollViewCell::loadRelatedResourceImage() {
    const auto resource = relatedResource_;
    auto meta = resource ? resource->metaData() : nullptr;
    if (!meta) return;
    const std::optional<std::string> dark = meta->darkImageURL();
    const std::optional<std::string> light = meta->assetImageURL();
    const bool darkStyle = relatedRows::isDark(traitCollection());
    // Dark style falls back to kind 7 and the light address when the resource has no dark picture.
    const std::int64_t kind = darkStyle && dark ? RelatedDarkResourceImageKind : RelatedResourceImageKind;
    const auto address = darkStyle && dark ? dark : light;
    auto weak = weakSelf();
    loadPanelImage(kind, resource->assetID().value_or(0), address, RelatedResourceImageCache,
                   [weak, resource](const std::shared_ptr<platform::Image>& image) {
                       auto cell = weak.lock();
                       // The stored resource is the test of whether the picture is still wanted:
                       // after a reuse the field is null or holds another record, and the picture
                       // is dropped.
                       if (!cell || cell->relatedResource_ != resource) return;
                       auto view = cell->relatedResourceImageView();
                       if (!view) return;
                       view->setImage(image);
                       // The outer view and its inner image view both take the picture;
                       // prepareForReuse has to clear both as well.
                       if (auto inner = view->resourceImageView()) inner->setImage(image);
                   });
}

// Brings the page back to an empty state before it is given another video: records dropped, panel
// hidden and blanked, player released, overlays hidden.
void ZOVAPlusScrollViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // With the records gone, a picture still on its way fails the comparison in its callback and
    // cannot land on the next video's panel.
    relatedResource_.reset();
    relatedCollection_.reset();
    if (auto panel = relatedResourceContainerView()) panel->setHidden(true);
    if (auto header = relatedResourceHeaderLabel()) header->setText(std::string());
    if (auto title = relatedResourceTitleLabel()) title->setText(std::string());
    if (auto image = relatedCollectionImageView()) {
        image->setBackgroundColor(platform::Color::clear());
        // Cleared here because the next record may have no picture address, in which case nothing
        // would replace the old picture.
        image->setImage(nullptr);
        image->setupImageView();
        image->setupProgressBar();
    }
    if (auto image = relatedResourceImageView()) {
        image->setBackgroundColor(platform::Color::clear());
        image->setImage(nullptr);
        if (auto inner = image->resourceImageView()) inner->setImage(nullptr);
    }
    if (auto time = relatedResourceTimeLabel()) relatedRows::setMarkerLine(*time, {});
    // The observers are removed first, before releasePlayer lets the player go.
    removePlaybackObservers();
    // The entry shown before goes with its video.
    releasePlayer();
    for (const auto& hidden : {playButtonContainerView(), replayButtonContainerView(), closedCaptionsContainerView()})
        if (hidden) hidden->setHidden(true);
    if (auto more = moreButton()) more->setHidden(true);
    isFullScreen_ = false;
    applyPlayerMode();
    // releasePlayer has to leave playerController_ set, since it is used again here.
    playerController_->setShowsPlaybackControls(false);
    if (auto overlay = viewedStatusOverlayView()) overlay->setHidden(true);
}

// Runs for any trait change, not just a switch between light and dark, so the steps below must
// bear repeating.
void ZOVAPlusScrollViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLikeCountFont();
    // The light and the dark pictures swap.
    if (relatedCollection_) loadRelatedCollectionImage();
    // The picture is chosen afresh from the stored record, without fetching the record again.
    if (relatedResource_) loadRelatedResourceImage();
    applyTextSizeLayout();
}

// Reached from both the text-size notification and traitCollectionDidChange; it sets each value
// outright, so running twice for one change does no harm.
void ZOVAPlusScrollViewCell::applyTextSizeLayout() {
    // The size around the page: its own stops at XXXL.
    auto around = superview();
    // Reading the page's own traits would never report an accessibility size because of that
    // limit; they serve only while the page has no superview.
    const bool accessibilitySize = relatedRows::isAccessibilitySize(around ? around->traitCollection() : traitCollection());
    // At accessibility sizes the description drops to one line, the spacers go and the panel's
    // content stacks downwards, leaving the large text the full width.
    if (auto text = contentTextView()) text->setMaximumNumberOfLines(accessibilitySize ? 1 : 2);
    if (relatedResourceSpacers_)
        for (const auto& spacer : *relatedResourceSpacers_)
            if (spacer) spacer->setHidden(accessibilitySize);
    if (auto stack = relatedResourceContentStackView())
        stack->setAxis(accessibilitySize ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    // Last, once the description's line limit is set.
    layoutMoreButton();
}

}  // namespace zova
