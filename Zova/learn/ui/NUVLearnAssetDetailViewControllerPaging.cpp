// The pager's paging: previous and next, offsets, the current page while scrolling, the pages and
// their images.
#include <cmath>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/OperationQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

// Keeps currentAssetIndex_ in step with the previous and next buttons and with the grid's scroll
// offset, and fills the pages the grid asks for. On a tablet a page's picture is read while its
// cell is being built; elsewhere the cell starts empty, the read goes through lazyQueue_, and the
// result is applied on the main queue. When scrolling comes to rest, queued reads are cancelled
// and the current page is loaded directly. Deferred work holds the pager weakly and carries its
// own path and asset, so it neither keeps a closed pager alive nor depends on the page shown when
// it runs.
bool pagingIsTablet() { return platform::Device::current().idiom() == platform::Device::Idiom::Tablet; }

struct PagingImage {
    std::shared_ptr<platform::Image> image;
    bool placeholder = false;
};

// The page's picture from its relative path, else the big placeholder.
PagingImage pagingReadImage(const std::optional<std::string>& relativePath) {
    // A missing path, an empty path and a file that yields no image all end at the placeholder
    // below, so callers need no failure branch of their own.
    if (relativePath && !relativePath->empty()) {
        auto image = NUVImageAdditions::cachedImageOrContentsOfFile(NUVPersistentService::abslutePathForRelativePath(*relativePath),
                                                                    NUVImageAdditions::ContentImageCache);
        // The cast shares the image rather than copying it, so a change made through this pointer
        // would reach everyone else holding the same image.
        if (image) return {std::const_pointer_cast<platform::Image>(image), false};
    }
    return {std::const_pointer_cast<platform::Image>(NUVLearnPersistentService::learnAssetDetailBigPlaceholder()), true};
}

}  // namespace

// Turning the flag on also realigns the grid to the current page without a forced offset; turning
// it off moves nothing. With a view 400 wide, spacing 10 and index 2, the grid goes to x = 2 * 410
// = 820.
void NUVLearnAssetDetailViewController::setNeedChange(bool change) {
    needChange_ = change;
    if (change) setCollectionViewContentOffset(pagePitch() * static_cast<double>(currentAssetIndex_), false);
}

// The vertical offset is pinned to collectionInitialYOffset_ in both modes, so paging moves the
// grid sideways only.
void NUVLearnAssetDetailViewController::setCollectionViewContentOffset(double x, bool forced) {
    auto grid = collectionView();
    if (!grid) return;
    const platform::Point offset{x, collectionInitialYOffset_};
    if (forced) {
        grid->setForcedContentOffset(offset);
    } else {
        // The forced offset is reset before the plain one is set, so a position forced earlier
        // does not stay behind.
        grid->setForcedContentOffset({});
        grid->setContentOffset(offset);
    }
}

double NUVLearnAssetDetailViewController::interitemSpacing() const {
    auto grid = collectionView();
    // Without a grid, or with a layout that is not a FlowLayout, the spacing counts as 0 and the
    // pitch is the bare view width.
    auto flow = grid ? std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout()) : nullptr;
    return flow ? flow->minimumInteritemSpacing() : 0;
}

// Distance between the left edges of two neighbouring pages. A view that is not loaded yet counts
// as 0 wide, so offsets computed that early are not meaningful.
double NUVLearnAssetDetailViewController::pagePitch() const {
    auto root = viewIfLoaded();
    return (root ? root->bounds().width() : 0) + interitemSpacing();
}

std::shared_ptr<platform::Button> NUVLearnAssetDetailViewController::previousButton() const {
    auto control = rightButtonItem_ ? std::dynamic_pointer_cast<NUVUpDownNavigationView>(rightButtonItem_->customView()) : nullptr;
    return control ? control->previousButton() : nullptr;
}

std::shared_ptr<platform::Button> NUVLearnAssetDetailViewController::nextButton() const {
    auto control = rightButtonItem_ ? std::dynamic_pointer_cast<NUVUpDownNavigationView>(rightButtonItem_->customView()) : nullptr;
    return control ? control->nextButton() : nullptr;
}

void NUVLearnAssetDetailViewController::previousButtonPressed() {
    const auto count = currentAssets().size();
    // The index comes from the scroll offset with no upper limit, so it is also checked against
    // the count here; this covers an empty pager too.
    if (currentAssetIndex_ == 0 || currentAssetIndex_ >= count) return;
    --currentAssetIndex_;
    if (auto grid = collectionView())
        grid->scrollToItem(platform::IndexPath::forItem(currentAssetIndex_, 0), platform::ScrollPosition::CenteredHorizontally, false);
    // Both buttons are refreshed, not just the one pressed: leaving the last page has to enable
    // next again, and reaching page 0 has to disable previous.
    if (auto next = nextButton()) next->setEnabled(currentAssetIndex_ + 1 < count);
    if (auto previous = previousButton()) previous->setEnabled(currentAssetIndex_ != 0);
    updateNavigationBarItems();
}

void NUVLearnAssetDetailViewController::nextButtonPressed() {
    const auto count = currentAssets().size();
    // Comparing index + 1 avoids computing count - 1, which would wrap around for an unsigned
    // count of 0.
    if (count == 0 || currentAssetIndex_ + 1 >= count) return;
    ++currentAssetIndex_;
    if (auto grid = collectionView())
        grid->scrollToItem(platform::IndexPath::forItem(currentAssetIndex_, 0), platform::ScrollPosition::CenteredHorizontally, false);
    if (auto next = nextButton()) next->setEnabled(currentAssetIndex_ + 1 < count);
    if (auto previous = previousButton()) previous->setEnabled(currentAssetIndex_ != 0);
    updateNavigationBarItems();
}

// The control is built once and kept, while the bar item around it is new on each call. The pager
// must already be owned by a shared_ptr, because shared_from_this throws otherwise, so this cannot
// run from the constructor.
void NUVLearnAssetDetailViewController::configureNavigationBarForAssetNavigation() {
    if (!buttonContainer_) {
        // The pager keeps the control and the control is given these actions, so a strong capture
        // could make the pager keep itself alive.
        std::weak_ptr<NUVLearnAssetDetailViewController> weak =
            std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
        buttonContainer_ = NUVUpDownNavigationView::make(
            shared_from_this(), platform::Action("previousButtonPressed", [weak](platform::Object*, const platform::Event*) {
                if (auto pager = weak.lock()) pager->previousButtonPressed();
            }),
            platform::Action("nextButtonPressed", [weak](platform::Object*, const platform::Event*) {
                if (auto pager = weak.lock()) pager->nextButtonPressed();
            }));
    }
    // This has to come before the buttons are looked up, since previousButton and nextButton find
    // them through rightButtonItem_.
    rightButtonItem_ = platform::BarButtonItem::withCustomView(buttonContainer_);
    const auto count = currentAssets().size();
    if (auto previous = previousButton()) {
        previous->setTintColor(platform::Color::white());
        previous->setEnabled(currentAssetIndex_ != 0);
    }
    if (auto next = nextButton()) {
        next->setTintColor(platform::Color::white());
        // With 3 pages, index 2 gives 3 < 3, so next is off on the last page. With no pages and
        // index 0, both buttons are off.
        next->setEnabled(currentAssetIndex_ + 1 < count);
    }
}

// Turns the offset into the nearest page index. With a unit of 400, x = 1000 gives floor 2 and
// remainder 200, which is not above 200, so the index is 2; x = 1001 tips it to 3.
void NUVLearnAssetDetailViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    auto grid = collectionView();
    if (!grid || &scrollView != grid.get()) return;
    auto root = viewIfLoaded();
    // Single precision, as the page counter always had it.
    const float unit = static_cast<float>((root ? root->bounds().width() : 0) + ScrollUnitExtra);
    // Guards the division and fmod below against a zero unit.
    if (unit <= 0) return;
    const float x = static_cast<float>(scrollView.contentOffset().x);
    float whole = std::floor(x / unit);
    // Pulling back past the first page gives a negative offset, and converting a negative float to
    // an unsigned integer is undefined. The fmod below is negative as well then, so the index
    // stays 0.
    if (whole < 0) whole = 0;
    std::uint64_t index = static_cast<std::uint64_t>(whole);
    if (std::fmod(x, unit) > unit / 2) ++index;
    // Set before the loading check, so the index follows the scroll even while the overlay is up.
    currentAssetIndex_ = index;
    // While the loading overlay shows, the buttons stay as it left them.
    if (loading_) return;
    enableInteractivePopGestureRecognizer();
    updateNavigationBarItems();
    updateToolBarItems();
}

// On a tablet there is nothing to do, as cellForItem has already read the picture there.
void NUVLearnAssetDetailViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
    auto grid = collectionView();
    if (!grid || &scrollView != grid.get() || pagingIsTablet() || !currentAsset()) return;
    if (lazyQueue_) {
        lazyQueue_->cancelAllOperations();
        // Waiting does not deadlock the main thread, because the queued reads hand their results
        // to the main queue with async and never wait for it.
        lazyQueue_->waitUntilAllOperationsAreFinished();
    }
    // loadImagesForCell records the index that was current when it filled a page; a match here
    // skips another read.
    if (loadedCellIndex_ == currentAssetIndex_) return;
    const auto path = platform::IndexPath::forItem(currentAssetIndex_, 0);
    auto asset = assetForIndexPath(path);
    // Runs on the calling thread, so the file is read here at once and only the filling of the
    // cell is deferred.
    loadImagesForCell(path, assetImagePath(asset), asset);
}

std::size_t NUVLearnAssetDetailViewController::numberOfItems(platform::GridView&, std::size_t) { return currentAssets().size(); }

std::shared_ptr<platform::GridCell> NUVLearnAssetDetailViewController::cellForItem(platform::GridView& grid,
                                                                                   const platform::IndexPath& path) {
    auto dequeued = grid.dequeueReusableCell(NUVLearnAssetDetailCollectionViewCell::ReuseIdentifier, path);
    auto page = std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(dequeued);
    if (!page) return dequeued;
    page->setLearnDelegate(std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this()));
    page->setTaskInfo(taskInfo_);
    page->setSublevelInfo(sublevelInfo_);
    auto asset = assetForIndexPath(path);
    auto imagePath = assetImagePath(asset);
    if (!pagingIsTablet()) {
        // A reused cell may still show another asset, so it is emptied first; the asset is set
        // after that, and the picture follows from the lazy load.
        page->initWithAsset(nullptr, 0, nullptr, false);
        page->setAsset(asset);
        lazyLoadImagesForCell(path, imagePath, asset);
    } else {
        auto read = pagingReadImage(imagePath);
        page->initWithAsset(asset, static_cast<std::int64_t>(path.item()), read.image, read.placeholder);
    }
    page->setShownAsModalOnTavix(shownAsModalOnTavix_);
    // A modal gets the same current width for both orientations and is then resized to the root
    // view's frame.
    if (shownAsModalOnTavix_) {
        const auto root = view();
        page->setWidthForPortrait(root->bounds().width());
        page->setWidthForLandscape(root->bounds().width());
        page->resizeForRotation(root->frame().size);
    }
    if (auto navigation = navigationController(); navigation && !navigation->isNavigationBarHidden() &&
                                                  !navigation->navigationBar()->isHidden())
        page->setNavigationBarHeight(AppViewControllerHelpers::navigationBarHeight(*this));
    return page;
}

void NUVLearnAssetDetailViewController::lazyLoadImagesForCell(const platform::IndexPath& path,
                                                              const std::optional<std::string>& assetImagePath,
                                                              const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    // Held weakly, so a read whose queue is gone by the time the delay ends is simply dropped.
    std::weak_ptr<platform::OperationQueue> queue = lazyQueue_;
    platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background)
        ->asyncAfter(0.001, [weak, queue, path, assetImagePath, asset] {
            auto serial = queue.lock();
            if (!serial) return;
            serial->addOperationWithBlock([weak, path, assetImagePath, asset] {
                auto pager = weak.lock();
                if (!pager) return;
                pager->loadImagesForCell(path, assetImagePath, asset);
                // The last hold on the pager is let go on the main thread.
                platform::DispatchQueue::main()->async([keep = std::move(pager)] {});
            });
        });
}

// Called both from lazyQueue_ and directly when scrolling stops. The file read happens on the
// caller's thread, while the grid and the cell are touched only in the block sent to the main
// queue.
void NUVLearnAssetDetailViewController::loadImagesForCell(const platform::IndexPath& path,
                                                          const std::optional<std::string>& assetImagePath,
                                                          const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto read = pagingReadImage(assetImagePath);
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    platform::DispatchQueue::main()->async([weak, path, asset, read] {
        auto pager = weak.lock();
        if (!pager) return;
        auto grid = pager->collectionView();
        // The cell is looked up again by path instead of being captured, since the grid may have
        // reused it for another page in the meantime.
        auto page = grid ? std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(grid->cellForItem(path)) : nullptr;
        // A page that scrolled away keeps what it has.
        if (!page) return;
        pager->loadedCellIndex_ = pager->currentAssetIndex_;
        page->initWithAsset(asset, static_cast<std::int64_t>(path.item()), read.image, read.placeholder);
    });
}

}  // namespace zova
