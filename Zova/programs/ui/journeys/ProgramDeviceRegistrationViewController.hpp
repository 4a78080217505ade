#pragma once
// The prompt that offers a learner eligible for a program device to register the device in hand:
// the locale's registration page in the web viewer, with the allowed choices at the two ends of
// the navigation stack's bottom toolbar. Register sends the device's encrypted serial number and
// IMEI numbers and, once the prompt has gone, says so in an alert; the decline records the
// signed-in learner's refusal on this device; Cancel only closes. The opener wraps the prompt as
// the root of a navigation stack of its own and presents that. Main thread only; the request's
// answer hops to the main queue while the prompt lives.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Zova/programs/ui/journeys/RegisterOption.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace platform {
class BarButtonItem;
class Object;
}  // namespace platform

namespace zova {

class ProgramDeviceRegistrationViewController : public WebViewViewController {
public:
    static constexpr const char* TitleKey = "VST.PROGRAMDEVICE.REGISTRATION.TITLE";
    static constexpr const char* RegisterTitleKey = "VST.PROGRAMDEVICE.REGISTER.BUTTON.TITLE";
    static constexpr const char* DontRegisterTitleKey = "VST.PROGRAMDEVICE.DONTREGISTER.BUTTON.TITLE";
    static constexpr const char* CancelTitleKey = "VST.CANCEL.TITLE";
    static constexpr const char* RegisteredMessageKey = "VST.PROGRAMDEVICE.REGISTERED.ALERT.MESSAGE";
    static constexpr const char* OKTitleKey = "VST.OK.TITLE";
    static constexpr const char* RegisterActionName = "register";
    static constexpr const char* DontRegisterActionName = "dontRegister";
    static constexpr const char* CancelActionName = "cancel";

    ProgramDeviceRegistrationViewController();
    std::string_view className() const override { return "ProgramDeviceRegistrationViewController"; }

    // Decline and Register unless the opener sets others before the view loads.
    const std::vector<RegisterOption>& allowedOptions() const { return allowedOptions_; }
    void setAllowedOptions(std::vector<RegisterOption> options) { allowedOptions_ = std::move(options); }

    // The first option's button, a flexible space, the last option's button (plain whenever the
    // decline is offered); built once, on first use.
    const std::vector<std::shared_ptr<platform::BarButtonItem>>& toolbarButtonItems();
    std::shared_ptr<platform::BarButtonItem> makeBarButtonItem(RegisterOption option);

    // The buttons' actions; the sender of Register is disabled while its request runs.
    void registerDevice(platform::Object* sender);
    void dontRegister(platform::Object* sender);
    void cancel();
    // The registration's answer, on the main queue.
    void registrationCompleted(bool registered);
    // The registered message over whatever screen is on top.
    static void showRegisteredAlert();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string describeLine() const override;

private:
    std::vector<RegisterOption> allowedOptions_{RegisterOption::DontRegister, RegisterOption::Register};
    std::vector<std::shared_ptr<platform::BarButtonItem>> toolbarButtonItems_;
};

}  // namespace zova
