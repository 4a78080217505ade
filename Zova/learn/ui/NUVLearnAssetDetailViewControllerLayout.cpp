// The pager's sizes: page size per idiom, rotation, the layout pass and the tablet's close bar.
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

namespace {

bool layoutIsTablet() { return platform::Device::current().idiom() == platform::Device::Idiom::Tablet; }
// Exact comparison works for rotationSize(), which fills both sides from the same field. An empty
// size does not count as square.
bool layoutIsSquare(platform::Size size) { return size.width > 0 && size.width == size.height; }

}  // namespace

// Outside tablets the first size given is kept for good; on a tablet the item follows the size, or
// the fixed square when shown as modal.
void NUVLearnAssetDetailViewController::updateCollectionViewWithSize(platform::Size size, bool shownAsModal) {
    auto grid = collectionView();
    auto flow = grid ? std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout()) : nullptr;
    if (!flow) return;
    if (!layoutIsTablet()) {
        // Fixed once, so that later layout passes keep the layout as it is.
        if (palmetOriginalSize_.width <= 0 && palmetOriginalSize_.height <= 0) {
            // An empty size stored here still passes the test above, so the first real size
            // replaces it.
            palmetOriginalSize_ = size;
            flow->setItemSize(size);
            flow->invalidateLayout();
        }
    } else {
        const platform::Size item = shownAsModal ? platform::Size{tavixModalSquareSize_, tavixModalSquareSize_} : size;
        // Invalidating just on a change keeps repeated layout passes from setting off new ones.
        if (!(flow->itemSize() == item)) {
            flow->setItemSize(item);
            flow->invalidateLayout();
        }
    }
    // Makes the content exactly one page high and leaves its width alone.
    grid->setContentSize({grid->contentSize().width, flow->itemSize().height});
}

// The square applies while the modal is not in compact mode. Otherwise the width comes from the
// view and the height from the grid, with 0 for whichever is missing; asking here does not load
// the view.
platform::Size NUVLearnAssetDetailViewController::rotationSize() const {
    if (shownAsModalOnTavix_ && !isCompactMode()) return {tavixModalSquareSize_, tavixModalSquareSize_};
    auto root = viewIfLoaded();
    auto grid = collectionView();
    return {root ? root->bounds().width() : 0, grid ? grid->bounds().height() : 0};
}

// Brings width, toolbar, item size and page to one size. The cell may be null; the pager's own
// modal flag then stands in for the page's.
void NUVLearnAssetDetailViewController::updateForSize(platform::Size size,
                                                      const std::shared_ptr<NUVLearnAssetDetailCollectionViewCell>& cell) {
    if (auto width = collectionViewWidthConstraint()) width->setConstant(size.width);
    // Inside a layout pass an immediate layout would re-enter it, so the view is marked for a
    // later pass instead.
    if (inLayoutPass_) view()->setNeedsLayout();
    else view()->layoutIfNeeded();
    if (toolbarManager_) toolbarManager_->viewWillTransitionToSize(size);
    updateToolBarItems();
    updateCollectionViewWithSize(size, cell ? cell->isShownAsModalOnTavix() : shownAsModalOnTavix_);
    if (cell) cell->resizeForRotation(size);
}

bool NUVLearnAssetDetailViewController::isCompactMode() const { return NUVCommonScreens::isHorizontalCompactMode(); }

// The constraint changes with the flag because hiding a view does not by itself give up its space.
void NUVLearnAssetDetailViewController::topToolBarHidden(bool hidden) {
    if (auto height = topToolBarHeight()) height->setConstant(hidden ? TopToolBarHiddenHeight : 0);
    if (auto bar = topToolBar()) bar->setHidden(hidden);
}

// Looks up item 0, whichever page is current, and gives null when the grid has no cell of this
// type there.
std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> NUVLearnAssetDetailViewController::firstPage() const {
    auto grid = collectionView();
    return grid ? std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(grid->cellForItem(platform::IndexPath::forItem(0, 0)))
                : nullptr;
}

void NUVLearnAssetDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                                 const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    NUVFetchedResultsViewController::viewWillTransitionToSize(size, coordinator);
    auto grid = collectionView();
    auto flow = grid ? std::dynamic_pointer_cast<platform::FlowLayout>(grid->collectionViewLayout()) : nullptr;
    if (!flow || flow->itemSize() == size) return;
    std::weak_ptr<NUVLearnAssetDetailViewController> weak =
        std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
    // Found once, before the change begins, so that both blocks work on the same page; held
    // weakly, as the grid may drop it meanwhile.
    std::weak_ptr<NUVLearnAssetDetailCollectionViewCell> weakPage = firstPage();
    auto alongside = [weak, weakPage, size](const platform::TransitionCoordinator&) {
        auto pager = weak.lock();
        if (!pager) return;
        auto page = weakPage.lock();
        const auto rs = pager->rotationSize();
        if (auto width = pager->collectionViewWidthConstraint()) width->setConstant(rs.width);
        pager->view()->layoutIfNeeded();
        // Square means the modal has its full form. A modal in compact mode takes the other
        // branch, where the close bar comes back and the page loses its modal flag.
        if (pager->shownAsModalOnTavix_ && layoutIsSquare(rs)) {
            if (auto collection = pager->collectionView()) collection->setCenter(pager->view()->bounds().center());
            if (page) {
                page->setWidthForPortrait(rs.width);
                page->setWidthForLandscape(rs.width);
                page->setShownAsModalOnTavix(true);
                page->resizeForRotation(rs);
            }
            pager->topToolBarHidden(true);
        } else {
            if (pager->shownAsModalOnTavix_) pager->topToolBarHidden(false);
            if (page) {
                page->setShownAsModalOnTavix(false);
                page->setWidthForPortrait(size.width);
                page->resizeForRotation(rs);
            }
        }
        // Reads the flag the branches above have just set on the page, so it has to come after
        // them.
        pager->updateCollectionViewWithSize(rs, page ? page->isShownAsModalOnTavix() : false);
    };
    auto completion = [weak, weakPage](const platform::TransitionCoordinator&) {
        // Measures again instead of reusing the earlier size, as the bounds may have changed
        // during the transition.
        if (auto pager = weak.lock()) pager->updateForSize(pager->rotationSize(), weakPage.lock());
    };
    if (coordinator) {
        coordinator->animateAlongsideTransition(alongside, completion);
    } else {
        // Without a coordinator the change is at once.
        platform::TransitionCoordinator now(0);
        // The order matters: the completion measures the view that the first block has laid out.
        alongside(now);
        completion(now);
    }
}

void NUVLearnAssetDetailViewController::viewWillLayoutSubviews() {
    NUVFetchedResultsViewController::viewWillLayoutSubviews();
    if (auto parent = view()->superview()) {
        parent->setClipsToBounds(false);
        parent->layer()->setCornerRadius(0);
    }
}

// Runs on each layout pass, so its steps guard themselves: the width is filled in while it is 0,
// the pending scroll and the hint happen once, and the tablet part waits for a new size.
void NUVLearnAssetDetailViewController::viewDidLayoutSubviews() {
    NUVFetchedResultsViewController::viewDidLayoutSubviews();
    auto grid = collectionView();
    if (!grid) return;
    grid->setDelegate(std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this()));
    // A view that had no size yet when it was about to appear gets its width on its first pass.
    if (auto width = collectionViewWidthConstraint(); width && width->constant() <= 0 && view()->bounds().width() > 0) {
        width->setConstant(palmetOriginalSize_.width > 0 ? palmetOriginalSize_.width : view()->bounds().width());
        if (!layoutIsTablet()) updateCollectionViewWithSize(view()->bounds().size, false);
    }
    collectionInitialYOffset_ = grid->contentOffset().y;
    // Comes before the hint, which sets a shifted offset of its own that this one would overwrite.
    // With a pitch of 400, index 3 scrolls to 1200.
    if (needChange_) {
        needChange_ = false;
        setCollectionViewContentOffset(pagePitch() * static_cast<double>(currentAssetIndex_), false);
    }
    hintStartLayout();
    if (layoutIsTablet() && shownAsModalOnTavix_) {
        const auto size = view()->bounds().size;
        // updateForSize() marks the view for another layout, so without this comparison each pass
        // would request the next one without end.
        if (!(size == lastLayoutSize_)) {
            lastLayoutSize_ = size;
            topToolBarHidden(layoutIsSquare(size));
            // Tells updateForSize() to defer its layout; it has to be cleared afterwards so that
            // calls after a rotation lay out at once.
            inLayoutPass_ = true;
            updateForSize(rotationSize(), firstPage());
            inLayoutPass_ = false;
        }
    }
}

}  // namespace zova
