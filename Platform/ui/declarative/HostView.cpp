/*
 * Shows a tree of declarative nodes inside an ordinary view. A host either owns a graph, built
 * from the root node it was given, or shows one element of a graph passed to it; owner_ tells
 * which, and only an owner feeds the environment into the graph. Changes merely request layout.
 * The layout pass then updates the graph, measures and places the root, delivers preferences and
 * copies the title and bar button to the controller, and repeats while that leaves more to do.
 */
#include "Platform/ui/declarative/HostView.hpp"

#include <unordered_set>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/internal/BarPreferences.hpp"
#include "Platform/ui/declarative/internal/Element.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform::declarative {

namespace {

// Layout rounds while preference observers keep changing state.
constexpr int hostLayoutRounds = 8;

}  // namespace

HostView::HostView() = default;

HostView::~HostView() = default;

// The graph is made once and kept, so a later root is set on the same graph. The context carries
// the environment, host and controller down to the elements.
void HostView::setRootNode(const Node& root) {
    ui_detail::requireMainThread("HostView::setRootNode");
    rootNode_ = root;
    if (!graph_) {
        graph_ = std::make_shared<detail::Graph>();
        owner_ = true;
    }
    detail::Context context;
    context.environment = environment();
    context.host = this;
    context.controller = controller_;
    graph_->setRoot(root, context);
    setNeedsLayout();
}

void HostView::setController(const std::shared_ptr<ViewController>& controller) {
    controller_ = controller;
    // The controller reaches the elements through the context, so the root is set again to pass on
    // the new one.
    if (owner_) setRootNode(rootNode_);
}

void HostView::setDismissAction(DismissAction action) {
    dismiss_ = std::move(action);
    if (owner_) graph_->setEnvironment(environment());
}

EnvironmentValues HostView::environment() const {
    EnvironmentValues values;
    values.dismiss = dismiss_;
    values.openURL.action = [](const std::string& url) { return Application::externalOpenerHook()(url).value_or(false); };
    const auto& traits = traitCollection();
    // Screens never see an unspecified trait: the text size falls back to Large and the width
    // class to Compact.
    values.dynamicTypeSize = traits.preferredContentSizeCategory == ContentSizeCategory::Unspecified
                                 ? ContentSizeCategory::Large
                                 : traits.preferredContentSizeCategory;
    values.horizontalSizeClass = traits.horizontalSizeClass == SizeClass::Unspecified ? SizeClass::Compact : traits.horizontalSizeClass;
    return values;
}

void HostView::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    if (!owner_ || !graph_) return;
    // Other trait changes do not touch the graph. The legibility weight is not among the
    // environment values, yet a change of it takes the same path.
    if (now.preferredContentSizeCategory == previous.preferredContentSizeCategory &&
        now.horizontalSizeClass == previous.horizontalSizeClass && now.legibilityWeight == previous.legibilityWeight)
        return;
    graph_->setEnvironment(environment());
    setNeedsLayout();
}

void HostView::didMoveToWindow() {
    View::didMoveToWindow();
    if (graph_) graph_->checkAppearances();
}

// The element is kept by its weak token, so once it is gone shownElement returns null and layout
// stops early.
void HostView::showElement(std::shared_ptr<detail::Graph> graph, detail::Element* element) {
    graph_ = std::move(graph);
    owner_ = false;
    shown_ = element ? element->token() : nullptr;
    setNeedsLayout();
}

detail::Element* HostView::shownElement() const {
    if (owner_) return graph_ ? graph_->root() : nullptr;
    auto token = shown_.lock();
    return token ? token->element : nullptr;
}

// Makes the subviews follow the order of the collected views. Views managed before and no longer
// wanted go first, but only if they are still in this host. From A, B, C to C, A: B is removed, C
// is moved to index 0, and A is then already in place at 1.
void HostView::syncRootViews() {
    std::vector<std::shared_ptr<View>> views;
    if (auto* root = shownElement()) root->collectViews(views);
    std::unordered_set<const View*> keep;
    for (auto& view : views) keep.insert(view.get());
    for (auto& weak : managed_)
        if (auto view = weak.lock(); view && !keep.contains(view.get()) && view->superview().get() == this) view->removeFromSuperview();
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i]->superview().get() != this) insertSubview(views[i], i);
        else if (i >= subviews().size() || subviews()[i] != views[i]) {
            views[i]->removeFromSuperview();
            insertSubview(views[i], i);
        }
    }
    managed_.assign(views.begin(), views.end());
}

void HostView::layoutSubviews() {
    View::layoutSubviews();
    if (!graph_) return;
    // Actions and observers run during the pass and could replace graph_; this reference keeps the
    // current graph alive until the end.
    auto keep = graph_;
    for (int round = 0; round < hostLayoutRounds; ++round) {
        graph_->update();
        auto* root = shownElement();
        if (!root) return;
        Rect all = bounds();
        Rect safe = all.insetBy(safeAreaInsets());
        // Insets larger than the bounds would give a negative size, so the whole bounds are used
        // instead.
        if (safe.width() < 0 || safe.height() < 0) safe = all;
        Size size = root->measure({safe.width(), safe.height()});
        // The root is centered in the safe area: a size of 200 by 100 in a safe area of 390 by 740
        // starting at y 59 is placed at x 95, y 379.
        Rect rect{safe.minX() + (safe.width() - size.width) / 2, safe.minY() + (safe.height() - size.height) / 2, size.width,
                  size.height};
        {
            detail::AnimationScope animation(layoutAnimation_);
            // Cleared after one use, so later rounds and passes do not take up this animation
            // again.
            layoutAnimation_.reset();
            root->place(rect, detail::Placement{{0, 0}, all, safe});
        }
        // Geometry readers evaluated while placing: their views go in now.
        graph_->update();
        bool heard = graph_->deliverPreferences(this);
        applyBarPreferences();
        // Another round is needed when an observer was called or something became dirty. The limit
        // on rounds ends a loop in which each layout changes the state again.
        if (!heard && !graph_->hasDirty()) break;
    }
}

void HostView::applyBarPreferences() {
    auto controller = controller_.lock();
    auto* root = shownElement();
    if (!controller || !root) return;
    auto title = std::any_cast<std::optional<std::string>>(detail::combinedPreference(*root, detail::navigationTitleKey()));
    // Set only when it differs from the last title shown here, so repeated layouts do not
    // overwrite a title the controller was given elsewhere.
    if (title && title != shownTitle_) controller->setTitle(*title);
    shownTitle_ = title;
    auto button = std::any_cast<std::optional<detail::BarButtonPreference>>(detail::combinedPreference(*root, detail::trailingBarButtonKey()));
    auto item = controller->navigationItem();
    if (!button) {
        // Clears the items only if this host recorded a button, which leaves the controller's own
        // items alone.
        if (!shownButton_.empty()) item->setRightBarButtonItems({});
        shownButton_.clear();
        return;
    }
    // Title and weight together tell whether a new item is needed, for example "Save" against
    // "Save*" for bold.
    std::string shown = button->title + (button->bold ? "*" : "");
    auto action = button->action;
    if (shown != shownButton_ || item->rightBarButtonItems().empty()) {
        auto made = std::make_shared<BarButtonItem>(button->title, button->bold ? BarButtonItem::Style::Done : BarButtonItem::Style::Plain,
                                                    nullptr, Action("barButtonAction"));
        item->setRightBarButtonItem(made);
        shownButton_ = shown;
    }
    // Closures cannot be compared, so the action is renewed in each pass, and the tint with it,
    // without replacing the item.
    auto& current = item->rightBarButtonItems().front();
    current->setTintColor(button->tint);
    current->setAction(Action("barButtonAction", [action](Object*, const Event*) {
        if (action) action();
    }));
}

}  // namespace platform::declarative
