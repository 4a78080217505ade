#pragma once
// One row of a leaderboard's ranking as the learner was shown it. The rows of one learner,
// leaderboard, audience and season are replaced together; they have no identity of their own.
//
// The scope of an operation: the learner's rows of the leaderboard and audience and, with a
// season key, of that season; without one, of every season (and those without one). With nobody
// signed in, the rows without a learner.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVLeaderboardPeer : public platform::ManagedObject {
    STORE_ENTITY(NUVLeaderboardPeer, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, leaderBoardID, setLeaderBoardID)
    STORE_ATTRIBUTE(Integer, audienceID, setAudienceID)
    STORE_ATTRIBUTE(Text, seasonKey, setSeasonKey)
    STORE_ATTRIBUTE(Text, name, setName)
    STORE_ATTRIBUTE(Integer, rank, setRank)
    STORE_ATTRIBUTE(Integer, points, setPoints)
    STORE_ATTRIBUTE(Integer, level, setLevel)
    // The learner's own current rank.
    STORE_ATTRIBUTE(Boolean, isMyRank, setIsMyRank)
    // Set on the previous-rank row only.
    STORE_ATTRIBUTE(Boolean, isMyPreviousRank, setIsMyPreviousRank)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Records = std::vector<std::shared_ptr<NUVLeaderboardPeer>>;
    using Errors = std::vector<platform::Error>;

    // The scope's rows by rank, the learner's row before a peer of the same rank, then by name
    // (localized, ignoring case). On the calling thread.
    static void getLeaderBoardDetailForLeaderBoardID(
        std::int64_t leaderBoardID, std::int64_t audienceID, const std::optional<std::string>& seasonKey,
        const Context& context,
        const std::function<void(const std::optional<Records>& rows, const std::optional<platform::Error>& error)>& completion);
    // Replaces the scope's rows by the reply's "peers", then its "myRank" (only when no peer is
    // marked "me") and "myPreviousRank"; stores "peerListSize" on the leaderboard. On the context's
    // queue, waiting for it.
    static void createOrUpdateLeaderboardPeers(const platform::Dictionary& reply, std::int64_t leaderBoardID,
                                               std::int64_t audienceID, const std::optional<std::string>& seasonKey,
                                               const Context& context,
                                               const std::function<void(bool inserted, const Errors& errors)>& completion);
    // Deletes the scope's rows. On the context's queue, waiting for it.
    static void removePeersForLeaderBoardID(std::int64_t leaderBoardID, std::int64_t audienceID,
                                            const std::optional<std::string>& seasonKey, const Context& context,
                                            const std::function<void(bool removed, const Errors& errors)>& completion);
};

}  // namespace zova
