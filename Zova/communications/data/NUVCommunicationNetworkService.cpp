/*
 * Sends the learner's communication requests through the shared network service and passes the
 * replies on to the persistent service. Fetching the list is a chain: the list request, the unread
 * count request, two counts of pending marks in the store, then the removal of stale states and
 * the import. The caller's two callbacks travel through that chain in one outcome object, which is
 * copied into the nested blocks and ended by the step that finishes or fails. The read, flag and
 * delete changes share one PUT helper and touch no stored data.
 */
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"

#include <algorithm>

#include "Platform/net/URLError.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {
namespace {

using CommunicationREST = NUVCommunicationNetworkService;

// Wraps plain integers as values the JSON body can hold, keeping order and duplicates.
platform::Array idList(const CommunicationREST::IDs& IDs) {
    platform::Array list;
    for (std::int64_t ID : IDs) list.push_back(ID);
    return list;
}

// An empty list leaves its key out of the body altogether instead of sending an empty array.
void addWhenNotEmpty(platform::Dictionary& body, const char* key, const CommunicationREST::IDs& IDs) {
    if (!IDs.empty()) body.set(key, idList(IDs));
}

// The request goes out even when the body ended up without keys; the outcome object then routes
// the reply to one of the two callbacks.
void putCommunicationChanges(const char* path, platform::Dictionary body, CommunicationREST::Done success, CommunicationREST::Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    NUVNetworkService::sharedService()->PUT(NUVNetworkService::appendBaseName(path), platform::Value(std::move(body)),
                                            outcome.onSuccess(), outcome.onFailure());
}

// Stores the list once the unread count has been refreshed (main thread).
void storeCommunications(const platform::Array& communications, const NUVOutcome<>& outcome) {
    // Ends before the stale removal: with no IDs to keep, that step would have nothing to tell
    // stored states apart by.
    if (communications.empty()) return outcome.succeed();
    std::vector<std::int64_t> IDs;
    for (const platform::Value& item : communications)
        if (auto ID = NUVJSONFields::integerOf(item["assetID"])) IDs.push_back(*ID);
    // Queued without a completion, so the import below does not wait for it. The removal works on
    // the main context and the import on its own context.
    NUVCommunicationPersistentService::deleteStaleCommunications(IDs, nullptr);
    NUVCommunicationPersistentService::saveCommunicationData(communications,
                                                             [outcome](const std::vector<platform::Error>& errors) {
                                                                 // One failed item is enough to report failure,
                                                                 // though other items of the same list may have been
                                                                 // stored.
                                                                 if (!errors.empty())
                                                                     return outcome.fail(CommunicationREST::communicationSaveError(errors));
                                                                 outcome.succeed();
                                                             });
}

}  // namespace

// Packs several store errors into one, since the failure callback takes a single error: two import
// errors become a list of two under SaveErrorsKey.
platform::Error NUVCommunicationNetworkService::communicationSaveError(const std::vector<platform::Error>& errors) {
    platform::Array list;
    for (const auto& error : errors) list.push_back(platform::URLError::toValue(error));
    return platform::Error(SaveErrorDomain, 0, platform::Dictionary{{SaveErrorsKey, std::move(list)}});
}

void NUVCommunicationNetworkService::fetchCommunicationsOlderThan(std::int64_t olderThan, std::int64_t,
                                                                  Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    platform::Dictionary parameters;
    // Zero or a negative value means no lower bound was asked for, so the parameter is left out.
    if (olderThan >= 1) parameters.set("olderThan", olderThan);
    sharedService()->GET(
        appendBaseName("/communication"), platform::Value(std::move(parameters)),
        [outcome](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A missing reply and a reply that is not an object both end up as a null pointer and
            // fail the same way.
            const platform::Dictionary* fields = reply ? reply->dictionary() : nullptr;
            if (!fields) return outcome.fail(NUVErrorAdditions::errorWithCode(9000, InvalidResponseMessage));
            const platform::Value* list = fields->find(CommunicationsKey);
            if (list && !list->isNull() && !list->array())
                return outcome.fail(NUVErrorAdditions::errorWithCode(9000, InvalidResponseMessage));
            // A missing key and an explicit null are both read as an empty list, which is a valid
            // answer and not an error.
            platform::Array communications = list && list->array() ? *list->array() : platform::Array{};
            // The count is stored by the refresh and not used here; only a cancellation ends the
            // fetch, since the session it belongs to is over.
            fetchCommunicationsUnreadCountCompletion(
                [outcome, communications = std::move(communications)](std::int64_t,
                                                                      const std::optional<platform::Error>& error) {
                    // Any other count error is passed over, so a failed count request does not
                    // keep the fetched list from being stored.
                    if (NUVNetworkService::isCancellation(error)) return outcome.fail(*error);
                    storeCommunications(communications, outcome);
                });
        },
        outcome.onFailure());
}

// Gets its result in three steps, each started from the one before: the server's count, the states
// marked unread on the device, then those marked read. The completion runs after the last.
void NUVCommunicationNetworkService::fetchCommunicationsUnreadCountCompletion(CountCompletion completion) {
    sharedService()->GET(
        appendBaseName("/communication/unreadcount"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A reply without a readable number counts as 0, and the pending marks are still
            // applied to it.
            std::int64_t server = reply ? NUVJSONFields::integerOf((*reply)[UnreadCountKey]).value_or(0) : 0;
            NUVCommunicationPersistentService::offlineReadCountForStatus(
                false, [completion, server](std::int64_t markedUnread) {
                    NUVCommunicationPersistentService::offlineReadCountForStatus(
                        true, [completion, server, markedUnread](std::int64_t markedRead) {
                            // The server does not know the pending marks yet. With 5 on the
                            // server, 2 marked unread and 3 marked read here the result is 4; with
                            // 1, 0 and 3 it would be -2 and is raised to 0.
                            std::int64_t count = std::max<std::int64_t>(0, server + markedUnread - markedRead);
                            (void)NUVCommunicationPersistentService::saveCommunicationConfiguration(
                                platform::Dictionary{{UnreadCountKey, count}});
                            // The count is handed over whether or not the file could be written.
                            callIfGiven(completion, count, std::nullopt);
                        });
                });
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, 0, error); });
}

// Only sends. The pending marks in the store are not cleared here; that is left to the caller's
// success callback.
void NUVCommunicationNetworkService::updateReadStatus(const IDs& readIDs, const IDs& unreadIDs, Done success,
                                                      Failure failure) {
    platform::Dictionary body;
    addWhenNotEmpty(body, "read", readIDs);
    addWhenNotEmpty(body, "unread", unreadIDs);
    putCommunicationChanges("/communication/viewed", std::move(body), std::move(success), std::move(failure));
}

void NUVCommunicationNetworkService::updateFlagStatus(const IDs& flaggedIDs, const IDs& unflaggedIDs, Done success,
                                                      Failure failure) {
    platform::Dictionary body;
    addWhenNotEmpty(body, "flagged", flaggedIDs);
    addWhenNotEmpty(body, "unflagged", unflaggedIDs);
    putCommunicationChanges("/communication/flagged", std::move(body), std::move(success), std::move(failure));
}

// Tells the back end only; the stored states and packages are removed through the persistent
// service.
void NUVCommunicationNetworkService::deleteCommunications(const IDs& IDs, Done success, Failure failure) {
    platform::Dictionary body;
    addWhenNotEmpty(body, "deleted", IDs);
    putCommunicationChanges("/communication/delete", std::move(body), std::move(success), std::move(failure));
}

}  // namespace zova
