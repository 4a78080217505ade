/*
 * Turns each leaderboard operation into one GET and sends its reply down one of two paths. The
 * list, peers and improve-my-rank replies are cut down to the array or object wanted and handed to
 * the persistent service, while the rank list and part-number replies go back to the caller
 * through passThrough. Failures of the first three pass through failWith, which turns the error
 * into a notification's user info and then completes. The unread count stands apart: its reply
 * only updates a stored number, and its failure posts nothing.
 */
#include "Zova/leaderboards/data/NUVLeaderboardNetworkService.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/api/NUVNetworking.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"

namespace zova {

namespace {

using LeaderboardREST = NUVLeaderboardNetworkService;
using Store = NUVLeaderboardPersistentService;

// The route must end in a slash, since nothing is put between it and the first ID:
// "/leaderboard/peers/" with 12 and 3 gives "/leaderboard/peers/12/3".
std::string boardPath(const char* route, std::int64_t leaderBoardID, std::int64_t audienceID) {
    return std::string(route) + std::to_string(leaderBoardID) + "/" + std::to_string(audienceID);
}


std::string peersPath(std::int64_t leaderBoardID, std::int64_t audienceID, const std::optional<std::string>& seasonKey) {
    std::string path = boardPath("/leaderboard/peers/", leaderBoardID, audienceID);
    // Encoding keeps a character such as "&" in the key from ending the value early. Without a key
    // the query is left out altogether.
    if (seasonKey) path += "?range=" + platform::percentEncode(*seasonKey, platform::URLCharacterSet::QueryItem);
    return NUVNetworkService::appendBaseName(path);
}

// The failure's answer: the notification (not for a cancellation, whose session is over), then
// at once the completion, without waiting for the notification.
void failWith(const platform::Error& error, const char* notification, std::optional<std::int64_t> leaderBoardID,
              std::optional<std::int64_t> audienceID, const LeaderboardREST::ErrorsCompletion& completion) {
    if (!NUVNetworkService::isCancellation(error)) {
        platform::Dictionary userInfo = LeaderboardREST::userInfoDict(leaderBoardID, audienceID, LeaderboardREST::parseError(error));
        // The user info is built before the dispatch and moved into the block, which runs after
        // this function has returned. The name is kept as a bare pointer, so it must be a string
        // that lasts, as the class's constants do.
        platform::DispatchQueue::main()->async([notification, userInfo = std::move(userInfo)] {
            platform::NotificationCenter::defaultCenter().post(notification, nullptr, platform::Value(userInfo));
        });
    }
    // Outside the test above, so that a cancelled request still answers its caller.
    callIfGiven(completion, LeaderboardREST::Errors{error});
}

// The store's errors as the caller receives them.
Store::ErrorsCompletion forward(LeaderboardREST::ErrorsCompletion completion) {
    // The returned function owns the completion, because the save ends after the network callback
    // that asked for it may have returned.
    return [completion = std::move(completion)](const Store::Errors& errors) { callIfGiven(completion, errors); };
}

// A GET whose reply goes back as it came.
void passThrough(const std::string& path, LeaderboardREST::ReplyCompletion completion) {
    // Each callback takes its own copy of the completion: moving it into the first would leave the
    // second with an emptied function.
    NUVNetworkService::sharedService()->GET(
        path, platform::Value(),
        [completion](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            // The reply is itself optional, so it can be missing on a success too. A caller tells
            // the outcomes apart by the error, not by the reply.
            callIfGiven(completion, reply, std::nullopt);
        },
        [completion](const NUVNetworkService::TaskPointer&, const platform::Error& error) {
            callIfGiven(completion, std::nullopt, error);
        });
}

// Both part-number operations refuse through here, so a caller meets the same code and message
// from either. No request is made, and so no network callback is involved.
void refuseEmptyPartNumber(const LeaderboardREST::ReplyCompletion& completion) {
    callIfGiven(completion, std::nullopt, NUVErrorAdditions::errorWithCode(9000, LeaderboardREST::EmptyPartNumberMessage));
}

}  // namespace

void NUVLeaderboardNetworkService::fetchLeaderboards(ErrorsCompletion completion) {
    sharedService()->GET(
        appendBaseName("/leaderboard/list"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Points into the reply and is good only during this callback; saveLeaderboardData
            // takes its array by value, so the queued save works on its own copy.
            const platform::Array* list = nullptr;
            if (reply && reply->dictionary()) list = NUVJSONFields(*reply->dictionary()).array("leaderboardDetails");
            // The return hands the completion over to the save. Falling through would complete the
            // call a second time below.
            if (list && !list->empty()) return Store::saveLeaderboardData(*list, forward(completion));
            // No leaderboard is no reason to drop the stored ones.
            platform::DispatchQueue::main()->async([] {
                // Announced although nothing was stored, so that observers waiting for the list
                // learn that the request has ended.
                platform::NotificationCenter::defaultCenter().post(Store::LeaderboardListChangedNotification);
            });
            callIfGiven(completion, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) {
            // The list belongs to no single leaderboard, so no IDs are given and the user info
            // holds at most "error".
            failWith(error, LeaderboardServerErrorNotification, std::nullopt, std::nullopt, completion);
        });
}

void NUVLeaderboardNetworkService::fetchPeerListForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID,
                                                               std::optional<std::string> seasonKey,
                                                               ErrorsCompletion completion) {
    auto path = peersPath(leaderBoardID, audienceID, seasonKey);
    // The callbacks copy the IDs, the season key and the completion, as they run when this call's
    // parameters are gone.
    sharedService()->GET(
        path, platform::Value(),
        [=](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A reply that is no object holds no peers: the stored ones are replaced by none.
            const platform::Dictionary* peers = reply ? reply->dictionary() : nullptr;
            // The key sent in the query is also the scope of the replacement. Passing another one
            // here would delete one season's rows and store the reply under a different season.
            Store::saveLeaderboardPeerList(peers ? *peers : platform::Dictionary{}, leaderBoardID, audienceID, seasonKey,
                                           forward(completion));
        },
        [=](const TaskPointer&, const platform::Error& error) {
            // Nothing is saved on this path, so the peers stored earlier stay as they are.
            failWith(error, LeaderboardPeerListFetchFailedNotification, leaderBoardID, audienceID, completion);
        });
}

void NUVLeaderboardNetworkService::fetchRankListForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID,
                                                               std::optional<std::string> seasonKey,
                                                               ReplyCompletion completion) {
    // Nothing is written, so the stored peers can differ from this reply. A failure reaches only
    // the completion, with no notification.
    passThrough(peersPath(leaderBoardID, audienceID, seasonKey), std::move(completion));
}

void NUVLeaderboardNetworkService::fetchImproveMyRankDataForLeaderboard(std::int64_t leaderBoardID,
                                                                        std::int64_t audienceID,
                                                                        ErrorsCompletion completion) {
    sharedService()->GET(
        appendBaseName(boardPath("/leaderboard/improve/", leaderBoardID, audienceID)), platform::Value(),
        [=](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A reply that is no object has no list: an empty category set.
            const platform::Array* list = nullptr;
            if (reply && reply->dictionary()) list = NUVJSONFields(*reply->dictionary()).array("improveList");
            // A missing list and an empty one reach the store alike, and both replace what is
            // there. The array is copied into the save's parameter, since the pointer does not
            // outlive the reply.
            Store::saveImproveMyRankData(list ? *list : platform::Array{}, leaderBoardID, audienceID, forward(completion));
        },
        [=](const TaskPointer&, const platform::Error& error) {
            failWith(error, LeaderboardImproveMyRankDataFetchFailedNotification, leaderBoardID, audienceID, completion);
        });
}

void NUVLeaderboardNetworkService::fetchUnreadLeaderboardCount(ErrorsCompletion completion) {
    sharedService()->GET(
        appendBaseName("/leaderboard/unreadcount"), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // A reply without a readable count leaves the stored one alone and is still a success:
            // {"unreadcount": 7} stores 7, {} stores nothing.
            if (reply && reply->dictionary())
                if (auto count = NUVJSONFields(*reply->dictionary()).integer("unreadcount"))
                    Store::updateTotalUnreadCount(*count);
            // The count is written within the call above, so the write has been tried by now. The
            // caller gets the same answer whether or not there was a count.
            callIfGiven(completion, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, Errors{error}); });
}

void NUVLeaderboardNetworkService::fetchGameScoreLeaderboardDetailsForPartNumber(const std::string& partNumber,
                                                                                 ReplyCompletion completion) {
    // Tested before the path is built, since an empty part number would leave the bare route with
    // nothing after its last slash.
    if (partNumber.empty()) return refuseEmptyPartNumber(completion);
    passThrough(appendBaseName("/leaderboard/partNumber/" + NUVNetworkService::listPathSegment(partNumber)), std::move(completion));
}

void NUVLeaderboardNetworkService::fetchLeaderboardDetailsForPartNumbers(const std::vector<std::string>& partNumbers,
                                                                         ReplyCompletion completion) {
    std::string joined;
    for (const std::string& partNumber : partNumbers) {
        // One empty part number refuses the whole request, even after others have been joined:
        // {"A1", ""} sends nothing.
        if (partNumber.empty()) return refuseEmptyPartNumber(completion);
        // An empty string stands for "first element" here, which works because empty part numbers
        // never get this far. {"A1", "B,2"} becomes "A1,B%2C2", so the only bare comma is the
        // separator.
        if (!joined.empty()) joined += ",";
        joined += NUVNetworkService::listPathSegment(partNumber);
    }
    // Reached with nothing joined only when the vector itself was empty.
    if (joined.empty()) return refuseEmptyPartNumber(completion);
    passThrough(appendBaseName("/leaderboard/details/" + joined), std::move(completion));
}

std::optional<platform::Value> NUVLeaderboardNetworkService::parseError(const platform::Error& error) {
    const platform::Value& body = error.userInfo[NUVNetworking::ResponseDataKey];
    if (!body.isNull()) {
        // A body that is not text gives no information at all, rather than one of the codes below,
        // and the notification then goes out without "error".
        const std::string* text = body.text();
        if (!text) return std::nullopt;
        return platform::JSON::parse(*text);
    }
    // 404 covers each failure without a body other than a time-out, a lost connection among them,
    // so a receiver cannot take it for a status the server sent.
    return platform::Value(platform::Dictionary{{"errorCode", error.code == platform::URLError::TimedOut ? -1001 : 404}});
}

platform::Dictionary NUVLeaderboardNetworkService::userInfoDict(std::optional<std::int64_t> leaderBoardID,
                                                                std::optional<std::int64_t> audienceID,
                                                                const std::optional<platform::Value>& errorInfo) {
    platform::Dictionary userInfo;
    // An ID that was not given leaves its key out rather than setting it to null, so receivers
    // must allow for its absence.
    if (leaderBoardID) userInfo.set("leaderBoardID", *leaderBoardID);
    if (audienceID) userInfo.set("audienceID", *audienceID);
    // Information that is valid JSON but no object, such as an array, adds nothing. For
    // leaderboard 12, audience 3 and a time-out without a body the result is leaderBoardID 12,
    // audienceID 3 and error -1001.
    if (errorInfo && errorInfo->dictionary())
        if (const platform::Value* code = errorInfo->dictionary()->find("errorCode"); code && !code->isNull())
            userInfo.set("error", *code);
    return userInfo;
}

}  // namespace zova
