/*
 * Turns active constraints into solver equations and the solution back into view frames.
 * Activations and changes to views are recorded in queues and dirty flags; runPass then works in
 * rounds, installing queued constraints, refreshing placement and intrinsic sizes and applying
 * frames, until a round changes nothing or the limit is reached. A view or guide that takes part
 * has a LayoutNode with four solver variables, left, top, width and height, measured from the
 * root's origin. The engine's lists hold nodes as raw pointers, so a node has to be withdrawn
 * through nodeGone before it dies.
 */
#include "Platform/ui/layout/LayoutEngine.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/LayoutNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

// Intrinsic sizes and heights for width that keep changing after this many solves are left as
// they are: a view whose measured height moves its own width would otherwise never end.
constexpr int maxDerivedRounds = 10;

using Solver = LayoutSolver;
using Terms = std::vector<Solver::Term>;

// Null for a null item and for an object that is neither a view nor a guide; install relies on
// this to notice items that are gone.
LayoutNode* layoutNodeOf(Object* item) {
    if (auto* view = dynamic_cast<View*>(item)) return &view->layoutNode();
    if (auto* guide = dynamic_cast<LayoutGuide*>(item)) return &guide->layoutNode();
    return nullptr;
}

// A guide takes the direction of its owning view, and without one counts as left to right.
bool isRightToLeft(const LayoutNode& node) {
    const View* view = node.view;
    if (!view && node.guide) view = node.guide->owningView().get();
    return view && view->effectiveLayoutDirection() == TraitLayoutDirection::RightToLeft;
}

// The attribute as terms over the node's variables plus a constant part.
double attributeTerms(const LayoutNode& node, LayoutAttribute attribute, double scale, Terms& terms) {
    // The scale is 1 for the first item and minus the multiplier for the second, which brings both
    // sides of the relation onto one side.
    auto add = [&](Solver::Variable v, double c) { terms.push_back({v, c * scale}); };
    // Right to left, leading and trailing count from the right edge leftwards, so a leading
    // constant of 20 still moves inwards.
    bool mirrored = (attribute == LayoutAttribute::Leading || attribute == LayoutAttribute::Trailing) &&
                    isRightToLeft(node);
    // Leading becomes -(left + width) and trailing -left. With leading == leading + 20 this gives
    // -(l + w) == -(L + W) + 20, so the item's right edge lies 20 to the left of the other's.
    if (mirrored) {
        add(node.left, -1);
        if (attribute == LayoutAttribute::Leading) add(node.width, -1);
        return 0;
    }
    if (attribute == LayoutAttribute::Leading) attribute = LayoutAttribute::Left;
    if (attribute == LayoutAttribute::Trailing) attribute = LayoutAttribute::Right;
    switch (attribute) {
        case LayoutAttribute::Left: add(node.left, 1); return 0;
        case LayoutAttribute::Right: add(node.left, 1), add(node.width, 1); return 0;
        case LayoutAttribute::Top: add(node.top, 1); return 0;
        case LayoutAttribute::Bottom: add(node.top, 1), add(node.height, 1); return 0;
        case LayoutAttribute::Width: add(node.width, 1); return 0;
        case LayoutAttribute::Height: add(node.height, 1); return 0;
        case LayoutAttribute::CenterX: add(node.left, 1), add(node.width, 0.5); return 0;
        case LayoutAttribute::CenterY: add(node.top, 1), add(node.height, 0.5); return 0;
        // A baseline is an edge plus a fixed distance. The distance is no variable, so it is
        // returned as the constant part, scaled like the terms; a guide has none and uses its top
        // edge.
        case LayoutAttribute::FirstBaseline:
            add(node.top, 1);
            return node.view ? node.view->firstBaselineOffsetFromTop() * scale : 0;
        // Measured up from the bottom edge, hence the minus sign.
        case LayoutAttribute::LastBaseline:
            add(node.top, 1), add(node.height, 1);
            return node.view ? -node.view->lastBaselineOffsetFromBottom() * scale : 0;
        default: return 0;
    }
}

Solver::Relation solverRelation(LayoutRelation relation) {
    switch (relation) {
        case LayoutRelation::Equal: return Solver::Relation::Equal;
        case LayoutRelation::LessThanOrEqual: return Solver::Relation::LessOrEqual;
        case LayoutRelation::GreaterThanOrEqual: return Solver::Relation::GreaterOrEqual;
    }
    return Solver::Relation::Equal;
}

// 749.6 becomes 750, and 0 becomes 1. The floor of 1 keeps constraints above the priority 0 that
// isAmbiguous uses for its probes.
int solverPriority(float priority) { return std::clamp(int(std::lround(priority)), 1, Solver::Required); }

// The view's own trait comes first, then the application's screen, then 1, so callers can divide
// by the result.
double pixelScaleOf(const View& view) {
    double scale = view.traitCollection().displayScale;
    if (scale <= 0)
        if (auto app = Application::shared()) scale = app->screenScale();
    return scale > 0 ? scale : 1;
}

// At a scale of 2, 10.3 becomes round(20.6) / 2 = 10.5, a whole number of pixels.
double roundToPixels(double value, double scale) { return std::round(value * scale) / scale; }

}  // namespace

// A node that has variables, constraints or a place on the watch list is known to the engine,
// which would otherwise keep a dangling pointer to it.
LayoutNode::~LayoutNode() {
    if (hasVariables() || !users.empty() || watched) LayoutEngine::shared().nodeGone(*this);
}

LayoutEngine& LayoutEngine::shared() {
    static LayoutEngine engine;
    return engine;
}

LayoutNode& LayoutEngine::nodeOf(View& view) { return view.layoutNode(); }

// Constraints ------------------------------------------------------------------------------------

void LayoutEngine::activate(LayoutConstraint& constraint) {
    ui_detail::requireMainThread("LayoutConstraint::activate");
    // A fresh number on each activation. It sets the order of installation and, in a conflict,
    // which partner is looked at first.
    constraint.sequence_ = ++sequence_;
    constraint.leftOut_ = false;
    // Queued rather than solved at once; the queue's reference keeps the constraint alive until
    // the next pass.
    pending_.push_back(std::static_pointer_cast<LayoutConstraint>(constraint.shared_from_this()));
    dirty_ = true;
    if (auto first = constraint.firstItem())
        if (auto* node = layoutNodeOf(first.get())) markRoots(*node);
}

void LayoutEngine::deactivate(LayoutConstraint& constraint) {
    ui_detail::requireMainThread("LayoutConstraint::deactivate");
    // The engine's lists may hold the last other reference, so this one keeps the constraint alive
    // through the erasures below.
    auto keep = std::static_pointer_cast<LayoutConstraint>(constraint.shared_from_this());
    if (auto first = constraint.firstItem())
        if (auto* node = layoutNodeOf(first.get())) markRoots(*node);
    uninstall(constraint);
    std::erase(pending_, keep);
    active_.erase(&constraint);
    dirty_ = true;
}

void LayoutEngine::constantChanged(LayoutConstraint& constraint) {
    dirty_ = true;
    if (auto first = constraint.firstItem())
        if (auto* node = layoutNodeOf(first.get())) markRoots(*node);
    // A queued constraint needs nothing more, since install reads the constant then in force.
    if (!constraint.installed_) return;
    // The same sum as in definitionOf: the part that came from the attributes, less the
    // constraint's own constant. The solver answers false when the new value cannot hold.
    if (!solver_.setConstant(*constraint.installed_, constraint.offset_ - constraint.constant_)) {
        // Copied out first, because uninstall removes the solver's entry and resets the id needed
        // to look it up.
        auto definition = solver_.definition(*constraint.installed_);
        uninstall(constraint);
        // The copy still has the old constant, and the conflict has to be tested with the new one.
        definition.constant = constraint.offset_ - constraint.constant_;
        reportConflict(constraint, definition);
    }
}

void LayoutEngine::priorityChanged(LayoutConstraint& constraint) {
    if (!constraint.isActive()) return;
    // active_ may hold the only reference, and it is erased before the constraint is queued again.
    auto keep = std::static_pointer_cast<LayoutConstraint>(constraint.shared_from_this());
    uninstall(constraint);
    active_.erase(&constraint);
    // Two changes before the next pass, or a change right after activation, must not queue the
    // constraint twice. It keeps its sequence number and with it its place in the order.
    if (std::find(pending_.begin(), pending_.end(), keep) == pending_.end()) pending_.push_back(keep);
    dirty_ = true;
}

// Layout is requested on the topmost view, as a change to one node can move views anywhere in the
// same tree. A guide starts from its owning view, and one without an owner requests nothing.
void LayoutEngine::markRoots(LayoutNode& node) {
    View* view = node.view ? node.view : (node.guide ? node.guide->owningView().get() : nullptr);
    if (!view) return;
    while (auto parent = view->superview()) view = parent.get();
    view->setNeedsLayout();
}

// Builds "terms + constant (relation) 0". Both items must be alive and have variables already,
// which install sees to before calling.
LayoutSolver::Definition LayoutEngine::definitionOf(LayoutConstraint& constraint, double& offset) {
    Solver::Definition definition;
    auto* first = layoutNodeOf(constraint.firstItem().get());
    offset = attributeTerms(*first, constraint.firstAttribute_, 1, definition.terms);
    if (constraint.hasSecond_)
        offset += attributeTerms(*layoutNodeOf(constraint.secondItem().get()), constraint.secondAttribute_,
                                 -constraint.multiplier_, definition.terms);
    // For label.firstBaseline == view.top + 20 with a baseline offset of 12, the constant is 12 -
    // 20 = -8, so label.top - view.top - 8 == 0 and the label's top lies 8 below the view's.
    definition.constant = offset - constraint.constant_;
    definition.relation = solverRelation(constraint.relation_);
    definition.priority = solverPriority(constraint.priority_);
    return definition;
}

void LayoutEngine::install(LayoutConstraint& constraint) {
    auto first = constraint.firstItem();
    auto second = constraint.secondItem();
    auto* firstNode = layoutNodeOf(first.get());
    auto* secondNode = second ? layoutNodeOf(second.get()) : nullptr;
    if (!firstNode || (constraint.hasSecond_ && !secondNode)) return;  // an item is gone
    // Variables first: the definition is written in terms of them, and a node without any has
    // nothing to refer to.
    ensureVariables(*firstNode);
    if (secondNode) ensureVariables(*secondNode);
    double offset = 0;
    auto definition = definitionOf(constraint, offset);
    // Kept so that a later change of constant can be passed on without building the terms again.
    constraint.offset_ = offset;
    // No id comes back when the definition cannot hold together with what the solver already has.
    auto id = solver_.add(definition);
    if (!id) {
        reportConflict(constraint, definition);
        return;
    }
    constraint.installed_ = unsigned(*id);
    // The nodes are remembered because uninstall may run when the weak items can no longer be
    // locked.
    constraint.nodes_[0] = firstNode;
    // A constraint between two attributes of one view, such as width against height, is entered
    // once in that node's users.
    constraint.nodes_[1] = secondNode != firstNode ? secondNode : nullptr;
    firstNode->users.push_back(&constraint);
    if (constraint.nodes_[1]) secondNode->users.push_back(&constraint);
}

void LayoutEngine::uninstall(LayoutConstraint& constraint) {
    // Makes the call harmless for constraints that are queued or left out. Neither active_ nor
    // pending_ is touched here; that is up to the caller.
    if (!constraint.installed_) return;
    solver_.remove(*constraint.installed_);
    constraint.installed_.reset();
    // By the nodes it was installed on: an item may be in the middle of going away.
    for (auto*& node : constraint.nodes_) {
        if (node) std::erase(node->users, &constraint);
        node = nullptr;
    }
}

void LayoutEngine::reportConflict(LayoutConstraint& constraint, const LayoutSolver::Definition& definition) {
    constraint.leftOut_ = true;
    // The partner: the latest required constraint on one of the same items without which this
    // one would hold.
    std::vector<LayoutConstraint*> candidates;
    for (auto item : {constraint.firstItem(), constraint.secondItem()})
        if (auto* node = item ? layoutNodeOf(item.get()) : nullptr)
            for (auto* user : node->users)
                if (user != &constraint && user->priority_ >= LayoutPriority::Required) candidates.push_back(user);
    // Latest activation first, so the search stops at the most recent partner.
    std::sort(candidates.begin(), candidates.end(),
              [](auto* a, auto* b) { return a->sequence_ > b->sequence_; });
    std::string partner;
    for (auto* candidate : candidates) {
        // Tried on a copy, so the live solution stays as it is. A whole solver is copied per
        // candidate, a cost met only when there is a conflict to report.
        LayoutSolver trial = solver_;
        // The id can be read without a check, as a node's users are installed constraints: install
        // enters them and uninstall takes them out.
        trial.remove(*candidate->installed_);
        if (trial.canAdd(definition)) {
            partner = candidate->description();
            break;
        }
    }
    // Reached when taking out no single candidate would make room, for instance when the views'
    // own frames stand in the way.
    if (partner.empty()) partner = "the placement of its views";
    Log::error("ui", "layout: left out " + constraint.description() + ", which conflicts with " + partner);
}

// Nodes ------------------------------------------------------------------------------------------

void LayoutEngine::ensureVariables(LayoutNode& node) {
    // Does nothing for a node already set up, which also ends the climb through the superviews
    // early.
    if (node.hasVariables()) return;
    if (node.view) {
        // The superview goes first: place ties a child to its variables, and its lower order
        // number has applyFrames handle it before the child.
        if (auto parent = node.view->superview()) ensureVariables(parent->layoutNode());
    } else if (node.guide) {
        if (auto owner = node.guide->owningView()) ensureVariables(owner->layoutNode());
    }
    // Number 0 stands for no variable, as nodeGone and the pins without a base use it.
    node.left = solver_.newVariable();
    node.top = solver_.newVariable();
    node.width = solver_.newVariable();
    node.height = solver_.newVariable();
    // Both flags are raised so that the next refresh builds the placement and the intrinsic
    // constraints from nothing.
    node.placingDirty = true;
    node.intrinsicDirty = true;
    node.order = ++nodeOrder_;
    nodes_.push_back(&node);
    // The table is sized by the height variable, the last one taken, so it relies on newVariable
    // giving growing numbers.
    if (byVariable_.size() <= node.height) byVariable_.resize(std::size_t(node.height) + 1, nullptr);
    for (auto variable : {node.left, node.top, node.width, node.height}) byVariable_[variable] = &node;
    watch(node);
    framePending(node);
    dirty_ = true;
}

// Placing ids and their constants are emptied together, since place matches them by index.
void LayoutEngine::unplace(LayoutNode& node) {
    for (auto id : node.placing) solver_.remove(id);
    node.placing.clear();
    node.placingConstants.clear();
}

// The placing constraints: a translating view's frame in its superview (a root's at the origin),
// a guide's insets in its owning view. Each is "variable - base - constant == 0", so a new frame
// or inset is a change of constants.
void LayoutEngine::place(LayoutNode& node) {
    // A base of 0 means the variable is pinned to the constant alone.
    struct Pin {
        Solver::Variable variable;
        Solver::Variable base;
        double constant;
        double baseCoefficient;
    };
    std::vector<Pin> pins;
    if (node.view) {
        View& view = *node.view;
        auto parent = view.superview();
        LayoutNode* parentNode = parent ? &parent->layoutNode() : nullptr;
        if (node.translates) {
            // For a translating view the frame is input: position and size are all pinned to it.
            Rect frame = view.frame();
            if (parentNode) {
                pins.push_back({node.left, parentNode->left, frame.origin.x, 1});
                pins.push_back({node.top, parentNode->top, frame.origin.y, 1});
            } else {
                pins.push_back({node.left, 0, 0, 0});
                pins.push_back({node.top, 0, 0, 0});
            }
            // Width and height must stay at indices 2 and 3, because fittingSize removes them by
            // position.
            pins.push_back({node.width, 0, frame.size.width, 0});
            pins.push_back({node.height, 0, frame.size.height, 0});
        } else if (!parentNode) {
            // A root that does not translate is fixed at the origin but gets its size from
            // constraints. Below a superview such a view has no pins at all.
            pins.push_back({node.left, 0, 0, 0});
            pins.push_back({node.top, 0, 0, 0});
        }
    } else if (node.guide) {
        auto owner = node.guide->owningView();
        if (!owner) return;
        auto& base = owner->layoutNode();
        EdgeInsets insets;
        switch (node.guide->role()) {
            case LayoutGuide::Role::SafeArea: insets = owner->safeAreaInsets(); break;
            case LayoutGuide::Role::Margins: insets = owner->layoutMargins(); break;
            case LayoutGuide::Role::ReadableContent: {
                // These insets depend on the solved width, which the insets may in turn help to
                // move; refreshDerived repeats until the values settle.
                insets = LayoutGuide::readableContentInsets(solver_.value(base.width), owner->layoutMargins(),
                                                            owner->traitCollection().preferredContentSizeCategory);
                break;
            }
            // A plain guide is placed by its constraints alone.
            case LayoutGuide::Role::Plain: return;
        }
        pins.push_back({node.left, base.left, insets.left, 1});
        pins.push_back({node.top, base.top, insets.top, 1});
        // With insets of 16 on both sides the constant is -32, so the guide's width is the view's
        // less 32.
        pins.push_back({node.width, base.width, -(insets.left + insets.right), 1});
        pins.push_back({node.height, base.height, -(insets.top + insets.bottom), 1});
    }
    // The number of pins alone cannot show that the superview is a different one, so a raised
    // dirty flag forces a rebuild.
    bool sameShape = node.placing.size() == pins.size() && !node.placingDirty;
    if (sameShape) {
        for (std::size_t i = 0; i < pins.size(); ++i)
            if (node.placingConstants[i] != pins[i].constant) {
                solver_.setConstant(node.placing[i], -pins[i].constant);
                node.placingConstants[i] = pins[i].constant;
            }
        return;
    }
    unplace(node);
    node.placingDirty = false;
    for (auto& pin : pins) {
        Solver::Definition definition;
        definition.terms.push_back({pin.variable, 1});
        if (pin.base) definition.terms.push_back({pin.base, -pin.baseCoefficient});
        // The pin's constant changes sign on its way to the left-hand side, as it does in the
        // update above.
        definition.constant = -pin.constant;
        auto id = solver_.add(definition);
        if (!id) {
            // The frame of a translating view against a constraint on it: the constraint was
            // activated first, so the frame gives way for now.
            definition.priority = Solver::Required - 1;
            id = solver_.add(definition);
            Log::error("ui", "layout: the frame of a " + std::string(node.view ? node.view->className() : "guide") +
                                 " conflicts with its constraints");
        }
        // The two lists grow in step, in the order of the pins, so that a later update can compare
        // them by index.
        node.placing.push_back(*id);
        node.placingConstants.push_back(pin.constant);
    }
}

void LayoutEngine::watch(LayoutNode& node) {
    // The flag keeps a node from being listed twice.
    if (node.watched) return;
    node.watched = true;
    watched_.push_back(&node);
}

void LayoutEngine::framePending(LayoutNode& node) {
    // The node being applied is ignored: setting its frame reports back here, and it would be
    // queued again by the engine's own change.
    if (node.framePending || &node == applying_) return;
    node.framePending = true;
    framesPending_.push_back(&node);
}

void LayoutEngine::placementChanged(LayoutNode& node) {
    node.placingDirty = true;
    dirty_ = true;
    watch(node);
    if (node.hasVariables()) framePending(node);
}

// For a translating view the new frame is input and has to be placed again. For the others it is
// output, so the node is queued and applyFrames puts the solved frame back.
void LayoutEngine::frameChanged(View& view) {
    auto& node = view.layoutNode();
    if (!node.hasVariables()) return;
    if (!node.translates) {
        framePending(node);
        return;
    }
    dirty_ = true;
    watch(node);
}

void LayoutEngine::geometryChanged(View& view) {
    auto& node = view.layoutNode();
    // A translating view is left out, since applyFrames would skip it anyway.
    if (node.hasVariables() && !node.translates) framePending(node);
}

void LayoutEngine::intrinsicChanged(View& view) {
    auto& node = view.layoutNode();
    // Raised even without variables.
    node.intrinsicDirty = true;
    if (!node.hasVariables()) return;
    dirty_ = true;
    watch(node);
    markRoots(node);
}

void LayoutEngine::needsUpdateConstraints(View& view) {
    // Held weakly until the pass, so a view that dies in between is skipped there.
    updateConstraints_.push_back(std::static_pointer_cast<View>(view.shared_from_this()));
    dirty_ = true;
    markRoots(view.layoutNode());
}

void LayoutEngine::nodeGone(LayoutNode& node) {
    // A copy, because uninstall erases from node.users while the loop runs.
    auto users = node.users;
    for (auto* user : users) {
        auto keep = std::static_pointer_cast<LayoutConstraint>(user->shared_from_this());
        uninstall(*user);
        // The flag is cleared directly, as setActive would go through deactivate, which requests
        // layout on a tree the node is leaving.
        user->active_ = false;
        active_.erase(user);
    }
    if (node.hasVariables()) {
        unplace(node);
        for (int axis = 0; axis < 2; ++axis) {
            // The intrinsic size constraints refer to this node's variables and have to leave the
            // solver with it.
            if (node.hug[axis]) solver_.remove(*node.hug[axis]);
            if (node.compress[axis]) solver_.remove(*node.compress[axis]);
        }
        // A child whose variables hang off this node is placed again (or goes with it).
        std::erase(nodes_, &node);
        // A late report that one of these variables moved then finds no node.
        for (auto variable : {node.left, node.top, node.width, node.height})
            if (variable < byVariable_.size()) byVariable_[variable] = nullptr;
    }
    if (node.framePending) std::erase(framesPending_, &node);
    node.framePending = false;
    std::erase(watched_, &node);
    node.watched = false;
    // Zero marks the node as having no variables, so ensureVariables can set it up again.
    node.left = node.top = node.width = node.height = 0;
}

// The pass ---------------------------------------------------------------------------------------

void LayoutEngine::processPending() {
    // Taken out first, as updateConstraints may ask for another update, which then waits for the
    // next round. Constraints it activates still join the queue handled below.
    auto updates = std::move(updateConstraints_);
    updateConstraints_.clear();
    for (auto& weak : updates)
        if (auto view = weak.lock()) view->updateConstraints();
    auto pending = std::move(pending_);
    pending_.clear();
    // Restores activation order after a priority change has put an older constraint at the end.
    // Earlier ones are installed first, so a conflict falls on the later one.
    std::stable_sort(pending.begin(), pending.end(), [](auto& a, auto& b) { return a->sequence_ < b->sequence_; });
    for (auto& constraint : pending) {
        // A constraint may have been switched off or installed since it was queued.
        if (!constraint->active_ || constraint->installed_) continue;
        install(*constraint);
        // One that could not be installed is not kept: the engine's reference ends with the local
        // queue.
        if (constraint->installed_) active_.emplace(constraint.get(), constraint);
    }
    // An installed constraint whose item goes away leaves with the item's node (nodeGone).
}

bool LayoutEngine::refreshIntrinsic(LayoutNode& node) {
    View* view = node.view;
    bool changed = false;
    // A negative value means no intrinsic size on that axis. A translating view keeps both at -1,
    // which removes constraints left from before.
    double wanted[2] = {-1, -1};
    if (!node.translates) {
        Size size = view->intrinsicContentSize();
        wanted[0] = size.width;
        wanted[1] = size.height;
        // The height is measured at the width now solved. That width is remembered, so
        // refreshDerived can tell when the measurement is out of date.
        if (view->intrinsicHeightDependsOnWidth()) {
            double width = solver_.value(node.width);
            node.measuredWidth = width;
            if (width > 0) wanted[1] = view->sizeThatFits({width, 0}).height;
        }
    }
    Solver::Variable variables[2] = {node.width, node.height};
    for (int axis = 0; axis < 2; ++axis) {
        if (wanted[axis] == node.intrinsic[axis] && !node.intrinsicDirty) continue;
        bool same = wanted[axis] == node.intrinsic[axis];
        if (same && node.hug[axis]) continue;
        node.intrinsic[axis] = wanted[axis];
        changed = true;
        // No size on this axis any more, so both of its constraints go.
        if (wanted[axis] < 0) {
            if (node.hug[axis]) solver_.remove(*node.hug[axis]), node.hug[axis].reset();
            if (node.compress[axis]) solver_.remove(*node.compress[axis]), node.compress[axis].reset();
            continue;
        }
        auto put = [&](std::optional<Solver::ConstraintId>& id, Solver::Relation relation, float priority) {
            Solver::Definition definition{{{variables[axis], 1}}, -wanted[axis], relation, solverPriority(priority)};
            // With an unchanged priority a new constant is enough; a new priority means taking the
            // constraint out and adding it again.
            if (id && solver_.definition(*id).priority == definition.priority) {
                solver_.setConstant(*id, definition.constant);
                return;
            }
            if (id) solver_.remove(*id);
            id = solver_.add(definition);
        };
        // An intrinsic width of 80 becomes width <= 80 at the hugging priority and width >= 80 at
        // the compression priority, so growing and shrinking are resisted with separate strength.
        put(node.hug[axis], Solver::Relation::LessOrEqual, node.hugging[axis]);
        put(node.compress[axis], Solver::Relation::GreaterOrEqual, node.compression[axis]);
    }
    node.intrinsicDirty = false;
    return changed;
}

// Placing constants, intrinsic sizes and heights for width, until they settle.
bool LayoutEngine::refreshDerived() {
    bool any = false;
    for (int round = 0; round < maxDerivedRounds; ++round) {
        bool changed = false;
        // Nodes without variables cannot be placed, so they leave the list before the work starts.
        std::erase_if(watched_, [](LayoutNode* node) {
            if (node->hasVariables()) return false;
            node->watched = false;
            return true;
        });
        // A copy, as the calls into views below can lead back to watch, which would grow the list
        // under the loop.
        auto watched = watched_;
        for (auto* node : watched) {
            // place reports nothing itself, so the constants before and after show whether it
            // changed the solver's input.
            auto before = node->placingConstants;
            bool reshaped = node->placingDirty;
            place(*node);
            if (reshaped || before != node->placingConstants) changed = true;
            if (node->view && (node->intrinsicDirty || !node->translates)) {
                bool dependsOnWidth = node->view->intrinsicHeightDependsOnWidth();
                // A view measured at a width of 200 and now solved at 150 needs a new height, even
                // if nothing marked it dirty.
                if (node->intrinsicDirty || (dependsOnWidth && solver_.value(node->width) != node->measuredWidth))
                    changed |= refreshIntrinsic(*node);
            }
        }
        // Only what can change on its own stays watched: guides, heights for width.
        std::erase_if(watched_, [](LayoutNode* node) {
            if (node->guide) return false;
            bool drop = !(node->view && !node->translates && node->view->intrinsicHeightDependsOnWidth());
            if (drop) node->watched = false;
            return drop;
        });
        any |= changed;
        if (!changed) break;
    }
    return any;
}

// Counted from the root's origin, not the superview's; applyFrames subtracts the superview's
// origin.
Rect LayoutEngine::solvedRect(const LayoutNode& node) const {
    return {solver_.value(node.left), solver_.value(node.top), solver_.value(node.width), solver_.value(node.height)};
}

// Only the frames that can have changed: of the nodes whose variables moved, the subviews of those
// whose origin moved (a frame is relative to the superview's), and the nodes marked pending. A new
// screen scale rounds every frame anew.
void LayoutEngine::applyFrames() {
    std::vector<LayoutNode*> nodes;
    // Fetched on both paths, so that moves from before a change of screen scale are not left over
    // for the next call.
    auto moved = solver_.takeMoved();
    auto app = Application::shared();
    double screenScale = app ? app->screenScale() : 0;
    if (screenScale != appliedScreenScale_) {
        appliedScreenScale_ = screenScale;
        for (auto* node : framesPending_) node->framePending = false;
        framesPending_.clear();
        nodes = nodes_;
    } else {
        for (auto variable : moved) {
            // A moved variable may belong to a node that is gone or lie beyond the table.
            LayoutNode* node = variable < byVariable_.size() ? byVariable_[variable] : nullptr;
            if (!node) continue;
            framePending(*node);
            if ((variable == node->left || variable == node->top) && node->view)
                for (auto& subview : node->view->subviews())
                    if (!subview->translatesAutoresizingMaskIntoConstraints() && subview->layoutNode().hasVariables())
                        framePending(subview->layoutNode());
        }
        nodes = std::move(framesPending_);
        framesPending_.clear();
        // Lowered before the frames are set, so that a change made meanwhile can queue a node
        // again.
        for (auto* node : nodes) node->framePending = false;
        // By order of creation, in which ensureVariables numbers a superview before the subview
        // that needed it.
        std::sort(nodes.begin(), nodes.end(), [](auto* a, auto* b) { return a->order < b->order; });
    }
    for (auto* node : nodes) {
        // Guides have no frame to set, and a translating view's frame is where its values came
        // from.
        if (!node->view || node->translates) continue;
        View& view = *node->view;
        auto parent = view.superview();
        if (!parent) continue;
        double scale = pixelScaleOf(view);
        Rect own = solvedRect(*node);
        Rect base = solvedRect(parent->layoutNode());
        // Edges are rounded, not sizes, so neighbours stay flush. At a scale of 1, views from 0 to
        // 10.4 and from 10.4 to 20.8 get the edges 0, 10 and 21, with widths of 10 and 11 and no
        // gap between them.
        double left = roundToPixels(own.origin.x, scale), top = roundToPixels(own.origin.y, scale);
        double right = roundToPixels(own.origin.x + own.size.width, scale);
        double bottom = roundToPixels(own.origin.y + own.size.height, scale);
        double baseLeft = roundToPixels(base.origin.x, scale), baseTop = roundToPixels(base.origin.y, scale);
        // Both origins are rounded before subtracting, so the frame sits on the superview's
        // rounded edge. A negative solved size becomes 0.
        Rect frame{left - baseLeft, top - baseTop, std::max(0.0, right - left), std::max(0.0, bottom - top)};
        // Marks the node while its view is changed, so that framePending ignores the reports this
        // causes.
        applying_ = node;
        if (!view.transform().isIdentity()) {
            // The constraints describe the view untransformed: its bounds take the size, its
            // centre the place, and the transform turns or scales it around that centre.
            const Rect bounds = view.bounds();
            if (!(bounds.size == frame.size)) view.setBounds({bounds.origin, frame.size});
            if (!(view.center() == frame.center())) view.setCenter(frame.center());
            applying_ = nullptr;
            continue;
        }
        // Set only on a difference, which spares the view a change notice when the solution is the
        // same.
        if (!(view.frame().origin == frame.origin && view.frame().size == frame.size)) view.setFrame(frame);
        applying_ = nullptr;
    }
}

void LayoutEngine::runPass() {
    ui_detail::requireMainThread("LayoutEngine::runPass");
    // View code called during a pass may ask for another one; the running pass picks up such work
    // through dirty_.
    if (running_ || !dirty_) return;
    running_ = true;
    for (int round = 0; round < maxDerivedRounds; ++round) {
        // Lowered before the work, so a change made during the round raises it again and brings on
        // another round.
        dirty_ = false;
        processPending();
        bool changed = refreshDerived();
        applyFrames();
        // New frames move safe areas and readable widths; a translating view resized by its
        // superview's autoresizing changes constants.
        if (!changed && !dirty_) break;
        dirty_ = true;
    }
    // Work still queued after the last round keeps the engine dirty for the next call.
    dirty_ = !pending_.empty() || !updateConstraints_.empty();
    running_ = false;
}

Size LayoutEngine::fittingSize(View& view, Size target, float horizontalPriority, float verticalPriority) {
    // Raised so that runPass does not return early: the measurement needs an up-to-date solution
    // to start from.
    dirty_ = true;
    runPass();
    auto& node = view.layoutNode();
    // The view may have taken part in no constraint so far.
    ensureVariables(node);
    refreshDerived();
    // A translating view's own size gives way to the target.
    std::vector<Solver::ConstraintId> suspended;
    if (node.translates && node.placing.size() == 4) {
        for (int i : {2, 3}) solver_.remove(node.placing[i]);
        node.placing.resize(2);
        node.placingConstants.resize(2);
        // Two pins are missing now, so the placement has to be rebuilt once the measurement is
        // over.
        node.placingDirty = true;
    }
    // The target is a wish at the given priority: stronger constraints and content sizes inside
    // the view win over it.
    Solver::Definition width{{{node.width, 1}}, -target.width, Solver::Relation::Equal, solverPriority(horizontalPriority)};
    Solver::Definition height{{{node.height, 1}}, -target.height, Solver::Relation::Equal, solverPriority(verticalPriority)};
    auto widthId = solver_.add(width);
    auto heightId = solver_.add(height);
    // Heights that depend on width are measured again at the trial width.
    refreshDerived();
    double scale = pixelScaleOf(view);
    // Rounded up to whole pixels so the content fits. At a scale of 2, 40.2 gives 80.4, then 81,
    // then 40.5, while the small allowance keeps solver noise just above 40 from adding a pixel.
    Size size{std::ceil(solver_.value(node.width) * scale - 1e-6) / scale,
              std::ceil(solver_.value(node.height) * scale - 1e-6) / scale};
    if (widthId) solver_.remove(*widthId);
    if (heightId) solver_.remove(*heightId);
    // Puts the node back on the watch list, so the refresh below pins the view's own size again.
    if (node.placingDirty) placementChanged(node);
    refreshDerived();
    return size;
}

bool LayoutEngine::isAmbiguous(View& view) {
    dirty_ = true;
    runPass();
    auto& node = view.layoutNode();
    // A view without variables takes no part in the solution, so nothing about it is undecided.
    if (!node.hasVariables()) return false;
    for (auto variable : {node.left, node.top, node.width, node.height}) {
        double now = solver_.value(variable);
        // Pulled both ways, because an inequality can block one direction: a width of 100 held by
        // width >= 100 does not follow -37 but may follow +37.
        for (double pull : {37.0, -37.0}) {
            // At priority 0 the probe is weaker than any installed constraint, so the variable
            // follows it only where nothing else decides its value. For 100 and a pull of 37 it
            // asks for variable - 137 == 0.
            auto probe = solver_.add({{{variable, 1}}, -(now + pull), Solver::Relation::Equal, 0});
            // Read while the probe is still in place, as the removal may change the value again.
            double moved = solver_.value(variable);
            if (probe) solver_.remove(*probe);
            if (std::fabs(moved - now) > 1e-6) return true;
        }
    }
    return false;
}

}  // namespace platform
