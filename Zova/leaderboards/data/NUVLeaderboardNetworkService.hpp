#pragma once
// The back end's leaderboards: the list, the peers of a leaderboard by season, improve-my-rank,
// the unread count, and the replies web content asks for (handed back, not stored). Every request
// is a GET through the shared service; the list, peers and improve-my-rank replies are stored
// through NUVLeaderboardPersistentService, whose save completes on the main thread; failures,
// empty replies and the pass-through operations complete on the HTTP completion queue.
//
// Every call completes exactly once. An operation whose completion takes errors gets a
// one-element array on failure and none (nothing) on a success without store errors. A failed
// list, peers or improve-my-rank request also posts its failure notification on the main thread,
// except after a cancel-all or during a logout (NUVNetworkService::cancellationError()). A reply
// without its list (one that is no object among them) is no failure: the list's only announces a
// change and keeps the stored leaderboards, the peers' replaces the stored peers by none, and
// improve-my-rank's stores an empty category set.
//
// Part numbers go into the path percent-encoded as path segments ("," too, the separator of
// several), the season key into the query as "range"; an empty part number sends nothing and
// completes with 9000 EmptyPartNumberMessage.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVLeaderboardNetworkService : public NUVNetworkService {
public:
    static constexpr const char* LeaderboardServerErrorNotification = "LeaderboardServerErrorNotification";
    static constexpr const char* LeaderboardPeerListFetchFailedNotification = "LeaderboardPeerListFetchFailedNotification";
    static constexpr const char* LeaderboardImproveMyRankDataFetchFailedNotification =
        "LeaderboardImproveMyRankDataFetchFailedNotification";
    static constexpr const char* EmptyPartNumberMessage = "Part number cannot be empty.";

    using Errors = std::vector<platform::Error>;
    using ErrorsCompletion = std::function<void(const std::optional<Errors>& errors)>;
    using ReplyCompletion =
        std::function<void(const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error)>;

    NUVLeaderboardNetworkService() = delete;

    // "/leaderboard/list": a non-empty "leaderboardDetails" is stored (the save's errors are the
    // completion's); an empty or missing one posts LeaderboardListChangedNotification and keeps
    // the stored leaderboards.
    static void fetchLeaderboards(ErrorsCompletion completion);
    // "/leaderboard/peers/{lb}/{aud}", with "?range=<season key>" for a season: the season's rows
    // (every season's without one) replaced by the reply's.
    static void fetchPeerListForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID,
                                            std::optional<std::string> seasonKey, ErrorsCompletion completion);
    // The same request, its reply handed back.
    static void fetchRankListForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID,
                                            std::optional<std::string> seasonKey, ReplyCompletion completion);
    // "/leaderboard/improve/{lb}/{aud}": the leaderboard's categories replaced by "improveList"
    // (none when it is missing or null).
    static void fetchImproveMyRankDataForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID,
                                                     ErrorsCompletion completion);
    // "/leaderboard/unreadcount": its "unreadcount", when there, becomes the unread count file.
    static void fetchUnreadLeaderboardCount(ErrorsCompletion completion);
    // "/leaderboard/partNumber/{pn}", handed back.
    static void fetchGameScoreLeaderboardDetailsForPartNumber(const std::string& partNumber, ReplyCompletion completion);
    // "/leaderboard/details/{pn,pn,...}", handed back; no part number at all sends nothing either.
    static void fetchLeaderboardDetailsForPartNumbers(const std::vector<std::string>& partNumbers,
                                                      ReplyCompletion completion);

    // What the server said of a failure: its body ("responseData") decoded as JSON (nothing when it
    // does not decode); without a body {"errorCode": -1001} for a time-out, else {"errorCode": 404}.
    [[nodiscard]] static std::optional<platform::Value> parseError(const platform::Error& error);
    // A failure notification's user info: the IDs given, and "error" with the information's
    // "errorCode" when it has one.
    [[nodiscard]] static platform::Dictionary userInfoDict(std::optional<std::int64_t> leaderBoardID,
                                                           std::optional<std::int64_t> audienceID,
                                                           const std::optional<platform::Value>& errorInfo);
};

}  // namespace zova
