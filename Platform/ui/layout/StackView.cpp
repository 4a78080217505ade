/*
 * Turns a list of views and a few arrangement settings into layout constraints. Setters and list
 * edits record the new state and call rearrange, which asks for a constraint update;
 * updateConstraints then takes down what the last pass made and builds the set anew from the views
 * that are not hidden. made_ and spacers_ carry one pass's constraints and guides over to the
 * next, so whatever a pass creates has to be recorded there. Before a shared pointer owns the
 * stack, the request waits in arrangePending_ until layoutSubviews passes it on.
 */
#include "Platform/ui/layout/StackView.hpp"

#include <algorithm>
#include <cstdio>

#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// The container's size along the cross axis hugs its tallest arranged view, below every
// priority a caller sets (the fitting level is 50).
constexpr float stackHugPriority = 49;
// Fill proportionally keeps the intrinsic ratios unless a required size says otherwise.
constexpr float stackProportionPriority = 999;

// The four attributes that describe one direction, so that updateConstraints can be written once
// for both axes.
struct StackAxes {
    LayoutAttribute lead, trail, size, center;
};

// updateConstraints asks twice, for the stack's own axis and for the other one. A horizontal stack
// gets Leading, Trailing, Width and CenterX along it and Top, Bottom, Height and CenterY across
// it.
StackAxes stackAxes(LayoutAxis axis) {
    if (axis == LayoutAxis::Horizontal)
        return {LayoutAttribute::Leading, LayoutAttribute::Trailing, LayoutAttribute::Width, LayoutAttribute::CenterX};
    return {LayoutAttribute::Top, LayoutAttribute::Bottom, LayoutAttribute::Height, LayoutAttribute::CenterY};
}

}  // namespace

StackView::StackView(const std::vector<std::shared_ptr<View>>& arranged) {
    for (auto& view : arranged) {
        arranged_.push_back(view);
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    // No shared pointer owns the stack inside its constructor, so the first arrangement is left to
    // layoutSubviews.
    arrangePending_ = true;
}

StackView::~StackView() { LayoutConstraint::deactivate(made_); }

void StackView::rearrange() {
    // updateConstraints calls shared_from_this, which throws without a shared owner, so the
    // request is only noted here.
    if (weak_from_this().expired()) {
        arrangePending_ = true;
        return;
    }
    setNeedsUpdateConstraints();
}

void StackView::setAxis(LayoutAxis axis) {
    ui_detail::requireMainThread("StackView::setAxis");
    if (axis_ == axis) return;
    axis_ = axis;
    rearrange();
}

void StackView::setAlignment(Alignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    rearrange();
}

void StackView::setDistribution(Distribution distribution) {
    if (distribution_ == distribution) return;
    distribution_ = distribution;
    rearrange();
}

void StackView::setSpacing(double spacing) {
    if (spacing_ == spacing) return;
    spacing_ = spacing;
    rearrange();
}

void StackView::setCustomSpacing(double spacing, const std::shared_ptr<View>& after) {
    customSpacing_[after.get()] = spacing;
    rearrange();
}

// A view without an entry of its own follows spacing_, also when that changes later.
double StackView::customSpacingAfter(const std::shared_ptr<View>& view) const {
    auto found = customSpacing_.find(view.get());
    return found == customSpacing_.end() ? spacing_ : found->second;
}

void StackView::setLayoutMarginsRelativeArrangement(bool relative) {
    if (marginsRelative_ == relative) return;
    marginsRelative_ = relative;
    rearrange();
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) { insertArrangedSubview(view, arranged_.size()); }

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, std::size_t index) {
    ui_detail::requireMainThread("StackView::insertArrangedSubview");
    // Taking the view out first turns a repeated insert into a move, and the index then counts in
    // the list without it. With A, B, C, inserting A at 2 leaves B, C and gives B, C, A.
    std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + std::ptrdiff_t(index), view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A view that is already a subview is not added again.
    if (view->superview().get() != this) addSubview(view);
    rearrange();
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    // The key is a bare address, so the entry must go with the view, or a later view allocated at
    // the same address would inherit its gap.
    customSpacing_.erase(view.get());
    std::erase(arranged_, view);
    rearrange();
}

// Keeps arranged_ in step when a view is removed as a subview instead of through
// removeArrangedSubview. A subview that was not arranged changes nothing here.
void StackView::willRemoveSubview(View* subview) {
    View::willRemoveSubview(subview);
    auto found = std::find_if(arranged_.begin(), arranged_.end(), [subview](auto& v) { return v.get() == subview; });
    if (found == arranged_.end()) return;
    customSpacing_.erase(subview);
    arranged_.erase(found);
    rearrange();
}

void StackView::layoutSubviews() {
    View::layoutSubviews();
    if (arrangePending_) {
        // Cleared before asking, so that later layout passes do not ask again.
        arrangePending_ = false;
        setNeedsUpdateConstraints();
    }
}

void StackView::updateConstraints() {
    arrangePending_ = false;
    // The old constraints go before the spacer guides they refer to.
    LayoutConstraint::deactivate(made_);
    made_.clear();
    for (auto& spacer : spacers_) removeLayoutGuide(spacer);
    spacers_.clear();

    // Hidden views get no constraints, and gaps are looked up by shown view. With A, a hidden B
    // and C, the gap between A and C is the one set after A.
    std::vector<std::shared_ptr<View>> shown;
    for (auto& view : arranged_)
        if (!view->isHidden()) shown.push_back(view);
    auto self = std::static_pointer_cast<View>(shared_from_this());
    if (shown.empty()) {
        // Nothing shown: the stack collapses (unless a required size says otherwise) instead of
        // being left free, which a fitting pass would shrink below zero.
        for (auto attribute : {LayoutAttribute::Width, LayoutAttribute::Height}) {
            auto collapse = std::make_shared<LayoutConstraint>(self, attribute, LayoutRelation::Equal, nullptr,
                                                               LayoutAttribute::NotAnAttribute, 1, 0);
            collapse->setPriority(LayoutPriority::Required - 1);
            made_.push_back(collapse);
        }
        LayoutConstraint::activate(made_);
        return;
    }

    std::shared_ptr<Object> container = self;
    // The margins guide replaces the stack's own edges for the views; the hugging constraint at
    // the end still sizes the stack itself.
    if (marginsRelative_) container = layoutMarginsGuide();
    // Collects a constraint without activating it; the set is activated in one call once it is
    // complete.
    auto make = [this](const std::shared_ptr<Object>& a, LayoutAttribute aa, LayoutRelation relation,
                       const std::shared_ptr<Object>& b, LayoutAttribute ba, double multiplier, double constant,
                       float priority = LayoutPriority::Required) {
        auto constraint = std::make_shared<LayoutConstraint>(a, aa, relation, b, ba, multiplier, constant);
        constraint->setPriority(priority);
        made_.push_back(constraint);
    };
    constexpr auto eq = LayoutRelation::Equal;
    constexpr auto ge = LayoutRelation::GreaterThanOrEqual;
    constexpr auto le = LayoutRelation::LessThanOrEqual;

    StackAxes main = stackAxes(axis_);
    StackAxes cross = stackAxes(axis_ == LayoutAxis::Horizontal ? LayoutAxis::Vertical : LayoutAxis::Horizontal);

    // Along the axis: edge to edge with the spacings between.
    make(shown.front(), main.lead, eq, container, main.lead, 1, 0);
    // With a single shown view this pins the same view as the line before, and the loop below does
    // not run.
    make(shown.back(), main.trail, eq, container, main.trail, 1, 0);
    std::shared_ptr<LayoutGuide> firstSpacer;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        double gap = customSpacingAfter(shown[i]);
        if (distribution_ == Distribution::EqualSpacing) {
            // The gap is a minimum here. The spacer guides fill the gaps and share the first one's
            // size, which spreads the slack evenly: three views of 60 in a width of 300 leave 120,
            // so two gaps of 60. If the minimums differ, the largest holds for every gap.
            make(shown[i + 1], main.lead, ge, shown[i], main.trail, 1, gap);
            auto spacer = std::make_shared<LayoutGuide>();
            addLayoutGuide(spacer);
            spacers_.push_back(spacer);
            make(spacer, main.lead, eq, shown[i], main.trail, 1, 0);
            make(spacer, main.trail, eq, shown[i + 1], main.lead, 1, 0);
            if (firstSpacer)
                make(spacer, main.size, eq, firstSpacer, main.size, 1, 0);
            else
                firstSpacer = spacer;
        } else {
            make(shown[i + 1], main.lead, eq, shown[i], main.trail, 1, gap);
        }
    }
    // Sizes are tied to the first shown view: three views in 320 with a spacing of 10 get (320 -
    // 20) / 3 = 100 each.
    if (distribution_ == Distribution::FillEqually) {
        for (std::size_t i = 1; i < shown.size(); ++i) make(shown[i], main.size, eq, shown[0], main.size, 1, 0);
    } else if (distribution_ == Distribution::FillProportionally) {
        auto along = [this](const std::shared_ptr<View>& view) {
            Size size = view->intrinsicContentSize();
            return axis_ == LayoutAxis::Horizontal ? size.width : size.height;
        };
        std::shared_ptr<View> base;
        for (auto& view : shown)
            if (along(view) > 0) {
                // The first view with a positive intrinsic size is the measure for the others.
                // Sizes of 50 and 100 give a multiplier of 2, so a width of 300 without spacing
                // splits into 100 and 200. Views at zero or below get no ratio, which also keeps
                // zero out of the division.
                if (!base)
                    base = view;
                else
                    make(view, main.size, eq, base, main.size, along(view) / along(base), 0, stackProportionPriority);
            }
    }

    // Across the axis.
    bool hugs = alignment_ != Alignment::Fill;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto& view = shown[i];
        // Except for Fill, one line is fixed and inequalities keep the view inside the container.
        switch (alignment_) {
            case Alignment::Fill:
                make(view, cross.lead, eq, container, cross.lead, 1, 0);
                make(view, cross.trail, eq, container, cross.trail, 1, 0);
                break;
            case Alignment::Leading:
                make(view, cross.lead, eq, container, cross.lead, 1, 0);
                make(view, cross.trail, le, container, cross.trail, 1, 0);
                break;
            case Alignment::Trailing:
                make(view, cross.trail, eq, container, cross.trail, 1, 0);
                make(view, cross.lead, ge, container, cross.lead, 1, 0);
                break;
            case Alignment::Center:
                make(view, cross.center, eq, container, cross.center, 1, 0);
                // One edge is enough: with the centres equal, a leading edge inside the container
                // puts the trailing edge inside too.
                make(view, cross.lead, ge, container, cross.lead, 1, 0);
                break;
            case Alignment::FirstBaseline:
            case Alignment::LastBaseline: {
                auto baseline = alignment_ == Alignment::FirstBaseline ? LayoutAttribute::FirstBaseline
                                                                       : LayoutAttribute::LastBaseline;
                // The first shown view is the reference for the baselines. No edge is fixed, so
                // both inequalities below are needed.
                if (i > 0) make(view, baseline, eq, shown[0], baseline, 1, 0);
                make(view, cross.lead, ge, container, cross.lead, 1, 0);
                make(view, cross.trail, le, container, cross.trail, 1, 0);
                break;
            }
        }
    }
    // Asks for a size of 0 at a low priority; the required inequalities above stop the shrinking
    // at the largest view, so heights of 20 and 44 give 44. With Fill the views' own edges already
    // tie the two sizes together.
    if (hugs) make(self, cross.size, eq, nullptr, LayoutAttribute::NotAnAttribute, 1, 0, stackHugPriority);
    LayoutConstraint::activate(made_);
}

void StackView::describeInto(DescribeNode& node) const {
    node.addWord(axis_ == LayoutAxis::Horizontal ? "horizontal" : "vertical");
    char spacing[32];
    // %g drops trailing zeros, so 8.0 is written as spacing=8, and its longest output fits the
    // buffer.
    std::snprintf(spacing, sizeof spacing, "spacing=%g", spacing_);
    node.addWord(spacing);
}

}  // namespace platform
