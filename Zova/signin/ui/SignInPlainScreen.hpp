#pragma once
// A screen of the sign-in road that shows one text, centred in the readable width on the system
// background, in the title font that follows the text size. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class Label;
}

namespace zova {

class SignInPlainScreen : public platform::ViewController {
public:
    explicit SignInPlainScreen(std::string text) : text_(std::move(text)) {}
    std::string_view className() const override { return "SignInPlainScreen"; }

    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    void viewDidLoad() override;

private:
    std::string text_;
    std::shared_ptr<platform::Label> messageLabel_;
};

}  // namespace zova
