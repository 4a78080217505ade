/*
 * Builds the black screen that an embedded player presents to go full screen, and ties it back to
 * that player through a weak reference. The view it loads carries just a downward swipe that calls
 * the player's done(); the player puts its own content into that view before presenting it. For
 * the FullScreen style it supplies a presentation that reports the transitions to the same player.
 */
#include "Platform/media/playerui/PlayerFullScreenController.hpp"

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/PlayerClassNames.hpp"
#include "Platform/media/playerui/PlayerFullScreenPresentation.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/SwipeGesture.hpp"

namespace platform {

PlayerFullScreenController::PlayerFullScreenController(std::weak_ptr<PlayerViewController> player)
    : player_(std::move(player)) {
    media_detail::requireMainThread("PlayerFullScreenController");
    media_detail::registerPlayerClass("PlayerFullScreenController", "Screen");
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

void PlayerFullScreenController::loadView() {
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::black());
    // The player owns this screen while it is up, so the swipe's action captures a weak pointer; a
    // strong one would close a reference cycle.
    std::weak_ptr<PlayerViewController> weak = player_;
    auto swipe = GestureRecognizer::make<SwipeGesture>(nullptr, Action("fullScreenSwipedDown", [weak](Object*, const Event*) {
                                                           if (auto player = weak.lock()) player->done();
                                                       }));
    swipe->direction = SwipeDirection::Down;
    root->addGestureRecognizer(swipe);
    setView(root);
}

std::string PlayerFullScreenController::describeLine() const {
    std::string line = ViewController::describeLine();
    auto player = player_.lock();
    // The player's description replaces the class name at the start of the inherited line; the
    // rest of that line is kept.
    return player ? player->describe() + line.substr(className().size()) : line;
}

std::shared_ptr<PresentationController> PlayerFullScreenController::makePresentationController(ModalPresentationStyle style) {
    if (style != ModalPresentationStyle::FullScreen) return ViewController::makePresentationController(style);
    return std::make_shared<PlayerFullScreenPresentation>(std::static_pointer_cast<ViewController>(shared_from_this()),
                                                          player_);
}

}  // namespace platform
