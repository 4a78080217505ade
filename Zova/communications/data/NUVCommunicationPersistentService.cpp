/*
 * Keeps the stored communications and the learners' states of them, along with the package files
 * and the unread count file. Most operations read the signed-in learner first, then queue a block
 * on the store's main context that fetches, changes, saves and calls back; imports use a
 * background context of their own. Whether a package is kept follows from the number of states
 * marked downloaded: a deletion lowers that number first, and at zero the record and its files go
 * too. Records handed to callbacks belong to the context's queue and should be read there.
 */
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"

#include <algorithm>
#include <atomic>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/CommunicationRules.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using Service = NUVCommunicationPersistentService;
using MetaData = NUVCommunicationAssetMetaData;
using UserData = NUVCommunicationAssetUserData;

// Null means the shared store. The pointer is not owned, so whoever sets a store must keep it
// alive while it is in use; it is atomic because blocks on different queues read it.
std::atomic<NUVPersistentStore*> givenStore{nullptr};

// The context is made from whichever store is in force at the time it is created, not at launch.
// The holder is never destroyed, so blocks still running at exit can use it.
platform::LazyContext& importContext() {
    static auto* context = new platform::LazyContext([] {  // lives for the process
        return Service::store().newBackgroundContext();
    });
    return *context;
}

// Logs a missing learner and leaves it to the caller whether that is an error or simply nothing to
// do.
std::optional<std::int64_t> signedInLearner() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) platform::Log::error("communications", "learnerID is nil");
    return learnerID;
}

platform::Error learnerMissingError() { return NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil."); }

Service::Context mainContext() { return Service::store().mainObjectContext(); }

// Called from blocks on the main context, after the changes it is meant to store.
void saveMain() { Service::store().saveContext(mainContext()); }

// The "assetID" of each dictionary, in order; others are left out.
std::vector<std::int64_t> assetIDsOf(const platform::Array& items) {
    // For the items {"assetID": 7}, {"name": 1} and a plain string the result is just 7.
    // Duplicates are kept, which does no harm in the membership queries the list is used for.
    std::vector<std::int64_t> IDs;
    for (const platform::Value& item : items)
        if (const platform::Dictionary* dictionary = item.dictionary())
            if (auto ID = NUVJSONFields(*dictionary).integer("assetID")) IDs.push_back(*ID);
    return IDs;
}

// Several learners can have a state for the same communication; the learner condition keeps a
// change from reaching the states of the others.
platform::Where<UserData> learnerStates(std::int64_t learnerID, const std::vector<std::int64_t>& IDs) {
    return UserData::learnerIDKey == learnerID && platform::in(UserData::assetIDKey, IDs);
}

// Queued: the learner's states of the IDs, changed by the block and saved. No learner: nothing.
void changeStates(const std::vector<std::int64_t>& IDs, std::function<void(UserData&)> change) {
    auto learnerID = signedInLearner();
    if (!learnerID) return;
    auto context = mainContext();
    // The learner is fixed when the call is made, so a change of session before the block runs
    // cannot redirect the change to someone else.
    context->perform([context, learnerID, IDs, change = std::move(change)] {
        auto states = context->fetch<UserData>(platform::Fetch<UserData>(learnerStates(*learnerID, IDs)));
        // A failed fetch changes nothing and is not reported; callers that need to know use
        // updateLearnerStates.
        if (states)
            for (const auto& state : *states) change(*state);
        saveMain();
    });
}

// The condition is built from the learner ID inside the block. The completion gets no value
// without a learner or after a failed fetch, and an empty list when nothing matches.
void listStates(std::function<platform::Where<UserData>(std::int64_t learnerID)> where,
                Service::StatesCompletion completion) {
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (completion) completion(std::nullopt);
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, where = std::move(where), completion = std::move(completion)] {
        auto states = context->fetch<UserData>(platform::Fetch<UserData>(where(*learnerID)));
        // Runs inside the context's block, so the completion may read the records directly but
        // should copy what it needs later.
        if (completion) completion(states);
    });
}

// Whether a path has a ".." component.
bool climbs(const std::string& path) {
    // Looks at whole components only. In "a/../b" the parts are "a" and "..", and the second ends
    // the search with true; "a..b" is a single part and gives false.
    std::size_t start = 0;
    // The limit includes the size itself, so a path ending in a slash is checked for its empty
    // last part and the loop still stops.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return false;
}

// Takes one off the count in the file: 3 becomes 2, while 0, a missing file or an unreadable
// number gives 0, so the count never drops below zero.
void lowerUnreadCount() {
    std::int64_t stored = 0;
    if (auto configuration = Service::communicationConfiguration())
        stored = NUVJSONFields(*configuration).integer(Service::UnreadCountKey).value_or(0);
    Service::updateTotalUnreadCount(stored > 0 ? stored - 1 : 0);
}

}  // namespace

// Looked up anew on each call, so a store set later takes effect without a restart.
NUVPersistentStore& NUVCommunicationPersistentService::store() {
    NUVPersistentStore* given = givenStore.load();
    return given ? *given : NUVPersistentStore::sharedStore();
}

// The import context belongs to the store used before, so it is dropped together with the pointer;
// otherwise imports would go on writing to the old store.
void NUVCommunicationPersistentService::setStore(NUVPersistentStore* store) {
    givenStore.store(store);
    importContext().setContext(nullptr);
}

void NUVCommunicationPersistentService::installSweepHook() {
    // The store gets only the entity's name, as a string, and so needs no knowledge of the record
    // type.
    NUVPersistentStore::communicationMetaDataSweepHook().install([] { return std::string(MetaData::entityName()); });
}

// Both entities are registered together because the state's relation to its communication needs
// the two types in one model.
bool registerCommunicationsEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::CommonConfig,
                                                {platform::entity<MetaData>(), platform::entity<UserData>()});
}

// ---- Import and download ----------------------------------------------------------------------

NUVCommunicationPersistentService::Context NUVCommunicationPersistentService::communicationsObjectContext() {
    return importContext().context();
}

void NUVCommunicationPersistentService::saveCommunicationData(const platform::Array& communications,
                                                              ErrorsCompletion completion) {
    // No context means the import cannot start. It is reported as a missing learner, in a list
    // with one error.
    Context context = communicationsObjectContext();
    if (!context) {
        // Called for its log entry only; the result is not needed here.
        signedInLearner();
        if (completion) completion({learnerMissingError()});
        return;
    }
    // The import runs on the background context's queue, so a long list does not occupy the main
    // context.
    context->perform([context, communications, completion = std::move(completion)] {
        bool changed = false;
        std::vector<platform::Error> errors;
        // The callback writes to locals by reference, so it has to run before this call returns;
        // the lines below read both.
        MetaData::createCommunicationAssets(communications, context,
                                            [&](bool anyChange, const std::vector<platform::Error>& importErrors) {
                                                changed = anyChange;
                                                errors = importErrors;
                                            });
        store().saveContext(context);
        // Posted after the save, so an observer that reloads at once can find the new data. One of
        // the two notifications goes out in any case, because the unread count may have changed
        // even when no record did.
        platform::NotificationCenter::defaultCenter().post(changed ? MetaDataChangedNotification
                                                                   : UnreadCountChangedNotification);
        // An empty list means success. Errors do not undo the items that were imported.
        if (completion) completion(errors);
    });
}

// Runs synchronously on the caller's thread and calls one of the two callbacks before returning.
// The communication's record is not read.
void NUVCommunicationPersistentService::performPostCommunicationAssetDownloadSuccessTasks(
    const std::string& packagePath, const NUVCommunicationAssetMetaData&, Success success, OptionalFailure failure) {
    platform::Error error;
    if (unzipContent(packagePath, &error)) {
        if (success) success();
    } else if (failure) {
        failure(error);
    }
}

void NUVCommunicationPersistentService::updateDownlaodStatusAssset(std::int64_t communicationID, Success success,
                                                                   Failure failure) {
    // Recording a download is raising the reference count for the signed-in learner; the new count
    // is dropped because the caller only needs to know that it worked.
    changeReferenceCountForCommunicationAsset(
        communicationID, true,
        [success = std::move(success)](std::int64_t) {
            if (success) success();
        },
        std::move(failure));
}

void NUVCommunicationPersistentService::changeReferenceCountForCommunicationAsset(std::int64_t communicationID,
                                                                                  std::optional<std::int64_t> learnerID,
                                                                                  bool increase, CountSuccess success,
                                                                                  Failure failure) {
    auto context = mainContext();
    // The callbacks are moved into the queued block, since the caller's copies are gone by the
    // time it runs.
    context->perform([context, communicationID, learnerID, increase, success = std::move(success),
                      failure = std::move(failure)] {
        UserData::changeReferenceCountForCommunication(
            communicationID, learnerID, increase, context,
            [&](std::int64_t count) {
                // Saved before the count is passed on, so that a caller who deletes files on zero
                // acts on a stored count. Changes the callback makes itself need a save of their
                // own.
                saveMain();
                if (success) success(count);
            },
            [&](const platform::Error& error) {
                if (failure) failure(error);
            });
    });
}

void NUVCommunicationPersistentService::changeReferenceCountForCommunicationAsset(std::int64_t communicationID,
                                                                                  bool increase, CountSuccess success,
                                                                                  Failure failure) {
    // Takes the learner from the session now, not when the queued block runs. A missing learner is
    // passed on and ends in the failure callback.
    changeReferenceCountForCommunicationAsset(communicationID, NUVAppSession::sharedSession().learnerID(), increase,
                                              std::move(success), std::move(failure));
}

// Goes by the files on disk and not by the isDownloaded mark. A missing, unreadable or empty
// folder counts as not downloaded; what the files are is not checked.
bool NUVCommunicationPersistentService::communicationAssetAlreadyDownloaded(std::int64_t communicationID) {
    auto folder = communicationAssetPackageFolderPath(communicationID);
    if (!folder) return false;
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(*folder);
    return entries && !entries->empty();
}

// ---- Marks ------------------------------------------------------------------------------------

namespace {

// Changes the signed-in learner's states of the listed communications on the main context and
// saves; a failed fetch changed nothing and is not a success.
void updateLearnerStates(const std::vector<std::int64_t>& IDs, std::function<void(UserData&)> change,
                         Service::Success success, Service::Failure failure) {
    // Without a learner the failure runs at once on the caller's thread, before anything is
    // queued.
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (failure) failure(learnerMissingError());
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, IDs, change = std::move(change), success = std::move(success),
                      failure = std::move(failure)] {
        platform::Error error;
        auto states = context->fetch<UserData>(platform::Fetch<UserData>(learnerStates(*learnerID, IDs)), &error);
        if (!states) {
            if (failure) failure(error);
            return;
        }
        // No matching state is not an error: the loop does nothing and success is still called.
        for (const auto& state : *states) change(*state);
        saveMain();
        if (success) success();
    });
}

}  // namespace

// The pending mark is flipped, not set. Marking an item read sets it; marking it unread again
// before a flush clears it, since the back end then already has the right value. This presumes
// that a call really turns the read mark over.
void NUVCommunicationPersistentService::updateCommunicationReadStatus(const std::vector<std::int64_t>& IDs, bool read,
                                                                      Success success, Failure failure) {
    updateLearnerStates(
        IDs,
        [read](UserData& state) {
            state.setIsRead(read);
            state.setReadChanged(!state.readChanged().value_or(false));
        },
        std::move(success), std::move(failure));
}

// Works like the read mark: flagging and then unflagging before a flush leaves nothing to send.
void NUVCommunicationPersistentService::updateCommunicationFlagStatus(const std::vector<std::int64_t>& IDs,
                                                                      bool flagged, Success success, Failure failure) {
    updateLearnerStates(
        IDs,
        [flagged](UserData& state) {
            state.setIsFlagged(flagged);
            state.setFlagChanged(!state.flagChanged().value_or(false));
        },
        std::move(success), std::move(failure));
}

void NUVCommunicationPersistentService::flagCommunicationItems(const std::vector<std::int64_t>& IDs) {
    // Leaves flagChanged as it is, so setting the flag here does not by itself make the item part
    // of the next offline flush.
    changeStates(IDs, [](UserData& state) { state.setIsFlagged(true); });
}

// The states stay in the store, only marked, until deleteCommunicationItems removes them. The
// completion also runs without a learner, so it says that the work is over and not that something
// was marked.
void NUVCommunicationPersistentService::markCommunicationItemsForDeletion(const platform::Array& items,
                                                                          Completion completion) {
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (completion) completion();
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, IDs = assetIDsOf(items), completion = std::move(completion)] {
        auto states = context->fetch<UserData>(platform::Fetch<UserData>(learnerStates(*learnerID, IDs)));
        if (states)
            for (const auto& state : *states) {
                state->setMarkDeleted(true);
                // An item already read does not count as unread, so neither its read mark nor the
                // count needs a change.
                if (state->isRead().value_or(false)) continue;
                state->setIsRead(true);
                // Flipped for the same reason as in updateCommunicationReadStatus: an item marked
                // unread on the device, with that change still pending, returns to what the back
                // end has and needs no sending.
                state->setReadChanged(!state->readChanged().value_or(false));
                // Once for each unread item. With a stored count of 5 and three items of which two
                // are unread, the file ends at 3.
                lowerUnreadCount();
            }
        saveMain();
        if (completion) completion();
    });
}

// Clears only the pending mark after a successful send; the read value itself stays.
void NUVCommunicationPersistentService::resetReadStatusForCommunicationIDs(const platform::Array& items) {
    changeStates(assetIDsOf(items), [](UserData& state) { state.setReadChanged(false); });
}

// Counterpart for flags; items without an integer "assetID" are skipped.
void NUVCommunicationPersistentService::resetFlagStatusForCommunicationIDs(const platform::Array& items) {
    changeStates(assetIDsOf(items), [](UserData& state) { state.setFlagChanged(false); });
}

void NUVCommunicationPersistentService::communicationMarkedReadOfflineSuccess(StatesCompletion completion) {
    listStates(
        [](std::int64_t learnerID) {
            // States marked for deletion are left out because the deletion flush takes care of
            // them, and a read change for them would serve no purpose.
            return UserData::learnerIDKey == learnerID && UserData::readChangedKey == true &&
                   UserData::markDeletedKey == false;
        },
        std::move(completion));
}

void NUVCommunicationPersistentService::communicationFlaggedOfflineSuccess(StatesCompletion completion) {
    listStates(
        [](std::int64_t learnerID) {
            // The flag's present value is not part of the condition, so both newly flagged and
            // newly unflagged states come back.
            return UserData::learnerIDKey == learnerID && UserData::flagChangedKey == true &&
                   UserData::markDeletedKey == false;
        },
        std::move(completion));
}

// Takes any state with the mark, whatever its read or flag changes are.
void NUVCommunicationPersistentService::communicationItemsMarkedForDeletionSuccess(StatesCompletion completion) {
    listStates([](std::int64_t learnerID) { return UserData::learnerIDKey == learnerID && UserData::markDeletedKey == true; },
               std::move(completion));
}

// Counts pending changes in one direction: those now read for true, those now unread for false.
// Together they correct the server's unread count. No learner or a failed count gives 0, so that
// sum can always be finished.
void NUVCommunicationPersistentService::offlineReadCountForStatus(bool read,
                                                                  std::function<void(std::int64_t count)> completion) {
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (completion) completion(0);
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, read, completion = std::move(completion)] {
        auto count = context->count(platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID &&
                                                              UserData::readChangedKey == true &&
                                                              UserData::isReadKey == read && UserData::markDeletedKey == false));
        if (completion) completion(static_cast<std::int64_t>(count.value_or(0)));
    });
}

// ---- The unread count file --------------------------------------------------------------------

bool NUVCommunicationPersistentService::saveCommunicationConfiguration(const platform::Dictionary& configuration) {
    // The file is chosen by learner, with 0 standing in when nobody is signed in. The dictionary
    // becomes the whole content; earlier keys are not merged in.
    auto path = learnerCommunicationDetailsFilePath(NUVAppSession::sharedSession().learnerID().value_or(0));
    if (!path) return false;
    platform::Error error;
    if (platform::PropertyList::writeFile(*path, platform::Value(configuration), platform::PropertyList::Format::XML, &error))
        return true;
    platform::Log::error("communications", "The communication details were not written: " + error.localizedDescription());
    return false;
}

// A missing file, an unreadable one and one whose root is not a dictionary look the same to the
// caller: no value.
std::optional<platform::Dictionary> NUVCommunicationPersistentService::communicationConfiguration() {
    auto path = learnerCommunicationDetailsFilePath(NUVAppSession::sharedSession().learnerID().value_or(0));
    if (!path || !platform::FileManager::defaultManager().fileExists(*path)) return std::nullopt;
    auto value = platform::PropertyList::readFile(*path);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

void NUVCommunicationPersistentService::updateTotalUnreadCount(std::int64_t count) {
    auto& session = NUVAppSession::sharedSession();
    // In admin mode the learner's own file must keep its count, so nothing is written.
    if (!session.learnerID() || session.isInAdminMode()) return;
    (void)saveCommunicationConfiguration(platform::Dictionary{{UnreadCountKey, count}});
}

// ---- Completion -------------------------------------------------------------------------------

void NUVCommunicationPersistentService::markAssetCompleted(std::int64_t communicationID) {
    auto& session = NUVAppSession::sharedSession();
    // Training and admin sessions leave the learner's completion untouched.
    if (session.isTrainingMode() || session.isInAdminMode()) return;
    auto learnerID = signedInLearner();
    if (!learnerID) return;
    auto context = mainContext();
    context->perform([context, learnerID, communicationID] {
        auto state = context->first<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == communicationID);
        // Marks an existing state only. When the learner has none for this communication, none is
        // created.
        if (state && *state) (*state)->setIsCompleted(true);
        saveMain();
    });
}

// ---- Deletion ---------------------------------------------------------------------------------

void NUVCommunicationPersistentService::deleteCommunicationItems(const platform::Array& items, Completion completion) {
    // The completion runs even when there is nothing to delete, so callers can chain on it.
    if (items.empty()) {
        if (completion) completion();
        return;
    }
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (completion) completion();
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, IDs = assetIDsOf(items), completion = std::move(completion)] {
        auto states = context->fetch<UserData>(platform::Fetch<UserData>(learnerStates(*learnerID, IDs)));
        if (!states || states->empty()) {
            if (completion) completion();
            return;
        }
        for (std::size_t i = 0; i < states->size(); ++i) {
            // A copy of the shared pointer goes into the callback below, which keeps the record
            // available after this block and its list are gone.
            State state = (*states)[i];
            bool last = i + 1 == states->size();
            std::int64_t ID = state->assetID().value_or(0);
            // Shared ending of the count changes, which are queued in list order. With three
            // states the first two calls return at once and the third saves and completes, so the
            // completion runs a single time.
            auto finish = [last, completion] {
                if (!last) return;
                saveMain();
                if (completion) completion();
            };
            // The count has to be lowered while the state still exists, because the change looks
            // the state up by learner and communication. Deleting first would make it fail.
            changeReferenceCountForCommunicationAsset(
                ID, *learnerID, false,
                [context, state, ID, finish](std::int64_t count) {
                    context->deleteObject(state);
                    // At zero no learner's state is marked downloaded any more, so the
                    // communication's record and its package go as well.
                    if (count == 0) deleteCommunicationAssetMetaData(ID);
                    finish();
                },
                [finish](const platform::Error&) { finish(); });
        }
    });
}

void NUVCommunicationPersistentService::deleteStaleCommunications(const std::vector<std::int64_t>& IDs,
                                                                  Completion completion) {
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (completion) completion();
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, IDs, completion = std::move(completion)] {
        // With 1 and 2 as the given IDs and states for 1, 2 and 3 in the store, only the state for
        // 3 is stale.
        auto stale = context->fetch<UserData>(platform::Fetch<UserData>(
            UserData::learnerIDKey == *learnerID && platform::notIn(UserData::assetIDKey, IDs)));
        platform::Array items;
        if (stale)
            for (const auto& state : *stale)
                if (auto ID = state->assetID()) items.push_back(platform::Dictionary{{"assetID", *ID}});
        // Goes through the ordinary deletion so that reference counts and packages are handled
        // too. A failed fetch leaves the list empty and simply completes.
        deleteCommunicationItems(items, completion);
    });
}

void NUVCommunicationPersistentService::deleteAllCommunicationsForLearners(const std::vector<std::int64_t>& learnerIDs,
                                                                           Completion completion) {
    auto context = mainContext();
    context->perform([context, learnerIDs, completion = std::move(completion)] {
        auto states = context->fetch<UserData>(platform::Fetch<UserData>(platform::in(UserData::learnerIDKey, learnerIDs)));
        if (states)
            for (const State& state : *states) {
                std::int64_t ID = state->assetID().value_or(0);
                // Uses the state's own learner and not the signed-in one, since the list may cover
                // several learners.
                changeReferenceCountForCommunicationAsset(
                    ID, state->learnerID(), false,
                    [context, state, ID](std::int64_t count) {
                        context->deleteObject(state);
                        if (count == 0) deleteCommunicationAssetMetaData(ID);
                    },
                    nullptr);
            }
        saveMain();
        if (completion) completion();
    });
}

// Removes the record first and the files after it. It is queued, so it runs after the block that
// asked for it.
void NUVCommunicationPersistentService::deleteCommunicationAssetMetaData(std::int64_t communicationID) {
    auto context = mainContext();
    context->perform([context, communicationID] {
        auto records = context->fetch<MetaData>(platform::Fetch<MetaData>(MetaData::assetIDKey == communicationID));
        // Acts only on exactly one record; with none or with duplicates both the records and the
        // files are left alone.
        if (!records || records->size() != 1) return;
        // Copied before the deletion, because the record should not be read once it is deleted.
        std::optional<std::string> packagePath = records->front()->assetPackagePath();
        context->deleteObject(records->front());
        saveMain();
        // Comes after the save, so the store does not go on pointing to a package that is already
        // gone. A failed removal is not reported.
        deleteAssetAtPath(communicationID, packagePath, nullptr);
    });
}

void NUVCommunicationPersistentService::deleteAssetAtPath(std::int64_t communicationID,
                                                          const std::optional<std::string>& relativePackagePath,
                                                          const ErrorCompletion& completion) {
    // A relative path that climbs out of the documents folder is refused, never removed.
    if (relativePackagePath && climbs(*relativePackagePath)) {
        if (completion) completion(NUVErrorAdditions::errorWithCode(9000, "The package path leaves the documents folder."));
        return;
    }
    // A stored path is resolved against its base folder; without one, the package folder that
    // belongs to the ID is used.
    auto path = relativePackagePath ? std::optional<std::string>(abslutePathForRelativePath(*relativePackagePath))
                                    : communicationAssetPackageFolderPath(communicationID);
    // Only the lookup by ID can come back empty, and then there is nothing to remove.
    if (!path) {
        if (completion) completion(NUVErrorAdditions::errorWithCode(9000, "There is no package folder."));
        return;
    }
    platform::Error error;
    bool removed = platform::FileManager::defaultManager().removeItem(*path, &error);
    if (completion) completion(removed ? std::nullopt : std::optional<platform::Error>(error));
}

void NUVCommunicationPersistentService::deleteAllCommunicationsSuccess(Success success) {
    auto context = mainContext();
    context->perform([context, success = std::move(success)] {
        auto records = context->fetch<MetaData>(platform::Fetch<MetaData>());
        // A failed fetch ends the work here: nothing is deleted and success is not called.
        if (!records) return;
        std::vector<std::int64_t> IDs;
        for (const auto& record : *records) {
            // The IDs are gathered before the records go, since the folders are found by ID after
            // the save. A record without an ID is deleted but has no folder to look for.
            if (auto ID = record->assetID()) IDs.push_back(*ID);
            context->deleteObject(record);
        }
        saveMain();
        // Removes the whole folder of each communication, not just its package. A folder that
        // cannot be removed does not stop the others or the success call.
        for (std::int64_t ID : IDs)
            if (auto folder = communicationAssetFolderPath(ID)) (void)platform::FileManager::defaultManager().removeItem(*folder);
        if (success) success();
    });
}

void NUVCommunicationPersistentService::purgeCommunicationAssetsOnlyExpired(bool onlyExpired, Completion completion) {
    auto context = mainContext();
    context->perform([context, onlyExpired, completion = std::move(completion)] {
        auto records = context->fetch<MetaData>(platform::Fetch<MetaData>());
        if (records)
            for (const auto& record : *records) {
                // With onlyExpired false the timestamp is not looked at and all records are
                // purged.
                if (onlyExpired && !NUVCommonContent::isExpired(record->expirationTimestamp())) continue;
                // Done while the record is still intact, as both the ID and the package path are
                // read from it.
                deleteAssetAtPath(record->assetID().value_or(0), record->assetPackagePath(), nullptr);
                context->deleteObject(record);
            }
        saveMain();
        // Runs after a failed fetch as well, so it marks the end of the purge and not its success.
        if (completion) completion();
    });
}

// ---- Lookups ----------------------------------------------------------------------------------

void NUVCommunicationPersistentService::fetchCommunicationByID(std::int64_t communicationID,
                                                               std::function<void(const State&)> success,
                                                               OptionalFailure failure) {
    auto learnerID = signedInLearner();
    if (!learnerID) {
        if (failure) failure(learnerMissingError());
        return;
    }
    auto context = mainContext();
    context->perform([context, learnerID, communicationID, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        auto states = context->fetch<UserData>(
            platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == communicationID), &error);
        // Exactly one state is expected for a learner and a communication; duplicates are treated
        // like a missing state instead of picking one.
        if (states && states->size() == 1) {
            if (success) success(states->front());
        } else if (failure) {
            // No error means the fetch worked but did not find exactly one state; an error means
            // the fetch itself failed.
            failure(states ? std::nullopt : std::optional<platform::Error>(error));
        }
    });
}

std::optional<std::int64_t> NUVCommunicationPersistentService::fetchAssetIDFromPrincipalAssetID(
    std::int64_t principalAssetID) {
    std::optional<std::int64_t> ID;
    auto context = mainContext();
    // Blocks the caller until the context has run the block, which is why the result can be
    // written to a local by reference.
    context->performAndWait([&] {
        auto record = context->first<MetaData>(MetaData::principalAssetIDKey == principalAssetID);
        // No match, a failed lookup and a record without an ID all leave the result empty.
        if (record && *record) ID = (*record)->assetID();
    });
    return ID;
}

std::optional<platform::Value> NUVCommunicationPersistentService::fetchAssessmentIDsForAssetID(std::int64_t communicationID) {
    std::optional<platform::Value> IDs;
    auto context = mainContext();
    context->performAndWait([&] {
        auto record = context->first<MetaData>(MetaData::assetIDKey == communicationID);
        // The value is passed on as stored, without checking that it is a list, so the caller has
        // to test its form.
        if (record && *record) IDs = (*record)->assessmentIDs();
    });
    return IDs;
}

}  // namespace zova
