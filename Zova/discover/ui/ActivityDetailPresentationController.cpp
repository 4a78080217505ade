#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"

namespace zova {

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
    if (modal)
        navigationController->present(platform::NavigationController::withRoot(detail), true);
    else
        navigationController->pushViewController(detail, true);
}

void ActivityDetailPresentationController::forgetLastDescription() {
    lastDescription_.reset();
    lastModal_ = false;
    lastEventFrom_.clear();
    lastEventFromID_ = 0;
    lastDetail_.reset();
}

}  // namespace zova
