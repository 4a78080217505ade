#pragma once
// The short-video pager's zoom: the selected thumbnail's still grows from its place in the owner's
// grid into the safe area while the pager's backdrops fade in, then the pages appear in its place;
// on dismissal the pages slide down out of sight while the backdrops fade. A plain object owned by
// each screen that opens the pager; the owner is the transitioning delegate, answers both
// directions with a quarter second and hands the context here. Main thread only.
//
// When the zoom cannot run (no selected thumbnail, not a thumbnail cell, the owner's screen not the
// app's root) the pager shows at once, its backdrops and pages opaque; a dismissal towards a screen
// other than the app's root completes at once. A navigation controller holding some other screen
// fades in and out over the context's duration.

#include <memory>
#include <optional>
#include <vector>

#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class GridView;
class NavigationController;
class TransitionContext;
}  // namespace platform

namespace zova {

class ZOVAPlusScrollPageViewController;

class ZOVAPlusViewControllerTransitionAnimator {
public:
    static constexpr double AnimationDuration = 0.25;
    static constexpr double ViewedOverlayAlpha = 0.6;
    static constexpr double ZoomedOverlayAlpha = 0.8;

    // The owner's thumbnails, in the order its collection view shows them.
    std::shared_ptr<platform::GridView> collectionView;
    std::optional<std::vector<ZovaPlusEntry>> zovaPlusAssetsAndRatings;

    // Presents when the controller being shown is a navigation controller (and is not the stack a
    // dismissal returns to), else dismisses; always completes the transition.
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context);

private:
    void present(const std::shared_ptr<platform::TransitionContext>& context,
                 const std::shared_ptr<platform::NavigationController>& navigation);
    void dismiss(const std::shared_ptr<platform::TransitionContext>& context);
};

}  // namespace zova
