#pragma once
// One leaderboard as the signed-in learner sees it for one audience: identified by leaderboard,
// audience and learner together; it owns its improve-my-rank categories (deleted with it), its
// peer rows refer to it by IDs.
//
// The operations work in the context they are given, on the calling thread (which must be the
// context's queue) unless marked. "The learner" is NUVAppSession's signed-in learner; with none,
// operations that do not refuse match the records without a learner. Nothing here saves.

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
class ManagedObjectModelBuilder;
}  // namespace platform

namespace zova {

class NUVLeaderboardImproveMyRankData;

class NUVLeaderboard : public platform::ManagedObject {
    STORE_ENTITY(NUVLeaderboard, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, leaderBoardID, setLeaderBoardID)
    STORE_ATTRIBUTE(Integer, audienceID, setAudienceID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, audienceTitle, setAudienceTitle)
    STORE_ATTRIBUTE(Text, overview, setOverview)
    // Once true on the device it stays true, whatever the back end sends.
    STORE_ATTRIBUTE(Boolean, isViewed, setIsViewed)
    STORE_ATTRIBUTE(Boolean, isFeatured, setIsFeatured)
    STORE_ATTRIBUTE(Boolean, isActive, setIsActive)
    STORE_ATTRIBUTE(Integer, rank, setRank)
    STORE_ATTRIBUTE(Integer, rankSize, setRankSize)
    // Milliseconds since 1970; no end for a lifetime leaderboard.
    STORE_ATTRIBUTE(Integer, startDateTimestamp, setStartDateTimestamp)
    STORE_ATTRIBUTE(Integer, endDateTimestamp, setEndDateTimestamp)
    STORE_ATTRIBUTE(Boolean, isLifetimeLeaderBoard, setIsLifetimeLeaderBoard)
    STORE_ATTRIBUTE(Integer, daysLeft, setDaysLeft)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_ATTRIBUTE(Boolean, displayImproveMyRank, setDisplayImproveMyRank)
    STORE_ATTRIBUTE(Integer, audienceSize, setAudienceSize)
    // Shown only inside its content: in no list or count, found by ID and part number.
    STORE_ATTRIBUTE(Boolean, showInAssetOnly, setShowInAssetOnly)
    // The seasons as the back end sends them ("start", "end" and "key", the peer rows' season).
    STORE_ATTRIBUTE(Transformable, availableSeasons, setAvailableSeasons)
    // Never set back to false.
    STORE_ATTRIBUTE(Boolean, isRecurring, setIsRecurring)
    STORE_ATTRIBUTE(Integer, peerListSize, setPeerListSize)
    STORE_TO_MANY(NUVLeaderboardImproveMyRankData, improveMyRankData, "leaderboard", Cascade)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Record = std::shared_ptr<NUVLeaderboard>;
    using Records = std::vector<Record>;
    using Errors = std::vector<platform::Error>;
    using CountCompletion = std::function<void(std::int64_t count, const std::optional<platform::Error>& error)>;
    using ListCompletion = std::function<void(const std::optional<Records>& list, const std::optional<platform::Error>& error)>;
    using RecordCompletion = std::function<void(const Record& record, const std::optional<platform::Error>& error)>;

    // Not viewed and not shown only in content. A failed fetch, or nobody signed in (error 9000
    // "LearnerId cannot be nil."), gives 0 with the error.
    static void getUnreadLeaderBoardCountUsingContext(const Context& context, const CountCompletion& completion);
    // Not shown only in content; a failed fetch gives 0 with the error.
    static void getLeaderBoardCountUsingContext(const Context& context, const CountCompletion& completion);
    // The active leaderboards (featured first, then dated before lifetime ones, ending soonest,
    // then by title), then the ended ones (most recently ended first). Nobody signed in: none and
    // error 9000. The error is the second fetch's, else the first's.
    static void getLeaderBoardsUsingContext(const Context& context, const ListCompletion& completion);
    // The record when exactly one matches, else none.
    static void getLeaderBoardWithID(std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
                                     const RecordCompletion& completion);
    // The one leaderboard of the audience whose part number begins with the text (ignoring case
    // and diacritics) or whose ID is the text as a decimal integer; none when none or several match.
    // Nobody signed in: none and error 9000.
    static void getLeaderBoardForPartNumber(const std::string& partNumber, std::int64_t audienceID,
                                            const Context& context, const RecordCompletion& completion);
    // Replaces the learner's leaderboards by the list: stale ones go with every season's peer rows,
    // the others are updated or inserted; a dictionary without both IDs is skipped. Calls back
    // (stored one at least, an empty error list).
    static void createOrUpdateLeaderboards(const platform::Array& list, const Context& context,
                                           const std::function<void(bool stored, const Errors& errors)>& completion);
    // On the context's queue, waiting for it.
    static void updatePeerAndAudienceSize(std::int64_t leaderBoardID, std::int64_t audienceID,
                                          std::optional<std::int64_t> peerListSize,
                                          std::optional<std::int64_t> audienceSize, const Context& context,
                                          const std::function<void(bool found, const Errors& errors)>& completion);
    // On the context's queue, later.
    static void markReadForLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
                                       const std::function<void(const Errors& errors)>& completion);
};

// The leaderboard entities (leaderboards, peers, improve-my-rank categories and details), in
// CommonConfig.
[[nodiscard]] bool registerLeaderboardEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
