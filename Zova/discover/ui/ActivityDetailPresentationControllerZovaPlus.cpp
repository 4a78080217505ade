// The short-video route: the pager over the list Discover handed in, or over the learner's short
// videos fetched and put in the order the caller gave; and the pager's closing passed on.

#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"

namespace zova {

namespace {

// An entry without an asset or asset ID reads as 0.
std::int64_t zovaPlusEntryID(const ZovaPlusEntry& entry) {
    return entry.zovaPlusAsset ? entry.zovaPlusAsset->assetID().value_or(0) : 0;
}

// The first match counts: among the IDs 7, 9, 9 a search for 9 gives position 1. No match gives
// nullopt, which is distinct from position 0.
std::optional<std::size_t> zovaPlusPosition(const std::vector<ZovaPlusEntry>& entries, std::int64_t entityID) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (zovaPlusEntryID(entries[i]) == entityID) return i;
    return std::nullopt;
}

}  // namespace

// There are two ways to the pager: straight over the list in the info, or over fetched entries put
// in the caller's order.
void ActivityDetailPresentationController::routeZovaPlus(const ActivityEntityInfo& info, std::int64_t entityID,
                                                         const Navigation& navigation, const std::string& eventFrom) {
    const auto* list = info.objectValue<std::vector<ZovaPlusEntry>>(ActivityEntityInfo::EntityKey);
    // The list is used only for the exact Discover origin and only if it contains the tapped ID.
    // Otherwise control falls through to the fetch below.
    if (eventFrom == DiscoverOrigin && list) {
        if (auto position = zovaPlusPosition(*list, entityID)) {
            ContentScreenHooks::ZovaPlusPager pager;
            pager.entries = *list;
            pager.selectedIndex = position;
            auto screen = ContentScreenHooks::makeZovaPlusPager(pager);
            if (!screen) return;
            auto wrapper = ContentScreenHooks::makeZovaPlusNavigation(screen);
            wrapper->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
            if (navigation) navigation->present(wrapper, true);
            return;
        }
    }
    // A missing order becomes an empty one; the fetch still runs, but presentZovaPlusItems then
    // has nothing to show.
    auto order = info.integers(ActivityEntityInfo::OrderKey).value_or(std::vector<std::int64_t>{});
    // The callback holds the router strongly, so it is still there to become the pager's delegate
    // when the fetch answers.
    auto self = std::static_pointer_cast<ActivityDetailPresentationController>(shared_from_this());
    NUVZovaPlusPersistentService::fetchAssetsAndRatings(
        [order = std::move(order), self, entityID, navigation](const NUVZovaPlusPersistentService::Entries& entries) {
            presentZovaPlusItems(entries, order, self, entityID, navigation);
        });
}

void ActivityDetailPresentationController::presentZovaPlusItems(const std::optional<std::vector<ZovaPlusEntry>>& entries,
                                                                const std::vector<std::int64_t>& order,
                                                                const std::shared_ptr<ActivityDetailPresentationController>& router,
                                                                std::int64_t entityID, const Navigation& navigation) {
    std::vector<ZovaPlusEntry> ordered;
    if (entries) {
        // The order list drives the result. With entries 5, 8, 9 and the order 8, 3, 5, 8 the
        // pager gets 8, 5, 8: 3 has no entry, and 9 is left out because the order does not name
        // it.
        for (auto id : order) {
            for (const auto& entry : *entries) {
                if (zovaPlusEntryID(entry) != id) continue;
                ordered.push_back(entry);
                // Stops at the first entry with this ID, so duplicates among the fetched entries
                // do not add pages.
                break;
            }
        }
    }
    // Covers a failed fetch, an empty order and an order in which no ID matched.
    if (ordered.empty()) return;
    // The pager is always shown from the main queue, whichever queue the fetch answers on.
    // Everything is captured by value because this method has returned by then.
    platform::DispatchQueue::main()->async([router, ordered = std::move(ordered), entityID, navigation] {
        showZovaPlusPager(router, ordered, entityID, navigation);
    });
}

void ActivityDetailPresentationController::showZovaPlusPager(const std::shared_ptr<ActivityDetailPresentationController>& router,
                                                             const std::vector<ZovaPlusEntry>& entries, std::int64_t entityID,
                                                             const Navigation& navigation) {
    ContentScreenHooks::ZovaPlusPager pager;
    pager.entries = entries;
    // A tapped ID that is not among the ordered entries leaves both the index and the content
    // unset, and the pager is still made. With repeated IDs the first position is selected.
    pager.selectedIndex = zovaPlusPosition(entries, entityID);
    if (pager.selectedIndex) pager.selectedContent = entries[*pager.selectedIndex];
    // Makes the router the one told of this pager's closing, which scrollPageDidClose passes on to
    // the router's own delegate.
    pager.delegate = router;
    auto screen = ContentScreenHooks::makeZovaPlusPager(pager);
    if (!screen) return;
    auto wrapper = ContentScreenHooks::makeZovaPlusNavigation(screen);
    wrapper->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::OverFullScreen);
    if (navigation) navigation->present(wrapper, true);
}

}  // namespace zova
