#pragma once
// Two columns: the primary (a menu) and the secondary (the content). The display mode places the
// primary: beside the secondary, over it, or hidden; automatic stands beside when the view is
// wider than tall, else hidden. The primary column is its preferred width clamped between the
// minimum and maximum widths; a preferred width fraction makes the preferred width that share of
// the split's width. The display-mode button's action ("toggleDisplayMode", with the
// split as its target) moves to the delegate's target mode, or toggles the primary (beside in a
// landscape view, over the content otherwise) when the delegate leaves it automatic.
//
// When its horizontal size class becomes compact it collapses to the primary alone: a delegate
// answering collapseSecondaryOntoPrimary true lets the secondary go; otherwise a navigation
// primary gets it pushed (unless it is a navigation controller too) and any other keeps it aside. Back to regular it separates:
// the delegate's primary for expanding (when it gives one) becomes the primary, then the
// delegate's secondary, else the one it kept or pushed. Appearance goes to the children on
// screen. Its describe() line: Split beside|hidden|overlay, or Split collapsed. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/controllers/SplitDisplayMode.hpp"
#include "Platform/ui/controllers/ContainerController.hpp"

namespace platform {

class BarButtonItem;
class SplitViewControllerDelegate;

class SplitViewController : public ContainerController {
public:
    static constexpr double AutomaticDimension = -1;
    // The primary column's width where nothing else decides it.
    static constexpr double DefaultPrimaryColumnWidth = 320;

    SplitViewController();
    ~SplitViewController() override;
    std::string_view className() const override { return "SplitScreen"; }

    // The primary, then the secondary (when there is one on show or kept aside).
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers);
    std::shared_ptr<ViewController> primaryViewController() const { return primary_; }
    std::shared_ptr<ViewController> secondaryViewController() const { return secondary_; }

    SplitDisplayMode preferredDisplayMode() const { return preferred_; }
    // The current mode follows it at once (and after each change of size).
    void setPreferredDisplayMode(SplitDisplayMode mode);
    // Never Automatic.
    SplitDisplayMode displayMode() const { return current_; }

    double minimumPrimaryColumnWidth() const { return minimumWidth_; }
    void setMinimumPrimaryColumnWidth(double width);
    double maximumPrimaryColumnWidth() const { return maximumWidth_; }
    void setMaximumPrimaryColumnWidth(double width);
    // A share of the split's width (0 ... 1), or AutomaticDimension for the default width; the
    // minimum and maximum still clamp it.
    double preferredPrimaryColumnWidthFraction() const { return widthFraction_; }
    void setPreferredPrimaryColumnWidthFraction(double fraction);
    double primaryColumnWidth() const;

    bool isCollapsed() const { return collapsed_; }

    std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SplitViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // The display-mode button, made on first use: a plain item whose target is the split and
    // whose action is DisplayModeActionName; the app gives it its image and label and puts it in a
    // bar.
    static constexpr const char* DisplayModeActionName = "toggleDisplayMode";
    std::shared_ptr<BarButtonItem> displayModeButtonItem();

    // In the primary column, unless the delegate deals with it: pushed onto a navigation primary,
    // else it becomes the primary.
    void showViewController(const std::shared_ptr<ViewController>& controller, Object* sender);
    // In the secondary column; collapsed, pushed onto a navigation primary (else it replaces the
    // one kept aside).
    void showDetailViewController(const std::shared_ptr<ViewController>& controller, Object* sender);

    // The delegate's answer, else all four.
    unsigned supportedInterfaceOrientations() const override;
    // The child whose status bar shows: the secondary, or the primary while collapsed.
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override {
        return childViewControllerForStatusBarStyle();
    }

    void loadView() override;
    // Collapses first when it is about to show in a compact width.
    void viewWillAppear(bool animated) override;

private:
    std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const override;
    SplitDisplayMode resolve(SplitDisplayMode mode) const;
    void toggleDisplayMode();
    void sizeClassChanged();
    void collapse();
    void separate();
    void layoutColumns();
    void place(const std::shared_ptr<ViewController>& controller);
    void setCurrent(SplitDisplayMode mode);
    void adopt(const std::shared_ptr<ViewController>& controller);
    void letGo(const std::shared_ptr<ViewController>& controller);
    void replacePrimary(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<ViewController> primary_;
    std::shared_ptr<ViewController> secondary_;
    // Pushed onto a navigation primary by the split's own collapse.
    std::weak_ptr<ViewController> pushedSecondary_;
    SplitDisplayMode preferred_ = SplitDisplayMode::Automatic;
    SplitDisplayMode current_ = SplitDisplayMode::PrimaryHidden;
    double minimumWidth_ = AutomaticDimension;
    double maximumWidth_ = AutomaticDimension;
    double widthFraction_ = AutomaticDimension;
    bool collapsed_ = false;
    Size laidOutSize_;
    std::weak_ptr<SplitViewControllerDelegate> delegate_;
    std::shared_ptr<BarButtonItem> displayModeItem_;
};

}  // namespace platform
