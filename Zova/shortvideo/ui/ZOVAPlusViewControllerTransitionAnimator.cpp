/*
 * Picks a direction from the context, then either zooms a temporary image view over the pager or
 * slides the pager's pages away. The pager is reached through the navigation controller on the
 * moving side. Presenting first makes its backdrop, blur and page grid transparent, so each way on
 * from there has to make them opaque again. The thumbnail and its viewed state come from the two
 * public fields, joined by one row number, so the owner must fill both, in the same order,
 * beforehand. Paths without animation end the context directly, the others in an animation's
 * completion.
 */
#include "Zova/shortvideo/ui/ZOVAPlusViewControllerTransitionAnimator.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"

namespace zova {

namespace {

using platform::TransitionContext;
using platform::View;

// Looks only at the bottom of the stack: a pager with another screen pushed over it is still
// found, one pushed above another screen is not. Null makes the callers fall back to a fade.
std::shared_ptr<ZOVAPlusScrollPageViewController> pagerIn(const std::shared_ptr<platform::NavigationController>& navigation) {
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<ZOVAPlusScrollPageViewController>(navigation->viewControllers().front());
}

// The screen the app's window shows at its root: the zoom measures against its view.
bool isAppRoot(const std::shared_ptr<platform::ViewController>& controller) {
    // viewIfLoaded keeps this question from loading a view. A null controller, an unloaded view or
    // one outside a window all count as not the root.
    auto root = controller ? controller->viewIfLoaded() : nullptr;
    auto window = root ? root->window() : nullptr;
    return window && window->rootViewController() == controller;
}

// Ends a transition that ran no animation, passing on a cancellation the context already knows of.
void complete(const std::shared_ptr<TransitionContext>& context) { context->completeTransition(!context->transitionWasCancelled()); }

// Changes these three parts rather than the pager's own view, so a snapshot added to that view
// stays visible while they are at 0.
void setPagerAlpha(ZOVAPlusScrollPageViewController& pager, double alpha) {
    if (auto backdrop = pager.palmetBlackBackgroundView()) backdrop->setAlpha(alpha);
    if (auto blur = pager.backgroundVisualEffectView()) blur->setAlpha(alpha);
    if (auto pages = pager.collectionView()) pages->setAlpha(alpha);
}

void placeIn(const std::shared_ptr<TransitionContext>& context, const std::shared_ptr<platform::ViewController>& shown,
             const std::shared_ptr<View>& view, const std::shared_ptr<View>& container) {
    // An empty final frame means the context has no place to offer, so the view fills the
    // container instead.
    auto frame = context->finalFrame(*shown);
    view->setFrame(frame.isEmpty() ? container->bounds() : frame);
    if (view->superview() != container) container->addSubview(view);
}

// Screens other than the pager in the same kind of presentation: a plain fade.
void fade(const std::shared_ptr<TransitionContext>& context, bool in) {
    auto container = context->containerView();
    auto view = in ? context->toView() : context->fromView();
    // The context must be ended even with nothing to animate, or the transition would stay open.
    if (!container || !view) return complete(context);
    // Only an incoming view needs placing and a start at 0; the outgoing one is already on screen
    // and fades from the alpha it has.
    if (in) {
        placeIn(context, context->toViewController(), view, container);
        view->setAlpha(0);
    }
    View::animate(context->duration(), [view, in] { view->setAlpha(in ? 1 : 0); },
                  [context](bool finished) { context->completeTransition(finished && !context->transitionWasCancelled()); });
}

}  // namespace

void ZOVAPlusViewControllerTransitionAnimator::animateTransition(const std::shared_ptr<TransitionContext>& context) {
    if (!context) return;
    // A dismissal back to a navigation stack also goes to a navigation controller: the one being
    // dismissed tells it apart.
    auto from = context->fromViewController();
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(context->toViewController());
    // A null from counts as not being dismissed, so a navigation controller as the target is then
    // presented.
    if (navigation && !(from && from->isBeingDismissed())) present(context, navigation);
    else dismiss(context);
}

void ZOVAPlusViewControllerTransitionAnimator::present(const std::shared_ptr<TransitionContext>& context,
                                                       const std::shared_ptr<platform::NavigationController>& navigation) {
    auto container = context->containerView();
    auto shown = context->toView();
    auto pager = pagerIn(navigation);
    if (!container || !shown) return complete(context);
    // Decided before any alpha is touched, since the fade works on the whole view and knows
    // nothing of the pager's parts.
    if (!pager) return fade(context, true);

    auto pagerView = pager->view();
    // The pager is not in a window yet: without traits of its own it takes the container's.
    auto idiom = pagerView->traitCollection().userInterfaceIdiom;
    if (idiom == platform::UserInterfaceIdiom::Unspecified) idiom = container->traitCollection().userInterfaceIdiom;
    const bool phone = idiom == platform::UserInterfaceIdiom::Phone;
    setPagerAlpha(*pager, 0);
    // Hidden is separate from alpha: off the phone the backdrop stays unseen even when the
    // animations below raise its alpha to 1.
    if (auto backdrop = pager->palmetBlackBackgroundView()) backdrop->setHidden(!phone);

    // Without the zoom the pager must still be seen: everything back to opaque, shown at once.
    auto showAtOnce = [&] {
        // The lambda captures by reference, so it may run only while present is still executing
        // and must not be handed to an animation.
        setPagerAlpha(*pager, 1);
        placeIn(context, navigation, shown, container);
        complete(context);
    };

    std::shared_ptr<ZOVAPlusCell> thumbnail;
    std::size_t row = 0;
    if (collectionView) {
        auto selected = collectionView->indexPathsForSelectedItems();
        if (!selected.empty()) {
            // Only the item number is kept, so finding the entry below relies on the grid having a
            // single section.
            row = selected.front().item();
            thumbnail = std::dynamic_pointer_cast<ZOVAPlusCell>(collectionView->cellForItem(selected.front()));
        }
    }
    auto from = context->fromViewController();
    if (!thumbnail || !isAppRoot(from)) return showAtOnce();

    // Stands in for the thumbnail during the zoom. Aspect fill with clipping keeps the still
    // undistorted while the frame changes shape; without an image a black box grows instead.
    auto snapshot = std::make_shared<platform::ImageView>();
    if (auto still = thumbnail->staticImageView()) snapshot->setImage(still->image());
    snapshot->setBackgroundColor(platform::Color::black());
    snapshot->setContentMode(platform::ContentMode::ScaleAspectFill);
    snapshot->setClipsToBounds(true);

    auto overlay = std::make_shared<View>();
    overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A row past the end gives no entry: with 3 entries, row 2 is the last that counts. No entry,
    // no user rating or no viewed value all mean not viewed.
    const ZovaPlusEntry* entry =
        zovaPlusAssetsAndRatings && row < zovaPlusAssetsAndRatings->size() ? &(*zovaPlusAssetsAndRatings)[row] : nullptr;
    const bool viewed = entry && entry->zovaPlusUserRating && entry->zovaPlusUserRating->viewed().value_or(false);
    // The overlay joins the snapshot only for a watched video and darkens from 0.6 to 0.8 during
    // the zoom. Otherwise it stays outside the view tree, and its colour animation shows nothing.
    if (viewed) {
        overlay->setBackgroundColor(platform::Color::black().withAlphaComponent(ViewedOverlayAlpha));
        snapshot->addSubview(overlay);
        ViewHelpers::pinToSuperview(overlay);
    }

    auto rootView = from->view();
    shown->setFrame(rootView->bounds());
    container->addSubview(shown);
    // The start frame is the thumbnail's place in its window. Without a window the snapshot is not
    // added, yet the animations still run and their completion reveals the pages.
    if (thumbnail->window()) {
        snapshot->setFrame(thumbnail->convertRect(thumbnail->bounds(), nullptr));
        snapshot->layer()->setCornerRadius(thumbnail->layer()->cornerRadius());
        pagerView->addSubview(snapshot);
    }

    // Kept apart from the frame animation, which returns early when there is no page grid; the
    // backdrops fade in either way.
    View::animate(AnimationDuration, [overlay, pager] {
        overlay->setBackgroundColor(platform::Color::black().withAlphaComponent(ZoomedOverlayAlpha));
        if (auto backdrop = pager->palmetBlackBackgroundView()) backdrop->setAlpha(1);
        if (auto blur = pager->backgroundVisualEffectView()) blur->setAlpha(1);
    });
    View::animate(
        AnimationDuration,
        [snapshot, pager, rootView] {
            auto pages = pager->collectionView();
            if (!pages) return;
            const auto area = rootView->safeAreaLayoutGuide()->layoutFrame();
            auto size = pages->systemLayoutSizeFitting(area.size);
            // A size that overflows the area is measured again with both priorities at 1000, the
            // required level. Placing example: an area 390 by 760 starting at y 47 has its centre
            // at (195, 427), so a 390 by 693 page lands at (0, 80.5).
            if (area.width() < size.width || area.height() < size.height)
                size = pages->systemLayoutSizeFitting(area.size, 1000, 1000);
            // That size about the safe area's centre, set as one frame so that place and size
            // animate together from the thumbnail's.
            snapshot->setFrame({{area.midX() - size.width / 2, area.midY() - size.height / 2}, size});
            if (auto backdrop = pager->palmetBlackBackgroundView()) backdrop->setAlpha(1);
        },
        [snapshot, pager, navigation, context](bool) {
            // The snapshot goes and the pages turn opaque in the same step, so no gap shows
            // between them. The context is ended last, once the pager has its final look.
            snapshot->removeFromSuperview();
            if (auto pages = pager->collectionView()) pages->setAlpha(1);
            navigation->setNeedsStatusBarAppearanceUpdate();
            context->completeTransition(true);
        });
}

void ZOVAPlusViewControllerTransitionAnimator::dismiss(const std::shared_ptr<TransitionContext>& context) {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(context->fromViewController());
    if (!navigation) return complete(context);
    auto pager = pagerIn(navigation);
    if (!pager) return fade(context, false);
    // Back to a screen that is not the app's root (the pager opened from a presented screen): no
    // slide.
    if (!isAppRoot(context->toViewController())) return complete(context);
    auto navigationView = navigation->view();
    View::animate(
        AnimationDuration,
        [pager, navigationView] {
            if (auto blur = pager->backgroundVisualEffectView()) blur->setAlpha(0);
            if (auto backdrop = pager->palmetBlackBackgroundView()) backdrop->setAlpha(0);
            if (auto pages = pager->collectionView()) {
                auto frame = pages->frame();
                // Only y changes: in a view 844 high, pages at (0, 0) move to (0, 844), just below
                // the lower edge, with their size kept.
                pages->setFrame({frame.origin.x, navigationView->bounds().height(), frame.width(), frame.height()});
            }
        },
        [context](bool) { context->completeTransition(true); });
}

}  // namespace zova
