// The lists' batches: checked against the data source before anything moves, then applied in one
// animation on the clock (or at once off a window).
#include <algorithm>
#include <map>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/core/ListMisuse.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {

// What batchEntrance and animateLeaving need to know while applyPlan's body runs. It lives on
// applyPlan's stack and batch_ points at it only for that body, so nothing may keep the pointer
// longer.
struct ListBase::BatchScope {
    const BatchPlan* plan;
    bool animated;
    // Keyed by paths after the batch, since that is how new elements ask for their entrance.
    std::map<IndexPath, RowAnimation> entering;
    std::map<std::size_t, RowAnimation> enteringSections;
};

namespace {

// Queued on the main queue instead of called here, so the caller's completion does not run in the
// middle of a list call. An empty completion is dropped.
void finishLater(std::function<void(bool)> completion, bool finished) {
    if (!completion) return;
    DispatchQueue::main()->async([completion = std::move(completion), finished] { completion(finished); });
}

// A row slides out of (or into) its place this way: a frame and an alpha.
std::pair<Rect, double> outside(const Rect& frame, RowAnimation animation) {
    // For a frame at y 100, 44 high, Top gives y 56, Bottom gives y 144 and Middle gives a
    // zero-height line at y 122. Fade keeps the frame and changes only the alpha. None lands there
    // too, but both callers deal with it before asking.
    switch (animation) {
        case RowAnimation::Top: return {frame.offsetBy(0, -frame.height()), 0};
        case RowAnimation::Bottom: return {frame.offsetBy(0, frame.height()), 0};
        case RowAnimation::Left: return {frame.offsetBy(-frame.width(), 0), 0};
        case RowAnimation::Right: return {frame.offsetBy(frame.width(), 0), 0};
        case RowAnimation::Middle: return {{frame.minX(), frame.midY(), frame.width(), 0}, 0};
        case RowAnimation::Fade:
        case RowAnimation::Automatic:
        case RowAnimation::None: break;
    }
    return {frame, 0};
}

}  // namespace

bool ListBase::animatesUpdates() const { return window() != nullptr; }

void ListBase::beginBatch() {
    ui_detail::requireMainThread("ListBase::beginUpdates");
    // Only the outermost begin clears pending_; a nested one goes on adding to what has been
    // collected.
    if (batchDepth_++ == 0) pending_ = {};
}

// Only the outermost end can return an error, because nothing is checked against the data source
// until then.
std::optional<Error> ListBase::endBatch(std::function<void(bool)> completion) {
    ui_detail::requireMainThread("ListBase::endUpdates");
    if (batchDepth_ == 0) {
        ui_detail::listMisuse("lists: endUpdates without beginUpdates");
        return std::nullopt;
    }
    if (--batchDepth_ > 0) {
        // The outermost end applies; an inner one's completion runs with it.
        finishLater(std::move(completion), true);
        return std::nullopt;
    }
    // The collected update is taken out before commit runs, so pending_ is already empty if the
    // data source or a callback opens another batch.
    BatchUpdate update = std::move(pending_);
    pending_ = {};
    return commit(update, std::move(completion));
}

std::optional<Error> ListBase::performBatch(const BatchUpdate& update, bool animated, std::function<void(bool)> completion) {
    ui_detail::requireMainThread("ListBase::performBatch");
    // Inside an open batch the update joins pending_ and is applied by the outermost endBatch; the
    // animated argument then has no effect.
    if (inBatch()) {
        pending_.append(update);
        finishLater(std::move(completion), true);
        return std::nullopt;
    }
    setNextBatchAnimated(animated);
    return commit(update, std::move(completion));
}

// A single change takes the same road as a batch: recorded if one is open, otherwise committed as
// an update of its own with the same checks.
std::optional<Error> ListBase::applyOne(const std::function<void(BatchUpdate&)>& change) {
    if (inBatch()) {
        change(pending_);
        return std::nullopt;
    }
    BatchUpdate update;
    change(update);
    return commit(update, {});
}

std::optional<Error> ListBase::commit(const BatchUpdate& update, std::function<void(bool)> completion) {
    // Data source calls and callbacks below may drop the last outside reference, so the list holds
    // itself until the end.
    auto self = shared_from_this();
    if (!countsValid_) {
        // Never shown: nothing to move, the data source's answer is what shows.
        reloadData();
        finishLater(std::move(completion), true);
        return std::nullopt;
    }
    // The data source must already hold the new content here. With counts_ at {3} and one row
    // inserted, it has to answer {4}.
    std::vector<std::size_t> after(sourceSectionCount(), 0);
    for (std::size_t s = 0; s < after.size(); ++s) after[s] = sourceItemCount(s);
    BatchPlan plan;
    // Planned before counts_ or a view changes, so a refused batch reaches failBatch with the list
    // still in its old state.
    if (auto error = planBatch(update, counts_, after, plan)) {
        failBatch(*error, std::move(completion));
        return error;
    }
    // The flag covers one batch: it is read here and goes back to true, so asking for no animation
    // once does not silence later batches.
    bool animated = nextBatchAnimated_ && animatesUpdates();
    nextBatchAnimated_ = true;
    counts_ = std::move(after);
    applyPlan(plan, update.empty(), animated, std::move(completion));
    return std::nullopt;
}

// The way out for a batch that does not fit the data source: the list drops its own state for a
// reload, and the completion gets false. The error itself is returned by commit.
void ListBase::failBatch(const Error& error, std::function<void(bool)> completion) {
    Log::error("ui", error.localizedDescription());
    nextBatchAnimated_ = true;
    // What shows is the data source's, whatever the batch said.
    reloadData();
    if (window()) realiseNow();
    finishLater(std::move(completion), false);
}

// Renames what the list keeps by path from old paths to new, and returns the views that have no
// new place with the animation each leaves by. plan.sectionTo is indexed by old section: with the
// first of three sections deleted it reads none, 0, 1, so a header at section 2 moves to section
// 1.
std::vector<std::pair<std::shared_ptr<ReusableView>, RowAnimation>> ListBase::remapAfter(const BatchPlan& plan) {
    std::map<IndexPath, RowAnimation> leavingItems(plan.leaving.begin(), plan.leaving.end());
    std::map<std::size_t, RowAnimation> leavingSections(plan.leavingSections.begin(), plan.leavingSections.end());
    auto sectionAnimation = [&](std::size_t s) {
        auto it = leavingSections.find(s);
        return it == leavingSections.end() ? RowAnimation::Fade : it->second;
    };
    std::vector<std::pair<std::shared_ptr<ReusableView>, RowAnimation>> out;
    // Built as a second map because renaming in place would collide: with a row inserted at the
    // top, row 0 becomes 1 while the old row 1 still holds that key.
    std::unordered_map<ElementKey, Realised, ElementKeyHash> next;
    for (auto& [key, element] : realised_) {
        std::optional<IndexPath> to;
        // Starts as the section's own animation, which is used when the whole section goes; a cell
        // leaving a section that stays replaces it below.
        RowAnimation animation = sectionAnimation(key.path.section);
        if (key.path.section < plan.sectionTo.size() && plan.sectionTo[key.path.section]) {
            if (key.category == ElementCategory::Cell) {
                to = plan.destination(key.path);
                if (!to) {
                    auto it = leavingItems.find(key.path);
                    animation = it == leavingItems.end() ? RowAnimation::Fade : it->second;
                } else if (plan.reloadedAfter.count(*to)) {
                    // A reloaded row does not keep its view. The old one fades out here while
                    // batchEntrance fades the new one in at the same path.
                    to.reset();
                    animation = RowAnimation::Fade;
                }
            } else {
                to = IndexPath{*plan.sectionTo[key.path.section], key.path.row};
            }
        }
        if (!to) {
            out.emplace_back(element.view, animation);
            continue;
        }
        // The view's own path must change along with its key, since finishLeaving compares the two
        // to tell whether a view is in use again.
        element.view->path_ = *to;
        next.emplace(ElementKey{key.category, key.kind, *to}, std::move(element));
    }
    realised_ = std::move(next);
    // Shelf offsets follow their sections.
    std::map<std::size_t, double> offsets;
    for (auto& [section, offset] : shelfOffsets_)
        if (section < plan.sectionTo.size() && plan.sectionTo[section]) offsets[*plan.sectionTo[section]] = offset;
    shelfOffsets_ = std::move(offsets);
    std::map<std::size_t, Shelf> shelves;
    for (auto& [section, shelf] : shelves_) {
        if (section < plan.sectionTo.size() && plan.sectionTo[section]) {
            shelves.emplace(*plan.sectionTo[section], std::move(shelf));
        } else {
            // The shelf of a deleted section is removed at once; it does not join the views that
            // animate out.
            shelf.view->removeFromSuperview();
        }
    }
    shelves_ = std::move(shelves);

    // What is kept by path follows its element.
    std::unordered_map<MeasureKey, Size, MeasureKeyHash> measured;
    for (auto& [key, size] : measured_) {
        // A size whose key names an item does not depend on the path, so it stays as it is.
        if (!key.item.empty()) {
            measured.emplace(key, size);
            continue;
        }
        if (key.path.section >= plan.sectionTo.size() || !plan.sectionTo[key.path.section]) continue;
        std::optional<IndexPath> to;
        if (key.category == ElementCategory::Cell) {
            to = plan.destination(key.path);
            // A reloaded row may have other content, so its old size is forgotten and it is
            // measured again.
            if (to && plan.reloadedAfter.count(*to)) to.reset();
        } else {
            to = IndexPath{*plan.sectionTo[key.path.section], key.path.row};
        }
        if (to) measured.emplace(MeasureKey{key.category, key.kind, {}, *to}, size);
    }
    measured_ = std::move(measured);
    std::vector<IndexPath> selected;
    // Deleted and reloaded rows drop out of the selection; the others stay selected under their
    // new paths.
    for (auto& path : selected_)
        if (auto to = plan.destination(path); to && !plan.reloadedAfter.count(*to)) selected.push_back(*to);
    selected_ = std::move(selected);
    if (touched_) highlight(*touched_, false), touched_.reset();
    if (swipePath_) {
        auto to = plan.destination(*swipePath_);
        if (to && !plan.reloadedAfter.count(*to)) swipePath_ = *to;
        else closeSwipe(false);
    }
    return out;
}

// Where a new element starts from, or nothing if it should simply appear in place. It answers only
// while batch_ is set and animated. An entering section decides for everything in it, headers
// included; after that only cells can have an entrance, first by insertion, then by reload.
std::optional<std::pair<Rect, double>> ListBase::batchEntrance(const LayoutAttributes& attributes) const {
    if (!batch_ || !batch_->animated) return std::nullopt;
    const auto& path = attributes.indexPath();
    RowAnimation animation;
    if (auto s = batch_->enteringSections.find(path.section); s != batch_->enteringSections.end()) {
        animation = s->second;
    } else if (attributes.representedElementCategory() != ElementCategory::Cell) {
        return std::nullopt;
    } else if (auto it = batch_->entering.find(path); it != batch_->entering.end()) {
        animation = it->second;
    } else if (batch_->plan->reloadedAfter.count(path)) {
        animation = RowAnimation::Fade;
    } else {
        return std::nullopt;
    }
    if (animation == RowAnimation::None) return std::nullopt;
    return outside(attributes.frame(), animation);
}

// Runs inside the animation body, so the frame and alpha set here are what the view animates
// towards. It is parked in leaving_ under the current generation until finishLeaving recycles it;
// without animation it is recycled straight away.
void ListBase::animateLeaving(const std::shared_ptr<ReusableView>& view, RowAnimation animation) {
    if (animation == RowAnimation::None || !batch_ || !batch_->animated) {
        recycle(view);
        return;
    }
    leaving_.push_back({view, generation_});
    auto [frame, alpha] = outside(view->frame(), animation);
    view->setFrame(frame);
    view->setAlpha(alpha);
}

std::shared_ptr<LayoutAttributes> ListBase::boundsEntrance(const LayoutAttributes& attributes) {
    if (!boundsAnimation_ || attributes.representedElementCategory() != ElementCategory::Cell) return nullptr;
    return activeLayout().initialLayoutAttributesForAppearingItemAtIndexPath(attributes.indexPath());
}

// boundsAnimation_ must be set when this is called. False means the layout gave no final
// attributes and the view was left untouched, so the caller still has to deal with it.
bool ListBase::leaveWithBounds(const IndexPath& path, const std::shared_ptr<ReusableView>& view) {
    auto end = activeLayout().finalLayoutAttributesForDisappearingItemAtIndexPath(path);
    if (!end) return false;
    // Outside every batch's generation: its own animation's end recycles it, unless it was taken
    // back or recycled with everything before then.
    leaving_.push_back({view, 0});
    View::animate(*boundsAnimation_, [&] {
        view->setFrame(inContainer(*end, end->frame()));
        view->setAlpha(end->alpha());
    }, [weak = weak_from_this(), view](bool) {
        auto list = std::static_pointer_cast<ListBase>(weak.lock());
        // Nothing erased means the view was already taken back or recycled, and recycling it again
        // would pull it from its new use.
        if (!list || std::erase_if(list->leaving_, [&](auto& l) { return l.view == view; }) == 0) return;
        // Recycled views are used again, so the alpha of the way out must not stay on them.
        View::performWithoutAnimation([&] { view->setAlpha(1); });
        list->recycle(view);
    });
    return true;
}

void ListBase::finishLeaving(std::uint64_t generation) {
    // Only this generation's views are taken out. If batch 5 ends while batch 6 still runs, the
    // views leaving with 6 stay parked.
    auto done = std::stable_partition(leaving_.begin(), leaving_.end(), [&](auto& l) { return l.generation != generation; });
    std::vector<Leaving> finished(done, leaving_.end());
    leaving_.erase(done, leaving_.end());
    for (auto& l : finished) {
        // A view that is once more the realised cell at its path is in use, so it is left alone.
        if (l.view->path_ && realisedView(ElementCategory::Cell, "", *l.view->path_) == l.view) continue;
        View::performWithoutAnimation([&] { l.view->setAlpha(1); });
        recycle(l.view);
    }
}

// The order matters: paths are renamed first, the layout is marked invalid next, and only then
// does the body realise elements, which therefore finds surviving views under their new keys and
// moves them instead of making new ones.
void ListBase::applyPlan(const BatchPlan& plan, bool emptyBatch, bool animated, std::function<void(bool)> completion) {
    auto self = shared_from_this();
    auto out = remapAfter(plan);
    contentDidChange();
    // An empty batch is how a caller asks for new heights. Elements with Fixed sizing keep their
    // measured size.
    if (emptyBatch) {
        // Heights are asked again: what shows is measured anew.
        for (auto& [key, element] : realised_)
            if (element.attributes && element.attributes->sizing() != ElementSizing::Fixed)
                measured_.erase(measureKey(key.category, key.kind, key.path));
    }
    BatchScope scope{&plan, animated, {}, {}};
    for (auto& [path, animation] : plan.entering) scope.entering[path] = animation;
    for (auto& [section, animation] : plan.enteringSections) scope.enteringSections[section] = animation;
    // Raised before the body runs, so the views animateLeaving parks carry the same number the
    // completion later hands to finishLeaving.
    std::uint64_t generation = ++generation_;
    activeLayout().invalid_ = true;
    // Captures locals by reference, so it has to run before applyPlan returns.
    auto body = [&] {
        batch_ = &scope;
        realiseNow();
        for (auto& [view, animation] : out) animateLeaving(view, animation);
        // An offset past the new end comes back with the rows.
        Point most = maximumContentOffset(), least = minimumContentOffset();
        // With a view 400 high and no insets, content shrinking from 1000 to 600 makes the largest
        // offset 200, so an offset of 500 slides back to 200 in the same animation.
        Point offset = contentOffset();
        Point kept{std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
        if (kept != offset) setContentOffset(kept, false);
        batch_ = nullptr;
    };
    if (!animated) {
        // Leaving views were recycled within the body, so there is no generation to finish.
        View::performWithoutAnimation(body);
        finishLater(std::move(completion), true);
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    // Holds the list weakly, so a running animation does not keep it alive. Leaving views are
    // recycled before the caller's completion runs, and that completion is called even if the list
    // is gone.
    View::animate(UpdateDuration, body, [weak, generation, completion = std::move(completion)](bool finished) {
        if (auto list = std::static_pointer_cast<ListBase>(weak.lock())) list->finishLeaving(generation);
        if (completion) completion(finished);
    });
}

}  // namespace platform
