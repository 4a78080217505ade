#pragma once
// The short-video pager's transition, in its least form: the pager fades in over the context's
// duration when a navigation controller is being shown, and out when it goes. A plain object owned
// by each screen that opens the pager; the owner is the transitioning delegate and hands it the
// context. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class GridView;
class TransitionContext;
}  // namespace platform

namespace zova {

class ZOVAPlusViewControllerTransitionAnimator {
public:
    // The owner's thumbnails, in the order its collection view shows them.
    std::shared_ptr<platform::GridView> collectionView;
    std::optional<std::vector<ZovaPlusEntry>> zovaPlusAssetsAndRatings;

    // Presents when the controller being shown is a navigation controller, else dismisses; completes
    // the transition when the fade is over (at once without a view to move).
    void animateTransition(const std::shared_ptr<platform::TransitionContext>& context);
};

}  // namespace zova
