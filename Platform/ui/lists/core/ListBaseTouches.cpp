// The lists' touches: a touch on a cell highlights it; moving away or a scroll starting takes the
// highlight off without selecting; the touch's end selects. Selection in code calls no delegate.
#include <algorithm>
#include <cmath>

#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {

// Climbs from the touched view towards this list and returns the first ReusableView that the list
// has realised as the cell for its path. Pooled views have no path and are skipped. A cell of a
// list nested in a row may carry a path that exists here too, but the pointer differs, so the
// climb goes on to the outer cell.
ReusableView* ListBase::cellOwning(const std::shared_ptr<View>& view) const {
    for (auto v = view; v && v.get() != this; v = v->superview()) {
        auto* reusable = dynamic_cast<ReusableView*>(v.get());
        if (!reusable || !reusable->path_) continue;
        auto it = realised_.find({ElementCategory::Cell, "", *reusable->path_});
        if (it != realised_.end() && it->second.view.get() == reusable) return reusable;
    }
    return nullptr;
}

void ListBase::highlight(const IndexPath& path, bool on) {
    if (auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", path))) cell->setHighlighted(on);
}

void ListBase::touchesBegan(const TouchSet& touches, const Event& event) {
    if (touches.empty()) return;
    auto& touch = *touches.front();
    // A touch anywhere but on its buttons closes an open swipe, and does nothing else.
    if (swipePath_) {
        closeSwipe(true);
        touchClosedSwipe_ = true;
        return;
    }
    touchClosedSwipe_ = false;
    auto* cell = cellOwning(touch.view());
    if (!cell) {
        ScrollView::touchesBegan(touches, event);
        return;
    }
    // The path is kept even when highlighting is refused, so the touch's end still reaches
    // tapSelect and its handleTap.
    touched_ = *cell->path_;
    touchStart_ = touch.locationInView(nullptr);
    if (selectsAtAll() && shouldHighlight(*touched_)) highlight(*touched_, true);
}

void ListBase::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!touched_ || touches.empty()) {
        if (!touchClosedSwipe_) ScrollView::touchesMoved(touches, event);
        return;
    }
    Point now = touches.front()->locationInView(nullptr);
    // The distance is a straight line from the start: 3 across and 4 down count as 5. At TouchSlop
    // the path is dropped, and the touch's further moves and its end go to ScrollView.
    if (std::hypot(now.x - touchStart_.x, now.y - touchStart_.y) >= TouchSlop) {
        highlight(*touched_, false);
        touched_.reset();
    }
}

void ListBase::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!touched_) {
        if (!touchClosedSwipe_) ScrollView::touchesEnded(touches, event);
        touchClosedSwipe_ = false;
        return;
    }
    // Selecting calls handlers that may release the list, so self holds it until the end. The path
    // is copied and touched_ cleared before any of them runs.
    auto self = shared_from_this();
    IndexPath path = *touched_;
    touched_.reset();
    highlight(path, false);
    tapSelect(path);
}

void ListBase::touchesCancelled(const TouchSet& touches, const Event& event) {
    touchClosedSwipe_ = false;
    if (!touched_) {
        ScrollView::touchesCancelled(touches, event);
        return;
    }
    highlight(*touched_, false);
    touched_.reset();
}

// handleTap goes first and may use the tap up. The path returned by willDeselect or willSelect
// replaces the tapped one; none stops the tap.
void ListBase::tapSelect(const IndexPath& path) {
    if (handleTap(path) || !selectsAtAll()) return;
    bool multiple = selectsMultiple();
    bool selected = std::find(selected_.begin(), selected_.end(), path) != selected_.end();
    if (multiple && selected) {
        auto target = willDeselect(path);
        if (!target) return;
        deselectPath(*target, false);
        didDeselect(*target);
        return;
    }
    auto target = willSelect(path);
    if (!target) return;
    if (!multiple) {
        // selectPath would drop the others without didDeselect, so they go here first: with A
        // selected, a tap on B gives willSelect(B), didDeselect(A), didSelect(B). The loop walks a
        // copy because deselectPath erases from selected_.
        auto previous = selected_;
        for (auto& other : previous)
            if (other != *target) {
                deselectPath(other, false);
                didDeselect(other);
            }
    }
    selectPath(*target, false, ScrollPosition::None);
    didSelect(*target);
}

void ListBase::selectPath(const IndexPath& path, bool animated, unsigned scrollPosition) {
    ui_detail::requireMainThread("ListBase::selectPath");
    if (!selectsMultiple())
        for (auto& other : std::vector<IndexPath>(selected_))
            if (other != path) deselectPath(other, animated);
    // A path is listed once, however often it is selected. When its cell is not realised,
    // selected_ alone records the selection.
    if (std::find(selected_.begin(), selected_.end(), path) == selected_.end()) selected_.push_back(path);
    if (auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", path))) cell->setSelected(true);
    if (scrollPosition != ScrollPosition::None) scrollToPath(path, scrollPosition, animated);
}

void ListBase::deselectPath(const IndexPath& path, bool /*animated*/) {
    ui_detail::requireMainThread("ListBase::deselectPath");
    std::erase(selected_, path);
    if (auto cell = std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", path))) cell->setSelected(false);
}

void ListBase::setEditing(bool editing, bool /*animated*/) {
    // An open swipe closes even when the editing state stays the same.
    closeSwipe(true);
    if (editing_ == editing) return;
    editing_ = editing;
    // Leaving or entering editing starts a fresh selection.
    for (auto& path : std::vector<IndexPath>(selected_)) deselectPath(path, false);
    invalidateListLayout();
}

}  // namespace platform
