/*
 * Answers each push with the one animator it holds, and any other operation with null, which
 * selects the standard transition.
 */
#include "Zova/kit/NUVNavigationControllerDelegate.hpp"

#include "Zova/kit/NUVLearnAssetDetailBounceAnimator.hpp"

namespace zova {

NUVNavigationControllerDelegate::NUVNavigationControllerDelegate()
    : animator_(std::make_shared<NUVLearnAssetDetailBounceAnimator>()) {}

NUVNavigationControllerDelegate::~NUVNavigationControllerDelegate() = default;

// Replaces the constructor's animator, so one fetched before waking is no longer the one pushes
// use.
void NUVNavigationControllerDelegate::awakeFromNib() { animator_ = std::make_shared<NUVLearnAssetDetailBounceAnimator>(); }

std::shared_ptr<platform::AnimatedTransitioning> NUVNavigationControllerDelegate::animationControllerFor(
    platform::NavigationController&, Operation operation, platform::ViewController&, platform::ViewController&) {
    if (operation == Operation::Push) return animator_;
    return nullptr;
}

}  // namespace zova
