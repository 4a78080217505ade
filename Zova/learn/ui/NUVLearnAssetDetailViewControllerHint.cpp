// The pager's pagination hint on phones: the grid widened by 2.25 paddings and shifted so that a
// sliver of the neighbouring page shows, then a nudge and a spring back, then everything as it was.
#include "Platform/storage/Device.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

namespace {

// In units of contentPaddingOffset_: a padding of 20 widens the grid by 45. The start layouts and
// the animations share this factor and have to agree on it.
constexpr double HintWidening = 2.25;
constexpr double HintNudgeDuration = 0.1;
constexpr double HintSpringDuration = 0.3;
constexpr double HintSpringDamping = 0.1;
constexpr double HintSpringVelocity = 1.7;

bool hintIsRightToLeft() {
    return NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft;
}

}  // namespace

// Asked at the start layout and again before the animation, since the answer can change in
// between. Fewer than two assets leave no neighbouring page to hint at.
bool NUVLearnAssetDetailViewController::canAnimatePaginationHint() const {
    return !presentedAsModal_ && shouldAnimatePaginationHint_ && !searchFetchedResultsController_ &&
           platform::Device::current().idiom() == platform::Device::Idiom::Phone && currentAssets().size() >= 2;
}

// The translation is absolute and replaces the one before it: -20 followed by -42 leaves the grid
// at -42, not at -62.
void NUVLearnAssetDetailViewController::applyHintTranslation(double x) {
    if (auto grid = collectionView()) grid->setTransform(platform::AffineTransform::makeTranslation(x, 0));
}

// The last page as the hint sees it: by the fetch, not by the display order.
static std::int64_t hintLastIndex(const NUVLearnAssetDetailViewController& pager) {
    // A missing controller and an empty fetch both give -1, which no page index from 0 up can
    // equal.
    const auto& controller = pager.fetchedResultsController();
    return controller ? static_cast<std::int64_t>(controller->fetchedObjects().size()) - 1 : -1;
}

// Called from each layout pass but takes effect once. The flag is set after the check, so a pass
// that comes too early leaves the work to a later one. The start index is frozen here, so that
// layout and animation treat the same page as first, middle or last.
void NUVLearnAssetDetailViewController::hintStartLayout() {
    if (didLayout_ || !canAnimatePaginationHint()) return;
    didLayout_ = true;
    cellStartIndex_ = static_cast<std::int64_t>(currentAssetIndex_);
    if (hintIsRightToLeft())
        layoutSubviewsForRightToLeftDirection();
    else
        layoutSubviewsForLeftToRightDirection();
}

// Translation and offset cancel out, so the current page stays where it was. With padding 20,
// pitch 400, view width 390 and middle page 2, the grid is 435 wide, moved by -20 and scrolled to
// 780: the page's content at 800 appears at 800 - 780 - 20 = 0.
void NUVLearnAssetDetailViewController::layoutSubviewsForLeftToRightDirection() {
    auto grid = collectionView();
    if (!grid) return;
    const double p = contentPaddingOffset_;
    const auto bounds = view()->bounds();
    collectionInitialTargetOffset_ = pagePitch() * static_cast<double>(cellStartIndex_);
    const double t = collectionInitialTargetOffset_;
    grid->setFrame({0, 0, bounds.width() + HintWidening * p, bounds.height()});
    // Set along with the frame, as a layout driven by the constraint would otherwise bring the old
    // width back.
    if (auto width = collectionViewWidthConstraint()) width->setConstant(bounds.width() + HintWidening * p);
    if (cellStartIndex_ == 0) {
        applyHintTranslation(0);
        setCollectionViewContentOffset(0, true);
    } else if (cellStartIndex_ == hintLastIndex(*this)) {
        // The whole widening goes off the left edge, so the grid's right edge still meets the
        // view's.
        applyHintTranslation(-HintWidening * p);
        setCollectionViewContentOffset(t - HintWidening * p, true);
    } else {
        applyHintTranslation(-p);
        setCollectionViewContentOffset(t - p, true);
    }
}

// The ends swap roles and the grid moves right: the last page stays at 0, the first moves by the
// full widening. With padding 20 and a target of 800, a middle page gets translation 20 and offset
// 800 - 20 - 5 = 775.
void NUVLearnAssetDetailViewController::layoutSubviewsForRightToLeftDirection() {
    auto grid = collectionView();
    if (!grid) return;
    const double p = contentPaddingOffset_;
    const auto bounds = view()->bounds();
    collectionInitialTargetOffset_ = pagePitch() * static_cast<double>(cellStartIndex_);
    const double t = collectionInitialTargetOffset_;
    setCollectionViewContentOffset(t, true);
    grid->setFrame({0, 0, bounds.width() + HintWidening * p, bounds.height()});
    if (auto width = collectionViewWidthConstraint()) width->setConstant(bounds.width() + HintWidening * p);
    // The last page is tested before the first, as in animateCollectionRightToLeft(); the
    // left-to-right pair tests the first page first. The order matters when the fetch holds a
    // single object and index 0 is both.
    if (cellStartIndex_ == hintLastIndex(*this)) {
        applyHintTranslation(0);
        setCollectionViewContentOffset(t, true);
    } else if (cellStartIndex_ == 0) {
        applyHintTranslation(HintWidening * p);
        setCollectionViewContentOffset(t - HintWidening * p, true);
    } else {
        applyHintTranslation(p);
        setCollectionViewContentOffset(t - p - 5, true);
    }
}

// Relies on hintStartLayout() having run: the start index, the target offset and the widened grid
// come from there.
void NUVLearnAssetDetailViewController::animateCollection() {
    if (!canAnimatePaginationHint()) return;
    if (hintIsRightToLeft())
        animateCollectionRightToLeft();
    else
        animateCollectionLeftToRight();
}

namespace {

// The three phases: the nudge to k paddings, the spring back to the start translation, then the
// grid as the view has it.
void hintRun(const std::weak_ptr<NUVLearnAssetDetailViewController>& weak, double nudge, double start) {
    using namespace platform::AnimationOptions;
    const unsigned options = BeginFromCurrentState | CurveEaseOut;
    platform::View::animate(
        HintNudgeDuration, 0, options,
        [weak, nudge] {
            if (auto pager = weak.lock())
                if (auto grid = pager->collectionView()) grid->setTransform(platform::AffineTransform::makeTranslation(nudge, 0));
        },
        [weak, start, options](bool) {
            // The finished flag is ignored here and in the next completion, so an interrupted
            // animation still goes on to restore the grid.
            platform::View::animate(
                HintSpringDuration, 0, HintSpringDamping, HintSpringVelocity, options,
                [weak, start] {
                    if (auto pager = weak.lock())
                        if (auto grid = pager->collectionView()) grid->setTransform(platform::AffineTransform::makeTranslation(start, 0));
                },
                [weak](bool) {
                    auto pager = weak.lock();
                    if (!pager) return;
                    auto grid = pager->collectionView();
                    if (!grid) return;
                    // The translation goes before the frame is set, since a view's frame takes its
                    // transform into account.
                    grid->setTransform(platform::AffineTransform::identity());
                    grid->setFrame(pager->view()->frame());
                    if (auto width = pager->collectionViewWidthConstraint()) width->setConstant(pager->view()->bounds().width());
                    // Makes up for the translation just removed: in the example of the
                    // left-to-right layout the offset returns from 780 to 800 as the shift goes
                    // from -20 to 0, and the page does not jump.
                    pager->setCollectionViewContentOffset(pager->collectionInitialTargetOffset(), false);
                });
        });
}

}  // namespace

void NUVLearnAssetDetailViewController::animateCollectionLeftToRight() {
    const double p = contentPaddingOffset_;
    const bool first = cellStartIndex_ == 0;
    const bool last = cellStartIndex_ == hintLastIndex(*this);
    // Each factor lies 1.1 paddings beyond its start. With padding 20 the first page goes from 0
    // to -22, a middle one from -20 to -42, the last from -45 to -67.
    const double k = first ? -1.1 : last ? -3.35 : -2.1;
    // Has to equal the translation the start layout applied, as the spring settles there.
    const double start = first ? 0 : last ? -HintWidening * p : -p;
    hintRun(std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this()), k * p, start);
}

void NUVLearnAssetDetailViewController::animateCollectionRightToLeft() {
    const double p = contentPaddingOffset_;
    const bool first = cellStartIndex_ == 0;
    const bool last = cellStartIndex_ == hintLastIndex(*this);
    // With padding 20 the last page goes from 0 to 22, the first from 45 to 67, a middle one from
    // 20 to 40.
    const double k = last ? 1.1 : first ? 3.35 : 2;
    const double start = last ? 0 : first ? HintWidening * p : p;
    hintRun(std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this()), k * p, start);
}

}  // namespace zova
