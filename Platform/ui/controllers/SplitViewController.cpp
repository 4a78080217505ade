/*
 * Arranges one or two child controllers as columns in a container view and switches between a
 * two-column and a one-column state with the horizontal size class. The container reports layout
 * passes and trait changes through callbacks that lead to layoutColumns() and sizeClassChanged().
 * Column frames are set only in layoutColumns(), which works out the mode afresh only when the
 * size differs from laidOutSize_, so a mode chosen with the button lasts until the next resize.
 * Whoever changes a child on screen must keep the parent and appearance calls paired around the
 * view change.
 */
#include "Platform/ui/controllers/SplitViewController.hpp"

#include <algorithm>
#include <functional>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/ContainerView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/SplitViewControllerDelegate.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// One column's controller replaced by another, the calls balanced: the old one told it leaves,
// both appearances begun, the old view taken out, the new one installed (put in its slot, placed,
// laid out), the appearances ended, the old one let go and the new one told it has arrived.
void swapColumn(ViewController& split, bool visible, const std::shared_ptr<ViewController>& old,
                const std::shared_ptr<ViewController>& controller, const std::function<void()>& install) {
    // The parameter refers to primary_ or secondary_ itself, which install() overwrites. The copy
    // keeps the outgoing controller at hand, and alive, for the closing calls below.
    auto leaving = old;
    if (leaving) leaving->willMoveToParent(nullptr);
    split.addChild(controller);
    if (visible) {
        if (leaving) leaving->beginAppearanceTransition(false, false);
        controller->beginAppearanceTransition(true, false);
    }
    // viewIfLoaded() avoids loading a view merely to remove it, and the superview test leaves
    // alone a view that already sits in another container.
    if (auto view = leaving ? leaving->viewIfLoaded() : nullptr; view && view->superview() == split.viewIfLoaded())
        view->removeFromSuperview();
    install();
    if (visible) {
        if (leaving) leaving->endAppearanceTransition();
        controller->endAppearanceTransition();
    }
    if (leaving) leaving->removeFromParent();
    controller->didMoveToParent(&split);
}

}  // namespace

SplitViewController::SplitViewController() {
    // Declared under the name that the display-mode button's action carries; the button has this
    // split as its target, so a tap ends up in toggleDisplayMode().
    declareAction(DisplayModeActionName, [this](Object*, const Event*) { toggleDisplayMode(); });
}

SplitViewController::~SplitViewController() = default;

std::shared_ptr<BarButtonItem> SplitViewController::displayModeButtonItem() {
    // Built on first request rather than in the constructor, because shared_from_this() needs an
    // owning shared_ptr and none exists during construction. Later calls return the same item.
    if (!displayModeItem_)
        displayModeItem_ = std::make_shared<BarButtonItem>("", BarButtonItem::Style::Plain, shared_from_this(),
                                                           Action(DisplayModeActionName));
    return displayModeItem_;
}

void SplitViewController::loadView() {
    auto container = std::make_shared<ContainerView>("Split");
    // The container becomes this controller's view, so callbacks that owned the split would keep
    // both alive in a cycle. Each one locks the weak pointer and does nothing once the split is
    // gone.
    std::weak_ptr<SplitViewController> weakSelf = std::static_pointer_cast<SplitViewController>(shared_from_this());
    container->onLayout = [weakSelf] {
        if (auto self = weakSelf.lock()) self->layoutColumns();
    };
    container->onTraitsChange = [weakSelf](const TraitCollection& previous) {
        auto self = weakSelf.lock();
        if (self && self->view()->traitCollection().horizontalSizeClass != previous.horizontalSizeClass)
            self->sizeClassChanged();
    };
    container->onDescribe = [weakSelf](DescribeNode& node) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (self->collapsed_) {
            node.addWord("collapsed");
            return;
        }
        // current_ holds a resolved mode, not Automatic, so the default case stands for
        // PrimaryHidden.
        switch (self->current_) {
            case SplitDisplayMode::PrimaryBeside: node.addWord("beside"); break;
            case SplitDisplayMode::PrimaryOverlay: node.addWord("overlay"); break;
            default: node.addWord("hidden"); break;
        }
    };
    setView(container);
    // Controllers set before the view existed were turned away by place(), which does nothing
    // without a container; their views go in now.
    for (auto& controller : childrenOnScreen()) place(controller);
}

std::vector<std::shared_ptr<ViewController>> SplitViewController::viewControllers() const {
    std::vector<std::shared_ptr<ViewController>> all;
    if (primary_) all.push_back(primary_);
    if (secondary_) all.push_back(secondary_);
    return all;
}

// A secondary kept aside while collapsed is listed by viewControllers() but not here, so it stays
// a child without having its view placed.
std::vector<std::shared_ptr<ViewController>> SplitViewController::childrenOnScreen() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    if (primary_) shown.push_back(primary_);
    if (secondary_ && !collapsed_) shown.push_back(secondary_);
    return shown;
}

void SplitViewController::adopt(const std::shared_ptr<ViewController>& controller) {
    addChild(controller);
    controller->didMoveToParent(this);
}

// Sends no appearance calls. Callers either pass a controller that is off screen, send the calls
// themselves, or, as in collapse(), want its appearance to carry on elsewhere.
void SplitViewController::letGo(const std::shared_ptr<ViewController>& controller) {
    if (controller->parent().get() != this) return;  // another container has taken it
    controller->willMoveToParent(nullptr);
    if (auto view = controller->viewIfLoaded(); view && view->superview() == viewIfLoaded()) view->removeFromSuperview();
    controller->removeFromParent();
}

// Keeps the primary's view above the secondary's whatever the order of calls, which the overlay
// mode relies on: the secondary goes in at index 0, the primary at the end or, if already inside,
// to the front. Since this compares with primary_, that member must be up to date before the call.
void SplitViewController::place(const std::shared_ptr<ViewController>& controller) {
    auto container = viewIfLoaded();
    if (!container) return;
    auto view = controller->view();
    bool isPrimary = controller == primary_;
    if (view->superview() != container) container->insertSubview(view, isPrimary ? container->subviews().size() : 0);
    else if (isPrimary) container->bringSubviewToFront(view);
}

void SplitViewController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers) {
    ui_detail::requireMainThread("SplitViewController::setViewControllers");
    // Child and delegate callbacks may drop the last outside reference to the split; this one
    // keeps it alive until the method returns.
    auto self = shared_from_this();
    // Two comparisons run side by side: before and after tell whose view is on screen, oldAll and
    // controllers tell who is a child. In two columns, going from [A, B] to [A, C] makes B leave
    // and C arrive, while A gets no appearance or parent calls.
    auto before = childrenOnScreen();
    auto oldAll = viewControllers();
    primary_ = controllers.empty() ? nullptr : controllers[0];
    secondary_ = controllers.size() > 1 ? controllers[1] : nullptr;
    // Forgets a secondary pushed by an earlier collapse, so that separate() does not pull it out
    // of the stack and put it over the new choice.
    pushedSecondary_.reset();
    auto after = childrenOnScreen();
    auto has = [](const std::vector<std::shared_ptr<ViewController>>& list, const std::shared_ptr<ViewController>& c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    bool visible = isOnScreen();
    std::vector<std::shared_ptr<ViewController>> leaving, arriving;
    for (auto& c : before)
        if (!has(after, c)) leaving.push_back(c);
    for (auto& c : after)
        if (!has(before, c)) arriving.push_back(c);
    if (visible) {
        for (auto& c : leaving) c->beginAppearanceTransition(false, false);
        for (auto& c : arriving) c->beginAppearanceTransition(true, false);
    }
    for (auto& c : oldAll)
        if (!has(controllers, c)) letGo(c);
    // Covers a controller that stays a child but goes off screen, which letGo() did not touch:
    // collapsed, going from [A] to [C, A] turns A into the secondary kept aside, and its view must
    // still come out.
    for (auto& c : leaving)
        if (auto view = c->viewIfLoaded(); view && view->superview() == viewIfLoaded()) view->removeFromSuperview();
    for (auto& c : controllers)
        if (!has(oldAll, c)) adopt(c);
    for (auto& c : after) place(c);
    if (visible) {
        for (auto& c : leaving) c->endAppearanceTransition();
        for (auto& c : arriving) c->endAppearanceTransition();
    }
    if (auto container = viewIfLoaded()) container->setNeedsLayout();
}

SplitDisplayMode SplitViewController::resolve(SplitDisplayMode mode) const {
    // The comparison is strict: 1024 by 768 gives beside, while 768 by 1024 and a square both give
    // hidden.
    if (mode != SplitDisplayMode::Automatic) return mode;
    return laidOutSize_.width > laidOutSize_.height ? SplitDisplayMode::PrimaryBeside : SplitDisplayMode::PrimaryHidden;
}

void SplitViewController::setPreferredDisplayMode(SplitDisplayMode mode) {
    preferred_ = mode;
    // Takes the present bounds first, so that Automatic is decided on them and not on the size of
    // the last layout.
    if (auto container = viewIfLoaded()) laidOutSize_ = container->bounds().size;
    setCurrent(resolve(mode));
}

// While collapsed the mode is only stored, and separate() later works it out again from
// preferred_.
void SplitViewController::setCurrent(SplitDisplayMode mode) {
    current_ = mode;
    if (viewIfLoaded() && !collapsed_) layoutColumns();
}

void SplitViewController::setMinimumPrimaryColumnWidth(double width) {
    minimumWidth_ = width;
    if (auto container = viewIfLoaded()) container->setNeedsLayout();
}

void SplitViewController::setMaximumPrimaryColumnWidth(double width) {
    maximumWidth_ = width;
    if (auto container = viewIfLoaded()) container->setNeedsLayout();
}

void SplitViewController::setPreferredPrimaryColumnWidthFraction(double fraction) {
    // AutomaticDimension is -1 and has to skip the clamp, which would turn it into a width of 0.
    widthFraction_ = fraction == AutomaticDimension ? fraction : std::clamp(fraction, 0.0, 1.0);
    if (auto container = viewIfLoaded()) container->setNeedsLayout();
}

// The order of the limits matters: the maximum is applied after the minimum and wins if they
// conflict, and the container's width caps both. A fraction of 0.4 in a 1000-wide split gives 400,
// or 350 with a maximum of 350. With no view or a zero width the fraction cannot be applied and
// the default of 320 is the starting point.
double SplitViewController::primaryColumnWidth() const {
    double width = DefaultPrimaryColumnWidth;
    if (auto container = viewIfLoaded(); widthFraction_ != AutomaticDimension && container && container->bounds().width() > 0)
        width = widthFraction_ * container->bounds().width();
    if (minimumWidth_ != AutomaticDimension) width = std::max(width, minimumWidth_);
    if (maximumWidth_ != AutomaticDimension) width = std::min(width, maximumWidth_);
    if (auto container = viewIfLoaded(); container && container->bounds().width() > 0)
        width = std::min(width, container->bounds().width());
    return width;
}

void SplitViewController::toggleDisplayMode() {
    auto self = shared_from_this();
    SplitDisplayMode target = SplitDisplayMode::Automatic;
    if (auto delegate = this->delegate()) target = delegate->targetDisplayModeForAction(*this);
    // Automatic from the delegate, or no delegate, means a plain toggle: either visible mode goes
    // to hidden, and hidden goes to beside or overlay by the shape of the last layout. preferred_
    // is left as it was, so the next change of size returns to it.
    if (target == SplitDisplayMode::Automatic) {
        bool landscape = laidOutSize_.width > laidOutSize_.height;
        target = current_ != SplitDisplayMode::PrimaryHidden ? SplitDisplayMode::PrimaryHidden
                 : landscape                                 ? SplitDisplayMode::PrimaryBeside
                                                             : SplitDisplayMode::PrimaryOverlay;
    }
    setCurrent(target);
}

void SplitViewController::layoutColumns() {
    auto container = viewIfLoaded();
    if (!container) return;
    Rect bounds = container->bounds();
    // Only a real change of size resets the mode to the preferred one; repeated passes at the same
    // size keep what the button or the delegate chose.
    if (bounds.size != laidOutSize_) {
        laidOutSize_ = bounds.size;
        current_ = resolve(preferred_);
    }
    for (auto& controller : childrenOnScreen()) place(controller);
    if (collapsed_) {
        if (primary_) primary_->view()->setFrame(bounds);
        return;
    }
    double width = primaryColumnWidth();
    double height = bounds.height();
    if (primary_) {
        // A hidden primary keeps its full width and sits just outside the left edge, from -320 to
        // 0 at the default width.
        double x = current_ == SplitDisplayMode::PrimaryHidden ? -width : 0;
        primary_->view()->setFrame({x, 0, width, height});
    }
    if (secondary_) {
        // Only beside narrows the secondary: 1000 wide with a 320 primary, it starts at 320 and is
        // 680 wide. Hidden, overlay or a missing primary give it the whole bounds.
        bool beside = current_ == SplitDisplayMode::PrimaryBeside && primary_;
        secondary_->view()->setFrame(beside ? Rect{width, 0, bounds.width() - width, height} : bounds);
    }
}

void SplitViewController::viewWillAppear(bool animated) {
    auto container = view();
    // Before the container is in a window, the current traits stand in for its own. Collapsing
    // ahead of the base call means childrenOnScreen() already leaves the secondary out when
    // appearance is passed on.
    auto traits = container->window() ? container->traitCollection() : TraitCollection::current();
    if (traits.horizontalSizeClass == SizeClass::Compact && !collapsed_) collapse();
    ContainerController::viewWillAppear(animated);
}

// The collapsed_ tests make a repeated report of the same class harmless, and a class that is
// neither compact nor regular changes nothing.
void SplitViewController::sizeClassChanged() {
    auto horizontal = view()->traitCollection().horizontalSizeClass;
    if (horizontal == SizeClass::Compact && !collapsed_) collapse();
    else if (horizontal == SizeClass::Regular && collapsed_) separate();
}

void SplitViewController::collapse() {
    auto self = shared_from_this();
    collapsed_ = true;
    auto secondary = secondary_;
    if (secondary && primary_) {
        bool visible = isOnScreen();
        auto delegate = this->delegate();
        bool handled = delegate && delegate->collapseSecondaryOntoPrimary(*this, *secondary, *primary_);
        // A navigation secondary is not stacked inside the primary's navigation: it waits aside.
        auto navigation = std::dynamic_pointer_cast<NavigationController>(primary_);
        if (std::dynamic_pointer_cast<NavigationController>(secondary)) navigation.reset();
        // The secondary leaves the screen in both cases here, but only a handled one also leaves
        // the split. One kept aside remains in secondary_ as a child, so it gets no parent calls.
        if (handled || !navigation) {
            if (handled) secondary->willMoveToParent(nullptr);
            if (visible) secondary->beginAppearanceTransition(false, false);
            if (auto view = secondary->viewIfLoaded(); view && view->superview() == viewIfLoaded())
                view->removeFromSuperview();
            if (visible) secondary->endAppearanceTransition();
            if (handled) {
                secondary->removeFromParent();
                secondary_ = nullptr;
            }
        } else {
            // Into the navigation stack, still on screen: its appearance carries on there.
            letGo(secondary);
            secondary_ = nullptr;
            // The push comes after letGo(), so the controller has left the split before the
            // navigation controller takes it; the local pointer keeps it alive in between.
            // pushedSecondary_ then lets separate() find it again, and being weak it does not hold
            // on to a controller that has since been popped and released.
            navigation->pushViewController(secondary, false);
            pushedSecondary_ = secondary;
        }
    }
    layoutColumns();
    setNeedsStatusBarAppearanceUpdate();
}

void SplitViewController::separate() {
    auto self = shared_from_this();
    collapsed_ = false;
    std::shared_ptr<ViewController> next;
    if (auto delegate = this->delegate()) {
        // The primary is replaced first, so the delegate is asked for a secondary with the new
        // primary already in place.
        if (auto expanding = delegate->primaryViewControllerForExpanding(*this)) replacePrimary(expanding);
        if (primary_) next = delegate->separateSecondaryFromPrimary(*this, *primary_);
    }
    auto pushed = pushedSecondary_.lock();
    pushedSecondary_.reset();
    if (!next && pushed)
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(primary_)) {
            auto stack = navigation->viewControllers();
            auto at = std::find(stack.begin(), stack.end(), pushed);
            // Takes back the pushed secondary along with everything above it: from [Menu, Detail,
            // More] with Detail pushed, the stack becomes [Menu], Detail becomes the secondary and
            // More is dropped. A pushed controller that is now the root stays, since removing it
            // would empty the stack.
            if (at != stack.end() && at != stack.begin()) {
                stack.erase(at, stack.end());
                navigation->setViewControllers(stack, false);
                next = pushed;
            }
        }
    if (!next) next = secondary_;
    bool visible = isOnScreen();
    if (next) {
        // A secondary kept aside is still a child, so it needs only its view and the appearance
        // calls; one from the delegate or the navigation stack also has to be added as a child.
        bool arrives = next != secondary_;
        if (arrives) {
            if (secondary_) letGo(secondary_);
            addChild(next);
        }
        secondary_ = next;
        if (visible) next->beginAppearanceTransition(true, false);
        place(next);
        if (visible) next->endAppearanceTransition();
        if (arrives) next->didMoveToParent(this);
    }
    if (auto container = viewIfLoaded()) laidOutSize_ = container->bounds().size;
    current_ = resolve(preferred_);
    layoutColumns();
    setNeedsStatusBarAppearanceUpdate();
}

void SplitViewController::replacePrimary(const std::shared_ptr<ViewController>& controller) {
    if (!controller || controller == primary_) return;
    // The new primary is stored before place() runs, because place() compares with primary_ to
    // decide which view goes on top.
    swapColumn(*this, isOnScreen(), primary_, controller, [this, controller] {
        primary_ = controller;
        place(controller);
        layoutColumns();
    });
}

void SplitViewController::showViewController(const std::shared_ptr<ViewController>& controller, Object* sender) {
    ui_detail::requireMainThread("SplitViewController::showViewController");
    auto self = shared_from_this();
    if (!controller || controller == primary_) return;
    if (auto delegate = this->delegate(); delegate && delegate->showViewController(*this, controller, sender)) return;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(primary_)) {
        navigation->pushViewController(controller, true);
        return;
    }
    replacePrimary(controller);
    setNeedsStatusBarAppearanceUpdate();
}

void SplitViewController::showDetailViewController(const std::shared_ptr<ViewController>& controller, Object*) {
    ui_detail::requireMainThread("SplitViewController::showDetailViewController");
    auto self = shared_from_this();
    if (!controller || controller == secondary_) return;
    // Without a navigation primary, the new controller only takes the place kept aside: it becomes
    // a child with no view placed and no appearance calls until separate() shows it.
    if (collapsed_) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(primary_)) {
            navigation->pushViewController(controller, true);
            return;
        }
        if (secondary_) letGo(secondary_);
        secondary_ = controller;
        adopt(controller);
        return;
    }
    swapColumn(*this, isOnScreen(), secondary_, controller, [this, controller] {
        secondary_ = controller;
        place(controller);
        layoutColumns();
    });
    setNeedsStatusBarAppearanceUpdate();
}

unsigned SplitViewController::supportedInterfaceOrientations() const {
    // The answer is optional, so a mask of 0 still counts as one; only an empty optional falls
    // through to all orientations.
    if (auto delegate = this->delegate())
        if (auto mask = delegate->supportedInterfaceOrientations(*this)) return *mask;
    return InterfaceOrientationMask::All;
}

std::shared_ptr<ViewController> SplitViewController::childViewControllerForStatusBarStyle() const {
    // Two columns without a secondary fall back to the primary, so the status bar still follows a
    // child.
    return collapsed_ ? primary_ : secondary_ ? secondary_ : primary_;
}

}  // namespace platform
