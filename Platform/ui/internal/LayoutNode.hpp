#pragma once
// What the layout engine keeps for one view or guide: its four variables (left and top in the
// coordinates of its tree's root, ignoring scroll offsets; width and height), the solver's
// constraints that place it (its frame while it translates its autoresizing into constraints, a
// guide's insets), its intrinsic-size constraints and the user constraints that name it.

#include <optional>
#include <vector>

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/layout/LayoutSolver.hpp"

namespace platform {

class View;
class LayoutGuide;
class LayoutConstraint;

struct LayoutNode {
    View* view = nullptr;
    LayoutGuide* guide = nullptr;
    LayoutSolver::Variable left = 0, top = 0, width = 0, height = 0;
    bool hasVariables() const { return left != 0; }
    // Placing constraints and the constants they were given.
    std::vector<LayoutSolver::ConstraintId> placing;
    std::vector<double> placingConstants;
    bool placingDirty = true;
    bool translates = true;
    float hugging[2] = {250, 250};
    float compression[2] = {750, 750};
    std::optional<LayoutSolver::ConstraintId> hug[2], compress[2];
    double intrinsic[2] = {-2, -2};
    double measuredWidth = -1;
    bool intrinsicDirty = true;
    EdgeInsets margins{8, 8, 8, 8};
    std::vector<LayoutConstraint*> users;
    // In the engine's list of nodes it looks at in the next pass, which must drop it before it goes.
    bool watched = false;
    // In the engine's list of nodes whose frames the next pass sets (same rule), and where it
    // stands in the engine's order of nodes.
    bool framePending = false;
    unsigned long long order = 0;

    ~LayoutNode();
};

}  // namespace platform
