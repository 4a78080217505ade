#include "Zova/profile/ui/TOSViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

using platform::BarButtonItem;

TOSViewController::TOSViewController() {
    declareAction(AgreeActionName, [this](platform::Object*, const platform::Event*) { agreeTOS(); });
    declareAction(DisagreeActionName, [this](platform::Object*, const platform::Event*) { disagreeTOS(); });
}

const std::vector<std::shared_ptr<BarButtonItem>>& TOSViewController::toolbarButtonItems() {
    if (toolbarButtonItems_.empty()) {
        auto& texts = NUVLocalization::sharedLocalizer();
        auto self = shared_from_this();
        toolbarButtonItems_ = {
            std::make_shared<BarButtonItem>(texts.localizedValueForKey(DisagreeTitleKey), BarButtonItem::Style::Plain,
                                            self, platform::Action(DisagreeActionName)),
            BarButtonItem::flexibleSpace(),
            std::make_shared<BarButtonItem>(texts.localizedValueForKey(AgreeTitleKey), BarButtonItem::Style::Plain,
                                            self, platform::Action(AgreeActionName)),
        };
    }
    return toolbarButtonItems_;
}

void TOSViewController::viewDidLoad() {
    view()->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
}

void TOSViewController::viewWillAppear(bool animated) {
    // Only an answer closes the screen: no bar buttons that could leave it otherwise.
    navigationItem()->setLeftBarButtonItems({});
    navigationItem()->setRightBarButtonItems({});
    setToolbarItems(toolbarButtonItems(), false);
    if (auto stack = navigationController()) stack->setToolbarHidden(false, animated);
}

void TOSViewController::viewWillDisappear(bool animated) {
    if (auto stack = navigationController()) stack->setToolbarHidden(true, animated);
}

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
