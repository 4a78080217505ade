#pragma once
// The tablet's split view in the regular width: the primary menu beside (or over, or hidden
// from) the top-level screen the learner chose. Beside only in full-screen landscape; the
// primary column is always 320 points; it is its own delegate. The select operations show a
// screen through the menu; without a menu they do nothing. Made by the main scene
// ("SBIDTavixRootVC") with a navigation controller around the menu as its primary column,
// registered as "Zova.RootSplitViewControllerTavix". Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/SplitViewControllerDelegate.hpp"

namespace zova {

class PrimaryMenuTableViewController;
class VestraNavigationDataSource;

class RootSplitViewControllerTavix : public platform::SplitViewController, public platform::SplitViewControllerDelegate {
public:
    static constexpr const char* ClassName = "Zova.RootSplitViewControllerTavix";
    static constexpr const char* StoryboardIdentifier = "SBIDTavixRootVC";
    static constexpr double PrimaryColumnWidth = 320;

    RootSplitViewControllerTavix();
    std::string_view className() const override { return ClassName; }

    // As the main scene makes it: with its primary column around the menu.
    static std::shared_ptr<RootSplitViewControllerTavix> make();
    // Contributes the screen (and the menu's layouts) to the main scene; the app wiring calls it
    // once, before the scene is loaded.
    static bool registerScreen();

    // Where the top-level navigation controllers come from; the menu gets the same. Held weakly:
    // the root controller, its one source, owns this split view.
    std::shared_ptr<VestraNavigationDataSource> navigationDataSource() const { return navigationDataSource_.lock(); }
    void setNavigationDataSource(const std::shared_ptr<VestraNavigationDataSource>& source);
    // The root screen last shown in the secondary column (written by the menu); none at first.
    std::shared_ptr<platform::ViewController> presentedSupplementaryViewController() const {
        return presentedSupplementaryViewController_;
    }
    void setPresentedSupplementaryViewController(std::shared_ptr<platform::ViewController> controller) {
        presentedSupplementaryViewController_ = std::move(controller);
    }

    // The first child navigation controller's root that is the menu; none without one.
    std::shared_ptr<PrimaryMenuTableViewController> primaryMenuTableViewController() const;
    // Each shows its screen through the menu and marks its row; without a menu, nothing.
    void selectDiscoverTab();
    void selectForYouTab();
    void selectAchievementsTab();
    void selectSearchTab();
    // Each presents its screen modally once; no row is marked.
    void selectSavedContentTab();
    void selectProfileTab();

    void viewDidLoad() override;
    void viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    unsigned supportedInterfaceOrientations() const override;
    std::shared_ptr<platform::ViewController> childViewControllerForStatusBarStyle() const override;

    platform::SplitDisplayMode targetDisplayModeForAction(platform::SplitViewController& split) override;
    bool collapseSecondaryOntoPrimary(platform::SplitViewController&, platform::ViewController&, platform::ViewController&) override {
        return true;
    }
    std::optional<unsigned> supportedInterfaceOrientations(const platform::SplitViewController&) override;

private:
    std::weak_ptr<VestraNavigationDataSource> navigationDataSource_;
    std::shared_ptr<platform::ViewController> presentedSupplementaryViewController_;
};

}  // namespace zova
