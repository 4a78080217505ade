/*
 * Sends pending read, flag and deletion marks to the back end and settles them in the store once
 * the request succeeds. Each of the three flushes asks the persistent service for its states,
 * turns them into plain items, makes a PUT request and hands the same items back to the service
 * when it succeeds. Working with copied items rather than records lets the reply be handled
 * outside the store's queue. Failures are dropped on purpose of the design: the marks stay set, so
 * a later flush finds them again.
 */
#include "Zova/communications/data/NUVCommunicationOfflineFlush.hpp"

#include <utility>

#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"

namespace zova {

namespace {

using FlushService = NUVCommunicationPersistentService;

// Reads the record, so it must run in the store's callback. A missing ID or a missing linked
// record gives 0, which keeps both fields integers.
platform::Dictionary offlineItemOf(const FlushService::State& state) {
    auto metaData = state->metaData();
    return platform::Dictionary{{"assetID", state->assetID().value_or(0)},
                                {"principalAssetID", metaData ? metaData->principalAssetID().value_or(0) : 0}};
}

// Starts the request and returns at once; one of the two callbacks runs when the reply is in.
void offlinePut(const char* path, platform::Dictionary body, NUVCommunicationOfflineFlush::Success success,
         NUVCommunicationOfflineFlush::Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    NUVNetworkService::sharedService()->PUT(NUVNetworkService::appendBaseName(path), platform::Value(std::move(body)),
                                            outcome.onSuccess(), outcome.onFailure());
}

// The states split by a mark into the two lists a request takes.
std::pair<platform::Array, platform::Array> offlineSplit(const FlushService::States& states,
                                                  bool (*marked)(const FlushService::State& state)) {
    platform::Array on, off;
    // Each state lands in exactly one list, in its original order: for marks true, false, true the
    // lists hold two items and one.
    for (const auto& state : states) (marked(state) ? on : off).push_back(offlineItemOf(state));
    return {std::move(on), std::move(off)};
}

// The first list is taken by value and extended, so the caller's list stays as it was.
platform::Array offlineJoined(platform::Array first, const platform::Array& second) {
    for (const auto& item : second) first.push_back(item);
    return first;
}

// Sends both directions of the read mark in one request, because a pending change may be to read
// or to unread.
void flushOfflineReadStates() {
    FlushService::communicationMarkedReadOfflineSuccess([](const std::optional<FlushService::States>& states) {
        // No value means no learner or a failed fetch, an empty list means nothing is pending;
        // neither is worth a request.
        if (!states || states->empty()) return;
        auto [read, unread] = offlineSplit(*states, [](const FlushService::State& s) { return s->isRead().value_or(false); });
        // The success block keeps its own copies of the lists, since it runs long after this
        // callback has returned. It clears exactly the items that were sent, not whatever is
        // pending by then.
        NUVCommunicationOfflineFlush::updateReadStatus(
            read, unread, [read, unread] { FlushService::resetReadStatusForCommunicationIDs(offlineJoined(read, unread)); },
            [](const platform::Error&) {});
    });
}

void flushOfflineFlags() {
    FlushService::communicationFlaggedOfflineSuccess([](const std::optional<FlushService::States>& states) {
        if (!states || states->empty()) return;
        // The split goes by the flag's present value; that the flag was changed is already ensured
        // by the query.
        auto [flagged, unflagged] =
            offlineSplit(*states, [](const FlushService::State& s) { return s->isFlagged().value_or(false); });
        NUVCommunicationOfflineFlush::updateFlagStatus(
            flagged, unflagged,
            [flagged, unflagged] { FlushService::resetFlagStatusForCommunicationIDs(offlineJoined(flagged, unflagged)); },
            [](const platform::Error&) {});
    });
}

// Takes the states marked for deletion, which the read and flag queries leave out, so an item is
// not sent by two kinds of flush at once.
void flushOfflineDeletions() {
    FlushService::communicationItemsMarkedForDeletionSuccess([](const std::optional<FlushService::States>& states) {
        if (!states || states->empty()) return;
        platform::Array items;
        for (const auto& state : *states) items.push_back(offlineItemOf(state));
        // The states themselves are removed only after the back end has accepted the deletion;
        // until then the mark keeps them findable.
        NUVCommunicationOfflineFlush::deleteCommunications(
            items, [items] { FlushService::deleteCommunicationItems(items, [] {}); }, [](const platform::Error&) {});
    });
}

}  // namespace

// Must run before the offline controller flushes, or its hook has nothing to call for
// communications.
void NUVCommunicationOfflineFlush::installOfflineFlushHook() {
    NUVOfflineController::communicationsFlushHook().install(&flushPendingCommunicationAssetsData);
}

// Returns as soon as the three flushes are started. None waits for another, so a failed read
// request does not hold back flags or deletions.
void NUVCommunicationOfflineFlush::flushPendingCommunicationAssetsData() {
    flushOfflineReadStates();
    flushOfflineFlags();
    flushOfflineDeletions();
}

// The items go into the body as given, so they must already have the form the flush builds: both
// IDs as integers.
void NUVCommunicationOfflineFlush::updateReadStatus(const platform::Array& read, const platform::Array& unread,
                                                    Success success, Failure failure) {
    platform::Dictionary body;
    if (!read.empty()) body.set("read", read);
    if (!unread.empty()) body.set("unread", unread);
    offlinePut(ViewedPath, std::move(body), std::move(success), std::move(failure));
}

void NUVCommunicationOfflineFlush::updateFlagStatus(const platform::Array& flagged, const platform::Array& unflagged,
                                                    Success success, Failure failure) {
    platform::Dictionary body;
    if (!flagged.empty()) body.set("flagged", flagged);
    if (!unflagged.empty()) body.set("unflagged", unflagged);
    offlinePut(FlaggedPath, std::move(body), std::move(success), std::move(failure));
}

// Removes nothing on the device; the success callback is the place for that.
void NUVCommunicationOfflineFlush::deleteCommunications(const platform::Array& items, Success success,
                                                        Failure failure) {
    platform::Dictionary body;
    if (!items.empty()) body.set("deleted", items);
    offlinePut(DeletePath, std::move(body), std::move(success), std::move(failure));
}

}  // namespace zova
