#pragma once
// The persistent service of learn content: its private context (the learn context, where the
// imports run), the assets import with its expiry purge, the download state and package removal
// with reference counts per learner, the stale-asset deletion and the learner's rating. Class
// operations only.
//
// Everything but the imports works on the store's main context: asynchronously on the main queue,
// callbacks on the main thread. Callbacks may be empty unless said otherwise.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace platform {
class Image;
class ManagedObject;
class ManagedObjectContext;
}

namespace zova {

class NUVGuidedLearningMetaData;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;
class NUVPersistentStore;

class NUVLearnPersistentService : public NUVPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Errors = std::vector<platform::Error>;
    using FailureBlock = std::function<void(const platform::Error&)>;
    using ReleaseCompletion = std::function<void(bool wasDownloaded, const std::optional<platform::Error>& error)>;

    static constexpr const char* LearnAssetsMetaDataChangedNotification = "LearnAssetsMetaDataChangedNotification";
    static constexpr const char* StartFetchingLearnAssetsImagesNotification = "StartFetchingLearnAssetsImagesNotification";

    // The learn context: a private context of the store, made on the first call that finds a
    // learner signed in and kept for the process. None before that.
    static Context learnAssetsObjectContext();

    // The assets import on the learn context; the caller returns at once. categories: principal
    // category ID (decimal text) -> category dictionary. The completion comes on the main thread
    // after the save, the expiry purge, the category purge and the broadcasts, with the errors
    // the import met. Without a learner (so no learn context) it comes at once with error 9000.
    static void saveAssetData(platform::Dictionary categories, platform::Array assets,
                              std::optional<platform::Dictionary> newAssets,
                              std::optional<platform::Dictionary> recentlyViewedAssets,
                              std::function<void(const Errors&)> completion);
    static constexpr const char* RecommendationsMetaDataChangedNotification = "RecommendationsMetaDataChangedNotification";
    // The events library's course images wait for it; the text is that library's too.
    static constexpr const char* StartFetchingCourseImagesNotification = "StartFetchingCourseImagesNotification";
    // The collections import (NUVGuidedLearningMetaData::createGuidedAssets) on the learn
    // context; the caller returns at once. The completion comes on the learn context's queue
    // after the save and the broadcasts, with the errors the import met. An empty list does
    // nothing and the completion is not called; without a learner (so no learn context) it comes
    // at once with error 9000.
    static void saveRecommendationsData(platform::Array recommendations, std::function<void(const Errors&)> completion);
    // Removes the expired asset records (all of them without onlyExpired) and their packages,
    // then the empty categories and sections; the completion comes once.
    static void purgeLearnAssetsOnlyExpired(bool onlyExpired, std::function<void()> completion);
    // In the given context, on its queue: categories without members (never the favourites one;
    // the collections category judged by its collections) and sections without categories.
    static void purgeCategoriesAndSectionsIfNeeded(const Context& context);

    // Download state. Success gets whether the learner held the download before and the new count.
    using ChangeSuccess = std::function<void(bool wasDownloaded, std::int32_t referenceCount)>;
    static void changeAssetDownloadStatusAndReferenceCount(std::int64_t assetID,
                                                           const std::optional<std::string>& contentType,
                                                           bool increase, ChangeSuccess success, FailureBlock failure);
    static void changeAssetDownloadStatusAndReferenceCountForLearner(std::int64_t assetID,
                                                                     std::optional<std::int64_t> learnerID,
                                                                     const std::optional<std::string>& contentType,
                                                                     bool increase, ChangeSuccess success,
                                                                     FailureBlock failure);
    // "HTML", "SIMULATION", "VIDEO", "PDF", "AUDIO" or "INVALID_CONTENT_TYPE".
    static std::string assetContentType(const std::string& path);
    // Unpacks a ZIP, checks the content type and renames a single file to "<asset ID>.<ext>";
    // on the caller's thread up to its callbacks. A failure without an error object is possible.
    static void performPostLearnAssetDownloadSuccessTasks(
        const std::string& path, const std::shared_ptr<NUVLearnAssetUserData>& userData, std::function<void()> success,
        std::function<void(const std::optional<platform::Error>&)> failure);
    [[nodiscard]] static bool moveFileAtPath(const std::string& path, const std::string& assetID, platform::Error* error);
    static void updateDownloadStatusForAsset(const std::shared_ptr<NUVLearnAssetUserData>& userData,
                                             const std::optional<std::string>& contentType,
                                             std::function<void()> success, FailureBlock failure);
    // After a silent download: the post-download tasks for the signed-in learner's record, then
    // the download recorded with the content type of the file. The completion gets the error (a
    // failure without one gets error 9000), on the main thread.
    static void completeSilentDownload(std::int64_t assetID, const std::string& path,
                                       std::function<void(const std::optional<platform::Error>&)> completion);
    // Releases the learner's download; the package goes when the count reaches 0, or with force.
    static void deleteAssetAtPath(std::int64_t assetID, const std::optional<std::string>& relativePackagePath,
                                  bool force, ReleaseCompletion completion);
    static void deleteAssetAtPathForLearner(std::int64_t assetID, std::optional<std::int64_t> learnerID,
                                            const std::optional<std::string>& relativePackagePath, bool force,
                                            ReleaseCompletion completion);
    // Synchronously: the reading positions of every learner, the package folder, then the
    // stored assessments (only when the folder went).
    static void deleteAssetPackage(std::int64_t assetID, const std::optional<std::string>& relativePackagePath,
                                   std::function<void(const std::optional<platform::Error>&)> completion);

    // The signed-in learner's assets (not courses or recommendations, positive IDs) that the
    // latest reply no longer lists: their downloads released, their records deleted.
    static void deleteStaleAssets(const std::vector<std::int64_t>& assetIDs, std::function<void()> completion);
    // The asset records of these IDs that no learner holds any more, with a forced release.
    static void deleteAssetMetaDataIfNeeded(const std::vector<std::int64_t>& assetIDs, std::function<void()> completion);

    // The signed-in learner's collections that the latest reply no longer lists: the learner's
    // records go, and a collection with no learner left goes with its resources folder.
    static void deleteStaleGuidedLearnings(const std::vector<std::int64_t>& collectionIDs,
                                           std::function<void()> completion);
    // Every asset / collection record of these learners (the clean-up of inactive learners). The
    // assets' completion comes once every release has been started, before the records go.
    static void deleteAllAssetsForLearners(const std::vector<std::int64_t>& learnerIDs, std::function<void()> completion);
    static void deleteAllGuidedLearningsForLearners(const std::vector<std::int64_t>& learnerIDs,
                                                    std::function<void()> completion);
    // In the given context, on its queue: the learners' records of each collection, then the
    // collection when none is left; after the last one saved, purged and completed. An empty
    // list does nothing, and the completion is not called.
    static void deleteGuidedLearningMetaDataIfNeeded(const std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>& collections,
                                                     const std::vector<std::int64_t>& learnerIDs, const Context& context,
                                                     std::function<void()> completion);
    // Synchronously removes the collection's resources folder.
    static void deleteGuidedLearningResources(std::int64_t collectionID,
                                              std::function<void(const std::optional<platform::Error>&)> completion);
    // The asset records of these IDs, whoever holds them; no package or file is touched.
    static void forceDeleteAssets(const std::vector<std::int64_t>& assetIDs, std::function<void()> completion);

    // Stores the learner's rating (offline: to be sent later) and saves.
    static void updateUserAssetRating(std::int64_t assetID, double rating, bool offline, std::function<void()> success,
                                      FailureBlock failure);

    // The store the service works on (the app's by default); tests give their own. The learn
    // context is made anew from it.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();

    // Completion, on the main context (NUVLearnPersistentServiceCompletion.cpp).
    static constexpr const char* LearnAssetCompletedNotification = "LearnAssetCompletedNotification";
    static constexpr const char* RecommedationSectionCompletedNotification = "RecommedationSectionCompletedNotification";
    static constexpr const char* RecommedationCompletedNotification = "kRecommedationCompletedNotification";
    // Queued: the learner's records of the asset completed (and out of the new-assets category),
    // then the communication and the collection checks, in that order. Nothing in training or
    // admin mode.
    static void markAssetCompleted(std::int64_t assetID);
    static void checkForCommunicationCompletion(std::int64_t assetID);
    // At once on the main context (waiting for it from another thread): every record the
    // learner has of the listed assets is completed; false when the learner has none of them.
    static bool assetsCompleted(const std::vector<std::int64_t>& assetIDs);
    // The learner's records of the listed assets whose completion equals the flag (an ID listed
    // twice counts once), counted by the store.
    static std::int64_t getCompletionStatusCount(const std::vector<std::int64_t>& assetIDs, bool completed);
    static void checkAndUpdateGuidedLearningCompletion();
    // In the given context on its queue. A collection already on the current path of nested
    // collections (a cycle) counts as not complete.
    static bool checkAndUpdateGuidedLearningCompletionForID(std::int64_t collectionID,
                                                            const std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>& collections,
                                                            const Context& context);
    static bool checkGuidedLearningSectionCompletion(const platform::Dictionary& section,
                                                     const std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>& collections,
                                                     const Context& context);
    static std::int64_t guidedLearningSectionAvailableEntityCount(
        const platform::Dictionary& section, const std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>& collections,
        const Context& context);
    static std::int64_t guidedLearningSectionEntityCompletionCount(
        const platform::Dictionary& section, const std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>& collections,
        const Context& context);
    // Queued: what the back end awarded.
    static void markGuidedLearningCompleted(const std::vector<std::int64_t>& collectionIDs);
    static void markCoursesCompleted(const std::vector<std::int64_t>& courseIDs);
    // On the learn context's queue: each of the learner's collections of those principal IDs
    // keeps the first entry of the list with its "principalID" (or none); saved. The completion
    // comes on that queue, also without a learner (then nothing changes; before any learner
    // signed in, when there is no learn context yet, on the caller's thread).
    static void setTruePositions(const platform::Array& truePositions, const std::vector<std::int64_t>& principalIDs,
                                 std::function<void()> completion);
    // On the learn context's queue: the recommended markers move to the collections of the
    // entities' "entityPrincipalId", with their "entityDisplayPosition"; saved. Without a learner
    // nothing happens and the completion is not called.
    static void markCollectionsRecommended(const platform::Array& entities, std::function<void()> completion);
    // The learner's actions on an asset and the searched texts (NUVLearnPersistentServiceActions.cpp),
    // on the main context, saved there. The offline lists of ratings and favourites are
    // NUVLearnOfflineFlush's.
    using RecordSuccess = std::function<void(const std::shared_ptr<NUVLearnAssetUserData>&)>;
    // The average and number of ratings on the asset's record. No learner record: no change and
    // no error; several: error 9000. The completion is required.
    static void updateRatingsForAsset(std::int64_t assetID, double averageRating, std::int64_t totalRatings,
                                      std::function<void(const std::optional<platform::Error>&)> completion);
    // In or out of the favourites (-3) and the back end's favourites category.
    static void updateAssetForFavorite(std::int64_t assetID, bool favorite, RecordSuccess success, FailureBlock failure);
    // Viewed at that time (ms) and into the recently viewed category (-4).
    static void updateAssetForRecentlyViewed(
        std::int64_t assetID, std::int64_t viewedTimestamp,
        std::function<void(const std::shared_ptr<NUVLearnAssetUserData>&, const std::optional<platform::Error>&)> completion);
    // The completion is never called.
    static void removeFromRecents(std::int64_t assetID, std::function<void()> completion);
    // Only with exactly one record of the learner; otherwise neither callback. No learner: failure.
    static void updateAssetStreamStatus(std::int64_t assetID, bool streamed, RecordSuccess success, FailureBlock failure);
    static void assetUserData(std::int64_t assetID, const Context& context, RecordSuccess success, FailureBlock failure);
    // Returns once the text is stored (or was refused).
    static void createSearchedString(const std::string& text);
    static void createSearchedStringWithCallbacks(const std::string& text, std::function<void(const std::string&)> success,
                                                  FailureBlock failure);
    // Newest first.
    static void getRecentSearches(std::function<void(const std::vector<std::string>&)> success, FailureBlock failure);
    static void loadSearchedStringsSuccess(std::function<void(const std::vector<std::string>&)> success,
                                           FailureBlock failure);
    static void clearSearchesSuccess(std::function<void()> success, FailureBlock failure);

    // Learn queries (NUVLearnPersistentServiceQueries.cpp): the signed-in learner's records, read
    // on the main context and waited for (at once when already on its queue). A failed fetch
    // answers as finding nothing; so does a missing learner (none where the result is optional).
    using AssetRecord = std::shared_ptr<NUVLearnAssetUserData>;
    using AssetRecords = std::vector<AssetRecord>;
    using CollectionRecord = std::shared_ptr<NUVGuidedLearningUserData>;
    using CollectionRecords = std::vector<CollectionRecord>;
    // By asset ID or principal asset ID.
    static AssetRecord fetchAssetForAssetID(std::int64_t assetID);
    static AssetRecords fetchAssetsForAssetIDs(const std::vector<std::int64_t>& assetIDs);
    static AssetRecords fetchAssetsForPrincipalAssetIDs(const std::vector<std::int64_t>& principalIDs);
    // Not courses or collections, not hidden from search.
    static AssetRecords fetchAllAssetsForCurrentLearner();
    // Not courses or collections; the callback comes on the main thread (none without a learner).
    static void fetchAvailableAssetsForCurrentUser(std::function<void(const std::optional<AssetRecords>&)> callback);
    // By title.
    static std::optional<AssetRecords> fetchAssetsWithUploadLinkID(std::int64_t uploadLinkID);
    static AssetRecords fetchAssetsWithSearchCategoryIDs(const std::vector<std::int64_t>& categoryIDs);
    // Newest first; in training mode only those visible in it.
    static std::optional<AssetRecords> fetchRecentlyViewedAssets();
    // At most one per part number, in the given order: the first whose part number begins with
    // it and a dash, compared exactly (fetched ignoring case and diacritics).
    static std::optional<AssetRecords> getAssetsByPartNumbers(const std::vector<std::string>& partNumbers);
    // For each non-empty token in order, the IDs of the assets (by part number) whose part number
    // begins with it exactly; none for no usable token.
    static std::optional<std::vector<std::int64_t>> fetchAssetIDsForToken(const std::vector<std::string>& tokens);
    // Boost topics: the listed, not completed assets of each topic that last to the end of the week.
    static std::map<std::int64_t, AssetRecords> fetchAssetsWithAssetIDs(const std::vector<std::int64_t>& assetIDs,
                                                                       const std::vector<std::int64_t>& topicIDs);
    // Asset records of any learner.
    static std::optional<std::int64_t> fetchAssetIDFromPrincipalAssetID(std::int64_t principalAssetID);
    static std::optional<platform::Value> fetchAssessmentIDsForAssetID(std::int64_t assetID);

    // By collection ID or principal ID.
    static CollectionRecord fetchRecommendationForID(std::int64_t ID);
    static CollectionRecords fetchRecommendationForIDs(const std::vector<std::int64_t>& IDs, const Context& context);
    static CollectionRecords fetchRecommendationForPrincipalIDs(const std::vector<std::int64_t>& principalIDs);
    // Not completed, progress strictly between 0 and 1.
    static CollectionRecords fetchInProgressRecommendationForPrincipalIDs(const std::vector<std::int64_t>& principalIDs);
    // Visible, not wrappers or learning paths, not hidden from search.
    static CollectionRecords fetchAllCollectionsForCurrentLearner();
    // Visible; part number begins with the text, ignoring case and diacritics.
    static CollectionRecord fetchCollectionWithPartNumber(const std::string& partNumber);
    static std::optional<CollectionRecords> fetchWrapperCollections();
    static std::vector<std::int64_t> fetchLearningPathIDs();
    // The learning path with the lowest order, read in the given context.
    static CollectionRecord fetchLearningPath(const Context& context);
    static std::optional<CollectionRecords> fetchRecommendedCollections();
    static CollectionRecords fetchCollectionsWithSearchCategoryIDs(const std::vector<std::int64_t>& categoryIDs);
    // Learning paths and the collections of exceptPrincipalID aside, newest change first, then by
    // title; read in the given context (the main one when none), waited for.
    static CollectionRecords fetchCollectionsNewestFirst(std::optional<std::int64_t> exceptPrincipalID,
                                                         const Context& context = nullptr);

    // What the badge lookups need of one of the learner's program tasks (the program records
    // stand above this library; the shell installs programTasksHook at launch).
    struct ProgramTaskBadges {
        platform::Array badgeIDs;
        bool completed = false;
        std::optional<std::int64_t> startDate;
        std::optional<std::int64_t> endDate;
        bool hasEntities = false;
        std::optional<std::int64_t> sectionID;
    };
    static platform::Hook<std::vector<ProgramTaskBadges>(std::int64_t learnerID, const Context& context)>& programTasksHook();
    // The badge IDs of the learner's course records, duplicates kept, in the context on its
    // queue (the course records stand above this library; the shell installs
    // NUVTrainingCourse::badgeIDsOfLearner at launch).
    static platform::Hook<platform::Array(std::int64_t learnerID, const Context& context)>& courseBadgeIDsHook();
    // The badge IDs of the task collections that have not expired, duplicates kept; in the given
    // context, on its queue.
    static platform::Array badgeIDsForActiveTasks(const Context& context);
    // The distinct badge IDs of the learner's assets, collections and their sections, courses and
    // completed or running program tasks with entities.
    static platform::Array getApplicableBadgeIDListForUserUsingContext(const Context& context);
    // The learner's asset records, collection records and sections, and the sections of program
    // tasks, that carry the badge.
    static std::vector<std::shared_ptr<platform::ManagedObject>> getApplicableAssetsWithBadgeID(std::int64_t badgeID);
    // The answer installed in NUVLearnBadgeIDs::learnBadgeIDsHook (integer IDs only).
    static std::vector<std::int64_t> learnBadgeIDs(NUVLearnBadgeIDs::Question question, const Context& context);

    // Placeholder images of learn content, each loaded once.
    static std::shared_ptr<const platform::Image> learnAssetDetailModalPlaceholder();
    // Landscape on a tablet.
    static std::shared_ptr<const platform::Image> learnAssetDetailBigPlaceholder();
    static std::shared_ptr<const platform::Image> learnAssetDetailMediumPlaceholder();
    static std::shared_ptr<const platform::Image> learnAssetDetailSmallPlaceholder();
    static std::shared_ptr<const platform::Image> learnAssetCategoryPlaceholder();
    static std::shared_ptr<const platform::Image> learnAssetFeaturedPlaceholder();

    // Lets the communications library ask assetsCompleted; installed at launch.
    static void installCompletionHooks();

private:
    // The signed-in learner; without one "learnerID is nil" is logged and the completion called.
    static std::optional<std::int64_t> learnerOrComplete(const std::function<void()>& completion);
};

}  // namespace zova
