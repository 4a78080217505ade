/*
 * Turns state changes into re-evaluated trees in one batched step. Changes only store what is new
 * and put the graph on a process-wide list; updateAll, installed as a before-layout step, takes
 * that list and updates each live graph once. An update alternates between evaluating marked
 * elements and running the work and actions this causes, which may mark more. Elements are held by
 * weak token, so one that goes in the meantime is skipped.
 */
#include "Platform/ui/declarative/internal/Graph.hpp"

#include <algorithm>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/declarative/ChangeAnimation.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/TransactionRecord.hpp"

namespace platform::declarative {

// The animation is current only while `changes` runs. Evaluation comes later, under the animation
// each marked element has pending.
void withAnimation(const ChangeAnimation& animation, const std::function<void()>& changes) {
    detail::AnimationScope scope(animation);
    if (changes) changes();
}

}  // namespace platform::declarative

namespace platform::declarative::detail {

namespace {

// Rounds of re-evaluation in one update before the rest waits for the next turn: views that keep
// marking each other never settle.
constexpr int updateRounds = 10;

std::uint64_t evaluations = 0;

// Allocated once and never freed, so the list stays usable while other statics are destroyed at
// exit. A graph may be in it several times.
std::vector<std::weak_ptr<Graph>>& markedGraphs() {
    static auto* graphs = new std::vector<std::weak_ptr<Graph>>();
    return *graphs;
}

void installTurnStep() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ui_detail::addBeforeLayoutStep(&Graph::updateAll);
}

// The list is emptied before the first call, so `f` may append to it; what it adds waits for the
// next pass. Each token is locked just before its call, which skips elements removed by an earlier
// one.
template <class F>
void forLive(std::vector<std::weak_ptr<ElementToken>>& list, F&& f) {
    auto taken = std::move(list);
    list.clear();
    for (auto& weak : taken)
        if (auto token = weak.lock(); token && token->element) f(*token->element);
}

}  // namespace

Graph::Graph() { installTurnStep(); }

Graph::~Graph() {
    // A tree that goes with its host runs no more actions (their owners may be gone).
    updating_ = true;
    // Unmounted here rather than by the member's destructor: root_ is declared first and so
    // destroyed last, after the lists that unmounting elements may still reach. Actions queued now
    // stay in queued_ and are dropped with it.
    if (root_) root_->unmount();
}

void Graph::setRoot(const Node& node, const Context& context) {
    ui_detail::requireMainThread("declarative host: setRoot");
    rootNode_ = node;
    rootContext_ = context;
    rootContext_.graph = this;
    rootPending_ = true;
    // Needs a graph owned by a shared_ptr; otherwise this weak pointer is empty and updateAll
    // passes it over.
    markedGraphs().push_back(weak_from_this());
}

void Graph::setEnvironment(const EnvironmentValues& environment) {
    rootContext_.environment = environment;
    rootPending_ = true;
    markedGraphs().push_back(weak_from_this());
}

// Duplicates are harmless: the first evaluation clears the element's own dirty flag, and
// evaluateMarked skips entries without it.
void Graph::markDirty(Element& element) {
    dirty_.push_back(element.token());
    markedGraphs().push_back(weak_from_this());
}

void Graph::needsViewSync(Element& element) { syncs_.push_back(element.token()); }

void Graph::runAfterUpdate(std::function<void()> work) { afterUpdate_.push_back(std::move(work)); }

void Graph::update() {
    if (updating_) return;
    updating_ = true;
    int round = 0;
    for (;;) {
        // `round` is not reset between passes: if the first settles after 3 rounds, what its
        // actions mark has 7 left.
        for (; round < updateRounds && hasDirty(); ++round) evaluateMarked();
        forLive(syncs_, [](Element& element) { element.syncViews(); });
        // What runs after the views are right: received values, appear and disappear actions.
        auto work = std::move(afterUpdate_);
        afterUpdate_.clear();
        for (auto& w : work) w();
        checkAppearances();
        auto actions = std::move(queued_);
        queued_.clear();
        for (auto& action : actions) action();
        // What they changed is evaluated in this update too, within the rounds.
        if (round >= updateRounds || !hasDirty()) break;
    }
    if (hasDirty()) {
        if (!loggedUnsettled_) {
            loggedUnsettled_ = true;
            Log::error("ui", "declarative: views kept changing state while they were evaluated; the rest waits for the next turn");
        }
        // updateAll has already emptied the list it is working through, so this entry is for its
        // next call.
        markedGraphs().push_back(weak_from_this());
    }
    updating_ = false;
}

void Graph::evaluateMarked() {
    if (rootPending_) {
        rootPending_ = false;
        // An element takes only nodes of its own kind, so another kind needs a new root element.
        if (root_ && root_->node().data()->kind() != rootNode_.data()->kind()) {
            root_->unmount();
            root_.reset();
        }
        if (!root_) {
            root_ = Element::makeFor(rootNode_);
            root_->setLayoutRoot(true);
            syncs_.push_back(root_->token());
        }
        root_->update(nullptr, rootNode_, rootContext_);
        root_->invalidateLayout();
    }
    std::vector<Element*> marked;
    forLive(dirty_, [&](Element& element) { marked.push_back(&element); });
    // With marks at depths 3, 1 and 2, the order is 1, 2, 3; if the first evaluation also
    // refreshes the deepest, that one is not evaluated twice.
    std::stable_sort(marked.begin(), marked.end(), [](Element* a, Element* b) { return a->depth() < b->depth(); });
    // A parent's evaluation may take a marked child with it (and clear its mark) or remove it.
    std::vector<std::weak_ptr<ElementToken>> tokens;
    for (auto* element : marked) tokens.push_back(element->token());
    for (auto& weak : tokens) {
        auto token = weak.lock();
        if (!token || !token->element || !token->element->isDirty()) continue;
        Element& element = *token->element;
        AnimationScope animation(element.takePendingAnimation());
        // Cleared before the refresh, so that a mark made during it survives for the next round.
        element.clearDirty();
        element.refresh();
    }
}

void Graph::registerAppearance(Element& element) { appearances_.push_back(element.token()); }

void Graph::unregisterAppearance(Element& element) {
    std::erase_if(appearances_, [&](const std::weak_ptr<ElementToken>& weak) {
        auto token = weak.lock();
        return !token || token->element == &element;
    });
}

void Graph::checkAppearances() {
    std::erase_if(appearances_, [](const std::weak_ptr<ElementToken>& weak) { return weak.expired(); });
    // Walks a copy, since a check may register or unregister elements.
    auto list = appearances_;
    for (auto& weak : list)
        if (auto token = weak.lock(); token && token->element) token->element->checkAppearance();
}

void Graph::queueAction(std::function<void()> action) {
    // Inside an update they wait for its end (the tree is being changed); outside one they run now.
    if (updating_) queued_.push_back(std::move(action));
    else action();
}

void Graph::registerPreferenceObserver(Element& element) { preferenceObservers_.push_back(element.token()); }

void Graph::unregisterPreferenceObserver(Element& element) {
    std::erase_if(preferenceObservers_, [&](const std::weak_ptr<ElementToken>& weak) {
        auto token = weak.lock();
        return !token || token->element == &element;
    });
}

bool Graph::deliverPreferences(HostView* host) {
    std::erase_if(preferenceObservers_, [](const std::weak_ptr<ElementToken>& weak) { return weak.expired(); });
    // The call stands left of `|| ran`, so observers after the first that ran are still asked.
    bool ran = false;
    auto list = preferenceObservers_;
    for (auto& weak : list)
        if (auto token = weak.lock(); token && token->element && token->element->context().host == host)
            ran = token->element->deliverPreference() || ran;
    return ran;
}

void Graph::updateAll() {
    auto graphs = std::move(markedGraphs());
    markedGraphs().clear();
    // Strong references keep each graph alive until the loop ends, even if another's update
    // releases its owner. A graph marked three times is updated once.
    std::vector<std::shared_ptr<Graph>> live;
    for (auto& weak : graphs)
        if (auto graph = weak.lock(); graph && std::find(live.begin(), live.end(), graph) == live.end()) live.push_back(graph);
    for (auto& graph : live) graph->update();
}

std::uint64_t Graph::evaluationCount() { return evaluations; }

void Graph::countEvaluation() { ++evaluations; }

}  // namespace platform::declarative::detail
