/*
 * Lets callers hear of changes to a view's bounds: observeBounds stores a callback and returns a
 * token that can remove it, and tellBoundsObservers calls the stored ones once the bounds differ
 * from those last told.
 */
#include <algorithm>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/BoundsObservers.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

ObservationToken View::observeBounds(std::function<void(const Rect& bounds)> observer) {
    ui_detail::requireMainThread("View::observeBounds");
    if (!boundsObservers_) {
        boundsObservers_ = std::make_unique<BoundsObservers>();
        // Records the present bounds, so the first observer hears only of later changes.
        boundsObservers_->told = bounds();
    }
    auto token = boundsObservers_->next++;
    boundsObservers_->entries.emplace_back(token, std::move(observer));
    return ObservationToken([weak = weak_from_this(), token] {
        auto self = std::static_pointer_cast<View>(weak.lock());
        if (!self || !self->boundsObservers_) return;
        std::erase_if(self->boundsObservers_->entries, [token](const auto& entry) { return entry.first == token; });
    });
}

void View::tellBoundsObservers() {
    auto now = bounds();
    if (now == boundsObservers_->told) return;
    boundsObservers_->told = now;
    // Walks a copy, since an observer may add or remove entries; the live list is checked so one
    // removed mid-round is skipped.
    auto entries = boundsObservers_->entries;
    for (auto& [token, observer] : entries)
        if (std::any_of(boundsObservers_->entries.begin(), boundsObservers_->entries.end(),
                        [token = token](const auto& entry) { return entry.first == token; }))
            observer(now);
}

}  // namespace platform
