#pragma once
// The detail screen the entity detail router shows until each entity type has its own: titled by
// the entity type, the entity's ID centred in the view. Main thread only.

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/discover/ui/ActivityEntityDescription.hpp"

namespace platform {
class Label;
}

namespace zova {

class ActivityEntityInfoViewController : public platform::ViewController {
public:
    explicit ActivityEntityInfoViewController(ActivityEntityDescription description);
    std::string_view className() const override { return "ActivityEntityInfoViewController"; }

    const ActivityEntityDescription& entityDescription() const { return description_; }
    // The label showing the ID (made with the view).
    std::shared_ptr<platform::Label> entityIdLabel();

    void viewDidLoad() override;

private:
    ActivityEntityDescription description_;
    std::shared_ptr<platform::Label> entityIdLabel_;
};

}  // namespace zova
