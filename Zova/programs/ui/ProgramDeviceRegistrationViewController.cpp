#include "Zova/programs/ui/ProgramDeviceRegistrationViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

using platform::BarButtonItem;

ProgramDeviceRegistrationViewController::ProgramDeviceRegistrationViewController() {
    declareAction(RegisterActionName, [this](platform::Object*, const platform::Event*) { registerDevice(); });
    declareAction(DontRegisterActionName, [this](platform::Object*, const platform::Event*) { dontRegister(); });
}

const std::vector<std::shared_ptr<BarButtonItem>>& ProgramDeviceRegistrationViewController::toolbarButtonItems() {
    if (toolbarButtonItems_.empty()) {
        auto& texts = NUVLocalization::sharedLocalizer();
        auto self = shared_from_this();
        // With the decline offered, Register stays plain: neither answer is the suggested one.
        toolbarButtonItems_ = {
            std::make_shared<BarButtonItem>(texts.localizedValueForKey(DontRegisterTitleKey), BarButtonItem::Style::Plain,
                                            self, platform::Action(DontRegisterActionName)),
            BarButtonItem::flexibleSpace(),
            std::make_shared<BarButtonItem>(texts.localizedValueForKey(RegisterTitleKey), BarButtonItem::Style::Plain,
                                            self, platform::Action(RegisterActionName)),
        };
    }
    return toolbarButtonItems_;
}

void ProgramDeviceRegistrationViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::SystemColor::systemBackground());
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    // Only an answer closes the prompt, never a swipe.
    setModalInPresentation(true);
}

void ProgramDeviceRegistrationViewController::viewWillAppear(bool animated) {
    navigationItem()->setLeftBarButtonItems({});
    setToolbarItems(toolbarButtonItems(), false);
    if (auto stack = navigationController()) stack->setToolbarHidden(false, animated);
}

void ProgramDeviceRegistrationViewController::viewWillDisappear(bool animated) {
    if (auto stack = navigationController()) stack->setToolbarHidden(true, animated);
}

void ProgramDeviceRegistrationViewController::registerDevice() { answer(true); }

void ProgramDeviceRegistrationViewController::dontRegister() { answer(false); }

void ProgramDeviceRegistrationViewController::answer(bool allowed) {
    NUVAppSession::sharedSession().setUserAllowDeviceRegistration(allowed);
    dismiss(true);
}

}  // namespace zova
