#pragma once
// The camera screen ("CameraScreen"): the stand-in's capture as the viewfinder's picture (a
// movie's picture at 1 s), full screen, with Cancel and the shutter for a picture, or record then
// stop for a movie. Without a capture it says the camera is unavailable and offers Cancel only.
// Stop and Cancel end the screen's part; the shutter may be pressed again after the crop screen
// came back. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/services/CameraStandIn.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class Button;
class ImageView;
class Label;

namespace pickers_detail {

class CameraViewController : public ViewController {
public:
    static constexpr const char* UnavailableText = "The camera is unavailable.";
    enum class State { Unavailable, Ready, Recording, Done };
    struct Steps {
        std::function<void(const std::string& path)> picture;
        std::function<void(const std::string& path)> movie;
        std::function<void()> cancel;
    };

    // No capture: the unavailable screen, with the reason shown under it.
    CameraViewController(std::optional<CameraStandIn::Capture> capture, std::string reason, Steps steps);
    std::string_view className() const override { return "CameraScreen"; }

    const std::optional<CameraStandIn::Capture>& capture() const { return capture_; }
    State state() const { return state_; }
    // False when the step does not fit the capture or the state.
    bool shutter();
    bool record();
    bool stop();
    bool cancel();

    bool prefersStatusBarHidden() const override { return true; }
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void showState();

    std::optional<CameraStandIn::Capture> capture_;
    std::string reason_;
    Steps steps_;
    State state_;
    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> action_;
    std::shared_ptr<View> actionMark_;
    std::shared_ptr<Label> message_;
    std::shared_ptr<Label> recording_;
};

}  // namespace pickers_detail
}  // namespace platform
