#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationControllerDelegate.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"

namespace zova {

ActivityDetailPresentationController::ActivityDetailPresentationController() {
    declareAction(CloseModalViewAction, [this](platform::Object* sender, const platform::Event*) { closeModalView(sender); });
}

ActivityDetailPresentationController::~ActivityDetailPresentationController() = default;

void ActivityDetailPresentationController::closeModalView(platform::Object*) {}

void ActivityDetailPresentationController::scrollPageDidDismiss() {
    if (auto listener = delegate()) listener->didDismissZovaPlusItems();
}

void ActivityDetailPresentationController::presentEntityInfo(
    const ActivityEntityDescription& description, const std::shared_ptr<platform::NavigationController>& navigationController,
    bool modal, const std::string& eventFrom, std::int64_t eventFromID) {
    lastDescription_ = description;
    lastModal_ = modal;
    lastEventFrom_ = eventFrom;
    lastEventFromID_ = eventFromID;
    lastDetail_.reset();
    if (!navigationController) return;
    auto detail = std::make_shared<ActivityEntityInfoViewController>(description);
    lastDetail_ = detail;
    if (modal) {
        // Its own stack needs a way out.
        (void)DismissingDoneItem::install(*detail);
        navigationController->present(platform::NavigationController::withRoot(detail), true);
    } else {
        navigationController->pushViewController(detail, true);
    }
}

void ActivityDetailPresentationController::forgetLastDescription() {
    lastDescription_.reset();
    lastModal_ = false;
    lastEventFrom_.clear();
    lastEventFromID_ = 0;
    lastDetail_.reset();
}

}  // namespace zova
