#pragma once
// What an embedded player screen presents to go full screen: a black screen that takes the
// player's content (picture and controls) for as long as it is up, and a swipe down that ends
// it. Main thread.

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class PlayerViewController;

class PlayerFullScreenController : public ViewController {
public:
    explicit PlayerFullScreenController(std::weak_ptr<PlayerViewController> player);
    std::string_view className() const override { return "PlayerFullScreenController"; }

    void loadView() override;
    bool prefersStatusBarHidden() const override { return true; }
    std::string describeLine() const override;

protected:
    std::shared_ptr<PresentationController> makePresentationController(ModalPresentationStyle style) override;

private:
    std::weak_ptr<PlayerViewController> player_;
};

}  // namespace platform
