#pragma once
// The one way the app reads and writes the learner's Discover data: spotlights, saved, liked and
// recently viewed content. Class operations only, scoped by the signed-in learner.
//
// Two ways of running:
// - main, synchronously: queries, local changes and sync deletions run on the store's main
//   context while the caller waits (inline on the main thread); without a main context or a
//   learner they give their empty answer. Objects returned belong to the main context.
// - background import: on the service's background context, made on the first use that finds a
//   learner signed in and kept for the process. Without one the import is dropped and its
//   completion comes at once with nothing, so that a caller waiting for it goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;
class NUVSavedContent;
class NUVLearnAssetUserData;
class NUVGuidedLearningUserData;
struct Asset;

class DiscoverPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Spotlights = NUVSpotlight::Spotlights;
    using SavedContents = std::vector<std::shared_ptr<NUVSavedContent>>;
    using Completion = std::function<void()>;
    // The server's identity of one saved or liked item.
    struct ContentKey {
        std::int64_t assetID = 0;
        std::int64_t principalAssetID = 0;
        std::optional<std::string> assetType;
    };
    struct RecentlyViewed {
        std::optional<std::vector<std::shared_ptr<NUVLearnAssetUserData>>> assets;
        std::shared_ptr<NUVGuidedLearningUserData> learningNow;
    };

    // The store the records live in: the app's unless a test gives its own (none goes back to the
    // app's). A new store also drops the background context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    static Context backgroundContext();

    // Spotlights.
    // The spotlights Discover shows: the visible ones in display-position order, cut to 13
    // (compact) or 14 (regular width) before they are ordered by completion, position and title.
    // In staging mode only visibility counts and nothing is cut.
    static std::optional<Spotlights> fetchSpotlights();
    // The first spotlight whose part number begins with the text (any case and diacritics), when
    // it passes the visibility rule.
    static std::shared_ptr<NUVSpotlight> fetchSpotlightWithPartNumber(const std::string& partNumber);
    static void deleteSpotlightsNotIn(const std::vector<std::int64_t>& spotlightIDs);
    static void importSpotlights(platform::Array spotlights, NUVSpotlight::Completion completion);
    // The visibility rule at the time now (seconds since 1970); staging: visibility alone.
    static bool isSpotlightVisible(const NUVSpotlight& spotlight, std::int64_t now, bool staging);

    // Saved and liked content.
    static std::optional<SavedContents> fetchSavedContents();
    static bool assetWithUserState(const Asset& asset);
    static std::pair<bool, bool> assetWithLikeState(const Asset& asset);  // (liked, disliked)
    static void updateLikeState(const std::vector<Asset>& assets);
    static void saveAsset(const std::vector<SavedAsset>& items);
    static void unsaveAsset(const std::vector<SavedAsset>& items);
    // Clean-ups after the server accepted a change, on the caller's context queue.
    static void deleteUnsavedContents(std::int64_t learnerID, const Context& context, NUVPersistentStore* store,
                                      const Completion& completion);
    static void clearOfflineSavedFlags(std::int64_t learnerID, const Context& context, NUVPersistentStore* store,
                                       const Completion& completion);
    // One of the two above after the server accepted a favourites call, queued on the main queue
    // for the signed-in learner on the main context, where saves and unsaves write: on another
    // context an unsave's clean-up could fetch a row, then delete it after a save made it saved
    // again. Nothing without a background context (the store is not set up) or a learner.
    using Confirmation = void (*)(std::int64_t, const Context&, NUVPersistentStore*, const Completion&);
    static void confirmFavoriteChange(Confirmation step);
    // The server's lists are the reference: rows whose identity no key holds are deleted, offline
    // ones too.
    static void deleteSavedContentsNotIn(const std::vector<ContentKey>& keys);
    static void deleteLikedContentsNotIn(const std::vector<ContentKey>& keys);
    static void importSavedContents(platform::Array items, Completion completion);
    static void importLikedContents(platform::Array items, Completion completion);

    // Recently viewed content.
    static void importRecentlyViewed(platform::Array items, platform::Dictionary learningNow, Completion completion);
    // The recent assets newest first (without search-suppressed ones) and the newest collection
    // in progress; both nothing without a learner or when the fetch fails.
    static RecentlyViewed fetchRecentlyViewed();
};

}  // namespace zova
