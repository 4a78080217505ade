/*
 * Answers membership from a hash set that contains() reads and rebuild() refills on demand.
 * Invalidation never edits the set: the observers raise generation_ through drop(), and the next
 * contains() finds that builtAt_ no longer matches and reads the store again. That leaves the
 * atomic counter as the one member a saving thread touches.
 */
#include "Zova/discover/data/internal/SavedIdentitySet.hpp"

#include <functional>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"

namespace zova {

namespace {

// Whether a save's report names saved content under any of its three keys.
bool savedIdentityTouched(const platform::Value& info) {
    const auto* byKind = info.dictionary();
    // A report of unexpected shape counts as touching saved content: a needless rebuild costs a
    // fetch, a missed one would leave stale answers.
    if (!byKind) return true;
    for (const char* key : {platform::ManagedObjectContext::InsertedObjectsKey, platform::ManagedObjectContext::UpdatedObjectsKey,
                            platform::ManagedObjectContext::DeletedObjectsKey}) {
        const auto* entities = byKind->find(key);
        if (!entities || !entities->dictionary()) return true;
        if (entities->dictionary()->contains(NUVSavedContent::entityName())) return true;
    }
    return false;
}

}  // namespace

SavedIdentitySet& SavedIdentitySet::shared() {
    static auto* set = new SavedIdentitySet();  // lives for the process, as do its observers
    return *set;
}

SavedIdentitySet::SavedIdentitySet() {
    auto& center = platform::NotificationCenter::defaultCenter();
    saves_ = center.observe(platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr,
                            [this](const platform::Notification& notification) {
                                if (savedIdentityTouched(notification.userInfo)) drop();
                            });
    logouts_ = center.observe(NUVFetchedResultsController::ApplicationWillLogoutNotification, nullptr, nullptr,
                              [this](const platform::Notification&) { drop(); });
}

std::size_t SavedIdentitySet::IdentityHash::operator()(const Identity& identity) const {
    // Multiplying by 31 between the fields makes their order count, so swapped IDs usually hash
    // apart.
    std::size_t h = std::hash<std::int64_t>{}(identity.assetID);
    h = h * 31 + std::hash<std::int64_t>{}(identity.principalAssetID);
    return h * 31 + std::hash<std::string>{}(identity.type);
}

std::optional<bool> SavedIdentitySet::contains(std::int64_t learnerID, const std::shared_ptr<platform::ManagedObjectContext>& context,
                                               std::int64_t assetID, std::int64_t principalAssetID, const std::string& type) {
    if (!context || context->hasChanges()) return std::nullopt;
    // Generation, learner and context must all match. builtFor_ is weak, so a destroyed context
    // locks to null and cannot pass for a new one at the same address. With generation_ starting
    // at 1 and builtAt_ at 0, the first call rebuilds.
    if ((builtAt_ != generation_.load(std::memory_order_acquire) || learnerID_ != learnerID || builtFor_.lock() != context) &&
        !rebuild(learnerID, context))
        return std::nullopt;
    return saved_.count(Identity{assetID, principalAssetID, type}) > 0;
}

bool SavedIdentitySet::rebuild(std::int64_t learnerID, const std::shared_ptr<platform::ManagedObjectContext>& context) {
    // Taken before the read: a save that lands while it runs leaves the set already stale.
    const std::uint64_t generation = generation_.load(std::memory_order_acquire);
    // Marked as unbuilt before the fetch, so that after a failed read the next call tries again
    // instead of answering false from an empty set.
    builtAt_ = 0;
    saved_.clear();
    auto rows = context->fetchDictionaries(
        platform::Fetch<NUVSavedContent>(NUVSavedContent::learnerIDKey == learnerID && NUVSavedContent::isSavedKey == true)
            .properties(NUVSavedContent::assetIDKey, NUVSavedContent::principalAssetIDKey, NUVSavedContent::assetTypeKey));
    if (!rows) return false;
    for (const platform::Dictionary& row : *rows) {
        // A row without one of the three matches no item, as the query's equalities would not.
        auto assetID = row["assetID"].integerValue();
        auto principalAssetID = row["principalAssetID"].integerValue();
        const std::string* type = row["assetType"].text();
        if (assetID && principalAssetID && type) saved_.insert(Identity{*assetID, *principalAssetID, *type});
    }
    // Uses the generation read at the start: if that was 5 and a drop during the fetch made it 6,
    // the next contains() rebuilds.
    builtAt_ = generation;
    builtFor_ = context;
    learnerID_ = learnerID;
    return true;
}

}  // namespace zova
