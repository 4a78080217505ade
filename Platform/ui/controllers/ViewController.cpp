/*
 * Implements a controller's view loading, its place in the tree of controllers, its appearance
 * states and its safe-area insets. The view is made by the first view() call, which
 * beginAppearanceTransition also makes before a controller appears. Size, trait and appearance
 * changes travel down through children_, while the searches for a navigation, tab or split
 * controller climb the weak parent links. Several methods call shared_from_this, so the controller
 * must already be owned by a shared_ptr when they run, which rules out calling them from a
 * constructor.
 */
#include "Platform/ui/controllers/ViewController.hpp"

#include <algorithm>

#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/layout/LayoutEngine.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/LayoutNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/Presentation.hpp"
#include "Platform/ui/presentations/PresentationController.hpp"

namespace platform {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Children held elsewhere outlive this controller; they get no didMoveToParent call here.
    for (auto& child : children_) child->parent_.reset();
}

CapturePoint<bool>& ViewController::viewWillAppearCapture() {
    // Allocated once and never deleted, so the reference stays valid even while other statics are
    // destroyed at exit.
    static auto* point = new CapturePoint<bool>("ViewController.viewWillAppear");
    return *point;
}
CapturePoint<bool>& ViewController::viewDidAppearCapture() {
    static auto* point = new CapturePoint<bool>("ViewController.viewDidAppear");
    return *point;
}
CapturePoint<bool>& ViewController::viewWillDisappearCapture() {
    static auto* point = new CapturePoint<bool>("ViewController.viewWillDisappear");
    return *point;
}
CapturePoint<bool>& ViewController::viewDidDisappearCapture() {
    static auto* point = new CapturePoint<bool>("ViewController.viewDidDisappear");
    return *point;
}

std::shared_ptr<View> ViewController::view() {
    ui_detail::requireMainThread("ViewController::view");
    // A view given through setView beforehand skips this block, viewDidLoad included. After
    // setView(nullptr) the next call loads again and calls viewDidLoad again.
    if (!view_) {
        loadView();
        // Covers a loadView override that sets no view. Such an override must not call view()
        // before setView, since view_ is still null and the call would recurse.
        if (!view_) setView(std::make_shared<View>());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    // The old view is released before the new one is claimed, so passing the current view again
    // still ends with this controller as its owner.
    if (view_) view_->setOwningController(nullptr);
    view_ = view;
    if (view_) view_->setOwningController(std::static_pointer_cast<Responder>(shared_from_this()));
}

void ViewController::loadView() {
    std::string name(bareClassName());
    if (LayoutResource::exists(name)) {
        auto self = std::static_pointer_cast<ViewController>(shared_from_this());
        // Top-level objects that are not views are passed over; if the resource has no view at
        // all, control falls through to the plain one below.
        for (auto& object : LayoutResource::load(name, self))
            if (auto root = std::dynamic_pointer_cast<View>(object)) {
                setView(root);
                return;
            }
    }
    setView(std::make_shared<View>());
}

void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    // Tells an empty title from one never set: after setTitle("") screenTitle() gives an empty
    // string, before it nullopt.
    hasTitle_ = true;
    if (navigationItem_) navigationItem_->setTitle(title_);
}

std::optional<std::string> ViewController::screenTitle() const {
    return hasTitle_ ? std::optional<std::string>(title_) : std::nullopt;
}

std::optional<std::string> ViewController::navigationItemTitle() const {
    // Does not make the item, so asking for the title leaves the controller unchanged.
    return navigationItem_ ? navigationItem_->title() : std::nullopt;
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<NavigationItem>();
        // Later changes reach the item through setTitle, which forwards an empty title too.
        if (!title_.empty()) navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    ui_detail::requireMainThread("ViewController::addChild");
    if (child->parent().get() == this) return;
    // Leaving the old parent comes first, so the child hears didMoveToParent(nullptr) before
    // willMoveToParent(this). During the latter, parent() is still null.
    if (child->parent()) child->removeFromParent();
    child->willMoveToParent(this);
    children_.push_back(child);
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeFromParent() {
    ui_detail::requireMainThread("ViewController::removeFromParent");
    auto parent = this->parent();
    if (!parent) return;
    // The parent's list may hold the last reference to this controller; self keeps it alive
    // through the erase and the callback.
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    std::erase(parent->children_, self);
    // Cleared before the callback, so an override of didMoveToParent already finds parent() null.
    parent_.reset();
    didMoveToParent(nullptr);
}

namespace {

// The root view and everything in it lay out again with the new safe area.
void safeAreaMoved(const std::shared_ptr<View>& view) {
    // The view is null until it is loaded; the setters below still store the insets for later.
    if (!view) return;
    for (auto& guide : view->layoutGuides())
        if (guide->role() == LayoutGuide::Role::SafeArea && guide->layoutNode().hasVariables())
            LayoutEngine::shared().placementChanged(guide->layoutNode());
    view->setNeedsLayout();
    for (auto& subview : view->subviews()) safeAreaMoved(subview);
}

}  // namespace

void ViewController::setAdditionalSafeAreaInsets(EdgeInsets insets) {
    // Equal insets stop here, which spares a walk through the whole view tree.
    if (insets == additionalInsets_) return;
    additionalInsets_ = insets;
    safeAreaMoved(view_);
}

void ViewController::setContainerInsets(EdgeInsets insets) {
    if (insets == containerInsets_) return;
    containerInsets_ = insets;
    safeAreaMoved(view_);
}

unsigned ViewController::supportedInterfaceOrientations() const {
    auto app = Application::shared();
    // With no application object yet, the answer is the phone's mask.
    bool phone = !app || app->profile().idiom == UserInterfaceIdiom::Phone;
    return phone ? InterfaceOrientationMask::All & ~InterfaceOrientationMask::PortraitUpsideDown
                 : InterfaceOrientationMask::All;
}

void ViewController::viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator) {
    // A copy, because an override may add or remove children while the loop runs.
    auto children = children_;
    for (auto& child : children) child->viewWillTransitionToSize(size, coordinator);
    if (!presented_) return;
    // The presentation controller first: it may resize what it added before the container does.
    if (auto presentation = ui_detail::Presentation::controllerOf(*presented_))
        presentation->viewWillTransitionToSize(size, coordinator);
    presented_->viewWillTransitionToSize(size, coordinator);
}

void ViewController::willTransitionToTraitCollection(const TraitCollection& traits,
                                                     const std::shared_ptr<TransitionCoordinator>& coordinator) {
    auto children = children_;
    for (auto& child : children) child->willTransitionToTraitCollection(traits, coordinator);
    // The local pointer keeps the presented controller alive during its call, even if that call
    // clears presented_.
    if (auto presented = presented_) presented->willTransitionToTraitCollection(traits, coordinator);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller asking for its own finds an
    // outer one or null, not itself.
    for (auto up = parent(); up; up = up->parent())
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(up)) return navigation;
    return nullptr;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    // The title is copied once: a later setTitle does not change this item. After
    // setTabBarItem(nullptr) the next call makes a new one.
    if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto up = parent(); up; up = up->parent())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(up)) return tabs;
    return nullptr;
}

std::shared_ptr<SplitViewController> ViewController::splitViewController() const {
    for (auto up = parent(); up; up = up->parent())
        if (auto split = std::dynamic_pointer_cast<SplitViewController>(up)) return split;
    return nullptr;
}

void ViewController::setSceneOrigin(std::shared_ptr<SceneResource> scene, std::string identifier) {
    scene_ = std::move(scene);
    sceneIdentifier_ = std::move(identifier);
}

void ViewController::performSegue(const std::string& identifier, const std::shared_ptr<Object>& sender) {
    ui_detail::requireMainThread("ViewController::performSegue");
    SceneResource::performSegue(std::static_pointer_cast<ViewController>(shared_from_this()), identifier, sender);
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Keeps the controller alive if a callback or capture hook drops the last other reference.
    auto self = shared_from_this();
    if (appearing) {
        // Only a repeat in the same direction is ignored. From Disappearing, a call with appearing
        // true goes through, so a cancelled disappearance runs will-disappear, will-appear,
        // did-appear with no did-disappear.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        (void)view();
        // Set after the view is loaded, so a viewDidLoad triggered by this call comes before
        // viewWillAppear, and before the callback, so a nested call with the same direction
        // returns at once.
        appearance_ = Appearance::Appearing;
        appearingAnimated_ = animated;
        viewWillAppear(animated);
        viewWillAppearCapture().notify(*this, animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        appearingAnimated_ = animated;
        viewWillDisappear(animated);
        viewWillDisappearCapture().notify(*this, animated);
    }
    // Children are told after this controller, and each checks its own state, so one already in
    // the target state ignores the call.
    if (shouldAutomaticallyForwardAppearanceMethods())
        for (auto child : children_) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto self = shared_from_this();
    // Read before the callbacks, since one of them may begin another transition and overwrite the
    // field.
    bool animated = appearingAnimated_;
    if (appearance_ == Appearance::Appearing) {
        // The state moves on first, so viewDidAppear reads Appeared and a nested
        // endAppearanceTransition does nothing.
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated);
        viewDidAppearCapture().notify(*this, animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated);
        viewDidDisappearCapture().notify(*this, animated);
    } else {
        // No transition is open, as after a begin that was ignored, so the children are not told
        // either.
        return;
    }
    if (shouldAutomaticallyForwardAppearanceMethods())
        for (auto child : children_) child->endAppearanceTransition();
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Uses view_ rather than view(), so walking the responder chain does not load a view. Without
    // a superview the chain goes on to the parent, and ends if there is none.
    if (view_)
        if (auto superview = view_->superview()) return superview;
    return parent();
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    ui_detail::requireMainThread("ViewController::setToolbarItems");
    // Stored whether or not the controller is on top; only the top one of the nearest navigation
    // controller has its toolbar told now.
    toolbarItems_ = std::move(items);
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->topToolbarItemsChanged(animated);
}

}  // namespace platform
