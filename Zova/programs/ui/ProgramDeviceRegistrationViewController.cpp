/*
 * Ties the two toolbar buttons to one shared answer step through named actions. The constructor
 * declares the actions, the toolbar is shown each time the view appears and hidden when it goes,
 * and either button ends in answer(), which stores the choice in the session and closes the
 * prompt.
 */
#include "Zova/programs/ui/ProgramDeviceRegistrationViewController.hpp"

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/kit/BottomToolbar.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

using platform::BarButtonItem;

ProgramDeviceRegistrationViewController::ProgramDeviceRegistrationViewController() {
    // The names must be the ones given to the toolbar buttons, since a button finds its handler by
    // name.
    declareAction(RegisterActionName, [this](platform::Object*, const platform::Event*) { registerDevice(); });
    declareAction(DontRegisterActionName, [this](platform::Object*, const platform::Event*) { dontRegister(); });
}

const std::vector<std::shared_ptr<BarButtonItem>>& ProgramDeviceRegistrationViewController::toolbarButtonItems() {
    // With the decline offered, Register stays plain: neither answer is the suggested one.
    if (toolbarButtonItems_.empty())
        toolbarButtonItems_ = BottomToolbar::answersAtTheEnds(*this, {DontRegisterTitleKey, DontRegisterActionName},
                                                              {RegisterTitleKey, RegisterActionName});
    // An empty list means not yet made, so later appearances show the same button objects.
    return toolbarButtonItems_;
}

void ProgramDeviceRegistrationViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::SystemColor::systemBackground());
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    // Only an answer closes the prompt, never a swipe.
    setModalInPresentation(true);
}

void ProgramDeviceRegistrationViewController::viewWillAppear(bool animated) {
    // Leaves no button on the left that could close the prompt without an answer.
    navigationItem()->setLeftBarButtonItems({});
    BottomToolbar::show(*this, toolbarButtonItems(), animated);
}

void ProgramDeviceRegistrationViewController::viewWillDisappear(bool animated) { BottomToolbar::hide(*this, animated); }

void ProgramDeviceRegistrationViewController::registerDevice() { answer(true); }

void ProgramDeviceRegistrationViewController::dontRegister() { answer(false); }

void ProgramDeviceRegistrationViewController::answer(bool allowed) {
    // The choice is stored before the dismissal starts, so it is already in the session when the
    // prompt goes away.
    NUVAppSession::sharedSession().setUserAllowDeviceRegistration(allowed);
    dismiss(true);
}

}  // namespace zova
