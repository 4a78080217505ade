#pragma once
// The entity detail router: given an entity's description it chooses and shows the detail
// screen, presented in a navigation controller of its own (modal) or pushed onto the given one.
// Until each entity type has its screen it shows ActivityEntityInfoViewController, so whoever
// asked can see what opened. It keeps the last description with its source, also when there was
// no navigation controller to show from (then nothing shows). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Zova/discover/ui/ActivityEntityDescription.hpp"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController {
public:
    void presentEntityInfo(const ActivityEntityDescription& description,
                           const std::shared_ptr<platform::NavigationController>& navigationController, bool modal,
                           const std::string& eventFrom = "", std::int64_t eventFromID = 0);

    const std::optional<ActivityEntityDescription>& lastDescription() const { return lastDescription_; }
    bool lastModal() const { return lastModal_; }
    const std::string& lastEventFrom() const { return lastEventFrom_; }
    std::int64_t lastEventFromID() const { return lastEventFromID_; }
    // The detail screen shown last (none when nothing could show it).
    std::shared_ptr<platform::ViewController> lastDetailViewController() const { return lastDetail_.lock(); }
    // Forgets what was kept, with the objects it held (the learner signed out).
    void forgetLastDescription();

private:
    std::optional<ActivityEntityDescription> lastDescription_;
    bool lastModal_ = false;
    std::string lastEventFrom_;
    std::int64_t lastEventFromID_ = 0;
    std::weak_ptr<platform::ViewController> lastDetail_;
};

}  // namespace zova
