/*
 * Passes the start of a full-screen presentation, and of its dismissal, on to the player
 * controller together with the presented controller's transition coordinator.
 */
#include "Platform/media/playerui/PlayerFullScreenPresentation.hpp"

#include "Platform/media/internal/PlayerClassNames.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"

namespace platform {

PlayerFullScreenPresentation::PlayerFullScreenPresentation(const std::shared_ptr<ViewController>& presented,
                                                           std::weak_ptr<PlayerViewController> player)
    : PresentationController(presented, nullptr), player_(std::move(player)) {
    media_detail::registerPlayerClass("PlayerFullScreenPresentation", "Object");
    setRequestedStyle(Style::FullScreen);
}

void PlayerFullScreenPresentation::presentationTransitionWillBegin() {
    auto presented = presentedViewController();
    // The player is held weakly and may be gone by now; the transition then goes on without a
    // report. When the app presents the player controller itself, presented and player are the
    // same object.
    if (auto player = player_.lock(); player && presented) player->fullScreenWillBegin(presented->transitionCoordinator());
}

void PlayerFullScreenPresentation::dismissalTransitionWillBegin() {
    auto presented = presentedViewController();
    if (auto player = player_.lock(); player && presented) player->fullScreenWillEnd(presented->transitionCoordinator());
}

}  // namespace platform
