// A completed asset or collection marks the first spotlight pointing at it completed; the store
// orders completed spotlights last, so it moves behind the others.

#include <algorithm>
#include <memory>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

void DiscoverViewController::refreshSpotlightsForResourceCompletionStatus(const platform::Notification& notification) {
    refreshSpotlightsForCompletion(notification.userInfo, CompletedAssetEntityType);
}

void DiscoverViewController::refreshSpotlightsForCollectionCompletionStatus(const platform::Notification& notification) {
    refreshSpotlightsForCompletion(notification.userInfo, CompletedCollectionEntityType);
}

// Finds the matching spotlight, marks and saves it, then reads the list again. All of that runs on
// the main thread, whichever thread posted the notification.
void DiscoverViewController::refreshSpotlightsForCompletion(const platform::Value& userInfo, const std::string& entityType) {
    if (!platform::isMainThread()) {
        // Posted from a context's queue: the spotlights are main-context records.
        std::weak_ptr<DiscoverViewController> weak = std::static_pointer_cast<DiscoverViewController>(shared_from_this());
        // The screen is held weakly, so a pending hop doesn't keep a closed screen alive; the
        // values are copied because the notification may be gone by then.
        platform::DispatchQueue::main()->async([weak, userInfo, entityType] {
            if (auto screen = weak.lock()) screen->refreshSpotlightsForCompletion(userInfo, entityType);
        });
        return;
    }
    auto id = userInfo[CompletionPrincipalAssetIDKey].wholeNumberValue();
    if (!id || !spotlights_) return;
    // Only the spotlight's type is lower-cased, so the entity type passed in must already be lower
    // case to match.
    auto found = std::find_if(spotlights_->begin(), spotlights_->end(), [&](const auto& spotlight) {
        return spotlight && spotlight->entityID() == *id &&
               platform::Text::lowercased(spotlight->entityType().value_or("")) == entityType;
    });
    if (found == spotlights_->end()) return;
    auto context = (*found)->managedObjectContext();
    // A record without a context can't be saved, so it is left unmarked.
    if (!context) return;
    (*found)->setCompleted(true);
    // The save must come before the fetch, since the new order comes from the store and not from
    // the list in memory.
    DiscoverPersistentService::store().saveContext(context);
    spotlights_ = DiscoverPersistentService::fetchSpotlights();
    updateSpotlightSection();
    if (!collectionView_) return;
    // The section is updated before the reload, so the view asks for cells from the new list.
    collectionView_->reloadData();
    if (auto layout = collectionView_->collectionViewLayout()) layout->invalidateLayout();
}

}  // namespace zova
