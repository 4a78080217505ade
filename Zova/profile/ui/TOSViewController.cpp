#include "Zova/profile/ui/TOSViewController.hpp"

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/BottomToolbar.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

using platform::BarButtonItem;

TOSViewController::TOSViewController() {
    declareAction(AgreeActionName, [this](platform::Object*, const platform::Event*) { agreeTOS(); });
    declareAction(DisagreeActionName, [this](platform::Object*, const platform::Event*) { disagreeTOS(); });
}

const std::vector<std::shared_ptr<BarButtonItem>>& TOSViewController::toolbarButtonItems() {
    if (toolbarButtonItems_.empty())
        toolbarButtonItems_ = BottomToolbar::answersAtTheEnds(*this, {DisagreeTitleKey, DisagreeActionName},
                                                              {AgreeTitleKey, AgreeActionName});
    return toolbarButtonItems_;
}

void TOSViewController::viewDidLoad() {
    view()->setBackgroundColor(platform::SystemColor::systemBackground());
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

void TOSViewController::viewWillAppear(bool animated) {
    // Only an answer closes the screen: no bar buttons that could leave it otherwise.
    navigationItem()->setLeftBarButtonItems({});
    navigationItem()->setRightBarButtonItems({});
    BottomToolbar::show(*this, toolbarButtonItems(), animated);
}

void TOSViewController::viewWillDisappear(bool animated) { BottomToolbar::hide(*this, animated); }

// A second tap while the stack is going is refused by the dismissal itself, so each answer is
// given once.
void TOSViewController::agreeTOS() {
    dismiss(true, [] {
        if (auto root = AppRootActions::shared()) root->initServicesAndPresentMainScreen(true);
    });
}

void TOSViewController::disagreeTOS() {
    dismiss(true, [] {
        if (auto root = AppRootActions::shared()) root->logout();
    });
}

}  // namespace zova
