#pragma once
// The one way the app keeps and reads leaderboard data: the leaderboard list, the peer rows and
// the improve-my-rank categories and details, all on the store's main context, and the unread
// count file of the learner's "Leaderboards" folder.
//
// Asynchronous operations run on the main thread later and call back there; synchronous ones run
// at once on the main thread and otherwise wait for it. The saves post their notifications (no
// object, no user info unless said) from a block put on the main queue after the save, so the
// completion, called right after the save, comes first.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankData.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankDetail.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

class NUVLeaderboardPersistentService : public NUVPersistentService {
public:
    static constexpr const char* LeaderboardListChangedNotification = "LeaderboardListChangedNotification";
    static constexpr const char* LeaderboardPeerListChangedNotification = "LeaderboardPeerListChangedNotification";
    static constexpr const char* LeaderboardImproveMyRankDataChangedNotification =
        "LeaderboardImproveMyRankDataChangedNotification";
    // User info {"assetID": n} when an award lowered the points of content n.
    static constexpr const char* LeaderboardImproveMyRankDetailChangedNotification =
        "LeaderboardImproveMyRankDetailChangedNotification";
    static constexpr const char* LeaderboardUnreadCountKey = "leaderboardUnreadCount";

    using Errors = std::vector<platform::Error>;
    using ErrorsCompletion = std::function<void(const Errors& errors)>;
    using Store = NUVPersistentStore;

    // The store the service works on: the app's, unless a test gives its own (none goes back).
    static Store& currentStore();
    static void setStore(Store* store);

    // The counts; 0 when the query fails or nobody is signed in (for the unread count).
    static std::int64_t getUnreadLeaderBoardCount(Store& store = currentStore());
    static std::int64_t getLeaderBoardCount(Store& store = currentStore());

    static void getLeaderBoardsWithCompletion(NUVLeaderboard::ListCompletion completion, Store& store = currentStore());
    static void getLeaderBoardWithID(std::int64_t leaderBoardID, std::int64_t audienceID,
                                     NUVLeaderboard::RecordCompletion completion, Store& store = currentStore());
    static void getLeaderBoardForPartNumber(std::string partNumber, std::int64_t audienceID,
                                            NUVLeaderboard::RecordCompletion completion, Store& store = currentStore());
    static void getLeaderBoardDetailForLeaderBoardID(
        std::int64_t leaderBoardID, std::int64_t audienceID, std::optional<std::string> seasonKey,
        std::function<void(const std::optional<NUVLeaderboardPeer::Records>&, const std::optional<platform::Error>&)> completion,
        Store& store = currentStore());
    static void getImproveMyRankDataForLeaderBoardID(
        std::int64_t leaderBoardID, std::int64_t audienceID,
        std::function<void(const std::optional<NUVLeaderboardImproveMyRankData::Records>&,
                           const std::optional<platform::Error>&)>
            completion,
        Store& store = currentStore());
    // Synchronous.
    static void getImproveMyRankDetailForRankKey(
        const std::string& key, std::int64_t leaderBoardID, std::int64_t audienceID,
        const std::function<void(const std::optional<NUVLeaderboardImproveMyRankDetail::Records>&,
                                 const std::optional<platform::Error>&)>& completion,
        Store& store = currentStore());
    // Synchronous: the keys with a non-empty detail list; failed keys are left out.
    static void getImproveMyRankDetailForKeys(
        const std::vector<std::string>& keys, std::int64_t leaderBoardID, std::int64_t audienceID,
        const std::function<void(const std::map<std::string, NUVLeaderboardImproveMyRankDetail::Records>&,
                                 const std::optional<platform::Error>&)>& completion,
        Store& store = currentStore());

    // Import, save, call back, then post LeaderboardListChangedNotification when a board was stored.
    static void saveLeaderboardData(platform::Array list, ErrorsCompletion completion, Store& store = currentStore());
    // Import, save, call back, then post LeaderboardPeerListChangedNotification (always).
    static void saveLeaderboardPeerList(platform::Dictionary reply, std::int64_t leaderBoardID, std::int64_t audienceID,
                                        std::optional<std::string> seasonKey, ErrorsCompletion completion,
                                        Store& store = currentStore());
    // Import, save, call back, then post the data and then the detail notification (always).
    static void saveImproveMyRankData(platform::Array list, std::int64_t leaderBoardID, std::int64_t audienceID,
                                      ErrorsCompletion completion, Store& store = currentStore());
    // Lowers the points of the award's content, saves, and when points changed posts
    // LeaderboardImproveMyRankDetailChangedNotification with the asset ID.
    static void processAccessCompletionForImproveMyRanking(platform::Dictionary award, ErrorsCompletion completion,
                                                           Store& store = currentStore());
    // Marks read, saves, calls back; no notification.
    static void markReadForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID, ErrorsCompletion completion,
                                       Store& store = currentStore());

    // The configuration file, written whole and atomically (0600) as a binary property list, on
    // the caller's thread.
    [[nodiscard]] static bool saveLeaderboardConfiguration(const platform::Dictionary& configuration);
    [[nodiscard]] static std::optional<platform::Dictionary> leaderboardConfiguration();
    // With a learner signed in, the file becomes {"leaderboardUnreadCount": count}.
    static void updateTotalUnreadCount(std::int64_t count);
};

}  // namespace zova
