#pragma once
// A short video's whole description, shown in a popover from the page's "more" button, with Done
// on the right of its bar. Made by the "Discover" scene under "SBIDExpansionTextVC". Main thread.

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class TextView;
}

namespace zova {

class ExpansionTextViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDExpansionTextVC";

    ExpansionTextViewController() = default;
    std::string_view className() const override { return "ExpansionTextViewController"; }

    // Contributes the screen to the "Discover" scene.
    static bool registerScreen();

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    std::shared_ptr<platform::TextView> textView() const { return textView_.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    // The Done button: dismisses the popover, animated.
    void done();

private:
    std::string text_;
    std::weak_ptr<platform::TextView> textView_;
};

}  // namespace zova
