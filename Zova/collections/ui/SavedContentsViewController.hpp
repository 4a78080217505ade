#pragma once
// The learner's saved content, reached from the profile button or the tablet menu: so far an
// empty table under the localized title (never a large one). Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class ListView;
}

namespace zova {

class SavedContentsViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.PROFILE.SAVEDCONTENT.TITLE";

    SavedContentsViewController();
    std::string_view className() const override { return "SavedContentsViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The screen's table (its view is loaded first).
    std::shared_ptr<platform::ListView> tableView();

private:
    std::shared_ptr<platform::ListView> tableView_;
};

}  // namespace zova
