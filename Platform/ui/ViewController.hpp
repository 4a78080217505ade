#pragma once
// A view controller: loads its view on first use (loadView, then viewDidLoad once), hears its
// appearance in order (will, then did; balanced: no did without its will, no second appear while
// it is visible), lays out around its root view (viewWillLayoutSubviews, viewDidLayoutSubviews)
// and holds child controllers. Its root view's next responder is the controller; the controller's
// is the root view's superview. Parents are held weakly. Main thread only.
//
// Appearance is forwarded to the children unless a container decides which child is visible
// (shouldAutomaticallyForwardAppearanceMethods). The four appearance capture points hear each
// call after the controller's own.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/CaptureHooks.hpp"
#include "Platform/ui/OutletHolder.hpp"
#include "Platform/ui/Responder.hpp"

namespace platform {

class View;
class NavigationController;
class SceneResource;
class Segue;
class SplitViewController;
class TabBarController;
class TabBarItem;

class ViewController : public Responder, public OutletHolder {
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;
    std::string_view className() const override { return "ViewController"; }

    // Loads the view when it is not loaded yet.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<View>& view);
    // The layout resource named after the class when there is one (its first top-level view),
    // else a plain view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Containment: addChild calls the child's willMoveToParent(this) (the caller calls its
    // didMoveToParent when the child's view is in place); removeFromParent calls
    // didMoveToParent(none) (the caller calls willMoveToParent(none) first).
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void addChild(const std::shared_ptr<ViewController>& child);
    void removeFromParent();
    virtual void willMoveToParent(ViewController* /*parent*/) {}
    virtual void didMoveToParent(ViewController* /*parent*/) {}
    // True from a push's willMoveToParent to its didMoveToParent, and through a pop.
    bool isMovingToParent() const { return movingTo_; }
    bool isMovingFromParent() const { return movingFrom_; }
    // The nearest navigation controller up the parents.
    std::shared_ptr<NavigationController> navigationController() const;

    Appearance appearance() const { return appearance_; }
    // Starts or ends an appearance change and forwards it to the children (when this controller
    // forwards automatically); a call that would unbalance the order is ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    std::shared_ptr<Responder> nextResponder() const override;

    // Tabs, split views and scene resources.
    // Made on first use, with the title.
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // The nearest of each up the parents.
    std::shared_ptr<TabBarController> tabBarController() const;
    std::shared_ptr<SplitViewController> splitViewController() const;
    // The scene that made this controller and its identifier there (none for one made in code).
    std::shared_ptr<SceneResource> sceneResource() const { return scene_; }
    const std::string& sceneIdentifier() const { return sceneIdentifier_; }
    void setSceneOrigin(std::shared_ptr<SceneResource> scene, std::string identifier);
    // The scene's segue of that identifier from this controller: shouldPerformSegue, then
    // prepareForSegue with the destination, then the destination shows. An identifier the scene
    // does not have logs one line and does nothing.
    void performSegue(const std::string& identifier, const std::shared_ptr<Object>& sender);
    virtual bool shouldPerformSegue(const std::string& /*identifier*/, Object* /*sender*/) { return true; }
    virtual void prepareForSegue(Segue& /*segue*/, Object* /*sender*/) {}

    static CapturePoint<bool>& viewWillAppearCapture();
    static CapturePoint<bool>& viewDidAppearCapture();
    static CapturePoint<bool>& viewWillDisappearCapture();
    static CapturePoint<bool>& viewDidDisappearCapture();

protected:
    friend class NavigationController;
    void setMoving(bool to, bool from) {
        movingTo_ = to;
        movingFrom_ = from;
    }

private:
    std::shared_ptr<View> view_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::string title_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearingAnimated_ = false;
    bool movingTo_ = false;
    bool movingFrom_ = false;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::shared_ptr<SceneResource> scene_;
    std::string sceneIdentifier_;
};

}  // namespace platform
