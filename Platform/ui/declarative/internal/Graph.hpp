#pragma once
// One declarative tree: its root element, the elements marked since the last update, the views to
// sync, the appear and disappear actions due, and the hosts that show parts of it. All trees are
// updated at the end of each main turn, before the windows lay out; a host's layout pass then
// measures and places its part and hears the preferences. Internal; main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/internal/Element.hpp"

namespace platform::declarative::detail {

class Graph : public std::enable_shared_from_this<Graph> {
public:
    Graph();
    ~Graph();

    // The root's node and context (its host, its controller, the environment from its traits).
    void setRoot(const Node& node, const Context& context);
    Element* root() const { return root_.get(); }
    const Context& rootContext() const { return rootContext_; }
    // A new environment for the root: the whole tree is evaluated again.
    void setEnvironment(const EnvironmentValues& environment);

    // A reader changed: evaluated again at the end of the turn (or in the host's layout pass).
    void markDirty(Element& element);
    bool hasDirty() const { return !dirty_.empty() || rootPending_; }
    // Re-evaluates what is marked, parents first, syncs the views, runs the received values and
    // the appear and disappear actions, and again while they mark more (ten rounds at most).
    void update();

    // Elements tell the graph what they need after the update.
    void needsViewSync(Element& element);
    void runAfterUpdate(std::function<void()> work);
    void registerAppearance(Element& element);
    void unregisterAppearance(Element& element);
    // Appear and disappear actions for elements whose host came into or left a window.
    void checkAppearances();
    // User actions (appear, disappear): at the end of the update running now, else at once.
    void queueAction(std::function<void()> action);

    // Preference observers under `host` hear changed values; true when one ran.
    bool deliverPreferences(HostView* host);
    void registerPreferenceObserver(Element& element);
    void unregisterPreferenceObserver(Element& element);

    // Every tree with marked elements updates (the before-layout step of each turn).
    static void updateAll();
    // How many body evaluations ran (for tests and the benchmark).
    static std::uint64_t evaluationCount();
    static void countEvaluation();

private:
    void evaluateMarked();
    std::unique_ptr<Element> root_;
    Context rootContext_;
    Node rootNode_;
    bool rootPending_ = false;
    std::vector<std::weak_ptr<ElementToken>> dirty_;
    std::vector<std::weak_ptr<ElementToken>> syncs_;
    std::vector<std::function<void()>> afterUpdate_;
    std::vector<std::weak_ptr<ElementToken>> appearances_;
    std::vector<std::weak_ptr<ElementToken>> preferenceObservers_;
    std::vector<std::function<void()>> queued_;
    bool updating_ = false;
    bool loggedUnsettled_ = false;
};

}  // namespace platform::declarative::detail
