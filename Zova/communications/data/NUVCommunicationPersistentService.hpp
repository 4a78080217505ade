#pragma once
// The one way the app stores, reads and changes communications: the import of the communications
// list, the learner's read, flag, delete and completion marks (listed for the offline upload until
// the back end confirms them), the unread count file, the per-learner package count and the
// deletion of communications with their packages.
//
// The import runs on the service's own private context, made on the first call with a signed-in
// learner (NUVPersistentStore::newBackgroundContext) and kept; everything else works on the
// store's main context. "Queued" operations put their work as one unit on the main context's
// queue and return at once; their callbacks run on the main thread in that unit. A count change
// called from a queued unit is queued again and runs after it, which the deletions rely on.
// Without a signed-in learner an operation logs "learnerID is nil" and does what its comment says.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace platform {
class ManagedObjectContext;
class ManagedObjectModelBuilder;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetMetaData;
class NUVPersistentStore;

class NUVCommunicationPersistentService : public NUVPersistentService {
public:
    static constexpr const char* MetaDataChangedNotification = "CommunicationAssetsMetaDataChangedNotification";
    static constexpr const char* UnreadCountChangedNotification = "CommunicationUnreadCountChangedNotification";
    static constexpr const char* UnreadCountKey = "communicationUnreadCount";

    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using State = NUVCommunicationAssetUserData::Record;
    using States = std::vector<State>;
    using Completion = std::function<void()>;
    using ErrorsCompletion = std::function<void(const std::vector<platform::Error>& errors)>;
    using ErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    using OptionalFailure = std::function<void(const std::optional<platform::Error>& error)>;
    using CountSuccess = std::function<void(std::int64_t count)>;
    using StatesCompletion = std::function<void(const std::optional<States>& states)>;

    // The store the service works on: the app's, unless a test gives its own (none goes back).
    static NUVPersistentStore& store();
    static void setStore(NUVPersistentStore* store);

    // Lets the sign-in sweep of NUVPersistentStore delete every communication record; the app
    // installs it at launch.
    static void installSweepHook();
    // Whether the signed-in learner completed every listed learn asset (false when the learner
    // holds none of them); the learn store installs it at launch.
    static platform::Hook<bool(const std::vector<std::int64_t>& assetIDs)>& assetsCompletedHook();
    // Queued: the learner's uncompleted states whose related assets are all completed become
    // completed, each with one "CommunicationCompletedEvent"; saved; the completion gets the
    // fetch error or none (error 9000 at once without a learner).
    static void updateCommunicationCompletionStatus(ErrorCompletion completion);

    // ---- Import and download ----
    // None until a learner has signed in once.
    [[nodiscard]] static Context communicationsObjectContext();
    // Queued on the service's context: the import, a save, then (from that queue)
    // MetaDataChangedNotification when anything changed, UnreadCountChangedNotification otherwise,
    // and the completion with the import's errors. Without a context: at once, error 9000.
    static void saveCommunicationData(const platform::Array& communications, ErrorsCompletion completion);
    // Unpacks the downloaded package in place; failure gets the unpacking error.
    static void performPostCommunicationAssetDownloadSuccessTasks(const std::string& packagePath,
                                                                  const NUVCommunicationAssetMetaData& communication,
                                                                  Success success, OptionalFailure failure);
    // The learner now has the package: the count is raised.
    static void updateDownlaodStatusAssset(std::int64_t communicationID, Success success, Failure failure);
    // Queued: the count change on the main context, saved before success.
    static void changeReferenceCountForCommunicationAsset(std::int64_t communicationID,
                                                          std::optional<std::int64_t> learnerID, bool increase,
                                                          CountSuccess success, Failure failure);
    static void changeReferenceCountForCommunicationAsset(std::int64_t communicationID, bool increase,
                                                          CountSuccess success, Failure failure);
    // The package folder exists and holds an entry.
    static bool communicationAssetAlreadyDownloaded(std::int64_t communicationID);

    // ---- Read, flag and delete marks (queued) ----
    // The learner's states of the IDs take the mark; the change mark toggles, so two changes
    // before an upload leave nothing to send. No learner or a failed fetch: failure.
    static void updateCommunicationReadStatus(const std::vector<std::int64_t>& IDs, bool read, Success success,
                                              Failure failure);
    static void updateCommunicationFlagStatus(const std::vector<std::int64_t>& IDs, bool flagged, Success success,
                                              Failure failure);
    // Flagged, the change mark untouched. No learner: nothing.
    static void flagCommunicationItems(const std::vector<std::int64_t>& IDs);
    // Items: dictionaries with "assetID". Marked deleted; an unread one becomes read (its change
    // mark toggled) and lowers the stored unread count by one (not below 0). No learner: the
    // completion at once.
    static void markCommunicationItemsForDeletion(const platform::Array& items, Completion completion);
    // The change marks cleared once the back end has them. No learner: nothing.
    static void resetReadStatusForCommunicationIDs(const platform::Array& items);
    static void resetFlagStatusForCommunicationIDs(const platform::Array& items);
    // The learner's states to upload: read changes and flag changes of items not deleted, and the
    // deleted items. No learner or a failed fetch: none.
    static void communicationMarkedReadOfflineSuccess(StatesCompletion completion);
    static void communicationFlaggedOfflineSuccess(StatesCompletion completion);
    static void communicationItemsMarkedForDeletionSuccess(StatesCompletion completion);
    // Read changes to the given value of items not deleted; 0 without a learner or when the count
    // fails (the caller adds and subtracts counts).
    static void offlineReadCountForStatus(bool read, std::function<void(std::int64_t count)> completion);

    // ---- The unread count file ----
    // Written atomically as a property list (0600) to the learner's communication details file.
    static bool saveCommunicationConfiguration(const platform::Dictionary& configuration);
    [[nodiscard]] static std::optional<platform::Dictionary> communicationConfiguration();
    // With a learner and no admin mode: the file holds only UnreadCountKey = count.
    static void updateTotalUnreadCount(std::int64_t count);

    // ---- Completion ----
    // Queued: the learner's first state of the ID is completed. Nothing in training or admin mode,
    // nor without a learner.
    static void markAssetCompleted(std::int64_t communicationID);

    // ---- Deletion ----
    // The learner deletes communications (dictionaries with "assetID"): each state lowers its
    // package count (queued again), then goes; a count of 0 deletes the communication and its
    // package folder; after the last state the main context is saved and the completion called.
    static void deleteCommunicationItems(const platform::Array& items, Completion completion);
    // Queued: every state of the learner whose ID is not listed goes through
    // deleteCommunicationItems. No learner: the completion.
    static void deleteStaleCommunications(const std::vector<std::int64_t>& IDs, Completion completion);
    // Queued: the states of these learners lower their counts and go (queued again); the save and
    // the completion come first, in the same unit.
    static void deleteAllCommunicationsForLearners(const std::vector<std::int64_t>& learnerIDs, Completion completion);
    // Queued: when exactly one record has the ID, it is deleted and saved, then its package folder
    // removed.
    static void deleteCommunicationAssetMetaData(std::int64_t communicationID);
    // Removes the folder at the relative path, or without one the ID's package folder, on the
    // caller's thread; the completion (may be empty) gets the error or none. A relative path with
    // a ".." component is refused (error 9000) and nothing is removed.
    static void deleteAssetAtPath(std::int64_t communicationID, const std::optional<std::string>& relativePackagePath,
                                  const ErrorCompletion& completion);
    // Queued: every record goes, then each one's whole communication folder. A failed fetch ends it
    // without a callback.
    static void deleteAllCommunicationsSuccess(Success success);
    // Queued: every record (only expired: those whose expiration has passed) goes with its package.
    static void purgeCommunicationAssetsOnlyExpired(bool onlyExpired, Completion completion);

    // ---- Lookups ----
    // No learner: failure 9000. Queued: exactly one state of the learner gives success; anything
    // else failure with the fetch error (none when the fetch worked).
    static void fetchCommunicationByID(std::int64_t communicationID, std::function<void(const State&)> success,
                                       OptionalFailure failure);
    // On the main context, waiting for it (in place on the main thread): of the first record.
    [[nodiscard]] static std::optional<std::int64_t> fetchAssetIDFromPrincipalAssetID(std::int64_t principalAssetID);
    [[nodiscard]] static std::optional<platform::Value> fetchAssessmentIDsForAssetID(std::int64_t communicationID);
};

// The communication records (NUVCommunicationAssetMetaData, NUVCommunicationAssetUserData), in
// CommonConfig.
[[nodiscard]] bool registerCommunicationsEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
