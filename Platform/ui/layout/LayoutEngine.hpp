#pragma once
// The constraint engine of the process (main thread only): one incremental solver for every
// view tree. Activations, constant changes and frame changes of views that translate their
// autoresizing wait for the next pass; a pass installs them (in activation order), measures
// intrinsic sizes and heights for width until they settle, and sets the frames of the views that
// constraints place, rounded to the pixel grid, top-down.
//
// A required constraint that cannot hold with those before it is left out: the most recently
// activated one of the conflict, with one log line naming it and the one it conflicts with.

#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/ui/layout/LayoutSolver.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class View;
class LayoutGuide;
class LayoutConstraint;
struct LayoutNode;

class LayoutEngine {
public:
    static LayoutEngine& shared();

    void activate(LayoutConstraint& constraint);
    void deactivate(LayoutConstraint& constraint);
    void constantChanged(LayoutConstraint& constraint);
    void priorityChanged(LayoutConstraint& constraint);
    void nodeGone(LayoutNode& node);
    void frameChanged(View& view);
    // The view's frame, bounds, centre, transform or display scale changed by other means than
    // the engine: a view that constraints place gets its solved frame back at the next pass.
    void geometryChanged(View& view);
    void placementChanged(LayoutNode& node);
    void intrinsicChanged(View& view);
    void needsUpdateConstraints(View& view);

    bool needsPass() const { return dirty_; }
    void runPass();
    // The view's size with temporary size constraints at the priorities; no frame changes.
    Size fittingSize(View& view, Size target, float horizontalPriority, float verticalPriority);
    // Whether a variable of the view can move without breaking a constraint.
    bool isAmbiguous(View& view);
    // In the tree root's coordinates (scroll offsets ignored), as solved.
    Rect solvedRect(const LayoutNode& node) const;
    LayoutNode& nodeOf(View& view);
    const LayoutSolver& solver() const { return solver_; }

private:
    void ensureVariables(LayoutNode& node);
    void place(LayoutNode& node);
    void unplace(LayoutNode& node);
    void install(LayoutConstraint& constraint);
    void uninstall(LayoutConstraint& constraint);
    void reportConflict(LayoutConstraint& constraint, const LayoutSolver::Definition& definition);
    LayoutSolver::Definition definitionOf(LayoutConstraint& constraint, double& offset);
    bool refreshIntrinsic(LayoutNode& node);
    bool refreshDerived();
    void processPending();
    void applyFrames();
    void markRoots(LayoutNode& node);
    void framePending(LayoutNode& node);

    LayoutSolver solver_;
    // Held while installed, by address: a deactivation finds its entry without a scan.
    std::unordered_map<LayoutConstraint*, std::shared_ptr<LayoutConstraint>> active_;
    std::vector<std::shared_ptr<LayoutConstraint>> pending_;
    std::vector<std::weak_ptr<View>> updateConstraints_;
    // Nodes with variables, each after its superview's.
    std::vector<LayoutNode*> nodes_;
    std::vector<LayoutNode*> watched_;
    void watch(LayoutNode& node);
    // Variable -> the node it belongs to, for the solver's moved variables.
    std::vector<LayoutNode*> byVariable_;
    // Nodes whose frames the next pass sets besides those whose variables moved.
    std::vector<LayoutNode*> framesPending_;
    const LayoutNode* applying_ = nullptr;
    double appliedScreenScale_ = -1;
    unsigned long long nodeOrder_ = 0;
    unsigned long long sequence_ = 0;
    bool dirty_ = false;
    bool running_ = false;
};

}  // namespace platform
