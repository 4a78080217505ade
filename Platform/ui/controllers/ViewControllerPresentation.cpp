// ViewController's presentation: present, dismiss and the sheet's swipe down.

#include <algorithm>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/gestures/PanGesture.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/Presentation.hpp"

namespace platform {

namespace {

// A sheet pulled down this far (or flicked down this fast, points per second) goes.
constexpr double swipeDismissDistance = 100;
constexpr double swipeDismissVelocity = 1000;

std::string nameOf(const ViewController& controller) { return std::string(controller.className()); }

std::size_t indexIn(const View& parent, const View& child) {
    auto& subviews = parent.subviews();
    auto at = std::find_if(subviews.begin(), subviews.end(), [&](auto& v) { return v.get() == &child; });
    return std::size_t(at - subviews.begin());
}

// The change the transition style makes: off (below the window, or transparent) or on.
void placeForTransition(View& view, ViewController::ModalTransitionStyle style, Rect frame, double windowHeight, bool on) {
    if (style == ViewController::ModalTransitionStyle::CrossDissolve)
        view.setAlpha(on ? 1 : 0);
    else
        view.setFrame(on ? frame : Rect{frame.minX(), windowHeight, frame.width(), frame.height()});
}

}  // namespace

namespace ui_detail {

Rect Presentation::frameIn(const Window& window, bool fullScreen) {
    Rect bounds = window.bounds();
    if (fullScreen) return bounds;
    double top = window.safeAreaInsets().top + ViewController::SheetTopGap;
    return {0, top, bounds.width(), std::max(0.0, bounds.height() - top)};
}

void Presentation::installSwipe(ViewController& presented) {
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(presented.shared_from_this());
    auto swipe = GestureRecognizer::make<PanGesture>(nullptr, Action("sheetSwiped", [weak](Object* sender, const Event*) {
        auto controller = weak.lock();
        auto* pan = dynamic_cast<PanGesture*>(sender);
        if (!controller || !pan || !controller->presentation_ || controller->isBeingDismissed()) return;
        auto view = controller->viewIfLoaded();
        auto window = view ? view->window() : nullptr;
        if (!window) return;
        Rect rest = frameIn(*window, false);
        double down = std::max(0.0, pan->translationInView(nullptr).y);
        switch (pan->state()) {
            case GestureRecognizerState::Began:
            case GestureRecognizerState::Changed: view->setFrame(rest.offsetBy(0, down)); break;
            case GestureRecognizerState::Ended: {
                bool far = down >= swipeDismissDistance || pan->velocityInView(nullptr).y >= swipeDismissVelocity;
                if (far && !controller->refusesSwipeDown()) {
                    controller->dismiss(true);
                    break;
                }
                View::animate(ViewController::DismissDuration / 2, [&] { view->setFrame(rest); });
                break;
            }
            default: view->setFrame(rest); break;
        }
    }));
    presented.presentation_->swipe = swipe;
    presented.view()->addGestureRecognizer(swipe);
}

}  // namespace ui_detail

CapturePoint<ViewController&, bool>& ViewController::presentCapture() {
    static auto* point = new CapturePoint<ViewController&, bool>("ViewController.present");
    return *point;
}

CapturePoint<bool>& ViewController::dismissCapture() {
    static auto* point = new CapturePoint<bool>("ViewController.dismiss");
    return *point;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() const {
    auto top = std::const_pointer_cast<ViewController>(std::static_pointer_cast<const ViewController>(shared_from_this()));
    while (auto up = top->parent()) top = up;
    return top;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const { return rootAncestor()->presented_; }

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    for (auto c = std::static_pointer_cast<const ViewController>(shared_from_this()); c; c = c->parent())
        if (auto presenting = c->presenting_.lock()) return presenting;
    return nullptr;
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    ui_detail::requireMainThread("ViewController::setNeedsStatusBarAppearanceUpdate");
    // The bottom of the chain is a window's root, also while a full-screen cover has taken the
    // views in between out of the window.
    auto bottom = std::static_pointer_cast<ViewController>(shared_from_this());
    for (;;) {
        if (auto up = bottom->parent()) bottom = up;
        else if (auto presenting = bottom->presenting_.lock()) bottom = presenting;
        else break;
    }
    for (auto& window : Window::windows())
        if (window->rootViewController() == bottom) window->updateStatusBarAppearance();
}

bool ViewController::refusesSwipeDown() const {
    if (modalInPresentation_) return true;
    return std::any_of(children_.begin(), children_.end(), [](auto& child) {
        return child->appearance() != Appearance::Disappeared && child->refusesSwipeDown();
    });
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    ui_detail::requireMainThread("ViewController::present");
    if (!controller) return;
    auto host = rootAncestor();
    auto hostView = host->viewIfLoaded();
    auto window = hostView ? hostView->window() : nullptr;
    std::string refusal;
    if (host->presented_)
        refusal = nameOf(*host) + " already presents " + nameOf(*host->presented_);
    else if (controller->presenting_.lock() || controller->parent())
        refusal = "it is already presented or a child";
    else if (!window)
        refusal = "the view of " + nameOf(*host) + " is not in a window";
    if (!refusal.empty()) {
        Log::error("ui", "present: " + nameOf(*controller) + " not presented: " + refusal);
        return;
    }
    presentCapture().notify(*this, *controller, animated);

    bool fullScreen = controller->presentationStyle_ == ModalPresentationStyle::FullScreen;
    host->presented_ = controller;
    controller->presenting_ = host;
    controller->presentation_ = std::make_shared<ui_detail::Presentation>();
    controller->presentation_->fullScreen = fullScreen;
    controller->beingPresented_ = true;
    if (fullScreen) host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // A full-screen controller that cannot show in this orientation turns the interface first.
    if (fullScreen) window->turnForTopController();

    auto view = controller->view();
    Rect frame = ui_detail::Presentation::frameIn(*window, fullScreen);
    view->setFrame(frame);
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    window->addSubview(view);
    if (!fullScreen) ui_detail::Presentation::installSwipe(*controller);

    auto finish = [host, controller, fullScreen, completion = std::move(completion)] {
        if (fullScreen) {
            // The covered content leaves the window until the dismissal puts it back.
            if (auto covered = host->viewIfLoaded(); covered && covered->superview()) {
                auto parent = covered->superview();
                controller->presentation_->coveredSuperview = parent;
                controller->presentation_->coveredIndex = indexIn(*parent, *covered);
                covered->removeFromSuperview();
            }
            host->endAppearanceTransition();
        }
        controller->endAppearanceTransition();
        controller->beingPresented_ = false;
        controller->setNeedsStatusBarAppearanceUpdate();
        if (completion) completion();
    };
    if (!animated) {
        finish();
        return;
    }
    auto style = controller->transitionStyle_;
    double height = window->bounds().height();
    placeForTransition(*view, style, frame, height, false);
    View::animate(
        PresentDuration, [&] { placeForTransition(*view, style, frame, height, true); },
        [finish = std::move(finish)](bool) { finish(); });
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    ui_detail::requireMainThread("ViewController::dismiss");
    auto root = rootAncestor();
    std::shared_ptr<ViewController> dismisser, target;
    if (root->presented_) {
        dismisser = root;
        target = root->presented_;
    } else if (auto presenting = root->presenting_.lock()) {
        dismisser = presenting;
        target = root;
    } else {
        return;
    }
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = target; c; c = c->presented_) {
        if (c->beingPresented_ || c->beingDismissed_) {
            Log::error("ui", "dismiss: " + nameOf(*target) + " not dismissed: " + nameOf(*c) + " is in a transition");
            return;
        }
        chain.push_back(c);
    }
    dismissCapture().notify(*this, animated);

    auto top = chain.back();
    for (auto& c : chain) c->beingDismissed_ = true;
    // The dismisser shows again when the bottom of the chain had covered it.
    bool reveals = target->presentation_->fullScreen;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    auto window = top->viewIfLoaded() ? top->viewIfLoaded()->window() : nullptr;
    if (reveals) {
        auto covered = dismisser->view();
        if (auto parent = target->presentation_->coveredSuperview.lock()) {
            if (window) {
                bool presented = dismisser->presentation_ != nullptr;
                covered->setFrame(presented ? ui_detail::Presentation::frameIn(*window, dismisser->presentation_->fullScreen)
                                            : window->bounds());
            }
            parent->insertSubview(covered, std::min(target->presentation_->coveredIndex, parent->subviews().size()));
        }
        dismisser->beginAppearanceTransition(true, animated);
    }
    // Only the top one animates away; what it covered goes at once.
    for (auto& c : chain)
        if (c != top)
            if (auto v = c->viewIfLoaded()) v->removeFromSuperview();

    auto finish = [dismisser, chain, top, reveals, window, completion = std::move(completion)] {
        if (auto v = top->viewIfLoaded()) {
            v->removeFromSuperview();
            v->setAlpha(1);  // after a cross-dissolve, for the next presentation
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
        if (reveals) dismisser->endAppearanceTransition();
        for (auto& c : chain) {
            if (auto& record = c->presentation_; record && record->swipe)
                if (auto v = c->viewIfLoaded()) v->removeGestureRecognizer(record->swipe);
            c->presentation_.reset();
            c->presenting_.reset();
            c->presented_.reset();
            c->beingDismissed_ = false;
        }
        dismisser->presented_.reset();
        if (reveals && window) window->turnForTopController();
        dismisser->setNeedsStatusBarAppearanceUpdate();
        if (completion) completion();
    };
    auto topView = top->viewIfLoaded();
    if (!animated || !window || !topView) {
        finish();
        return;
    }
    auto style = top->transitionStyle_;
    Rect frame = topView->frame();
    double height = window->bounds().height();
    View::animate(
        DismissDuration, [&] { placeForTransition(*topView, style, frame, height, false); },
        [finish = std::move(finish)](bool) { finish(); });
}

std::string ViewController::describeLine() const {
    std::string line(className());
    if (presentation_) line += presentation_->fullScreen ? " presented fullScreen" : " presented sheet";
    return line;
}

}  // namespace platform
