#pragma once
// What the three tab screens (Discover, For You, Search) share: the localized large title, a
// list filling the view, the sidebar toggle and, at compact width, the profile button in the bar,
// re-set whenever the width may have changed, and the profile it opens. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class GridView;
}

namespace zova {

class TabScreenController : public platform::ViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Puts back the bar tint an override on the navigation controller saved.
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    // The profile button's action: the profile screen in its own navigation stack, presented.
    void showProfile();
    // The screen's list (its view is loaded first).
    std::shared_ptr<platform::GridView> collectionView();

protected:
    // `profileButtonOnAppear`: whether appearing sets the profile button too (the toggle always).
    TabScreenController(const std::string& titleKey, bool profileButtonOnAppear);

private:
    bool profileButtonOnAppear_;
    std::shared_ptr<platform::GridView> collectionView_;
};

}  // namespace zova
