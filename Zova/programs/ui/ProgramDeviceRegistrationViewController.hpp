#pragma once
// The prompt that offers a learner eligible for a program device to register the device in hand,
// shown full screen in a navigation stack of its own. This is its least form: titled, with Don't
// Register and Register in the bottom toolbar and no page yet. Each answer records the signed-in
// learner's consent on the device (false, true) and dismisses the stack; the page, the
// registration request and the other sets of choices come later in this class. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class BarButtonItem;
}

namespace zova {

class ProgramDeviceRegistrationViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.PROGRAMDEVICE.REGISTRATION.TITLE";
    static constexpr const char* RegisterTitleKey = "VST.PROGRAMDEVICE.REGISTER.BUTTON.TITLE";
    static constexpr const char* DontRegisterTitleKey = "VST.PROGRAMDEVICE.DONTREGISTER.BUTTON.TITLE";
    static constexpr const char* RegisterActionName = "register";
    static constexpr const char* DontRegisterActionName = "dontRegister";

    ProgramDeviceRegistrationViewController();
    std::string_view className() const override { return "ProgramDeviceRegistrationViewController"; }

    // Don't Register, a flexible space, Register: made on first use and kept.
    const std::vector<std::shared_ptr<platform::BarButtonItem>>& toolbarButtonItems();

    // The two answers ("register" and "dontRegister").
    void registerDevice();
    void dontRegister();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void answer(bool allowed);

    std::vector<std::shared_ptr<platform::BarButtonItem>> toolbarButtonItems_;
};

}  // namespace zova
