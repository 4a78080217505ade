/*
 * Feeds a grid of learning assets: it chooses what to fetch, keeps an optional display order over
 * the fetch, and answers the grid's questions about cells, header, spacing and taps. Control runs
 * from initFetchedResultsControllers, which builds a request without running it, to startFetching,
 * which performs it and reloads; createDisplayOrder can lay fetched results out in the order of
 * the given IDs. Once such an order exists, counts and cells come from it and not from the fetch.
 * Tablet and phone share the data path but differ in cell, measurements and in how a tap opens an
 * asset.
 */
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionControllerTavix.hpp"

#include <cmath>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVCollectionScrollDelegate.hpp"
#include "Zova/learn/ui/NUVFetchedAssetPositions.hpp"
#include "Zova/learn/ui/NUVGuidedLearningTavixHeaderCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDisplayModalHelper.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVFetchedResultsAdditions.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr const char* CollectionDataLog = "learn";

// Publication time decides, modification time settles its ties and the title settles what is left;
// initFetchedResultsControllers puts a key in front or replaces the list for some categories.
std::vector<platform::SortDescriptor> collectionDataThreeKeys() {
    return {{"metaData.publishedTimestamp", false}, {"metaData.modifiedTimestamp", false}, {"metaData.title", false}};
}

platform::Predicate collectionDataInCategory(std::int64_t categoryID) {
    return platform::Predicate::any("metaData.categories", platform::Key("principalCategoryID") == categoryID);
}

// The format's "%@" placeholders filled in order.
std::string collectionDataFormat(std::string format, const std::vector<std::string>& values) {
    // The search resumes behind the inserted text, so a value that itself holds the placeholder is
    // not filled again. With "%@ of %@" and the values 3 and 8 the result is "3 of 8"; values
    // beyond the last placeholder are dropped, and placeholders beyond the last value remain.
    std::size_t from = 0;
    for (const auto& value : values) {
        auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

}  // namespace

NUVLearnMultipleAssetCollectionControllerTavix::NUVLearnMultipleAssetCollectionControllerTavix()
    : cellReusedIdentfier_(NUVDeviceAdditions::isTavix() ? TavixCellIdentifier : PalmetCellIdentifier),
      displayModalHelper_(std::make_shared<NUVLearnAssetDetailDisplayModalHelper>()) {}

NUVLearnMultipleAssetCollectionControllerTavix::~NUVLearnMultipleAssetCollectionControllerTavix() = default;

std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix> NUVLearnMultipleAssetCollectionControllerTavix::make() {
    return made(std::shared_ptr<NUVLearnMultipleAssetCollectionControllerTavix>(new NUVLearnMultipleAssetCollectionControllerTavix()));
}

void NUVLearnMultipleAssetCollectionControllerTavix::didMake() {
    if (!NUVDeviceAdditions::isTavix()) return;
    // weak_from_this is usable only when a shared_ptr already owns the object, so this cannot move
    // into the constructor.
    std::weak_ptr<NUVFetchedResultsController> weak = weak_from_this();
    // Posted from any thread: handled on the main queue, the data source held weakly.
    imagesObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ImagesFetchedNotification, nullptr, nullptr, [weak](const platform::Notification& notification) {
            // The notification is captured by value, since the poster's object may be gone when
            // the main queue gets to it. The pointer is locked there, not here, so a source
            // released in between is skipped.
            platform::DispatchQueue::main()->async([weak, notification] {
                if (auto self = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionControllerTavix>(weak.lock()))
                    self->reloadImage(notification);
            });
        });
}

void NUVLearnMultipleAssetCollectionControllerTavix::attachCollectionView(std::shared_ptr<platform::GridView> collectionView) {
    setCollectionView(collectionView);
    if (!collectionView) return;
    collectionView->setDelegate(std::dynamic_pointer_cast<platform::GridViewDelegate>(shared_from_this()));
}

// Chooses one source in a fixed order: given asset IDs, then a search controller, then a category.
// With none of them, or without a learner or a store context, it returns and the controller in
// place stays. The new request is not performed here; startFetching does that.
void NUVLearnMultipleAssetCollectionControllerTavix::initFetchedResultsControllers() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) {
        platform::Log::error(CollectionDataLog, "learnerID is nil");
        return;
    }
    auto context = NUVLearnPersistentService::store().mainObjectContext();
    if (!context) return;
    const bool training = NUVAppSession::sharedSession().isTrainingMode();
    using platform::Key;
    platform::FetchRequest request(NUVLearnAssetUserData::entityName());
    request.sortDescriptors = collectionDataThreeKeys();
    std::optional<platform::Predicate> predicate;
    // Set but empty still counts as given: the fetch then asks for IDs in an empty list and finds
    // nothing, and does not fall through to the category.
    if (assetIDs_) {
        platform::Array ids;
        ids.reserve(assetIDs_->size());
        for (auto id : *assetIDs_) ids.emplace_back(id);
        predicate = Key("learnerID") == *learnerID && Key("assetID").in(std::move(ids));
        if (training) *predicate = *predicate && Key("metaData.visibleInTrainingMode") == true;
    } else if (searchFetchedResultsController_) {
        currentPredicate_ = searchFetchedResultsController_->fetchRequest().predicate;
        setFetchedResultsController(searchFetchedResultsController_);
        return;
    } else if (!principalCategoryID_) {
        return;
    } else {
        const std::int64_t id = *principalCategoryID_;
        auto mine = Key("learnerID") == *learnerID;
        switch (id) {
            case -1:
                predicate = mine && collectionDataInCategory(id);
                request.fetchLimit = 6;
                break;
            case -2:
                predicate = mine && Key("isCompleted") == false && Key("metaData.visibleInWhatsNew") == true &&
                            collectionDataInCategory(id) && Key("metaData.visibleInCategory") == true;
                // The limit applies after the conditions, so the 20 are twenty unfinished assets,
                // not what remains unfinished of the first 20.
                request.fetchLimit = 20;
                break;
            case -3:
                predicate = mine && Key("isFavorite") == true && collectionDataInCategory(id);
                // Put in front of the three usual keys, so the time of marking leads and the
                // others settle ties.
                request.sortDescriptors.insert(request.sortDescriptors.begin(), {"favoriteMarkedTimestamp", false});
                break;
            case -4:
                predicate = mine && Key("isRecentlyViewed") == true && collectionDataInCategory(id);
                // Replaces the usual keys altogether, so the viewing time alone decides which 20
                // come through the limit.
                request.sortDescriptors = {{"recentlyViewedTimestamp", false}};
                request.fetchLimit = 20;
                break;
            case -5:
                predicate = mine && Key("isDownloaded") == true && Key("metaData.isCertificationContent") == false &&
                            collectionDataInCategory(id);
                break;
            default:
                predicate = mine && Key("metaData.visibleInCategory") == true && collectionDataInCategory(id);
                break;
        }
        // Added after the switch so that it narrows whichever predicate was chosen. It is part of
        // the fetch, so a limit of 6 counts six visible assets instead of cutting the list first.
        if (training) *predicate = *predicate && Key("metaData.visibleInTrainingMode") == true;
    }
    request.predicate = predicate;
    // replaceFetchPredicate leaves this copy alone, so the predicate of the whole list can still
    // be had after the fetch was narrowed.
    currentPredicate_ = predicate;
    setFetchedResultsController(platform::FetchedResultsController::make(std::move(request), context, std::nullopt));
}

bool NUVLearnMultipleAssetCollectionControllerTavix::createDisplayOrder() {
    if (!assetIDs_ || assetIDs_->empty()) return false;
    auto controller = fetchedResultsController();
    NUVFetchedAssetPositions::Objects joined;
    const auto& fetched = NUVFetchedAssetPositions::fetchedInOrder(controller.get(), joined);
    // One look-up instead of a scan of the fetch per id; an id given twice still lists its asset twice.
    const NUVFetchedAssetPositions positions(fetched);
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> order;
    order.reserve(assetIDs_->size());
    bool complete = true;
    // All or nothing: IDs 7, 3, 7 over a fetch holding 3 and 7 give the order 7, 3, 7, but IDs 7,
    // 9 with 9 missing stop the loop and clear both arrays. The grid then shows the fetch in its
    // own order, with no gap for the missing asset.
    for (auto id : *assetIDs_) {
        auto found = positions.first(id);
        if (!found) {
            complete = false;
            break;
        }
        order.push_back(std::static_pointer_cast<NUVLearnAssetUserData>(fetched[*found]));
    }
    if (complete) displayOrderArray_ = std::move(order);
    else displayOrderArray_.reset();
    filteredDisplayOrderArray_ = displayOrderArray_;
    return complete;
}

std::size_t NUVLearnMultipleAssetCollectionControllerTavix::fetchedCount() const {
    auto controller = fetchedResultsController();
    return controller ? NUVFetchedResultsAdditions::numberOfOjectsInSection(*controller, 0) : 0;
}

std::shared_ptr<NUVLearnAssetUserData> NUVLearnMultipleAssetCollectionControllerTavix::assetForIndexPath(
    const platform::IndexPath& path) {
    // The filtered order takes precedence over the fetch, as it does in numberOfItems; the two
    // must choose alike, or the grid would ask for rows that do not exist. A row past the end of
    // the order gives null.
    if (filteredDisplayOrderArray_) {
        if (path.row >= filteredDisplayOrderArray_->size()) return nullptr;
        return (*filteredDisplayOrderArray_)[path.row];
    }
    auto controller = fetchedResultsController();
    if (!controller) return nullptr;
    // The section of the path is replaced by 0, because the grid may show the assets in a later
    // section while the fetch keeps them in its first.
    return std::dynamic_pointer_cast<NUVLearnAssetUserData>(controller->objectAtIndexPath({0, path.row}));
}

std::vector<std::shared_ptr<NUVLearnAssetUserData>> NUVLearnMultipleAssetCollectionControllerTavix::assetIDArray() const {
    // Returns the unfiltered order, so the pager opened by collectionViewPalmet gets the whole
    // list even from a filtered grid.
    if (displayOrderArray_) return *displayOrderArray_;
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> assets;
    if (auto controller = fetchedResultsController()) {
        for (const auto& object : controller->fetchedObjects())
            if (auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(object)) assets.push_back(asset);
    }
    return assets;
}

void NUVLearnMultipleAssetCollectionControllerTavix::registerCells() {
    if (cellRegistered_ || !collectionView()) return;
    collectionView()->registerCellResource(cellReusedIdentfier_,
                                           NUVDeviceAdditions::isTavix() ? TavixCellLayout : PalmetCellLayout);
    cellRegistered_ = true;
}

std::shared_ptr<platform::GridCell> NUVLearnMultipleAssetCollectionControllerTavix::fetchCellForTavix(
    platform::GridView& grid, const platform::IndexPath& path) {
    registerCells();
    auto cell = grid.dequeueReusableCell(cellReusedIdentfier_, path);
    auto card = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionViewCellTavix>(cell);
    auto asset = assetForIndexPath(path);
    // A path outside the list leaves the cell as dequeued.
    if (!card || !asset) return cell;
    card->updateWithAssetDetails(asset, asyncImageLoad_, platform::IndexPath{sectionWithData(), path.row});
    // Phone cards take the collection's title colour when there is one and hide their border with
    // a clear colour.
    if (!NUVDeviceAdditions::isTavix()) {
        if (textColor_)
            if (auto title = card->assetTitleLabel()) title->setTextColor(*textColor_);
        card->layer()->setBorderColor(platform::Color::clear());
    }
    return cell;
}

std::size_t NUVLearnMultipleAssetCollectionControllerTavix::numberOfItems(platform::GridView&, std::size_t) {
    if (filteredDisplayOrderArray_) return filteredDisplayOrderArray_->size();
    return fetchedCount();
}

std::shared_ptr<platform::GridCell> NUVLearnMultipleAssetCollectionControllerTavix::cellForItem(
    platform::GridView& grid, const platform::IndexPath& path) {
    return fetchCellForTavix(grid, path);
}

std::shared_ptr<platform::ReusableView> NUVLearnMultipleAssetCollectionControllerTavix::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    if (kind != platform::GridView::ElementKindSectionHeader) return nullptr;
    return guidedLearningHeaderView(grid, path);
}

void NUVLearnMultipleAssetCollectionControllerTavix::didSelectItem(platform::GridView& grid, const platform::IndexPath& path) {
    if (NUVDeviceAdditions::isTavix()) collectionViewTavix(grid, path);
    else collectionViewPalmet(grid, path);
}

void NUVLearnMultipleAssetCollectionControllerTavix::collectionViewTavix(platform::GridView& grid,
                                                                         const platform::IndexPath& path) {
    // A tap that finds no asset, because the fetch is empty, the path lies in another section or
    // its row is past the order, reloads the grid instead of opening a modal.
    auto asset = fetchedCount() > 0 && path.section == sectionWithData() ? assetForIndexPath(path) : nullptr;
    if (!asset) {
        grid.reloadData();
        return;
    }
    displayModalHelper_->setView(std::static_pointer_cast<platform::View>(grid.shared_from_this()));
    // Category -2 for the one asset, as the pager's modal expects.
    displayModalHelper_->show("", static_cast<std::int64_t>(path.row), -2, asset->assetID().value_or(0), delegate());
}

void NUVLearnMultipleAssetCollectionControllerTavix::collectionViewPalmet(platform::GridView&, const platform::IndexPath& path) {
    // The search row (or any section but the assets') opens nothing.
    auto asset = path.section == sectionWithData() ? assetForIndexPath(path) : nullptr;
    auto navigation = parentNavigationController();
    if (!asset || !navigation) return;
    auto pager = NUVLearnAssetDetailViewController::instantiate();
    if (!pager) return;
    std::vector<std::int64_t> ids;
    for (const auto& listed : assetIDArray()) ids.push_back(listed->assetID().value_or(0));
    // Right-to-left layouts get the list reversed. The tapped asset is named to the pager by its
    // ID, not its position, so the reversal needs no index to be corrected.
    if (NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft)
        std::reverse(ids.begin(), ids.end());
    pager->setAssetIDs(std::move(ids));
    pager->setCurrentAssetID(static_cast<std::uint64_t>(asset->assetID().value_or(0)));
    auto meta = asset->metaData();
    pager->setCategoryTitle(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    pager->setUseDisplayOrder(true);
    if (!navigationControllerdelegate_) {
        navigationControllerdelegate_ = std::make_shared<NUVNavigationControllerDelegate>();
        navigation->setDelegate(navigationControllerdelegate_);
    }
    navigation->pushViewController(pager, true);
}

double NUVLearnMultipleAssetCollectionControllerTavix::minimumSpacingForWidth(double gridWidth, double itemWidth) {
    // Single precision, as the layout computes.
    const float W = static_cast<float>(gridWidth);
    const float w = static_cast<float>(itemWidth);
    // No width to divide by: minimumSpacing passes 0 when the layout is not a flow layout.
    if (w <= 0) return 0;
    // A grid narrower than one item still holds one, and the spacing never goes negative.
    float n = std::max(1.0f, std::floor(W / w));
    // The leftover width is shared among the gaps and both edges, hence n + 1. For 1024 and 300,
    // three items fit and leave 124, so s is 31.
    float s = std::floor((W - n * w) / (n + 1));
    // If that is below the comfortable minimum, one item is given up: two of 300 in 1024 leave 424
    // over three gaps, so s becomes 141. A single item is never given up; a 320 grid with a 400
    // item gives -40, which ends as 0.
    if (s < MinimumComfortableSpacing && n > 1) {
        n -= 1;
        s = std::floor((W - n * w) / (n + 1));
    }
    return std::max(0.0f, s);
}

double NUVLearnMultipleAssetCollectionControllerTavix::minimumSpacing() const {
    auto grid = collectionView();
    if (!grid) return 0;
    auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout());
    return minimumSpacingForWidth(grid->bounds().size.width, flow ? flow->itemSize().width : 0);
}

bool NUVLearnMultipleAssetCollectionControllerTavix::showProgressInHeader() const {
    if (!showProgress_) return false;
    // With sections on, a total of exactly one hides the overall completion; an unset total counts
    // as 0 and leaves it shown.
    return !hasSections() || totalSectionCount_.value_or(0) != 1;
}

double NUVLearnMultipleAssetCollectionControllerTavix::collectionHeaderHeight(double imageHeight, double descriptionHeight) const {
    const double p = NUVDeviceAdditions::isTavix() ? 28 : 18;
    // The padding is counted twice, above and below the description: a tablet picture of 260 with
    // 40 of text gives 56 + 260 + 40 = 356, before the completion row is added. headerGeometry
    // uses the same 28 and 18 for the constraints, so the values must change together.
    double height = 2 * p + imageHeight + descriptionHeight;
    if (showProgressInHeader()) height += NUVGuidedLearningTavixHeaderCell::CompletionHeight;
    return height;
}

NUVLearnMultipleAssetCollectionControllerTavix::HeaderGeometry NUVLearnMultipleAssetCollectionControllerTavix::headerGeometry(
    const platform::GridView& grid) const {
    HeaderGeometry geometry;
    const double gridWidth = grid.bounds().size.width;
    auto app = platform::Application::shared();
    const platform::Size screen = app ? app->screenBounds().size : platform::Size{};
    if (NUVDeviceAdditions::isTavix()) {
        auto window = NUVCommonScreens::applicationWindowSize();
        // The three cases keep one ratio: 195 / 768 and 260 / 1024 both equal 0.25390625, so a
        // window 512 wide gets a picture 130 high.
        if (NUVCommonScreens::isUIPortrait() && !NUVCommonScreens::isHorizontalCompactMode()) geometry.image = {768, 195};
        else if (!NUVCommonScreens::isUIPortrait() && window.width >= screen.width) geometry.image = {1024, 260};
        else geometry.image = {window.width, window.width * 0.25390625};
        geometry.margin = minimumSpacing();
        geometry.padding = 28;
    } else {
        // Half the screen's width, rounded (halves away from zero), made even.
        double height = std::round(screen.width * 0.5);
        // A screen 375 wide gives 187.5, rounded to 188 and kept; 390 gives 195, which becomes
        // 196.
        if (static_cast<std::int64_t>(height) % 2 != 0) height += 1;
        geometry.image = {gridWidth, height};
        geometry.margin = 17;
        geometry.padding = 18;
    }
    geometry.descriptionWidth = std::max(0.0, gridWidth - 2 * geometry.margin);
    if (!headerDescription_.empty()) {
        // One label serves all measurements, created on first use and shared by all instances, so
        // it is not for use off the main thread. It carries the header's font and unlimited lines,
        // without which the measured height would not match the shown text.
        static auto measure = [] {
            auto label = std::make_shared<platform::Label>();
            label->setNumberOfLines(0);
            label->setFont(NUVGuidedLearningTavixHeaderCell::descriptionFont());
            return label;
        }();
        measure->setText(headerDescription_);
        // Rounded up so that a fractional height does not cut the last line; 10000 is the height
        // limit offered to the label.
        geometry.descriptionHeight = std::ceil(measure->sizeThatFits({geometry.descriptionWidth, 10000}).height);
    }
    geometry.reference = {geometry.image.width, collectionHeaderHeight(geometry.image.height, geometry.descriptionHeight)};
    return geometry;
}

bool NUVLearnMultipleAssetCollectionControllerTavix::showsCollectionHeader() const {
    // The header belongs to grid section 0, so it is left out when the assets start in a later
    // one; otherwise a description, a picture or progress is reason enough.
    return sectionWithData() == 0 && (!headerDescription_.empty() || !imagePath_.empty() || showProgress_);
}

std::optional<platform::Size> NUVLearnMultipleAssetCollectionControllerTavix::referenceSizeForHeader(platform::GridView& grid,
                                                                                                    platform::FlowLayout&,
                                                                                                    std::size_t section) {
    if (section != 0 || !showsCollectionHeader()) return platform::Size{};
    return headerGeometry(grid).reference;
}

std::shared_ptr<platform::ReusableView> NUVLearnMultipleAssetCollectionControllerTavix::guidedLearningHeaderView(
    platform::GridView& grid, const platform::IndexPath& path) {
    auto view = grid.dequeueReusableSupplementaryView(platform::GridView::ElementKindSectionHeader,
                                                      CollectionHeaderIdentifier, path);
    auto header = std::dynamic_pointer_cast<NUVGuidedLearningTavixHeaderCell>(view);
    if (!header) return view;
    auto label = header->descriptionLabel();
    auto image = header->imageView();
    const auto geometry = headerGeometry(grid);
    if (auto c = header->widthConstraint()) c->setConstant(geometry.image.width);
    if (auto c = header->heightConstraint()) c->setConstant(geometry.image.height);
    if (image && NUVDeviceAdditions::isTavix()) image->layoutIfNeeded();
    if (label) {
        label->setText(headerDescription_);
        // Wraps the text at the width it was measured with; another width could need more lines
        // than the height allows.
        label->setPreferredMaxLayoutWidth(geometry.descriptionWidth);
    }
    if (auto c = header->descriptionlabelWidth()) c->setConstant(geometry.descriptionWidth);
    if (auto c = header->descriptionLabelTopSpace()) c->setConstant(-geometry.padding);
    if (auto c = header->descriptionLabelBottomSpace()) c->setConstant(geometry.padding);
    header->layoutIfNeeded();
    auto bar = header->completionProgressView();
    auto level = header->completionLevelLabel();
    if (showProgressInHeader()) {
        auto completion = header->completionView();
        // Reused headers arrive in the state they were left in: the completion view may have been
        // removed by the branch below, and the bar may hold another value, so the view is put back
        // and the bar set to 0 first.
        if (completion && !completion->superview()) header->addSubview(completion);
        if (bar) bar->setProgress(0);
        auto completed = hasSections() ? completedSectionCount_.value_or(0) : completedEntityCount_.value_or(0);
        auto total = hasSections() ? totalSectionCount_.value_or(0) : totalEntityCount_.value_or(0);
        // Three of four gives 0.75. A zero total skips the division, and the bar stays at 0.
        if (bar && completed != 0 && total != 0)
            bar->setProgress(static_cast<float>(static_cast<double>(completed) / static_cast<double>(total)));
        if (level) {
            auto format = NUVLocalization::sharedLocalizer().localizedStringForKey(hasSections() ? SectionsProgressKey
                                                                                                 : EntitiesProgressKey);
            level->setText(collectionDataFormat(format, {std::to_string(completed), std::to_string(total)}));
        }
    } else if (auto completion = header->completionView()) {
        completion->removeFromSuperview();
    }
    if (auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(grid.collectionViewLayout())) {
        // Written only on a difference, so that building a header does not invalidate the layout
        // each time.
        if (flow->headerReferenceSize() != geometry.reference) {
            flow->setHeaderReferenceSize(geometry.reference);
            flow->invalidateLayout();
        }
    }
    if (image) {
        std::shared_ptr<const platform::Image> picture;
        // The collection's own picture comes first, then the named placeholder, then the
        // service's; each step runs when the one before found nothing.
        if (!imagePath_.empty())
            picture = NUVImageAdditions::cachedImageOrContentsOfFile(imagePath_, NUVImageAdditions::ContentImageCache);
        if (!picture) picture = platform::Image::named(HeaderPlaceholderImage);
        if (!picture) picture = NUVLearnPersistentService::learnAssetDetailBigPlaceholder();
        image->setImage(std::const_pointer_cast<platform::Image>(picture));
    }
    return view;
}

void NUVLearnMultipleAssetCollectionControllerTavix::replaceFetchPredicate(std::optional<platform::Predicate> predicate) {
    auto controller = fetchedResultsController();
    if (!controller) return;
    // Works on a copy of the request, so sort order and limit carry over. A new controller
    // replaces the old one and holds no results until startFetching performs it.
    auto request = controller->fetchRequest();
    request.predicate = std::move(predicate);
    NUVFetchedResultsController::setFetchedResultsController(platform::FetchedResultsController::make(
        std::move(request), controller->managedObjectContext(), controller->sectionNameKeyPath()));
}

void NUVLearnMultipleAssetCollectionControllerTavix::startFetching() {
    auto controller = fetchedResultsController();
    // The fetch comes before the reload, so the grid counts the new rows. A section reload is
    // asked for only when the grid already has that section; otherwise everything is reloaded.
    if (controller) performFetch(controller);
    auto grid = collectionView();
    if (!grid) return;
    if (grid->numberOfSections() > sectionWithData()) {
        if (grid->reloadSections({sectionWithData()})) grid->reloadData();
    } else {
        grid->reloadData();
    }
}

void NUVLearnMultipleAssetCollectionControllerTavix::reloadImage(const platform::Notification& notification) {
    auto grid = collectionView();
    if (!grid) return;
    const auto* named = notification.userInfo["assetIDs"].array();
    if (!named || named->empty()) return;
    // One listed asset among the named ones is enough: with 3 and 8 listed and 8, 9 named, the
    // second asset reloads the grid and ends the search, so it is reloaded at most once per
    // notification.
    for (const auto& asset : assetIDArray()) {
        auto id = asset->assetID();
        if (!id) continue;
        for (const auto& value : *named) {
            if (value.wholeNumberValue() == *id) {
                grid->reloadData();
                return;
            }
        }
    }
}

// The flag reaches the cards through fetchCellForTavix: scrolling turns it on, the end of a drag
// turns it off, and it comes on again if the grid keeps scrolling afterwards.
void NUVLearnMultipleAssetCollectionControllerTavix::scrollViewDidScroll(platform::ScrollView&) { asyncImageLoad_ = true; }

void NUVLearnMultipleAssetCollectionControllerTavix::scrollViewWillBeginDragging(platform::ScrollView&) {
    asyncImageLoad_ = true;
    if (auto scroll = collectionScrollDelegate()) scroll->collectionViewBeginDragging();
}

void NUVLearnMultipleAssetCollectionControllerTavix::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    asyncImageLoad_ = false;
}

std::optional<platform::Size> NUVLearnMultipleAssetCollectionControllerTavix::sizeForItem(platform::GridView&,
                                                                                          platform::FlowLayout& layout,
                                                                                          const platform::IndexPath&) {
    return layout.itemSize();
}

std::optional<platform::EdgeInsets> NUVLearnMultipleAssetCollectionControllerTavix::insetForSection(platform::GridView&,
                                                                                                    platform::FlowLayout&,
                                                                                                    std::size_t) {
    const double s = minimumSpacing();
    // The sides get the same spacing as the gaps, which is what the n + 1 division in
    // minimumSpacingForWidth counts on: three items of 300 with 31 at four places fill 1024.
    return platform::EdgeInsets{static_cast<double>(topCellPading_), s, static_cast<double>(bottomCellPading_), s};
}

std::optional<double> NUVLearnMultipleAssetCollectionControllerTavix::minimumLineSpacingForSection(platform::GridView&,
                                                                                                   platform::FlowLayout&,
                                                                                                   std::size_t) {
    // Phone rows touch, whereas tablet rows are as far apart as the columns.
    return NUVDeviceAdditions::isTavix() ? minimumSpacing() : 0.0;
}

std::optional<double> NUVLearnMultipleAssetCollectionControllerTavix::minimumInteritemSpacingForSection(
    platform::GridView&, platform::FlowLayout&, std::size_t) {
    return minimumSpacing();
}

}  // namespace zova
