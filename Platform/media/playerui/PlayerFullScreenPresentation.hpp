#pragma once
// The full-screen presentation of a player screen (its own, or the app's presenting it full
// screen): the toolkit's full-screen presentation, telling the player controller as its
// transitions begin, while the coordinator takes alongside animations and completions. Main thread.

#include <memory>

#include "Platform/ui/presentations/PresentationController.hpp"

namespace platform {

class PlayerViewController;

class PlayerFullScreenPresentation : public PresentationController {
public:
    PlayerFullScreenPresentation(const std::shared_ptr<ViewController>& presented, std::weak_ptr<PlayerViewController> player);
    std::string_view className() const override { return "PlayerFullScreenPresentation"; }

    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;

private:
    std::weak_ptr<PlayerViewController> player_;
};

}  // namespace platform
