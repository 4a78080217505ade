/*
 * Runs the leaderboard entities' operations on the store's main object context and, after a
 * change, saves that context and answers the caller. The counts and the improve-my-rank details
 * wait for their result, while the other reads and the saves are queued and answer later. Saving
 * comes before the completion and the change notification, so that both find the new data in
 * place. The unread total is kept apart from the store, in a property list file chosen by learner.
 */
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"

#include <atomic>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Service = NUVLeaderboardPersistentService;

// After the current work of the main thread, so a completion called right after a save comes first.
void postLater(const char* name, platform::Value userInfo = {}) {
    // Only the pointer to the name is kept, so callers must pass a string that outlasts the block,
    // as the class's constants do.
    platform::DispatchQueue::main()->async([name, userInfo = std::move(userInfo)] {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, userInfo);
    });
}

// The learner folder's own rule decides (it falls back to the last learner who signed in).
std::optional<std::string> configurationPath() {
    return NUVPersistentService::leaderboardDetailsFilePath(NUVAppSession::sharedSession().learnerID().value_or(0));
}

// Atomic, so that one thread can set the store while another looks it up. It neither owns the
// store nor keeps it alive.
std::atomic<NUVPersistentStore*> givenStore{nullptr};

}  // namespace

NUVPersistentStore& NUVLeaderboardPersistentService::currentStore() {
    NUVPersistentStore* given = givenStore.load();
    return given ? *given : NUVPersistentStore::sharedStore();
}

// Null goes back to the shared store. Queued saves hold their store by reference, so a store given
// here must outlive the work started on it, even after it has been replaced.
void NUVLeaderboardPersistentService::setStore(NUVPersistentStore* store) { givenStore.store(store); }

std::int64_t NUVLeaderboardPersistentService::getUnreadLeaderBoardCount(Store& store) {
    std::int64_t result = 0;
    auto context = store.mainObjectContext();
    // Waiting is what allows the block to write to a local variable by reference and the function
    // to return it.
    context->performAndWait([&] {
        // The error is dropped: the caller sees only the count that came with it, or 0 if the
        // callback never ran.
        NUVLeaderboard::getUnreadLeaderBoardCountUsingContext(
            context, [&](std::int64_t count, const std::optional<platform::Error>&) { result = count; });
    });
    return result;
}

std::int64_t NUVLeaderboardPersistentService::getLeaderBoardCount(Store& store) {
    std::int64_t result = 0;
    auto context = store.mainObjectContext();
    context->performAndWait([&] {
        // As with the unread count, a failure cannot be told from a plain number here.
        NUVLeaderboard::getLeaderBoardCountUsingContext(
            context, [&](std::int64_t count, const std::optional<platform::Error>&) { result = count; });
    });
    return result;
}

void NUVLeaderboardPersistentService::getLeaderBoardsWithCompletion(NUVLeaderboard::ListCompletion completion,
                                                                    Store& store) {
    auto context = store.mainObjectContext();
    // The block runs after this call may have returned, so it holds the context and the completion
    // itself instead of referring to the parameters.
    context->perform([context, completion = std::move(completion)] {
        NUVLeaderboard::getLeaderBoardsUsingContext(context, completion);
    });
}

void NUVLeaderboardPersistentService::getLeaderBoardWithID(std::int64_t leaderBoardID, std::int64_t audienceID,
                                                           NUVLeaderboard::RecordCompletion completion, Store& store) {
    auto context = store.mainObjectContext();
    context->perform([=, completion = std::move(completion)] {
        NUVLeaderboard::getLeaderBoardWithID(leaderBoardID, audienceID, context, completion);
    });
}

void NUVLeaderboardPersistentService::getLeaderBoardForPartNumber(std::string partNumber, std::int64_t audienceID,
                                                                  NUVLeaderboard::RecordCompletion completion,
                                                                  Store& store) {
    auto context = store.mainObjectContext();
    // The part number is taken by value and moved in, since a reference to the caller's string
    // could dangle by the time the block runs.
    context->perform([=, partNumber = std::move(partNumber), completion = std::move(completion)] {
        NUVLeaderboard::getLeaderBoardForPartNumber(partNumber, audienceID, context, completion);
    });
}

void NUVLeaderboardPersistentService::getLeaderBoardDetailForLeaderBoardID(
    std::int64_t leaderBoardID, std::int64_t audienceID, std::optional<std::string> seasonKey,
    std::function<void(const std::optional<NUVLeaderboardPeer::Records>&, const std::optional<platform::Error>&)> completion,
    Store& store) {
    auto context = store.mainObjectContext();
    // The season key travels with the block as given; without one, the rows of all seasons come
    // back in one list.
    context->perform([=, seasonKey = std::move(seasonKey), completion = std::move(completion)] {
        NUVLeaderboardPeer::getLeaderBoardDetailForLeaderBoardID(leaderBoardID, audienceID, seasonKey, context, completion);
    });
}

void NUVLeaderboardPersistentService::getImproveMyRankDataForLeaderBoardID(
    std::int64_t leaderBoardID, std::int64_t audienceID,
    std::function<void(const std::optional<NUVLeaderboardImproveMyRankData::Records>&,
                       const std::optional<platform::Error>&)>
        completion,
    Store& store) {
    auto context = store.mainObjectContext();
    context->perform([=, completion = std::move(completion)] {
        NUVLeaderboardImproveMyRankData::getImproveMyRankDataForLeaderBoardID(leaderBoardID, audienceID, context,
                                                                             completion);
    });
}

void NUVLeaderboardPersistentService::getImproveMyRankDetailForRankKey(
    const std::string& key, std::int64_t leaderBoardID, std::int64_t audienceID,
    const std::function<void(const std::optional<NUVLeaderboardImproveMyRankDetail::Records>&,
                             const std::optional<platform::Error>&)>& completion,
    Store& store) {
    auto context = store.mainObjectContext();
    // Waits, unlike the category read above, so the completion has run when this returns.
    // getImproveMyRankDetailForKeys relies on that when it collects results in a local map.
    context->performAndWait([&] {
        NUVLeaderboardImproveMyRankDetail::getImproveMyRankDetailForRankKey(key, leaderBoardID, audienceID, context,
                                                                           completion);
    });
}

void NUVLeaderboardPersistentService::getImproveMyRankDetailForKeys(
    const std::vector<std::string>& keys, std::int64_t leaderBoardID, std::int64_t audienceID,
    const std::function<void(const std::map<std::string, NUVLeaderboardImproveMyRankDetail::Records>&,
                             const std::optional<platform::Error>&)>& completion,
    Store& store) {
    std::map<std::string, NUVLeaderboardImproveMyRankDetail::Records> found;
    // One look-up per key, each finished before the next. A key given twice is looked up twice and
    // ends as one entry.
    for (const std::string& key : keys)
        getImproveMyRankDetailForRankKey(
            key, leaderBoardID, audienceID,
            [&](const std::optional<NUVLeaderboardImproveMyRankDetail::Records>& details,
                const std::optional<platform::Error>& error) {
                // Keys that failed or have no details are left out instead of getting an empty
                // entry: for "a" with two details and "b" with none, the map holds only "a".
                if (details && !details->empty() && !error) found[key] = *details;
            },
            store);
    // The error is nothing in every case, so a key missing from the map is the only sign that its
    // look-up failed or found nothing.
    if (completion) completion(found, std::nullopt);
}

void NUVLeaderboardPersistentService::saveLeaderboardData(platform::Array list, ErrorsCompletion completion,
                                                          Store& store) {
    auto context = store.mainObjectContext();
    // The list is moved into the block, but the store is held by reference and must still exist
    // when the block runs.
    context->perform([context, &store, list = std::move(list), completion = std::move(completion)] {
        NUVLeaderboard::createOrUpdateLeaderboards(list, context, [&](bool stored, const Errors& errors) {
            // Saved before the completion and the notification, so that whoever reads the store in
            // answer to either finds the new list.
            store.saveContext(context);
            if (completion) completion(errors);
            // Announced only if something was stored. The notification is queued, so it reaches
            // observers after the completion.
            if (stored) postLater(LeaderboardListChangedNotification);
        });
    });
}

void NUVLeaderboardPersistentService::saveLeaderboardPeerList(platform::Dictionary reply, std::int64_t leaderBoardID,
                                                              std::int64_t audienceID,
                                                              std::optional<std::string> seasonKey,
                                                              ErrorsCompletion completion, Store& store) {
    auto context = store.mainObjectContext();
    context->perform([=, &store, reply = std::move(reply), seasonKey = std::move(seasonKey),
                      completion = std::move(completion)] {
        // The callback may capture by reference because createOrUpdateLeaderboardPeers calls it
        // before returning, while this block and its captures are still there.
        NUVLeaderboardPeer::createOrUpdateLeaderboardPeers(reply, leaderBoardID, audienceID, seasonKey, context,
                                                           [&](bool, const Errors& errors) {
                                                               store.saveContext(context);
                                                               if (completion) completion(errors);
                                                               // Posted whether or not a row was inserted: a reply
                                                               // without peers has still replaced the old rows by
                                                               // none, and observers must drop them.
                                                               postLater(LeaderboardPeerListChangedNotification);
                                                           });
    });
}

void NUVLeaderboardPersistentService::saveImproveMyRankData(platform::Array list, std::int64_t leaderBoardID,
                                                            std::int64_t audienceID, ErrorsCompletion completion,
                                                            Store& store) {
    auto context = store.mainObjectContext();
    context->perform([=, &store, list = std::move(list), completion = std::move(completion)] {
        NUVLeaderboardImproveMyRankData::createImproveMyRankData(list, leaderBoardID, audienceID, context,
                                                                 [&](bool, const Errors& errors) {
                                                                     store.saveContext(context);
                                                                     if (completion) completion(errors);
                                                                     // Both notifications go out whatever was created,
                                                                     // since an empty list is a change too. The main
                                                                     // queue keeps their order, categories first and
                                                                     // details second.
                                                                     postLater(LeaderboardImproveMyRankDataChangedNotification);
                                                                     postLater(LeaderboardImproveMyRankDetailChangedNotification);
                                                                 });
    });
}

void NUVLeaderboardPersistentService::processAccessCompletionForImproveMyRanking(platform::Dictionary award,
                                                                                 ErrorsCompletion completion,
                                                                                 Store& store) {
    auto context = store.mainObjectContext();
    context->perform([context, &store, award = std::move(award), completion = std::move(completion)] {
        NUVLeaderboardImproveMyRankDetail::removeHowToImproveMyRankDetailWithAssetInfo(
            award, context, [&](bool changed, const Errors& errors) {
                // Done even when nothing changed, so the completion below always follows a save.
                store.saveContext(context);
                // Needs both a change and an asset ID, because the notification tells observers
                // which asset's details to refresh.
                if (changed)
                    if (auto assetID = NUVJSONFields(award).integer("assetID"))
                        postLater(LeaderboardImproveMyRankDetailChangedNotification,
                                  platform::Dictionary{{"assetID", *assetID}});
                // Stands after the post in the code but still runs ahead of the observers when on
                // the main thread, as postLater only queues.
                if (completion) completion(errors);
            });
    });
}

void NUVLeaderboardPersistentService::markReadForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID,
                                                             ErrorsCompletion completion, Store& store) {
    auto context = store.mainObjectContext();
    // Called directly, without a perform around it. The callback owns its context and completion,
    // so it may run after this function has returned; only the store is held by reference. No
    // change notification is posted from here.
    NUVLeaderboard::markReadForLeaderboard(leaderBoardID, audienceID, context,
                                           [context, &store, completion = std::move(completion)](const Errors& errors) {
                                               store.saveContext(context);
                                               if (completion) completion(errors);
                                           });
}

bool NUVLeaderboardPersistentService::saveLeaderboardConfiguration(const platform::Dictionary& configuration) {
    auto path = configurationPath();
    // Without a path there is nowhere to write, which the caller sees as the same false as a
    // failed write.
    if (!path) return false;
    return platform::PropertyList::writeFile(*path, platform::Value(configuration), platform::PropertyList::Format::Binary);
}

std::optional<platform::Dictionary> NUVLeaderboardPersistentService::leaderboardConfiguration() {
    auto path = configurationPath();
    if (!path) return std::nullopt;
    auto value = platform::PropertyList::readFile(*path);
    // A file that cannot be read and one whose root is no dictionary both count as having no
    // configuration, so a caller needs only one fallback.
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

// The file is written as a whole with this single key, so a configuration saved earlier does not
// keep its other entries.
void NUVLeaderboardPersistentService::updateTotalUnreadCount(std::int64_t count) {
    // Needed because the path falls back to the last learner who signed in: without this test, a
    // count arriving after a logout would be written to that learner's file.
    if (!NUVAppSession::sharedSession().learnerID()) return;
    (void)saveLeaderboardConfiguration(platform::Dictionary{{LeaderboardUnreadCountKey, count}});
}

}  // namespace zova
