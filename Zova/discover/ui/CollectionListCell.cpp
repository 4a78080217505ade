/*
 * Shows one learning collection as a list row: type, title, a line of markers, and a thumbnail
 * with its saved, completed and progress state. The views come from a registered layout that is
 * bound through named outlets, so registerLayout has to run before a cell is made. After that,
 * configure stores the collection and fills the texts, and loadImageAndState fills the thumbnail
 * from the image cache or the network. A trait change runs that last step again on the stored
 * collection. guidedLearningID_ ties a late image to the content now shown, and prepareForReuse
 * resets it.
 */
#include "Zova/discover/ui/CollectionListCell.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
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
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"

namespace zova {

namespace rows = ContentRowSupport;

// Each outlet is declared by name here so that loading the layout can fill it. The names have to
// match those registerLayout passes on, or the member stays unbound.
CollectionListCell::CollectionListCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("typeLabel", typeLabel_);
    declareOutlet("collectionTitle", collectionTitle_);
    declareOutlet("completionLabel", completionLabel_);
    declareOutlet("collectionImageView", collectionImageView_);
    declareOutlet("collectionImageViewWidthConstraint", widthOutlet_);
    declareOutlet("collectionImageViewHeightConstraint", heightOutlet_);
    declareOutlet("completionLabelBaselineToImageConstraint", baselineOutlet_);
}

CollectionListCell::~CollectionListCell() = default;

// Setup runs after construction because setupView calls shared_from_this, which needs a shared_ptr
// that already owns the cell.
std::shared_ptr<CollectionListCell> CollectionListCell::make() {
    auto cell = std::make_shared<CollectionListCell>();
    cell->setupView();
    return cell;
}

void CollectionListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The compact side is only the starting frame; adaptLayoutToContentSize adjusts the row
        // for the text size later.
        auto thumbnail = build.make<CollectionImageView>(platform::Rect{0, 0, rows::CompactThumbnailSide, rows::CompactThumbnailSide});
        rows::buildRowLayout(build, thumbnail,
                             {"collectionTitle", "completionLabel", "collectionImageView", "collectionImageViewWidthConstraint",
                              "collectionImageViewHeightConstraint", "completionLabelBaselineToImageConstraint"});
    });
}

// The list builds its cells through make, so each one arrives with its layout loaded.
void CollectionListCell::registerIn(platform::ListView& list) { list.registerCell(ReuseIdentifier, [] { return make(); }); }

// Loads the layout at most once: layoutContent_ guards against a second copy in the content view.
// If the layout is not registered the cell stays without content, which is why the other methods
// test each view before using it.
void CollectionListCell::setupView() {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    if (!layoutContent_ && platform::LayoutResource::exists(LayoutName)) {
        auto self = std::static_pointer_cast<CollectionListCell>(shared_from_this());
        // The cell is passed as the owner, so its outlets are bound during this call. The
        // constraints can only be picked up afterwards.
        auto objects = platform::LayoutResource::load(LayoutName, self);
        if (!objects.empty())
            if (auto view = std::dynamic_pointer_cast<platform::View>(objects.front())) {
                layoutContent_ = view;
                ViewHelpers::addSubviewPinned(view, contentView());
            }
        // The outlets are weak; these members keep the constraints alive for later layout changes
        // and measuring.
        widthConstraint_ = widthOutlet_.lock();
        heightConstraint_ = heightOutlet_.lock();
        baselineConstraint_ = baselineOutlet_.lock();
    }
    if (auto thumbnail = collectionImageView()) thumbnail->setCollectionImageType(CollectionImageType::Common);
    adaptLayoutToContentSize();
}

// Fills the texts first, then the thumbnail. With no collection the title is cleared, the id
// becomes 0 and loadImageAndState returns without touching the thumbnail.
void CollectionListCell::configure(const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    collection_ = collection;
    shownMeta_.reset();
    auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
    shownMeta_ = meta;
    if (auto type = typeLabel()) type->setText(platform::Text::uppercased(rows::localized(rows::CollectionKey)));
    if (auto title = collectionTitle()) title->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    updateMarkerLine();
    // Has to be set before loadImageAndState, which uses it for the cache path, the fetch and the
    // saved lookup.
    guidedLearningID_ = collection ? collection->guidedLearningID().value_or(0) : 0;
    loadImageAndState();
}

// Builds the line from the collection's completed state and isRequired as they are at the time of
// the call, completed first. An empty list is passed on as well, so that the line of an earlier
// state does not stay.
void CollectionListCell::updateMarkerLine() {
    auto label = completionLabel();
    if (!label) return;
    std::vector<std::string> texts;
    if (collection_ && collection_->isCompleted().value_or(false)) texts.push_back(rows::localized(rows::CompletedKey));
    if (isRequired.value_or(false)) texts.push_back(rows::localized(rows::RequiredKey));
    rows::setMarkerLine(*label, texts);
}

// Safe to repeat for the same collection: it reads the state afresh and sets each thumbnail
// property again. It does nothing until configure has supplied a collection, as during setupView.
void CollectionListCell::loadImageAndState() {
    if (!collection_) return;
    auto thumbnail = collectionImageView();
    auto meta = collection_->guidedLearningMetaData();
    shownMeta_ = meta;
    const std::int64_t id = guidedLearningID_;
    const std::int64_t principalID = meta ? meta->principalID().value_or(0) : 0;
    const bool wrapper = meta && meta->recommendationType() && platform::Text::lowercased(*meta->recommendationType()) == "wrapper";
    const bool dark = rows::isDark(traitCollection());
    const auto darkURL = meta ? std::optional<std::string>(meta->darkImageURL()) : std::nullopt;
    const bool useDark = dark && darkURL.has_value();
    // The kind goes into both the cache path and the fetch, so the variants are looked up
    // separately. A wrapper gives 6 in dark and 5 in light, other collections 4 and 3. Without
    // metadata it is 3, and there is no URL to fetch.
    const std::int64_t kind = useDark ? (wrapper ? 6 : 4) : (wrapper ? 5 : 3);
    std::optional<std::string> url;
    if (meta) url = useDark ? darkURL : std::optional<std::string>(meta->portraitImageURL());

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(kind, id).value_or("");
    // A cached file is shown at once with no request. If the file yields no image, the thumbnail
    // is cleared.
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, ImageCache)) {
        auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, ImageCache);
        if (thumbnail) thumbnail->setImage(image ? std::make_shared<platform::Image>(*image) : nullptr);
    } else if (url) {
        // Held weakly so that a slow download does not keep a discarded cell alive.
        std::weak_ptr<CollectionListCell> weakCell = std::static_pointer_cast<CollectionListCell>(shared_from_this());
        fetcher.fetchImageURL(url, kind, id, [weakCell](const std::optional<std::int64_t>& fetchedID, const std::shared_ptr<platform::Image>& image) {
            // Views are changed on the main queue, and the id is compared there, at the moment of
            // showing. If a cell asked for 12 and now shows 30, the image for 12 is dropped.
            platform::DispatchQueue::main()->async([weakCell, fetched = fetchedID.value_or(0), image] {
                auto cell = weakCell.lock();
                // Reused for other content meanwhile: its own picture stays.
                if (!cell || fetched != cell->guidedLearningID_) return;
                if (auto view = cell->collectionImageView()) view->setImage(image);
            });
        });
    }

    // The saved state is looked up by a key of type, id, principal id and part number. Missing
    // metadata gives 0 and an empty part number.
    auto asset = Asset::keyForm(AssetType::Collection, id, principalID, meta ? meta->partNumber().value_or("") : std::string());
    isSaved_ = DiscoverPersistentService::assetWithUserState(asset);
    if (!thumbnail) return;
    thumbnail->setSaved(isSaved_);
    const bool completed = collection_->isCompleted().value_or(false);
    thumbnail->setCompleted(completed);
    // Hidden first, so a bar from an earlier state goes away unless the checks below bring it
    // back.
    thumbnail->setShouldShowProgress(false);
    if (!completed) {
        const auto progress = static_cast<float>(collection_->progress().value_or(0));
        // Only a started, unfinished collection gets a bar: 0.4 shows one, while 0, 1 and a value
        // that is not a number do not.
        if (progress > 0 && progress < 1) {
            // The progress first: the bar is then made once, with it.
            thumbnail->setProgress(progress);
            thumbnail->setShouldShowProgress(true);
        }
    }
}

// Runs at setup and on trait changes. The image is loaded again because a switch between light and
// dark can select another picture.
void CollectionListCell::adaptLayoutToContentSize() {
    if (auto root = rootStackView())
        rows::adaptLayout(*root, collectionImageView(), widthConstraint_.get(), heightConstraint_.get(), baselineConstraint_.get(),
                          rows::isAccessibilitySize(traitCollection()));
    loadImageAndState();
}

void CollectionListCell::setActionsController(std::shared_ptr<AssetActionsController> controller) {
    actionsController_ = std::move(controller);
    updateAccessibilityActions();
}

// The handler holds the cell weakly, since the cell itself keeps these actions and a strong
// capture would form a cycle. Once the cell is gone the handler returns false.
void CollectionListCell::updateAccessibilityActions() {
    if (!actionsController_) return;
    std::weak_ptr<CollectionListCell> weakCell = std::static_pointer_cast<CollectionListCell>(shared_from_this());
    setAccessibilityCustomActions(rows::accessibilityActions(actionsController_->accessibilityActions(), [weakCell](SwipeAction kind) {
        auto cell = weakCell.lock();
        return cell && cell->performAccessibilityAction(kind);
    }));
}

bool CollectionListCell::performAccessibilityAction(SwipeAction action) {
    // The controller may go while it runs (the row is reconfigured): keep it for the step.
    auto controller = actionsController_;
    if (controller) controller->performAction(action);
    // Only these two actions can change the bookmark. Its state is read back from the service
    // instead of being assumed from the action.
    if (controller && (action == SwipeAction::Unsave || action == SwipeAction::Save))
        if (auto thumbnail = collectionImageView()) thumbnail->setSaved(DiscoverPersistentService::assetWithUserState(controller->swipeAsset));
    // The controller may offer different actions after this one, so the list is built again.
    updateAccessibilityActions();
    return true;
}

// Put together on each request from what the views show now, in the order title, type, markers,
// progress, saved. Progress is spoken only while the bar is shown.
std::optional<std::string> CollectionListCell::accessibilityLabel() const {
    auto thumbnail = collectionImageView();
    auto title = collectionTitle();
    auto type = typeLabel();
    auto marker = completionLabel();
    return rows::joinedLabel({title ? title->text() : std::nullopt, type ? type->text() : std::nullopt,
                              marker ? marker->accessibilityLabel() : std::nullopt,
                              thumbnail && thumbnail->shouldShowProgress() ? std::optional(thumbnail->progressAccessibilityLabel()) : std::nullopt,
                              thumbnail && thumbnail->saved() ? std::optional(rows::localized(rows::SavedKey)) : std::nullopt});
}

// Gives the title alone, so that a spoken command can name the row without the type and markers in
// the full label.
std::vector<std::string> CollectionListCell::accessibilityUserInputLabels() const {
    auto title = collectionTitle();
    return {title ? title->text().value_or("") : std::string()};
}

void CollectionListCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto thumbnail = collectionImageView()) {
        thumbnail->setImage(nullptr);
        thumbnail->setSaved(false);
        thumbnail->setCompleted(false);
        thumbnail->setBackgroundColor(platform::SystemColor::systemGray5());
        thumbnail->setShouldShowProgress(false);
    }
    if (auto marker = completionLabel()) {
        marker->setText(std::nullopt);
        marker->setAccessibilityLabel(std::nullopt);
    }
    // A download still running for the previous collection carries that collection's id, so it no
    // longer matches and its image is ignored.
    guidedLearningID_ = 0;
    shownMeta_.reset();
}

// Other trait changes are passed over, so they cause no new layout or image lookup.
void CollectionListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    if (now.preferredContentSizeCategory != previous.preferredContentSizeCategory || now.userInterfaceStyle != previous.userInterfaceStyle)
        adaptLayoutToContentSize();
}

// The target height is not used: the height follows from the content at the given width. Without a
// root stack the base class measures.
platform::Size CollectionListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // The root stack measured at the width it gets, with the layout file's margins around it.
    auto root = rootStackView();
    if (!root) return ListCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    // A target width of 0 or less means none was given, so the current width is used: with bounds
    // 375 wide, the row is measured at 375 less the two side margins.
    const double width = target.width > 0 ? target.width : bounds().width();
    const double inner = width - 2 * ContentRowSupport::SideMargin;
    const auto stacked = ContentRowSupport::stackedHeight(*root, collectionImageView(), heightConstraint_ ? heightConstraint_->constant() : 0, inner,
                                                         horizontalPriority, verticalPriority);
    platform::Size size{width, stacked + 2 * ContentRowSupport::VerticalMargin};
    // Short content still gets the minimum row height; taller content keeps its own.
    return {target.width > 0 ? target.width : size.width, std::max(size.height, rows::MinimumRowHeight)};
}

void CollectionListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = collectionTitle(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto marker = completionLabel(); marker && marker->text() && !marker->text()->empty()) node.addWord("markers: " + *marker->text());
    if (auto thumbnail = collectionImageView()) {
        if (thumbnail->saved()) node.addWord("saved");
        if (thumbnail->completed()) node.addWord("completed");
        // Adding 0.5 before the cut to int rounds to the nearest percent: 0.426 becomes 43.1 and
        // prints 43%. A bar at 0.996 therefore prints 100%.
        if (thumbnail->shouldShowProgress()) node.addWord("progress: " + std::to_string(int(thumbnail->progress() * 100 + 0.5)) + "%");
    }
}

}  // namespace zova
