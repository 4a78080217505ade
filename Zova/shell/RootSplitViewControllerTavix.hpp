#pragma once
// The tablet's split view in the regular width: the primary menu beside the top-level screen the
// learner chose. The menu's own screen is not part of the app yet, so the primary column holds an
// empty navigation stack and the select operations, finding no menu, do nothing; the root
// controller still arranges it and reads the screen it shows. Made by the main scene
// ("SBIDTavixRootVC"), registered as "Zova.RootSplitViewControllerTavix". Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/SplitViewController.hpp"

namespace zova {

class VestraNavigationDataSource;

class RootSplitViewControllerTavix : public platform::SplitViewController {
public:
    static constexpr const char* ClassName = "Zova.RootSplitViewControllerTavix";
    static constexpr const char* StoryboardIdentifier = "SBIDTavixRootVC";

    RootSplitViewControllerTavix();
    std::string_view className() const override { return ClassName; }

    // As the main scene makes it: with its primary column.
    static std::shared_ptr<RootSplitViewControllerTavix> make();
    // Contributes the screen to the main scene; the app wiring calls it once, before the scene
    // is loaded.
    static bool registerScreen();

    // Where the top-level navigation controllers come from. Held weakly: the root controller,
    // its one source, owns this split view.
    std::shared_ptr<VestraNavigationDataSource> navigationDataSource() const { return navigationDataSource_.lock(); }
    void setNavigationDataSource(const std::shared_ptr<VestraNavigationDataSource>& source);
    // The root screen last shown in the secondary column (written by the menu); none at first.
    std::shared_ptr<platform::ViewController> presentedSupplementaryViewController() const {
        return presentedSupplementaryViewController_;
    }
    void setPresentedSupplementaryViewController(std::shared_ptr<platform::ViewController> controller) {
        presentedSupplementaryViewController_ = std::move(controller);
    }

    // The menu in the primary column; none until the menu's screen exists.
    std::shared_ptr<platform::ViewController> primaryMenuTableViewController() const { return nullptr; }
    // Each shows its screen through the menu; without a menu, nothing.
    void selectDiscoverTab() {}
    void selectForYouTab() {}
    void selectAchievementsTab() {}
    void selectSearchTab() {}

private:
    std::weak_ptr<VestraNavigationDataSource> navigationDataSource_;
    std::shared_ptr<platform::ViewController> presentedSupplementaryViewController_;
};

}  // namespace zova
