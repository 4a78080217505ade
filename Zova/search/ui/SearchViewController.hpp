#pragma once
// The Search tab's screen, made by the main scene ("SBIDMainSearchVC"): so far an empty list of results under the localized title,
// with the sidebar toggle and, at compact width, the profile button in its bar.
// Its title shows large in the navigation bar. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class GridView;
}

namespace zova {

class SearchViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.SEARCH.TITLE";
    static constexpr const char* StoryboardIdentifier = "SBIDMainSearchVC";

    SearchViewController();
    std::string_view className() const override { return "SearchViewController"; }

    // Contributes the screen to the main scene; the app wiring calls it once, before the scene
    // is loaded.
    static bool registerScreen();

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

private:
    std::shared_ptr<platform::GridView> collectionView_;
};

}  // namespace zova
