/*
 * Reads, replaces and deletes the ranking rows of one scope in the object store. The three
 * operations take the learner from the session when called and select rows through the same
 * filter, so they agree on which rows belong together. A replacement deletes the scope, inserts
 * the reply's rows and then notes the list size on the matching leaderboard. Nothing here saves
 * the context: that is left to the caller, which can do it in the completion.
 */
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/internal/LeaderboardFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Peer = NUVLeaderboardPeer;

// The filter tests the same values that insertPeerRow writes. The two must change together, or a
// replacement would no longer find the rows of the one before.
platform::Where<Peer> peerScope(std::int64_t leaderBoardID, std::int64_t audienceID,
                                const std::optional<std::string>& seasonKey, std::optional<std::int64_t> learner) {
    auto scope = Peer::leaderBoardIDKey == leaderBoardID && Peer::audienceIDKey == audienceID &&
                 leaderboards_detail::ofLearner(Peer::learnerIDKey, learner);
    if (seasonKey) return scope && Peer::seasonKeyKey == *seasonKey;
    return scope;
}

// One row from a row dictionary; "me" marks the learner's own.
std::shared_ptr<Peer> insertPeerRow(const Peer::Context& context, const platform::Dictionary& row,
                                    std::optional<std::int64_t> learner, std::int64_t leaderBoardID,
                                    std::int64_t audienceID, const std::optional<std::string>& seasonKey) {
    auto peer = context->insert<Peer>();
    if (!peer) return nullptr;
    NUVJSONFields in(row);
    // The scope comes from the call and not from the row, so whatever the server sends, the next
    // replacement for this scope finds this row and deletes it.
    peer->setLearnerID(learner);
    peer->setLeaderBoardID(leaderBoardID);
    peer->setAudienceID(audienceID);
    peer->setSeasonKey(seasonKey);
    peer->setName(in.text("displayName"));
    peer->setRank(in.integer("rank"));
    peer->setPoints(in.integer("points"));
    peer->setLevel(in.integer("level"));
    peer->setIsMyRank(leaderboards_detail::storedFlag(in, "me"));
    return peer;
}

}  // namespace

void NUVLeaderboardPeer::getLeaderBoardDetailForLeaderBoardID(
    std::int64_t leaderBoardID, std::int64_t audienceID, const std::optional<std::string>& seasonKey,
    const Context& context,
    const std::function<void(const std::optional<Records>& rows, const std::optional<platform::Error>& error)>& completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    platform::Error error;
    // The second key settles ties: with ranks 1, 2 and 2, the last being the learner's, the
    // learner comes second.
    auto rows = context->fetch<Peer>(platform::Fetch<Peer>(peerScope(leaderBoardID, audienceID, seasonKey, learner))
                                         .sortedBy(rankKey.ascending(), isMyRankKey.descending(), nameKey.localized()),
                                     &error);
    if (!completion) return;
    // The error means something only when the fetch gave no rows object. A scope without rows is a
    // success with an empty list.
    if (!rows) completion(std::nullopt, error);
    else completion(rows, std::nullopt);
}

void NUVLeaderboardPeer::createOrUpdateLeaderboardPeers(
    const platform::Dictionary& reply, std::int64_t leaderBoardID, std::int64_t audienceID,
    const std::optional<std::string>& seasonKey, const Context& context,
    const std::function<void(bool inserted, const Errors& errors)>& completion) {
    // Read once, before the wait, so that the deletion, the new rows and the leaderboard look-up
    // below all use the same learner.
    auto learner = NUVAppSession::sharedSession().learnerID();
    context->performAndWait([&] {
        Errors errors;
        // The old rows go by key, unread; a failed look-up deletes nothing, the new rows go in all the same.
        (void)context->deleteObjects(platform::Fetch<Peer>(peerScope(leaderBoardID, audienceID, seasonKey, learner)));

        NUVJSONFields in(reply);
        bool inserted = false, meListed = false;
        if (const platform::Array* peers = in.array("peers"))
            for (const platform::Value& element : *peers) {
                const platform::Dictionary* row = element.dictionary();
                // An element that is no object is skipped, and the rest of the list still goes in.
                if (!row) continue;
                auto peer = insertPeerRow(context, *row, learner, leaderBoardID, audienceID, seasonKey);
                if (!peer) continue;
                if (peer->isMyRank() == true) meListed = true;
                inserted = true;
            }
        // A learner listed among the peers must not appear twice. If the peers are ranks 1 to 10
        // and the learner is 57th, no peer is marked, and the row for 57 comes from here.
        if (const platform::Dictionary* myRank = in.dictionary("myRank"); myRank && !meListed)
            if (auto peer = insertPeerRow(context, *myRank, learner, leaderBoardID, audienceID, seasonKey)) {
                // Set whatever the row says, since "myRank" need not carry a "me" mark of its own.
                peer->setIsMyRank(true);
                inserted = true;
            }
        if (const platform::Dictionary* previous = in.dictionary("myPreviousRank"))
            if (auto peer = insertPeerRow(context, *previous, learner, leaderBoardID, audienceID, seasonKey)) {
                // Clears a "me" mark the row may carry; otherwise the scope would hold two current
                // ranks for the learner.
                peer->setIsMyRank(false);
                peer->setIsMyPreviousRank(true);
                inserted = true;
            }

        platform::Error error;
        auto boards = context->fetch<NUVLeaderboard>(
            platform::Fetch<NUVLeaderboard>(NUVLeaderboard::leaderBoardIDKey == leaderBoardID &&
                                            NUVLeaderboard::audienceIDKey == audienceID &&
                                            leaderboards_detail::ofLearner(NUVLeaderboard::learnerIDKey, learner)),
            &error);
        // A failed look-up is reported, but the rows inserted above stay. No match, or more than
        // one, is no error and leaves the size unset.
        if (!boards) errors.push_back(error);
        else if (boards->size() == 1) boards->front()->setPeerListSize(in.integer("peerListSize"));
        // Called inside the wait, before this function returns, so the caller's callback may refer
        // to its local variables. An empty reply gives false even if old rows were deleted.
        if (completion) completion(inserted, errors);
    });
}

void NUVLeaderboardPeer::removePeersForLeaderBoardID(std::int64_t leaderBoardID, std::int64_t audienceID,
                                                     const std::optional<std::string>& seasonKey, const Context& context,
                                                     const std::function<void(bool removed, const Errors& errors)>& completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    context->performAndWait([&] {
        Errors errors;
        bool removed = false;
        platform::Error error;
        // The rows are fetched first, unlike in the replacement, so that the completion can tell
        // whether there were any and why a look-up failed.
        auto rows = context->fetch<Peer>(platform::Fetch<Peer>(peerScope(leaderBoardID, audienceID, seasonKey, learner)), &error);
        if (!rows) errors.push_back(error);
        else
            for (const auto& row : *rows) {
                context->deleteObject(row);
                removed = true;
            }
        // False with no errors means that the scope was already empty.
        if (completion) completion(removed, errors);
    });
}

}  // namespace zova
