#pragma once
// The one place the short-video records are imported, queried and changed. Class operations
// only, scoped by the signed-in learner. Queries run on the store's main context ("waits": the
// caller blocks until the main queue ran them, inline on the main thread; "queued": the call
// returns at once); imports and like changes on the service's background context, made on the
// first use that finds a learner signed in and kept for the process.
//
// The learner's saved and liked content belongs to the discover data, a layer above: the two
// hooks below reach it (installed by that library at launch).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;
class NUVLearnAssetUserData;
class NUVGuidedLearningUserData;

class NUVZovaPlusPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Assets = NUVZovaPlusAsset::Assets;
    using SavedRows = std::vector<NUVZovaPlusAsset::SavedRow>;
    using Entries = std::vector<ZovaPlusEntry>;
    // A saved short video's key and the learner's liked state of it.
    struct LikeState {
        std::int64_t assetID = 0;
        std::int64_t principalAssetID = 0;
        std::string partNumber;
        bool liked = false;
    };

    // The learner's saved-content rows (saved ones only), read on the main queue; none without a
    // learner.
    static platform::Hook<std::optional<SavedRows>()>& savedContentsHook();
    // Writes the liked states into the learner's liked-content rows (an empty list too).
    static platform::Hook<void(const std::vector<LikeState>&)>& likeStateHook();

    // The store the records live in: the app's unless a test gives its own (none goes back to the
    // app's). A new store also drops the background context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    static Context backgroundContext();

    // Imports, on the given context's queue.
    static void saveAssets(const platform::Dictionary& reply, const std::optional<SavedRows>& savedContents,
                           const Context& context, NUVPersistentStore* store, const std::function<void(const Assets&)>& completion);
    static void saveRatings(const platform::Dictionary& ratings, const Context& context, NUVPersistentStore* store,
                            const std::function<void(const NUVZovaPlusRatings::Ratings&)>& completion);
    static void saveUserRatings(const platform::Dictionary& userRatings, const Context& context, NUVPersistentStore* store,
                                const std::function<void(const NUVZovaPlusUserRatings::UserRatings&)>& completion);

    // On the given context's queue: the learner's short videos (empty when the fetch fails).
    static void fetchAllAssets(std::int64_t learnerID, const Context& context, const std::function<void(const Assets&)>& completion);
    // Waits; none without a main context or learner.
    static std::optional<Assets> fetchAssetsWithIDs(const std::vector<std::int64_t>& assetIDs);
    static void deleteAssetsNotInList(const std::vector<std::int64_t>& assetIDs);
    // Three queued steps; the entries unwatched first, each part by order (stable). On the main
    // queue, or at once with an empty list without a main context or learner.
    static void fetchAssetsAndRatings(std::function<void(const Entries&)> completion);
    // fetchAssetsAndRatings for the deep links: every stored item of the learner, the caller's
    // part number or asset ID handed back beside them (the caller filters).
    static void fetchAssetsAndRatingsForPartNumber(const std::string& partNumber,
                                                   std::function<void(const Entries&, const std::string&)> completion);
    static void fetchAssetsAndRatingsForAssetID(std::int64_t assetID,
                                                std::function<void(const Entries&, std::int64_t)> completion);
    static Entries buildEntries(const std::optional<Assets>& assets, const std::optional<NUVZovaPlusRatings::Ratings>& ratings,
                                const std::optional<NUVZovaPlusUserRatings::UserRatings>& userRatings);
    // The liked state of the learner's saved short videos into the liked-content rows; the user
    // ratings are read on the caller's queue (their context's).
    static void fetchSavedAssets(const std::optional<NUVZovaPlusUserRatings::UserRatings>& userRatings);
    // Queued on the background context: the learner's liked flag and the like count (never below 0).
    static void updateLikeStatus(std::int64_t principalAssetID, bool liked);
    // Queued on the main context.
    static void updateSavedStatus(const std::vector<std::int64_t>& assetIDs, bool saved);
    static void fetchLearnAssetUserData(std::int64_t principalAssetID,
                                        std::function<void(const std::shared_ptr<NUVLearnAssetUserData>&)> completion);
    // On the given context's queue.
    static void fetchGuidedLearningUserData(std::int64_t principalID, const Context& context,
                                            const std::function<void(const std::shared_ptr<NUVGuidedLearningUserData>&)>& completion);
};

}  // namespace zova
